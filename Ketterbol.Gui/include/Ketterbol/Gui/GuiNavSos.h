#pragma once
// The navigation settings asset, "ScriptableObjectSingleton/Ketterbol.Gui.GuiNavSos":
// "_inputActionBack", the back action as "Map/Action" (or an action name; null or "" for none), looked
// up in the input actions the game binds with BindInputActions. Whoever owns the actions enables them;
// pages only listen to the action's performed notice.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <Engine/Input/InputAction.h>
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

    // The actions the back action is looked up in. Held weakly: the owner keeps them alive. Null unbinds.
    static void BindInputActions(const std::shared_ptr<Engine::InputActionAsset>& actions);

    // The back action; null when the asset or its name is missing, nothing is bound, or the bound actions
    // hold no such action.
    static std::shared_ptr<GuiNavBackAction> InputActionBack();

    const std::string& InputActionBackName() const { return inputActionBack_; }

    friend void from_json(const nlohmann::json& j, GuiNavSos& s) {
        const auto it = j.find("_inputActionBack");
        if (it != j.end()) s.inputActionBack_ = it->is_null() ? std::string() : it->get<std::string>();
    }

private:
    static std::weak_ptr<Engine::InputActionAsset>& BoundActions();

    std::string inputActionBack_;
};

}  // namespace Ketterbol::Gui
