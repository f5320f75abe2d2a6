/*
 * Adds a click sound and a pluggable press effect to a button, both set from designer JSON.
 * Reading a button looks up the transition's "type" in a table of factories and stores the result,
 * and Awake then lets that transition attach its own component. A press picks the override or the
 * shared default sound and hands it to the player installed in the current Runtime. A new
 * transition type has to be registered before any JSON that names it is read.
 */
#include <Ketterbol/Gui/GuiButtonLazy.h>

#include <map>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Gui/GuiClickSound.h>
#include <Ketterbol/Gui/GuiSos.h>

#include "GuiFields.h"

namespace Ketterbol::Gui {

namespace {

// The table is built on first use with the scale transition already in it, so Register may run
// during static initialisation without finding an unbuilt map. Registering an existing type name
// replaces its factory.
std::map<std::string, GuiButtonLazyTransition::Factory, std::less<>>& Factories() {
    static std::map<std::string, GuiButtonLazyTransition::Factory, std::less<>> factories = [] {
        std::map<std::string, GuiButtonLazyTransition::Factory, std::less<>> m;
        m.emplace(std::string(GuiButtonLazyTransitionScale::kType), [](const nlohmann::json& j) {
            auto t = std::make_unique<GuiButtonLazyTransitionScale>();
            j.get_to(*t);
            return std::unique_ptr<GuiButtonLazyTransition>(std::move(t));
        });
        return m;
    }();
    return factories;
}

// By default a click plays its AudioConfig once through the audio service; a missing asset is logged by the
// loader.
void PlayThroughAudio(const std::string& audioConfig) {
    if (auto config = Engine::Resources::Load<Audio::AudioConfig>(audioConfig))
        Audio::AudioManager::Play(config, false);
}

// The run's click player (a test's recorder, or the audio service).
struct ClickPlayer {
    GuiClickSound::Player player = PlayThroughAudio;
};

// The player is a service of the current Runtime, so a replacement lasts for that run and a new
// one starts again with PlayThroughAudio.
GuiClickSound::Player& InstalledPlayer() {
    return Engine::Runtime::Current().Service<ClickPlayer>().player;
}

}  // namespace

// Hands back the previous player so that a caller can put it back later. An empty player is
// accepted and mutes clicks, because Play tests it before the call.
GuiClickSound::Player GuiClickSound::SetPlayer(Player player) {
    return std::exchange(InstalledPlayer(), std::move(player));
}

void GuiClickSound::Play(const std::string& audioConfig) {
    if (audioConfig.empty()) return;
    // A copy, so a player that replaces itself while playing stays alive for the call.
    if (Player player = InstalledPlayer()) player(audioConfig);
}

void GuiButtonLazyTransition::Register(std::string type, Factory factory) {
    Factories()[std::move(type)] = std::move(factory);
}

std::unique_ptr<GuiButtonLazyTransition> GuiButtonLazyTransition::FromJson(const nlohmann::json& j) {
    Engine::Json::Fields read = Detail::DesignerFields(j);
    const nlohmann::json* tag = read.Find("type");
    // The next line dereferences tag, so this relies on Fail not returning.
    if (!tag || !tag->is_string()) read.Fail("type", "needs a \"type\" naming the transition");
    const std::string type = tag->get<std::string>();
    auto it = Factories().find(type);
    if (it == Factories().end()) read.Fail("type", "unknown transition \"" + type + "\"");
    return it->second(j);
}

void from_json(const nlohmann::json& j, GuiButtonLazyTransitionScale& t) {
    // Fills the record that config_ points to rather than a new one. Init shares that same record
    // with the component.
    Detail::DesignerFields(j).Read("_config", *t.config_);
}

void GuiButtonLazyTransitionScale::Init(GuiButtonLazy& button) {
    button.GetGameObject().AddComponent<Core::GuiGraphicScale>().Construct(config_);
}

void from_json(const nlohmann::json& j, GuiButtonLazy& b) {
    // Everything is read before the button changes, so bad data leaves it as it was.
    Engine::Json::Fields read = Detail::DesignerFields(j);
    std::unique_ptr<GuiButtonLazyTransition> transition;
    // A missing key keeps the current transition, while an explicit null removes it:
    // transitionData is then set but transition stays empty.
    const nlohmann::json* transitionData = read.Find("_transition");
    if (transitionData && !transitionData->is_null())
        Engine::Json::At(read.PathOf("_transition"),
                         [&] { transition = GuiButtonLazyTransition::FromJson(*transitionData); });
    bool playSfxOnClick = b.playSfxOnClick_;
    read.Read("_playSfxOnClick", playSfxOnClick);
    std::string sfxClickOverride = b.sfxClickOverride_;
    if (const nlohmann::json* sfx = read.Find("_sfxClickOverride")) {
        // Null clears the override, which makes OnPointerDown fall back to the default sound.
        if (sfx->is_null())
            sfxClickOverride.clear();
        else
            Engine::Json::At(read.PathOf("_sfxClickOverride"),
                             [&] { Engine::Json::Read(*sfx, sfxClickOverride); });
    }
    if (transitionData) b.transition_ = std::move(transition);
    b.playSfxOnClick_ = playSfxOnClick;
    b.sfxClickOverride_ = std::move(sfxClickOverride);
}

void from_json(const nlohmann::json& j, GuiSos& s) {
    std::string sfx = s.btnLazySfxClickDefault_;
    Detail::DesignerFields(j).Read("_btnLazySfxClickDefault", sfx);
    s.btnLazySfxClickDefault_ = std::move(sfx);
}

void GuiButtonLazy::Awake() {
    GuiButton::Awake();
    if (transition_) transition_->Init(*this);
}

void GuiButtonLazy::OnPointerDown(Engine::PointerEventData&) {
    if (!playSfxOnClick_) return;
    // The sound starts on the press, not on the release. If the default is empty too, Play returns
    // without a sound.
    GuiClickSound::Play(sfxClickOverride_.empty() ? GuiSos::BtnLazySfxClickDefault() : sfxClickOverride_);
}

}  // namespace Ketterbol::Gui
