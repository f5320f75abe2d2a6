#pragma once
// A stand with a stand-to-confirm zone: the zone's ring fills while a character stands in it and raises
// eventConfirm when full. The stand listens and, for now, does nothing with it.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Events/Event.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/Graphic.h>

#include <Game/World/ICharacterCollidable.h>

namespace Game {

class ShopStandPurchase : public Engine::Behaviour, public ICharacterCollidable {
public:
    ShopStandPurchase(Engine::Ref<Engine::Image> imgConfirmProgress, float confirmDuration)
        : imgConfirmProgress_(imgConfirmProgress), confirmDuration_(confirmDuration) {}

    // Raised when the ring fills up, going forwards.
    Engine::Event<> eventConfirm;

    // Not counted per character: the latest enter or leave decides which way the ring runs.
    void TriggerEntered(Character& character) override;
    void TriggerExited(Character& character) override;
    // Shows or hides the zone's object.
    void SetEnabled(bool enabled);

    float ConfirmDuration() const { return confirmDuration_; }
    Engine::Image* ImgConfirmProgress() const { return imgConfirmProgress_.Get(); }
    // The running fill; unset until the first enter or leave.
    const Engine::Tween& FillTween() const { return tween_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Tween& Fill();

    Engine::Ref<Engine::Image> imgConfirmProgress_;
    float confirmDuration_;
    Engine::Tween tween_;
};

class ShopStand : public Engine::Behaviour {
public:
    explicit ShopStand(Engine::Ref<Engine::Transform> itemRoot = {}) : itemRoot_(itemRoot) {}

    Engine::Transform* ItemRoot() const { return itemRoot_.Get(); }
    ShopStandPurchase* Purchase() const { return purchase_.Get(); }
    // Confirmations heard so far.
    int Confirmations() const { return confirmations_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnConfirm();

    Engine::Ref<Engine::Transform> itemRoot_;
    Engine::Ref<ShopStandPurchase> purchase_;
    int confirmations_ = 0;
};

}  // namespace Game
