#pragma once
// The navigation settings asset, "ScriptableObjectSingleton/Ketterbol.Gui.GuiNavSos":
// "_inputActionBack", the back action as "Map/Action" (or an action name; null or "" for none), looked
// up in the input actions the game binds with BindInputActions. Whoever owns the actions enables them;
// pages only listen to the action's performed notice.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Events/Event.h>
#include <Ketterbol/SO/ScriptableObjectSingleton.h>

namespace Ketterbol::Gui {

// One subscription point of the back action; holding it keeps the action alive.
class GuiNavBackAction {
public:
    virtual ~GuiNavBackAction() = default;
    virtual void Subscribe(const void* key, std::function<void()> onPerformed) = 0;
    virtual void Unsubscribe(const void* key) = 0;
};

class GuiNavSos : public SO::ScriptableObjectSingleton<GuiNavSos> {
public:
    static constexpr std::string_view kShortName = "GuiNavSos";
    static constexpr std::string_view kQualifiedName = "Ketterbol.Gui.GuiNavSos";

    // The actions the back action is looked up in: anything with `FindAction(std::string_view)` giving
    // an action pointer whose `performed` is an Engine::Event (Engine::InputActionAsset). Held weakly:
    // the owner keeps them alive. Null unbinds.
    template <class Actions>
    static void BindInputActions(const std::shared_ptr<Actions>& actions) {
        if (!actions) {
            Resolver() = nullptr;
            return;
        }
        std::weak_ptr<Actions> weak = actions;
        Resolver() = [weak](const std::string& name) -> std::shared_ptr<GuiNavBackAction> {
            std::shared_ptr<Actions> owner = weak.lock();
            if (!owner) return nullptr;
            auto* action = owner->FindAction(name);
            if (!action) return nullptr;
            return std::make_shared<ActionOf<Actions, std::remove_pointer_t<decltype(action)>>>(owner, *action);
        };
    }

    // The back action; null when the asset or its name is missing, nothing is bound, or the bound actions
    // hold no such action.
    static std::shared_ptr<GuiNavBackAction> InputActionBack();

    const std::string& InputActionBackName() const { return inputActionBack_; }

    friend void from_json(const nlohmann::json& j, GuiNavSos& s) {
        const auto it = j.find("_inputActionBack");
        if (it != j.end()) s.inputActionBack_ = it->is_null() ? std::string() : it->get<std::string>();
    }

private:
    using ResolverFn = std::function<std::shared_ptr<GuiNavBackAction>(const std::string&)>;
    static ResolverFn& Resolver();

    template <class Actions, class Action>
    struct ActionOf final : GuiNavBackAction {
        ActionOf(std::shared_ptr<Actions> o, Action& a) : owner(std::move(o)), action(&a) {}
        void Subscribe(const void* key, std::function<void()> onPerformed) override {
            action->performed.Add(Engine::HandlerKey{key, &kTag}, [fn = std::move(onPerformed)](auto&&...) { fn(); });
        }
        void Unsubscribe(const void* key) override { action->performed.Remove(Engine::HandlerKey{key, &kTag}); }
        static inline const char kTag{};
        std::shared_ptr<Actions> owner;
        Action* action;
    };

    std::string inputActionBack_;
};

}  // namespace Ketterbol::Gui
