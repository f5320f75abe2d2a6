#include "GameSounds.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <Engine/Audio/AudioClip.h>

namespace Game::Scenes {

namespace {

constexpr int kRate = 22050;

// `wave(t)` in -1..1 over `seconds`, under an exponential fade with the given decay per second. The noise
// comes from a fixed generator of its own, so making the sounds never moves the game's shared random draws.
std::shared_ptr<Ketterbol::Audio::AudioConfig> Make(const std::string& name, float seconds, float decay,
                                                    float gain,
                                                    const std::function<float(float, float)>& wave) {
    const auto count = static_cast<std::size_t>(seconds * kRate);
    std::vector<int16_t> samples(count);
    uint32_t state = 0x9E3779B9u;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        const float t = static_cast<float>(i) / kRate;
        const float attack = std::min(1.0f, t * 400.0f);
        const float v = wave(t, noise) * std::exp(-decay * t) * attack * gain;
        samples[i] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    Ketterbol::Audio::AudioConfig::Fields fields;
    fields.clip = Engine::AudioClip::Create(name, 1, kRate, std::move(samples));
    return Ketterbol::Audio::AudioConfig::Make(std::move(fields));
}

float Sine(float hertz, float t) {
    return std::sin(2.0f * std::numbers::pi_v<float> * hertz * t);
}

}  // namespace

const GameSounds& Sounds() {
    static const GameSounds sounds = [] {
        GameSounds s;
        s.digSwing = Make("DigSwing", 0.14f, 18, 0.35f, [](float t, float n) { return n * (0.4f + 4 * t); });
        s.digRock =
            Make("DigRock", 0.2f, 22, 0.8f, [](float t, float n) { return 0.7f * Sine(95, t) + 0.5f * n; });
        s.footstep = Make("Footstep", 0.06f, 60, 0.25f, [](float, float n) { return n; });
        s.itemCollect = Make("ItemCollect", 0.3f, 9, 0.5f,
                             [](float t, float) { return Sine(t < 0.09f ? 880.0f : 1320.0f, t); });
        s.bagFull =
            Make("BagFull", 0.25f, 8, 0.45f, [](float t, float) { return Sine(150, t) > 0 ? 0.6f : -0.6f; });
        s.sell = Make("Sell", 0.45f, 7, 0.5f,
                      [](float t, float) { return 0.6f * Sine(1568, t) + 0.4f * Sine(2093, t); });
        // A rising major arpeggio for a purchase, a falling low buzz for a refusal.
        s.upgradeSuccess = Make("UpgradeSuccess", 0.36f, 5, 0.5f, [](float t, float) {
            const float note = t < 0.08f ? 523.0f : (t < 0.16f ? 659.0f : 784.0f);
            return 0.7f * Sine(note, t) + 0.3f * Sine(2 * note, t);
        });
        s.upgradeFail = Make("UpgradeFail", 0.28f, 6, 0.4f, [](float t, float) {
            return Sine(t < 0.12f ? 196.0f : 147.0f, t) > 0 ? 0.5f : -0.5f;
        });
        // A slow upward sweep under a held chord: longer and brighter than any purchase.
        s.rebirthSuccess = Make("RebirthSuccess", 1.1f, 2.5f, 0.45f, [](float t, float n) {
            const float sweep = 2.0f * std::numbers::pi_v<float> * (300.0f * t + 450.0f * t * t);
            return 0.4f * std::sin(sweep) +
                   0.25f * (Sine(523, t) + Sine(659, t) + Sine(784, t)) * std::min(1.0f, t * 3) + 0.05f * n;
        });
        // A short bright tick; a burst of icons lands as a run of them.
        s.iconLand = Make("IconLand", 0.09f, 40, 0.35f,
                          [](float t, float) { return 0.6f * Sine(2093, t) + 0.4f * Sine(3136, t); });
        return s;
    }();
    return sounds;
}

}  // namespace Game::Scenes
