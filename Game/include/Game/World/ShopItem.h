#pragma once
// The sell stand: the player walking in sells the whole bag.
#include <memory>

#include <Engine/Core/Component.h>
#include <Ketterbol/Audio/AudioConfig.h>

#include <Game/World/ICharacterCollidable.h>

namespace Game {

class ShopItem : public Engine::Behaviour, public ICharacterCollidable {
public:
    explicit ShopItem(std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxSell = {})
        : sfxSell_(std::move(sfxSell)) {}

    static constexpr float kNoticeInterval = 0.7f;

    void SellItem();
    void TriggerEntered(Character& character) override;

private:
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxSell_;
};

}  // namespace Game
