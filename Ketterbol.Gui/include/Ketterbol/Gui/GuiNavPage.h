#pragma once
// A page: a UI object that a page container stacks. It runs four steps (open, close, reveal, block),
// each a pair of states around an animation wait, and tells the IGuiNavPage components of its tree of
// every state change. One cancel token is shared by the four steps: a step that starts while another
// waits switches state first, then ends the waiting one, which never reaches its end state.
//
// The object needs a canvas group (one is added when it has none): it is interactable exactly in
// Opened and Revealed.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Core/Object.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Ui/Canvas.h>
#include <Ketterbol/Core/CancelToken.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Gui/GuiNavContext.h>
#include <Ketterbol/Gui/GuiNavPageAnimation.h>
#include <Ketterbol/Gui/IGuiNavPage.h>

namespace Ketterbol::Gui {

class GuiNavPageContainer;

class GuiNavPage : public Core::MonoBase {
public:
    using State = GuiNavPageState;

    GuiNavPage() = default;
    // "_animationOpen", "_animationClose", "_animationReveal", "_animationBlock" (each "_duration",
    // "_isBackward") and "_closeWhenBackButtonPressed"; read before the page wakes.
    explicit GuiNavPage(const nlohmann::json& data);

    // Stores the container, collects the listeners of the active part of the tree (own object first,
    // then depth-first in sibling order; taken once) and tells each OnConstruct.
    void Construct(GuiNavPageContainer* container, std::shared_ptr<GuiNavContext> context);

    Engine::Task<> OpenAsync();
    // Only from Opened or Revealed; anything else completes at once and changes nothing.
    Engine::Task<> CloseAsync();
    // CloseAsync started and forgotten.
    void Close();
    Engine::Task<> RevealAsync();
    Engine::Task<> BlockAsync();

    // The canvas group's interactable flag, leaving the state as it is.
    void SetEnabled(bool isEnabled);

    State CurrentState() const { return currentState_; }
    GuiNavPageContainer* Container() const { return container_.Get(); }
    Engine::CanvasGroup& CanvasGroup();

    GuiNavPageAnimation& AnimationOpen() { return animationOpen_; }
    GuiNavPageAnimation& AnimationClose() { return animationClose_; }
    GuiNavPageAnimation& AnimationReveal() { return animationReveal_; }
    GuiNavPageAnimation& AnimationBlock() { return animationBlock_; }
    bool CloseWhenBackButtonPressed() const { return closeWhenBackButtonPressed_; }

    // Tooling: adds the default dimming background (GuiNavPageBackground::Spawn).
    void AddBackground();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class Step { Open, Close, Reveal, Block };
    Engine::Task<> RunStep(Step step);
    void SwitchState(State newState);

    GuiNavPageAnimation animationOpen_;
    GuiNavPageAnimation animationClose_;
    GuiNavPageAnimation animationReveal_;
    GuiNavPageAnimation animationBlock_;
    bool closeWhenBackButtonPressed_ = false;
    Engine::Ref<GuiNavPageContainer> container_;
    Engine::Ref<Engine::CanvasGroup> canvasGroup_;
    struct Listener {
        Engine::Ref<Engine::Object> owner;  // the component, so a destroyed one is skipped
        IGuiNavPage* listener = nullptr;
    };
    std::vector<Listener> listeners_;
    State currentState_ = State::Opening;
    Core::CancelToken cancelToken_;
};

}  // namespace Ketterbol::Gui
