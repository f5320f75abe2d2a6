#pragma once
// The rebirth page: rebirth by strength once it reaches the requirement, or by watching as many rewarded
// ads as the level plus one (counted across visits).
#include <memory>

#include <Engine/Core/Object.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Game {

struct RebirthViewParts {
    Engine::Ref<Engine::Button> rebirthBtn;
    Engine::Ref<Engine::Button> skipBtn;
    Engine::Ref<Engine::Image> fillImg;
    Engine::Ref<Engine::Text> titleTxt;
    Engine::Ref<Engine::Text> strengthProgress;
    Engine::Ref<Engine::Text> strengthMultiTxt;
    Engine::Ref<Engine::Text> coinMultiTxt;
    Engine::Ref<Engine::Text> skipTxt;
    Engine::Ref<Engine::GameObject> tutObj;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxSuccess;
};

class RebirthView : public Ketterbol::Core::MonoBase {
public:
    static constexpr float kDelay = 0.25f;

    explicit RebirthView(RebirthViewParts parts) : parts_(std::move(parts)) {}

    void SetUI();
    void RebirthSuccess();
    void BtnRebirth_OnClick();
    void BtnSkip_OnClick();
    double StrengthRequire() const { return strengthRequire_; }

    float strengthMultiBase = 1;
    float coinMultiBase = 1;

protected:
    void Start() override;
    void OnDestroy() override;
    void Tick() override;

private:
    RebirthViewParts parts_;
    double strengthRequire_ = 0;
    float strengthMulti_ = 1;
    float coinMulti_ = 1;
};

}  // namespace Game
