/*
 * Runs the get or release hooks of a game object and of its active descendants. Both entry points
 * gather the hooked components into one buffer shared with nested calls, then call them in that
 * order, parents before children. The list is complete before the first hook runs, so a component
 * added by a hook is not called.
 */
#include <Ketterbol/Pool/PoolCallbackHelper.h>

#include <vector>

#include <Ketterbol/Pool/IPoolPrefab.h>

namespace Ketterbol::Pool::PoolCallbackHelper {
namespace {
// Refs, not pointers: a hook may destroy another hooked component at once.
std::vector<Engine::Ref<IPoolPrefab>> s_componentsBuffer;

void CollectOwn(const Engine::GameObject& go) {
    for (const auto& c : go.Components())
        if (!c->IsDestroyRequested())
            if (auto* hook = dynamic_cast<IPoolPrefab*>(c.get())) s_componentsBuffer.emplace_back(hook);
}

void CollectChildren(const Engine::GameObject& go) {
    for (Engine::Transform* child : go.GetTransform().Children()) {
        const Engine::GameObject& c = child->GetGameObject();
        // An inactive child hides its whole subtree. The root is not tested, so its own hooks run
        // even while it is inactive.
        if (!c.ActiveSelf()) continue;
        CollectOwn(c);
        CollectChildren(c);
    }
}

template <class Call>
void Invoke(Engine::GameObject& gameObject, Call call) {
    // Entries of an outer call stay below `start`; indexing survives the buffer growing meanwhile.
    const std::size_t start = s_componentsBuffer.size();
    struct Trim {
        std::size_t at;
        ~Trim() { s_componentsBuffer.resize(at); }
    } trim{start};
    CollectOwn(gameObject);
    CollectChildren(gameObject);
    const std::size_t end = s_componentsBuffer.size();
    for (std::size_t i = start; i < end; ++i) {
        // Copied out, since a nested call may grow the buffer and move its elements.
        Engine::Ref<IPoolPrefab> hook = s_componentsBuffer[i];
        if (IPoolPrefab* h = hook.Get()) call(*h);
    }
}
}  // namespace

void InvokeOnGet(Engine::GameObject& gameObject) {
    Invoke(gameObject, [](IPoolPrefab& h) { h.OnGet(); });
}

void InvokeOnRelease(Engine::GameObject& gameObject) {
    Invoke(gameObject, [](IPoolPrefab& h) { h.OnRelease(); });
}

}  // namespace Ketterbol::Pool::PoolCallbackHelper
