#pragma once
// Releases loaded assets and asset instances when the object that uses them is destroyed. Each call
// returns what it was given, so calls chain. Binding to a missing object (or binding) releases the
// resource at once and raises ArgumentNullError.
#include <memory>
#include <type_traits>

#include <Engine/Assets/Addressables.h>
#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/GameObject.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Core/LifetimeBinding.h>

namespace Ketterbol::Core {

class LifetimeBindingAddressable {
public:
    LifetimeBindingAddressable() = delete;

    // isScene marks the handle of a loaded scene, to be unloaded rather than released.
    template <class T>
    static Engine::AsyncOperationHandle<T> BindTo(Engine::AsyncOperationHandle<T> handle,
                                                  Engine::GameObject* gameObject, bool isScene) {
        if (!gameObject) {
            ReleaseHandle(handle, isScene);
            throw ArgumentNullError("gameObject", kGameObjectMessage);
        }
        Subscribe(BindingOf(*gameObject), [handle, isScene] { ReleaseHandle(handle, isScene); });
        return handle;
    }
    template <class T>
    static Engine::AsyncOperationHandle<T> BindTo(Engine::AsyncOperationHandle<T> handle,
                                                  Engine::GameObject* gameObject) {
        return BindTo(std::move(handle), gameObject, IsSceneHandle<T>());
    }
    template <class T>
    static Engine::AsyncOperationHandle<T> BindTo(Engine::AsyncOperationHandle<T> handle,
                                                  LifetimeBinding* lifetimeBinding, bool isScene) {
        if (!lifetimeBinding) {
            ReleaseHandle(handle, isScene);
            throw ArgumentNullError("lifetimeBinding", kBindingMessage);
        }
        Subscribe(*lifetimeBinding, [handle, isScene] { ReleaseHandle(handle, isScene); });
        return handle;
    }
    template <class T>
    static Engine::AsyncOperationHandle<T> BindTo(Engine::AsyncOperationHandle<T> handle,
                                                  LifetimeBinding* lifetimeBinding) {
        return BindTo(std::move(handle), lifetimeBinding, IsSceneHandle<T>());
    }
    // Releases the instance of the reference that is the bound object.
    static const Engine::AssetReference& BindTo(const Engine::AssetReference& assetReference,
                                                Engine::GameObject* gameObject);

    static constexpr const char* kGameObjectMessage =
        "gameObject is null so the handle can't be bound and will be released immediately.";
    static constexpr const char* kBindingMessage =
        "lifetimeBinding is null so the handle can't be bound and will be released immediately.";

private:
    // The asset loader has no scene handles: no result type is a loaded scene.
    template <class T>
    static constexpr bool IsSceneHandle() {
        return false;
    }
    // A scene handle is released through the loader as well; it is the loader's to unload what it made.
    template <class T>
    static void ReleaseHandle(const Engine::AsyncOperationHandle<T>& handle, bool isScene) {
        (void)isScene;
        if (handle.IsValid()) Engine::Addressables::Release(handle);
    }
    // The object's binding, added when it has none.
    static LifetimeBinding& BindingOf(Engine::GameObject& gameObject);
    // Adds a release handler that takes itself out once it ran.
    static void Subscribe(LifetimeBinding& binding, std::function<void()> release);
};

}  // namespace Ketterbol::Core
