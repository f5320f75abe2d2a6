#pragma once
// Lookups across every loaded scene and the persistent area.
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

namespace Detail {
template <class T>
T* FindIn(GameObject& go, bool includeInactive) {
    if (go.IsDestroyRequested()) return nullptr;
    if (includeInactive || go.ActiveInHierarchy())
        if (T* p = go.GetComponent<T>()) return p;
    for (Transform* child : go.GetTransform().Children())
        if (T* p = FindIn<T>(child->GetGameObject(), includeInactive)) return p;
    return nullptr;
}
template <class T>
void FindAllIn(GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (go.IsDestroyRequested()) return;
    if (includeInactive || go.ActiveInHierarchy()) go.GetComponents(out);
    for (Transform* child : go.GetTransform().Children())
        FindAllIn<T>(child->GetGameObject(), includeInactive, out);
}
}  // namespace Detail

// The first component of type T (class or interface) on an active object, scenes in load order, then the
// persistent area, each depth-first in root order. It finds components that have not woken yet.
// Objects whose destruction was requested are skipped.
template <class T>
T* FindFirstObjectByType(bool includeInactive = false) {
    for (Scene* scene : Runtime::Current().LoadedScenes())
        for (GameObject* root : scene->RootGameObjects())
            if (T* p = Detail::FindIn<T>(*root, includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsByType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* scene : Runtime::Current().LoadedScenes())
        for (GameObject* root : scene->RootGameObjects()) Detail::FindAllIn<T>(*root, includeInactive, out);
    return out;
}

}  // namespace Engine
