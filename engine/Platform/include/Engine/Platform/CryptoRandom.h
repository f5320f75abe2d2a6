#pragma once
// Unpredictable bytes from the operating system, for what must not repeat between runs.
#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

class CryptoRandom {
public:
    // Fills every byte, or throws std::system_error when the system has no source (never in practice).
    static void Fill(std::span<std::byte> out);
    static void Fill(std::span<uint8_t> out);
    static uint8_t NextByte();
    static uint32_t NextUInt();
};

}  // namespace Engine
