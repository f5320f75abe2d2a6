/*
 * Scales a graphic while a pointer holds it and returns it to its rest scale afterwards. Construct
 * supplies the shared settings, and the first pointer event or scale call builds one paused tween
 * that later events play forward or backward. The tween takes the target's scale at that moment as
 * the rest scale, so OnDisable puts the scale back before dropping it.
 */
#include <Ketterbol/Core/GuiGraphicScale.h>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Core/ArgumentNullError.h>

#include "GuiFields.h"

namespace Ketterbol::Core {

void from_json(const nlohmann::json& j, GuiGraphicScale::Config& c) {
    // Read into a copy: the record may already be shared with a live component.
    GuiGraphicScale::Config read = c;
    Engine::Json::Fields fields = Gui::Detail::DesignerFields(j);
    if (const nlohmann::json* target = fields.Find("_target"); target && !target->is_null())
        Engine::Json::At(fields.PathOf("_target"), [&] { Engine::Json::Read(*target, read.targetPath_); });
    fields.Read("_endValue", read.endValue_);
    fields.Read("_duration", read.duration_);
    if (const nlohmann::json* ease = fields.Find("_ease")) {
        // Checked by hand because the name is turned into an enum value here. A failed parse can
        // only touch the copy.
        if (!ease->is_string())
            fields.Fail("_ease", fmt::format("expected an ease name, found {}", Engine::Json::KindOf(*ease)));
        const std::string name = ease->get<std::string>();
        if (!Engine::TryParseEase(name, read.ease_)) fields.Fail("_ease", "unknown ease \"" + name + "\"");
    }
    c.targetPath_ = std::move(read.targetPath_);
    c.endValue_ = read.endValue_;
    c.duration_ = read.duration_;
    c.ease_ = read.ease_;
}

void GuiGraphicScale::Construct(std::shared_ptr<Config> config) {
    // Refused here because ResolveTarget and GetTween use config_ without a check.
    if (!config) throw ArgumentNullError("config");
    config_ = std::move(config);
}

Engine::Transform& GuiGraphicScale::ResolveTarget() {
    if (Engine::Transform* t = config_->Target()) return *t;
    Engine::Transform& own = GetTransform();
    if (!config_->TargetPath().empty()) {
        if (Engine::Transform* found = own.Find(config_->TargetPath())) {
            // Remembered in the config, so the path is searched once. The fallback to the own
            // transform is not remembered, so the search and its warning repeat when the next
            // tween is built.
            config_->SetTarget(found);
            return *found;
        }
        Engine::Log::Warning(
            "GuiGraphicScale on \"{}\": no target \"{}\" below it; scaling the object itself",
            GetGameObject().Name(), config_->TargetPath());
    }
    return own;
}

Engine::Tween& GuiGraphicScale::GetTween() {
    if (tween_.IsActive()) return tween_;
    Engine::Transform& target = ResolveTarget();
    const Engine::Vector3 rest = target.LocalScale();
    const Engine::Vector3 end = config_->EndValue();
    // The end value is a factor on the rest scale, axis by axis: a rest of 2 with an end value of
    // 0.9 goes to 1.8.
    tween_ =
        Engine::Tweens::Scale(target, {rest.x * end.x, rest.y * end.y, rest.z * end.z}, config_->Duration());
    // Without SetAutoKill(false) a finished tween would be gone by the time the release plays it
    // backward.
    tween_.SetEase(config_->Ease()).SetAutoKill(false).SetUpdate(true);
    // Started now so the rest scale is its start value, then held until the pointer plays it.
    tween_.Restart();
    tween_.Pause();
    return tween_;
}

void GuiGraphicScale::ScaleUp() {
    GetTween().PlayForward();
}
void GuiGraphicScale::ScaleDown() {
    GetTween().PlayBackwards();
}

void GuiGraphicScale::OnPointerDown(Engine::PointerEventData&) {
    isDown_ = true;
    GetTween().PlayForward();
}

void GuiGraphicScale::OnPointerEnter(Engine::PointerEventData&) {
    // Dragging back onto the graphic while still holding presses it again; a plain hover does
    // nothing.
    if (isDown_) GetTween().PlayForward();
}

void GuiGraphicScale::OnPointerUp(Engine::PointerEventData&) {
    isDown_ = false;
    GetTween().PlayBackwards();
}

void GuiGraphicScale::OnPointerExit(Engine::PointerEventData&) {
    if (isDown_) GetTween().PlayBackwards();
}

void GuiGraphicScale::OnDisable() {
    // A press cut short by a disable must not survive it: a later hover would shrink the graphic.
    isDown_ = false;
    if (tween_.IsActive()) {
        // Back to the rest scale before the kill. A graphic left at 0.95 would give the next tween
        // 0.95 as its rest, and with a factor of 0.9 it would shrink to 0.855.
        tween_.Restart();
        tween_.Kill();
    }
    tween_ = {};
}

void GuiGraphicScale::OnDestroy() {
    tween_.Kill();
    tween_ = {};
}

}  // namespace Ketterbol::Core
