#include <Engine/Input/InputSystem.h>

#include <algorithm>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputAction.h>

namespace Engine {

namespace {

// Samples input at the start of each frame's first pass; it runs before every other component.
class InputUpdater final : public Behaviour {
public:
    int ExecutionOrder() const override { return InputSystem::kUpdaterOrder; }

protected:
    void FixedUpdate() override { Tick(); }
    void Update() override { Tick(); }

private:
    void Tick() {
        const uint64_t frame = Time::FrameCount();
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
        InputSystem::Instance().Update();
    }
    uint64_t lastFrame_ = 0;
};

// Per runtime: keeps its updater, and makes it again should something destroy it.
class InputRuntimeHook final : public RuntimeService {
public:
    void Ensure() {
        if (updater_) return;
        GameObject& go = GameObject::Create("[Input]");
        DontDestroyOnLoad(go);
        updater_ = &go.AddComponent<InputUpdater>();
    }
    void OnPhase(RuntimePhase phase) override {
        if (phase == RuntimePhase::EndOfFrame) Ensure();
    }

private:
    Ref<InputUpdater> updater_;
};

}  // namespace

InputSystem& InputSystem::Instance() {
    static InputSystem system;
    return system;
}

void InputSystem::Update() {
    if (updating_) return;  // a handler asked for an update: this one is already running
    ++updates_;
    Mouse& mouse = Mouse::Current();
    mouse.delta_ = mouse.pendingDelta_;
    mouse.pendingDelta_ = {};
    mouse.scroll_ = mouse.pendingScroll_;
    mouse.pendingScroll_ = {};
    Touchscreen& touch = Touchscreen::Current();
    touch.delta_ = touch.pendingDelta_;
    touch.pendingDelta_ = {};

    // Actions enabled by a handler wait for the next update; disabled ones leave a null slot.
    updating_ = true;
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (InputAction* a = actions_[i]) a->Sample(updates_);
    updating_ = false;
    std::erase(actions_, nullptr);
}

void InputSystem::Attach(Runtime& runtime) {
    runtime.Service<InputRuntimeHook>().Ensure();
}

void InputSystem::ResetDevices() {
    Keyboard::Current() = Keyboard{};
    Mouse::Current() = Mouse{};
    Touchscreen::Current() = Touchscreen{};
    Gamepad::Current() = Gamepad{};
}

void InputSystem::Register(InputAction* action) {
    actions_.push_back(action);
}

void InputSystem::Unregister(InputAction* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    if (updating_)
        *it = nullptr;
    else
        actions_.erase(it);
}

}  // namespace Engine
