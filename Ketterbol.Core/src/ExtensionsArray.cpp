/*
 * Draws an evenly spread index from 0 to n - 1 by rejection; n must be positive.
 */
#include <Ketterbol/Core/ExtensionsArray.h>

namespace Ketterbol::Core::Detail {

int CryptoIndex(int n) {
    if (n <= 255) {
        // For n = 10 the limit is 250: keeping 250 to 255 would favour 0 to 5.
        const int limit = n * (255 / n);
        for (;;) {
            const int b = Engine::CryptoRandom::NextByte();
            if (b < limit) return b % n;
        }
    }
    const auto un = static_cast<uint32_t>(n);
    const uint32_t limit = un * (UINT32_MAX / un);
    for (;;) {
        const uint32_t v = Engine::CryptoRandom::NextUInt();
        if (v < limit) return static_cast<int>(v % un);
    }
}

}  // namespace Ketterbol::Core::Detail
