#pragma once
// Fits a UI rectangle's anchors to the screen's safe area (notches, rounded corners, system bars):
// on every enable and, with "_refreshOnUpdate", every frame. Only the anchors are set; the offsets stay,
// so zero offsets cover exactly the safe area. Nothing is written while the safe area, the screen size
// and the orientation are those of the last applied refresh.
//
// Designer data: "_conformX", "_conformY" (default true), "_refreshOnUpdate" (default false).
#include <nlohmann/json.hpp>

#include <Engine/Core/Object.h>
#include <Engine/Math/Rect.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Screen.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Gui {

class GuiSafeArea : public Core::MonoBase {
public:
    GuiSafeArea() = default;
    explicit GuiSafeArea(const nlohmann::json& j) { from_json(j, *this); }

    // The object's rect transform, fetched again when unset or gone (one is added when it has none).
    Engine::RectTransform& RectTransform();

    bool ConformX() const { return conformX_; }
    void SetConformX(bool v) { conformX_ = v; }
    bool ConformY() const { return conformY_; }
    void SetConformY(bool v) { conformY_ = v; }
    bool RefreshOnUpdate() const { return refreshOnUpdate_; }
    void SetRefreshOnUpdate(bool v) { refreshOnUpdate_ = v; }

    // Throws Engine::Json::FieldError naming the key on bad data, and then changes nothing.
    friend void from_json(const nlohmann::json& j, GuiSafeArea& s);

    struct Anchors {
        Engine::Vector2 min;
        Engine::Vector2 max;
    };
    // The anchors for safe area `r` on a screen of `width` x `height` pixels, or false when the screen
    // is empty or an anchor would be negative or NaN (the anchors are then left as they are).
    static bool ComputeAnchors(Engine::Rect r, int width, int height, bool conformX, bool conformY,
                               Anchors& out);

protected:
    void Awake() override;
    void OnEnable() override;
    void Tick() override;

private:
    void Refresh();
    void ApplySafeArea(Engine::Rect r);

    bool conformX_ = true;
    bool conformY_ = true;
    bool refreshOnUpdate_ = false;
    Engine::Ref<Engine::RectTransform> rectTransform_;
    Engine::Rect lastSafeArea_{0, 0, 0, 0};
    int lastScreenWidth_ = 0;
    int lastScreenHeight_ = 0;
    Engine::ScreenOrientation lastOrientation_ = Engine::ScreenOrientation::AutoRotation;
};

}  // namespace Ketterbol::Gui
