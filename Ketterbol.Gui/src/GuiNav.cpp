/*
 * Covers the ways a page gets opened and closed by input. A push goes to a given container or to
 * the one found for a group index, and a nav button starts such a push on click and ignores clicks
 * until it ends. For the back action, the game binds its input actions once per run, and each page
 * handler looks up the configured action when enabled, listens while enabled and closes its page
 * when it fires.
 */
#include <Ketterbol/Gui/GuiNav.h>

#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/Gui/GuiNavButton.h>
#include <Ketterbol/Gui/GuiNavPagePressBackHandler.h>

namespace Ketterbol::Gui {

namespace {

Engine::Task<Engine::Ref<GuiNavPage>> NoPage() {
    co_return Engine::Ref<GuiNavPage>();
}

}  // namespace

Engine::Task<Engine::Ref<GuiNavPage>> GuiNav::PushPageAsync(Engine::AssetReference pageAsset,
                                                            Engine::Ref<GuiNavPageContainer> pageContainer,
                                                            std::shared_ptr<GuiNavContext> context,
                                                            Engine::CancellationToken token) {
    GuiNavPageContainer* container = pageContainer.Get();
    // No live container is not an error: the caller gets a finished task with an empty page.
    if (!container) return NoPage();
    return container->PushPageAsync(std::move(pageAsset), std::move(context), std::move(token));
}

Engine::Task<Engine::Ref<GuiNavPage>> GuiNav::PushPageAsync(Engine::AssetReference pageAsset,
                                                            int32_t groupIndex,
                                                            std::shared_ptr<GuiNavContext> context,
                                                            Engine::CancellationToken token) {
    // The group is resolved at the time of the call, so a container added to it later does not
    // affect this push.
    return PushPageAsync(std::move(pageAsset), GuiNavPageContainerManager::GetContainer(groupIndex),
                         std::move(context), std::move(token));
}

// ---- button

void GuiNavButton::Button_OnClick() {
    if (isOpening_) return;
    isOpening_ = true;
    Engine::Forget(PushAsync());
}

Engine::Task<> GuiNavButton::PushAsync() {
    // The button can be destroyed while the page loads, so a tracked reference is tested before
    // any member is used after the wait.
    Engine::Ref<GuiNavButton> self(this);
    Engine::Task<Engine::Ref<GuiNavPage>> push =
        container_ ? GuiNav::PushPageAsync(page_, container_, Context())
                   : GuiNav::PushPageAsync(page_, containerGroupIndex_, Context());
    Engine::Ref<GuiNavPage> page;
    try {
        page = co_await std::move(push);
    } catch (...) {
        // A failed push must not leave the button dead for the rest of its life.
        if (self) self->isOpening_ = false;
        throw;
    }
    if (!self) co_return;  // the button went while the page loaded
    isOpening_ = false;
    // The page may be empty here, as when no container was found, so OnPagePushed has to cope with
    // null.
    OnPagePushed(page.Get());
}

// ---- back action

namespace {

// Keeps the bound actions alive while a page listens to one of them.
class BackActionOf final : public GuiNavBackAction {
public:
    // The action must belong to the owner asset, since only owner_ keeps the raw pointer valid.
    BackActionOf(std::shared_ptr<Engine::InputActionAsset> owner, Engine::InputAction& action)
        : owner_(std::move(owner)), action_(&action) {}
    void Subscribe(const void* key, std::function<void()> onPerformed) override {
        action_->performed.Add(Engine::HandlerKey{key, &kTag},
                               [fn = std::move(onPerformed)](const Engine::InputActionContext&) { fn(); });
    }
    void Unsubscribe(const void* key) override { action_->performed.Remove(Engine::HandlerKey{key, &kTag}); }

private:
    // Only its address counts. Paired with the subscriber it forms the handler key, so removal
    // leaves alone handlers the same object added under another tag.
    static inline const char kTag{};
    std::shared_ptr<Engine::InputActionAsset> owner_;
    Engine::InputAction* action_;
};

}  // namespace

namespace {
// The actions the game bound for this run (held weakly: their owner enables and keeps them).
struct BoundNavActions {
    std::weak_ptr<Engine::InputActionAsset> actions;
};
}  // namespace

std::weak_ptr<Engine::InputActionAsset>& GuiNavSos::BoundActions() {
    return Engine::Runtime::Current().Service<BoundNavActions>().actions;
}

void GuiNavSos::BindInputActions(const std::shared_ptr<Engine::InputActionAsset>& actions) {
    BoundActions() = actions;
}

// Returns null when there is no settings instance, no action name, no live binding or no action of
// that name. Only the last is logged, since the others can be a deliberate setup.
std::shared_ptr<GuiNavBackAction> GuiNavSos::InputActionBack() {
    auto sos = Instance();
    if (!sos || sos->inputActionBack_.empty()) return nullptr;
    // Unbound, or the owner has let the actions go.
    std::shared_ptr<Engine::InputActionAsset> actions = BoundActions().lock();
    if (!actions) return nullptr;
    Engine::InputAction* action = actions->FindAction(sos->inputActionBack_);
    if (!action) {
        Engine::Log::Warning("GuiNavSos: no input action \"{}\" for the back action", sos->inputActionBack_);
        return nullptr;
    }
    return std::make_shared<BackActionOf>(std::move(actions), *action);
}

void GuiNavPagePressBackHandler::Awake() {
    page_ = GetComponent<GuiNavPage>();
}

void GuiNavPagePressBackHandler::OnEnable() {
    MonoBase::OnEnable();
    // Looked up on each enable, so actions bound while the handler is already enabled are picked
    // up at the next one.
    action_ = GuiNavSos::InputActionBack();
    if (action_) action_->Subscribe(this, [this] { OnPerformed(); });
}

void GuiNavPagePressBackHandler::OnDisable() {
    MonoBase::OnDisable();
    // The handler captures this, so it has to be removed before the action is let go.
    if (action_) action_->Unsubscribe(this);
    action_.reset();
}

void GuiNavPagePressBackHandler::OnPerformed() {
    // A page covered by another is Blocking or Blocked, and RunStep drops a close in those states,
    // so back does not close it.
    if (GuiNavPage* page = page_.Get()) page->Close();
}

}  // namespace Ketterbol::Gui
