#pragma once
// Helpers over lists (std::vector). The index helpers are the array ones; IsNullOrEmpty and
// IsOutOfBounds take a pointer because they answer for an absent list too.
#include <cstddef>
#include <utility>
#include <vector>

#include <Ketterbol/Core/ExtensionsArray.h>

namespace Ketterbol::Core::ExtensionsList {

using ExtensionsArray::First;
using ExtensionsArray::GetClamp;
using ExtensionsArray::GetLoop;
using ExtensionsArray::GetLoopIndex;
using ExtensionsArray::GetRandom;
using ExtensionsArray::Last;
using ExtensionsArray::SetLoop;
using ExtensionsArray::Swap;

// Each element cloned by its own Clone() when it has one, else copied.
template <class T>
std::vector<T> Clone(const std::vector<T>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const T& e : list) {
        if constexpr (requires {
                          { e.Clone() } -> std::convertible_to<T>;
                      })
            out.push_back(e.Clone());
        else
            out.push_back(e);
    }
    return out;
}

template <IndexedCollection C>
bool IsNullOrEmpty(const C* list) {
    return !list || std::size(*list) == 0;
}

template <IndexedCollection C>
bool IsOutOfBounds(const C* list, int index) {
    return !list || index < 0 || index >= static_cast<int>(std::size(*list));
}

// The last element, removed; T{} and no change when the list is empty.
template <class T>
T Pop(std::vector<T>& list) {
    if (list.empty()) return T{};
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

template <class T>
void Resize(std::vector<T>& list, int newSize, const T& defaultValue) {
    if (newSize < 0)
        throw std::out_of_range("Resize: the new size " + std::to_string(newSize) + " is negative");
    const auto n = static_cast<std::size_t>(newSize);
    if (n < list.size()) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(n), list.end());
    } else if (n > list.size()) {
        if (list.capacity() < n) list.reserve(n);
        list.insert(list.end(), n - list.size(), defaultValue);
    }
}

// In place, with a fresh generator seeded from the engine's shared one, so seeded runs repeat.
template <class T>
void Shuffle(std::vector<T>& list) {
    Engine::RandomGenerator generator(static_cast<int32_t>(Engine::Random::Shared().NextUInt()));
    Detail::ShuffleWith(list, [&](int n) { return generator.Range(0, n); });
}

}  // namespace Ketterbol::Core::ExtensionsList
