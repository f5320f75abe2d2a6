#include "GameMusic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <Engine/Audio/AudioClip.h>

namespace Game::Scenes {

namespace {

using Ketterbol::Audio::AudioCategory;
using Ketterbol::Audio::AudioConfig;

constexpr int kRate = 22050;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

float Hz(int semitonesFromA4) {
    return 440.0f * std::exp2(static_cast<float>(semitonesFromA4) / 12.0f);
}

// A mix buffer in seconds; notes are added into it and wrapped around its end, so the clip loops cleanly.
class Track {
public:
    explicit Track(float seconds) : mix_(static_cast<std::size_t>(seconds * kRate)) {}

    // A plucked tone: a sine and its octave under a fast attack and an exponential decay.
    void Note(float start, float length, float hertz, float gain, float decay, float octave = 0.3f) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float attack = std::min(1.0f, t * 200.0f);
            // Ease to silence over the last 20 ms so no note ends on a click.
            const float release = std::min(1.0f, (length - t) * 50.0f);
            const float v = (std::sin(kTau * hertz * t) + octave * std::sin(2 * kTau * hertz * t)) *
                            std::exp(-decay * t) * attack * release * gain;
            mix_[(first + i) % mix_.size()] += v;
        }
    }
    // Low-passed noise whose loudness swells `swells` times over the clip. The noise runs on past the end
    // and is cross-faded into the start, so the wrap has no seam.
    void Wind(uint32_t seed, int swells, float gain) {
        const std::size_t n = mix_.size();
        const std::size_t overlap = kRate / 5;
        std::vector<float> wind(n + overlap);
        uint32_t state = seed;
        float low = 0, lower = 0;
        for (std::size_t i = 0; i < wind.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
            low += (noise - low) * 0.08f;
            lower += (low - lower) * 0.08f;
            const float phase = static_cast<float>(i) / static_cast<float>(n);
            const float swell = 0.55f + 0.45f * std::sin(kTau * static_cast<float>(swells) * phase);
            wind[i] = lower * swell * gain;
        }
        for (std::size_t i = 0; i < n; ++i) {
            float v = wind[i];
            if (i < overlap) {
                const float w = static_cast<float>(i) / static_cast<float>(overlap);
                v = v * w + wind[n + i] * (1 - w);
            }
            mix_[i] += v;
        }
    }

    std::shared_ptr<AudioConfig> Make(const std::string& name, AudioCategory category, bool is3D,
                                      float volumeScale) const {
        std::vector<int16_t> samples(mix_.size());
        for (std::size_t i = 0; i < mix_.size(); ++i)
            samples[i] = static_cast<int16_t>(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f);
        AudioConfig::Fields fields;
        fields.clip = Engine::AudioClip::Create(name, 1, kRate, std::move(samples));
        fields.category = category;
        fields.is3D = is3D;
        fields.distance = {3, 24};
        fields.volumeScale = volumeScale;
        return AudioConfig::Make(std::move(fields));
    }

private:
    std::vector<float> mix_;
};

// Four bars at 120 beats a minute (8 s): C, G, A minor, F, arpeggiated in eighths over a held root.
std::shared_ptr<AudioConfig> Surface() {
    Track track(8);
    constexpr std::array<std::array<int, 4>, 4> kChords{
        {{3, 7, 10, 15}, {-2, 2, 5, 10}, {0, 3, 7, 12}, {-4, 0, 3, 8}}};
    for (int bar = 0; bar < 4; ++bar) {
        const auto& chord = kChords[static_cast<std::size_t>(bar)];
        const float barStart = 2.0f * static_cast<float>(bar);
        track.Note(barStart, 2.0f, Hz(chord[0] - 24), 0.22f, 1.2f, 0.1f);
        for (int step = 0; step < 8; ++step) {
            const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            const float start = barStart + 0.25f * static_cast<float>(step);
            track.Note(start, 0.25f, Hz(chord[static_cast<std::size_t>(pattern[step])]), 0.12f, 7.0f);
        }
    }
    return track.Make("MusicSurface", AudioCategory::Music, false, 0.8f);
}

// A slow A minor drone with pentatonic bells every second (8 s).
std::shared_ptr<AudioConfig> Mine() {
    Track track(8);
    track.Note(0, 4, Hz(-36), 0.25f, 0.2f, 0.5f);
    track.Note(4, 4, Hz(-36), 0.25f, 0.2f, 0.5f);
    track.Note(0, 8, Hz(-29), 0.1f, 0.1f, 0.2f);
    constexpr std::array<int, 8> kBells{0, 3, 7, 5, 10, 7, 3, -2};
    for (std::size_t i = 0; i < kBells.size(); ++i)
        track.Note(static_cast<float>(i), 1.0f, Hz(kBells[i]), 0.08f, 3.5f, 0.6f);
    return track.Make("MusicMine", AudioCategory::Music, false, 0.8f);
}

// Hammer on stone, twice a second, the second blow lighter (2 s).
std::shared_ptr<AudioConfig> Training() {
    Track track(2);
    for (int i = 0; i < 4; ++i) {
        const float start = 0.5f * static_cast<float>(i);
        const float gain = i % 2 == 0 ? 0.5f : 0.3f;
        track.Note(start, 0.4f, 110, gain, 14.0f, 0.2f);
        track.Note(start, 0.4f, 1760, gain * 0.25f, 20.0f, 0.0f);
    }
    return track.Make("LoopTraining", AudioCategory::Sound, true, 1.0f);
}

std::shared_ptr<AudioConfig> Wind(const char* name, uint32_t seed, int swells) {
    Track track(6);
    track.Wind(seed, swells, 0.9f);
    return track.Make(name, AudioCategory::Sound, true, 0.6f);
}

}  // namespace

const GameMusic& Music() {
    static const GameMusic music = [] {
        GameMusic m;
        m.surface = Surface();
        m.mine = Mine();
        m.training = Training();
        m.windA = Wind("WindA", 0x2545F491u, 2);
        m.windB = Wind("WindB", 0x9E3779B9u, 3);
        return m;
    }();
    return music;
}

}  // namespace Game::Scenes
