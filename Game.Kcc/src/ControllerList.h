#pragma once
// The lists of touching characters kept by force areas and belts: duplicates allowed, an exit removes the
// first occurrence, and a character destroyed without an exit drops out.
#include <algorithm>
#include <vector>

#include <Engine/Core/Object.h>

#include <Game/Kcc/KccController.h>

namespace Game::Kcc {

using ControllerList = std::vector<Engine::Ref<KccController>>;

inline void RemoveFirst(ControllerList& list, KccController& controller) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.Get() == &controller; });
    if (it != list.end()) list.erase(it);
}

// Calls fn on each live controller in list order, after dropping the dead ones.
template <class Fn>
void ForEachLive(ControllerList& list, Fn&& fn) {
    std::erase_if(list, [](const auto& r) { return !r; });
    for (std::size_t i = 0; i < list.size(); ++i)
        if (KccController* c = list[i].Get()) fn(*c);
}

}  // namespace Game::Kcc
