#pragma once
// A button that plays a click sound when the finger goes down on it (before, and whether or not, a
// click follows) and can carry a press transition.
//
// Designer data: "_transition" (null, or an object with a "type" tag naming a registered transition,
// such as {"type": "GuiButtonLazyTransitionScale", "_config": {...}}), "_playSfxOnClick" (default true),
// "_sfxClickOverride" (an AudioConfig asset name; empty means the GuiSos default).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <Ketterbol/Core/GuiGraphicScale.h>
#include <Ketterbol/Gui/GuiButton.h>

namespace Ketterbol::Gui {

class GuiButtonLazy;

class GuiButtonLazyTransition {
public:
    virtual ~GuiButtonLazyTransition() = default;
    // Called once, when the button wakes.
    virtual void Init(GuiButtonLazy& button) = 0;

    // Designer data of a transition: the "type" tag picks the class, the rest are its fields. Throws
    // Engine::Json::FieldError naming the key path for a missing or unknown tag and for bad fields.
    using Factory = std::function<std::unique_ptr<GuiButtonLazyTransition>(const nlohmann::json&)>;
    static void Register(std::string type, Factory factory);
    static std::unique_ptr<GuiButtonLazyTransition> FromJson(const nlohmann::json& j);
};

// Adds a GuiGraphicScale to the button's object and hands it this transition's config record.
class GuiButtonLazyTransitionScale : public GuiButtonLazyTransition {
public:
    static constexpr std::string_view kType = "GuiButtonLazyTransitionScale";

    GuiButtonLazyTransitionScale() : config_(std::make_shared<Core::GuiGraphicScale::Config>()) {}
    const std::shared_ptr<Core::GuiGraphicScale::Config>& GetConfig() const { return config_; }
    void Init(GuiButtonLazy& button) override;

    friend void from_json(const nlohmann::json& j, GuiButtonLazyTransitionScale& t);

private:
    std::shared_ptr<Core::GuiGraphicScale::Config> config_;
};

class GuiButtonLazy : public GuiButton, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    GuiButtonLazy() = default;
    // From designer data, so the transition is there when the component wakes inside AddComponent.
    explicit GuiButtonLazy(const nlohmann::json& j) { from_json(j, *this); }

    GuiButtonLazyTransition* Transition() const { return transition_.get(); }
    // Takes effect at the next wake-up; set it before the component is added to an active object.
    void SetTransition(std::unique_ptr<GuiButtonLazyTransition> t) { transition_ = std::move(t); }
    bool PlaySfxOnClick() const { return playSfxOnClick_; }
    void SetPlaySfxOnClick(bool v) { playSfxOnClick_ = v; }
    const std::string& SfxClickOverride() const { return sfxClickOverride_; }
    void SetSfxClickOverride(std::string config) { sfxClickOverride_ = std::move(config); }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override { (void)eventData; }

    // Throws Engine::Json::FieldError naming the key path on bad data, and then changes nothing.
    friend void from_json(const nlohmann::json& j, GuiButtonLazy& b);

protected:
    void Awake() override;

private:
    std::unique_ptr<GuiButtonLazyTransition> transition_;
    bool playSfxOnClick_ = true;
    std::string sfxClickOverride_;
};

}  // namespace Ketterbol::Gui
