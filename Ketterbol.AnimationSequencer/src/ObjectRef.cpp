/*
 * Resolves an object path by matching its first part to a root and looking up the rest below it. A
 * root with the right name but without the rest does not end the search; the next one of that name
 * is tried.
 */
#include <Ketterbol/AnimationSequencer/ObjectRef.h>

#include <Engine/Core/Scene.h>
#include <Engine/Core/Transform.h>

namespace Ketterbol::AnimationSequencer {

namespace {

Engine::GameObject* Below(Engine::GameObject& root, std::string_view rest) {
    if (rest.empty()) return &root;
    Engine::Transform* t = root.GetTransform().Find(rest);
    return t ? &t->GetGameObject() : nullptr;
}

}  // namespace

Engine::GameObject* FindObjectByPath(const Engine::GameObject& context, std::string_view path) {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    // "A/B/C" splits into "A" and "B/C". Without a slash the first part is the whole path and the
    // rest is empty, which stands for the root itself.
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);

    Engine::GameObject& root = context.GetTransform().Root().GetGameObject();
    if (root.Name() == first && !root.IsDestroyRequested())
        if (Engine::GameObject* go = Below(root, rest)) return go;
    for (Engine::GameObject* candidate : context.GetScene().RootGameObjects())
        if (candidate != &root && candidate->Name() == first && !candidate->IsDestroyRequested())
            if (Engine::GameObject* go = Below(*candidate, rest)) return go;
    return nullptr;
}

}  // namespace Ketterbol::AnimationSequencer
