#include <Ketterbol/Core/GuiGraphicScale.h>

#include <nlohmann/json.hpp>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Core/ArgumentNullError.h>

namespace Ketterbol::Core {

void from_json(const nlohmann::json& j, GuiGraphicScale::Config& c) {
    if (auto it = j.find("_target"); it != j.end() && !it->is_null()) c.targetPath_ = it->get<std::string>();
    if (auto it = j.find("_endValue"); it != j.end()) {
        c.endValue_.x = it->value("x", c.endValue_.x);
        c.endValue_.y = it->value("y", c.endValue_.y);
        c.endValue_.z = it->value("z", c.endValue_.z);
    }
    c.duration_ = j.value("_duration", c.duration_);
    if (auto it = j.find("_ease"); it != j.end()) {
        const std::string name = it->get<std::string>();
        if (!Engine::TryParseEase(name, c.ease_))
            throw nlohmann::json::other_error::create(501, "_ease: unknown ease \"" + name + "\"", &j);
    }
}

void GuiGraphicScale::Construct(std::shared_ptr<Config> config) {
    if (!config) throw ArgumentNullError("config");
    config_ = std::move(config);
}

Engine::Transform& GuiGraphicScale::ResolveTarget() {
    if (Engine::Transform* t = config_->Target()) return *t;
    Engine::Transform& own = GetTransform();
    if (!config_->TargetPath().empty()) {
        if (Engine::Transform* found = own.Find(config_->TargetPath())) {
            config_->SetTarget(found);
            return *found;
        }
        Engine::Log::Warning("GuiGraphicScale on \"{}\": no target \"{}\" below it; scaling the object itself",
                             GetGameObject().Name(), config_->TargetPath());
    }
    return own;
}

Engine::Tween& GuiGraphicScale::GetTween() {
    if (tween_.IsActive()) return tween_;
    Engine::Transform& target = ResolveTarget();
    const Engine::Vector3 rest = target.LocalScale();
    const Engine::Vector3 end = config_->EndValue();
    tween_ = Engine::Tweens::Scale(target, {rest.x * end.x, rest.y * end.y, rest.z * end.z}, config_->Duration());
    tween_.SetEase(config_->Ease()).SetAutoKill(false).SetUpdate(true);
    // Started now so the rest scale is its start value, then held until the pointer plays it.
    tween_.Restart();
    tween_.Pause();
    return tween_;
}

void GuiGraphicScale::ScaleUp() { GetTween().PlayForward(); }
void GuiGraphicScale::ScaleDown() { GetTween().PlayBackwards(); }

void GuiGraphicScale::OnPointerDown(Engine::PointerEventData&) {
    isDown_ = true;
    GetTween().PlayForward();
}

void GuiGraphicScale::OnPointerEnter(Engine::PointerEventData&) {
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
