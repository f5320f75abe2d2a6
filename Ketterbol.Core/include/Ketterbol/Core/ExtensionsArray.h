#pragma once
// Helpers over arrays (std::array, C arrays, std::vector, spans): ends, clamped, safe and wrapped
// indexing, random picks, swaps and an in-place shuffle. An index outside the array raises
// std::out_of_range; GetSafe is the form that tests first.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <Engine/Platform/CryptoRandom.h>
#include <Engine/Platform/Random.h>

namespace Ketterbol::Core {

template <class A>
concept IndexedCollection = requires(A& a, std::size_t i) {
    { std::size(a) } -> std::convertible_to<std::size_t>;
    a[i];
};

namespace Detail {
template <class A>
using ElementOf = std::remove_cvref_t<decltype(std::declval<A&>()[std::size_t{}])>;

template <class A>
int SizeOf(const A& a) {
    return static_cast<int>(std::size(a));
}

template <class A>
decltype(auto) At(A& a, int index) {
    if (index < 0 || index >= SizeOf(a))
        throw std::out_of_range("index " + std::to_string(index) + " is outside a collection of " +
                                std::to_string(SizeOf(a)));
    return a[static_cast<std::size_t>(index)];
}

// Fisher-Yates from the top, k = draw(n) in [0, n).
template <class A, class Draw>
void ShuffleWith(A& a, Draw draw) {
    using std::swap;
    int n = SizeOf(a);
    while (n > 1) {
        const int k = draw(n);
        --n;
        swap(a[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(n)]);
    }
}

// Uniform in [0, n) from crypto bytes, rejecting the uneven tail. Up to 255 elements one byte is drawn
// per try; above that a byte can never be accepted, so 32-bit draws are used instead.
int CryptoIndex(int n);
}  // namespace Detail

namespace ExtensionsArray {

template <IndexedCollection A>
decltype(auto) First(A& array) {
    return Detail::At(array, 0);
}

template <IndexedCollection A>
decltype(auto) Last(A& array) {
    return Detail::At(array, Detail::SizeOf(array) - 1);
}

template <IndexedCollection A>
decltype(auto) GetClamp(A& array, int index) {
    const int n = Detail::SizeOf(array);
    return Detail::At(array, index < 0 ? 0 : (index > n - 1 ? n - 1 : index));
}

template <IndexedCollection A>
Detail::ElementOf<A> GetSafe(A& array, int index) {
    if (index < 0 || index >= Detail::SizeOf(array)) return Detail::ElementOf<A>{};
    return array[static_cast<std::size_t>(index)];
}

// index mod n for index >= 0, (n - (-index mod n)) mod n below (-1 is the last); index itself when empty.
template <IndexedCollection A>
int GetLoopIndex(const A& array, int index) {
    const int64_t n = Detail::SizeOf(array);
    if (n == 0) return index;
    const int64_t i = index;
    return static_cast<int>(i >= 0 ? i % n : (n - ((-i) % n)) % n);
}

template <IndexedCollection A>
decltype(auto) GetLoop(A& array, int index) {
    return Detail::At(array, GetLoopIndex(array, index));
}

template <IndexedCollection A, class V>
void SetLoop(A& array, int index, V&& item) {
    Detail::At(array, GetLoopIndex(array, index)) = std::forward<V>(item);
}

// A uniform pick from the engine's shared generator.
template <IndexedCollection A>
decltype(auto) GetRandom(A& array) {
    return Detail::At(array, Engine::Random::Range(0, Detail::SizeOf(array)));
}

template <IndexedCollection A>
void Swap(A& data, int index0, int index1) {
    using std::swap;
    auto& a = Detail::At(data, index0);
    auto& b = Detail::At(data, index1);
    swap(a, b);
}

// In place, from a cryptographic source.
template <IndexedCollection A>
void Shuffle(A& arr) {
    Detail::ShuffleWith(arr, [](int n) { return Detail::CryptoIndex(n); });
}

}  // namespace ExtensionsArray
}  // namespace Ketterbol::Core
