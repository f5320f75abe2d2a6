#include <Ketterbol/Gui/GuiNavPageContainer.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include <Engine/Assets/Addressables.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Tasks/Awaitables.h>
#include <Ketterbol/Gui/GuiNavPage.h>

namespace Ketterbol::Gui {

namespace {

// Releases what the loader made, destroys anything else.
void ReleaseOrDestroy(Engine::GameObject& go) {
    if (!Engine::Addressables::ReleaseInstance(go)) Engine::Destroy(go);
}

}  // namespace

GuiNavPage* GuiNavPageContainer::Top() const {
    return pages_.empty() ? nullptr : pages_.back().Get();
}

void GuiNavPageContainer::Start() {
    MonoBase::Start();
    // A page placed under the container in the scene is opened like a loaded one.
    if (auto* page = GameObjectCached().GetComponentInChildren<GuiNavPage>(false)) PushPage(page, nullptr);
}

void GuiNavPageContainer::OnEnable() {
    MonoBase::OnEnable();
    GuiNavPageContainerManager::AddContainer(*this, groupIndex_);
}

void GuiNavPageContainer::OnDisable() {
    MonoBase::OnDisable();
    GuiNavPageContainerManager::RemoveContainer(*this, groupIndex_);
}

void GuiNavPageContainer::OnDestroy() {
    for (const Engine::Ref<GuiNavPage>& page : pages_)
        if (GuiNavPage* p = page.Get()) Engine::Addressables::ReleaseInstance(p->GetGameObject());
    GuiNavPageContainerManager::RemoveContainer(*this, groupIndex_);
}

Engine::Task<Engine::Ref<GuiNavPage>> GuiNavPageContainer::PushPageAsync(
    Engine::AssetReference pageAsset, std::shared_ptr<GuiNavContext> context,
    Engine::CancellationToken token) {
    // The container going away ends the push as well: nothing below may touch it then.
    Engine::CancellationSource linked =
        Engine::CancellationSource::CreateLinked({token, Engine::DestroyToken(*this)});
    Engine::CancellationToken waitToken = linked.Token();
    auto handle = Engine::Addressables::InstantiateAsync(pageAsset, &TransformCached(), false);
    bool cancelled = false;
    try {
        co_await Engine::Await(handle, {}, waitToken);
    } catch (const Engine::OperationCanceled&) {
        cancelled = true;
    }
    linked.Dispose();
    if (cancelled) {
        // Otherwise the instance the loader still makes would stay under the container, never pushed.
        Engine::Addressables::Release(handle);
        throw Engine::OperationCanceled();
    }
    Engine::GameObject* go = handle.Result().Get();
    if (!go) throw std::runtime_error("page \"" + pageAsset.key + "\" did not load: " + handle.Error());
    auto* page = go->GetComponent<GuiNavPage>();
    if (!page) {
        Engine::Addressables::ReleaseInstance(*go);
        co_return Engine::Ref<GuiNavPage>();
    }
    PushPage(page, std::move(context));
    co_return Engine::Ref<GuiNavPage>(page);
}

void GuiNavPageContainer::PushPage(GuiNavPage* page, std::shared_ptr<GuiNavContext> context) {
    if (!page) return;
    for (const Engine::Ref<GuiNavPage>& p : pages_)
        if (p.Get() == page) return;  // already stacked
    Engine::Ref<GuiNavPage> below = Top();
    if (below) Engine::Forget(below->BlockAsync());
    try {
        page->Construct(this, std::move(context));
    } catch (...) {
        // A page that failed to construct never shows: the one below comes back, the new one goes.
        if (below && !pages_.empty() && pages_.back().Get() == below.Get())
            Engine::Forget(below->RevealAsync());
        ReleaseOrDestroy(page->GetGameObject());
        throw;
    }
    pages_.emplace_back(page);
    Engine::Forget(page->OpenAsync());
}

void GuiNavPageContainer::ClosePage(GuiNavPage& page) {
    pages_.erase(
        std::remove_if(pages_.begin(), pages_.end(), [](const Engine::Ref<GuiNavPage>& p) { return !p; }),
        pages_.end());
    const auto find = [&] {
        return std::find_if(pages_.begin(), pages_.end(),
                            [&](const Engine::Ref<GuiNavPage>& p) { return p.Get() == &page; });
    };
    auto it = find();
    // The page below is revealed while the closed one is still stacked, so the revealed page's listeners
    // see the stack as it was; they may change it, so the closed page is looked up again.
    if (it != pages_.end() && pages_.size() > 1 && it + 1 == pages_.end()) {
        Engine::Ref<GuiNavPage> below = *(it - 1);
        Engine::Forget(below->RevealAsync());
        it = find();
    }
    if (it != pages_.end()) pages_.erase(it);
    ReleaseOrDestroy(page.GetGameObject());
}

// ---- registry

namespace {

struct Registry {
    std::map<int32_t, std::vector<Engine::Ref<GuiNavPageContainer>>> containers;
};

std::vector<Engine::Ref<GuiNavPageContainer>>& Group(int32_t groupIndex) {
    return Engine::Runtime::Current().Service<Registry>().containers[groupIndex];
}

}  // namespace

void GuiNavPageContainerManager::AddContainer(GuiNavPageContainer& container, int32_t groupIndex) {
    auto& list = Group(groupIndex);
    for (const auto& c : list)
        if (c.Get() == &container) return;
    list.emplace_back(&container);
}

void GuiNavPageContainerManager::RemoveContainer(GuiNavPageContainer& container, int32_t groupIndex) {
    auto& list = Group(groupIndex);
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](const Engine::Ref<GuiNavPageContainer>& c) { return !c || c.Get() == &container; }),
               list.end());
}

GuiNavPageContainer* GuiNavPageContainerManager::GetContainer(int32_t groupIndex) {
    auto& list = Group(groupIndex);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (GuiNavPageContainer* c = it->Get()) return c;
    return nullptr;
}

}  // namespace Ketterbol::Gui
