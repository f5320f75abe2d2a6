#pragma once
// Press scale: shrinks a transform while the pointer is held down on this object and grows it back
// when the pointer leaves or lets go. One tween per component, built at first use from the scale found
// then, replayed forwards (towards the pressed scale) and backwards (towards rest) in real time, so it
// works while the time scale is 0. Disabling puts the target back at rest and drops the tween.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/EventSystem.h>

namespace Ketterbol::Core {

class GuiGraphicScale : public Engine::Behaviour,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerEnterHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerExitHandler,
                        public Engine::IPointerClickHandler {
public:
    // Designer data: "_target" (a path below the scaling object, "" for the object itself),
    // "_endValue" ({"x","y","z"} factors of the rest scale), "_duration" (seconds), "_ease" (an ease name).
    class Config {
    public:
        // The transform to scale; null means the component's own.
        Engine::Transform* Target() const { return target_.Get(); }
        void SetTarget(Engine::Transform* t) { target_ = t; }
        const std::string& TargetPath() const { return targetPath_; }
        Engine::Vector3 EndValue() const { return endValue_; }
        void SetEndValue(Engine::Vector3 v) { endValue_ = v; }
        float Duration() const { return duration_; }
        void SetDuration(float d) { duration_ = d; }
        Engine::Ease Ease() const { return ease_; }
        void SetEase(Engine::Ease e) { ease_ = e; }

        // Throws Engine::Json::FieldError naming the key path on a value of the wrong kind or an unknown
        // ease name, and then changes nothing.
        friend void from_json(const nlohmann::json& j, Config& c);

    private:
        Engine::Ref<Engine::Transform> target_;
        std::string targetPath_;
        Engine::Vector3 endValue_{0.9f, 0.9f, 1.0f};
        float duration_ = 0.1f;
        Engine::Ease ease_ = Engine::Ease::Linear;
    };

    GuiGraphicScale() : config_(std::make_shared<Config>()) {}

    // Uses this record (shared, not copied).
    void Construct(std::shared_ptr<Config> config);
    const std::shared_ptr<Config>& GetConfig() const { return config_; }
    void ScaleUp();
    void ScaleDown();
    bool IsDown() const { return isDown_; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override { (void)eventData; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Tween& GetTween();
    Engine::Transform& ResolveTarget();

    std::shared_ptr<Config> config_;
    bool isDown_ = false;
    Engine::Tween tween_;
};

}  // namespace Ketterbol::Core
