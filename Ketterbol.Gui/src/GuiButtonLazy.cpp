#include <Ketterbol/Gui/GuiButtonLazy.h>

#include <map>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/GameObject.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Gui/GuiClickSound.h>
#include <Ketterbol/Gui/GuiSos.h>

namespace Ketterbol::Gui {

namespace {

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

// By default a click plays its AudioConfig once through the audio service; a missing asset is logged by the loader.
void PlayThroughAudio(const std::string& audioConfig) {
    if (auto config = Engine::Resources::Load<Audio::AudioConfig>(audioConfig)) Audio::AudioManager::Play(config, false);
}

GuiClickSound::Player& InstalledPlayer() {
    static GuiClickSound::Player player = PlayThroughAudio;
    return player;
}

}  // namespace

GuiClickSound::Player GuiClickSound::SetPlayer(Player player) { return std::exchange(InstalledPlayer(), std::move(player)); }

void GuiClickSound::Play(const std::string& audioConfig) {
    if (audioConfig.empty()) return;
    // A copy, so a player that replaces itself while playing stays alive for the call.
    if (Player player = InstalledPlayer()) player(audioConfig);
}

void GuiButtonLazyTransition::Register(std::string type, Factory factory) {
    Factories()[std::move(type)] = std::move(factory);
}

std::unique_ptr<GuiButtonLazyTransition> GuiButtonLazyTransition::FromJson(const nlohmann::json& j) {
    auto tag = j.find("type");
    if (tag == j.end() || !tag->is_string())
        throw nlohmann::json::other_error::create(501, "_transition: needs a \"type\" naming the transition", &j);
    const std::string type = tag->get<std::string>();
    auto it = Factories().find(type);
    if (it == Factories().end())
        throw nlohmann::json::other_error::create(501, "_transition: unknown transition \"" + type + "\"", &j);
    return it->second(j);
}

void from_json(const nlohmann::json& j, GuiButtonLazyTransitionScale& t) {
    if (auto it = j.find("_config"); it != j.end()) it->get_to(*t.config_);
}

void GuiButtonLazyTransitionScale::Init(GuiButtonLazy& button) {
    button.GetGameObject().AddComponent<Core::GuiGraphicScale>().Construct(config_);
}

void from_json(const nlohmann::json& j, GuiButtonLazy& b) {
    if (auto it = j.find("_transition"); it != j.end())
        b.transition_ = it->is_null() ? nullptr : GuiButtonLazyTransition::FromJson(*it);
    b.playSfxOnClick_ = j.value("_playSfxOnClick", b.playSfxOnClick_);
    if (auto it = j.find("_sfxClickOverride"); it != j.end())
        b.sfxClickOverride_ = it->is_null() ? std::string() : it->get<std::string>();
}

void GuiButtonLazy::Awake() {
    GuiButton::Awake();
    if (transition_) transition_->Init(*this);
}

void GuiButtonLazy::OnPointerDown(Engine::PointerEventData&) {
    if (!playSfxOnClick_) return;
    GuiClickSound::Play(sfxClickOverride_.empty() ? GuiSos::BtnLazySfxClickDefault() : sfxClickOverride_);
}

}  // namespace Ketterbol::Gui
