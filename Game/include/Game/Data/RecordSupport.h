#pragma once
// Shared pieces of the game's saved records: member types and the fill-in of absent members.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Data/DataBlock.h>

#include <Game/Data/UnlockEntries.h>

namespace Game {

template <class T>
using Cell = std::shared_ptr<Ketterbol::Core::KtValue<T>>;
using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<std::optional<std::string>>>;

// Members a shorter file did not hold are absent after reading; Init gives them their defaults.
template <class T>
void FillDefault(Cell<T>& cell, T value) {
    if (!cell) cell = std::make_shared<Ketterbol::Core::KtValue<T>>(value);
}
inline void FillDefault(Text& text, std::string_view value) {
    if (!text) text = std::string(value);
}
template <class C>
void FillDefault(std::optional<C>& collection) {
    if (!collection) collection.emplace();
}

}  // namespace Game
