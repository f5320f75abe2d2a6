/*
 * Keeps the player's settings in observable cells of one shared record, so code that changes a
 * value and code that watches it meet at the same cell. Values are handed through without any
 * range check in this class.
 */
#pragma once
// Player settings: volumes, vibration and camera sensitivity.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataSettings : public Ketterbol::Data::DataBlock<DataSettings> {
public:
    static constexpr std::string_view kShortName = "DataSettings";
    static constexpr std::string_view kQualifiedName = "Game.DataSettings";

    static Ketterbol::Core::KtValue<float>& SoundVolume() { return *Instance().soundVolume_; }
    static Ketterbol::Core::KtValue<float>& MusicVolume() { return *Instance().musicVolume_; }
    static Ketterbol::Core::KtValue<bool>& Vibration() { return *Instance().vibration_; }
    static Ketterbol::Core::KtValue<float>& Sensitivity() { return *Instance().sensitivity_; }

    template <class V>
    void VisitMembers(V& v) {
        // Three of these are floats told apart only by position, so keep the order.
        v(soundVolume_, musicVolume_, vibration_, sensitivity_);
    }

protected:
    void Init() override;

private:
    Cell<float> soundVolume_;
    Cell<float> musicVolume_;
    Cell<bool> vibration_;
    Cell<float> sensitivity_;
};

}  // namespace Game
