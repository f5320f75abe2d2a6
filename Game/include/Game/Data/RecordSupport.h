#pragma once
// Shared pieces of the game's saved records: member types and the fill-in of absent members.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <Engine/Core/Log.h>
#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Data/DataBlock.h>

#include <Game/Data/UnlockEntries.h>

namespace Game {

template <class T>
using Cell = std::shared_ptr<Ketterbol::Core::KtValue<T>>;
using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<std::optional<std::string>>>;

// Members a shorter file did not hold are absent after reading; Init gives them their defaults.
// A stored number that is not finite (a damaged or edited file) takes the default too: NaN coins would pass
// every "not enough" check and stay NaN after each payment.
template <class T>
void FillDefault(Cell<T>& cell, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (cell && !std::isfinite(cell->Value())) {
            Engine::Log::Error("A saved number was {}; it reads as its default {}", cell->Value(), value);
            cell.reset();
        }
    }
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
