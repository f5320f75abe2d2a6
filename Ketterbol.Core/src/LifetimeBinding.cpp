#include <Ketterbol/Core/LifetimeBinding.h>

#include <Ketterbol/Core/LifetimeBindingAddressable.h>

namespace Ketterbol::Core {

void LifetimeBinding::OnDestroy() {
    Behaviour::OnDestroy();
    if (!EventRelease.Empty()) EventRelease.Raise();
}

const Engine::AssetReference& LifetimeBindingAddressable::BindTo(const Engine::AssetReference& assetReference,
                                                                 Engine::GameObject* gameObject) {
    // The loader holds nothing per reference, so without an object there is nothing to release.
    if (!gameObject) throw ArgumentNullError("gameObject", kGameObjectMessage);
    Engine::Ref<Engine::GameObject> instance(gameObject);
    Subscribe(BindingOf(*gameObject), [instance] {
        if (Engine::GameObject* go = instance.Get()) Engine::Addressables::ReleaseInstance(*go);
    });
    return assetReference;
}

LifetimeBinding& LifetimeBindingAddressable::BindingOf(Engine::GameObject& gameObject) {
    if (LifetimeBinding* b = gameObject.GetComponent<LifetimeBinding>()) return *b;
    return gameObject.AddComponent<LifetimeBinding>();
}

void LifetimeBindingAddressable::Subscribe(LifetimeBinding& binding, std::function<void()> release) {
    // A token of its own per binding, so the handler can take out exactly itself.
    auto token = std::make_shared<char>();
    Engine::Ref<LifetimeBinding> owner(&binding);
    binding.EventRelease.Add(token.get(), [token, owner, release = std::move(release)] {
        if (LifetimeBinding* b = owner.Get()) b->EventRelease.Remove(token.get());
        release();
    });
}

}  // namespace Ketterbol::Core
