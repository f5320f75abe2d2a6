#pragma once
// Shared sounds. The button click is referenced by the name of its audio configuration asset.
#include <string>
#include <string_view>

#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryAudio : public SettingsAsset<FactoryAudio> {
public:
    static constexpr std::string_view kShortName = "FactoryAudio";
    static constexpr std::string_view kQualifiedName = "Game.FactoryAudio";

    std::string sfxUIButtonClick_;

    static const std::string& SfxUIButtonClick() { return Current().sfxUIButtonClick_; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_sfxUIButtonClick", s.sfxUIButtonClick_);
    }
};

}  // namespace Game
