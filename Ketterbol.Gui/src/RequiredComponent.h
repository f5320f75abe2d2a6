#pragma once
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>

namespace Ketterbol::Gui::Detail {

// The cached component while it lives, else the object's own, added when missing (what a required
// component gives the object).
template <class T>
T& RequiredComponent(Engine::Ref<T>& cache, Engine::GameObject& go) {
    if (T* cached = cache.Get()) return *cached;
    T* found = go.GetComponent<T>();
    if (!found) found = &go.AddComponent<T>();
    cache = found;
    return *found;
}

}  // namespace Ketterbol::Gui::Detail
