#pragma once
// The settings asset of one sound: clip, category, volume scale, flat or positional placement with its
// roll-off distances, and an optional random pitch range.
//
// Loaded with Engine::Resources::Load<AudioConfig>("Audio/Configs/Swing") from JSON:
//   { "_clip": "Audio/swing", "_category": "Sound" | "Music" | 0 | 1, "_volumeScale": 1,
//     "_is3D": false, "_distance": {"x": 1, "y": 10}, "_pitchVariation": false,
//     "_pitchVariationRange": {"x": 1, "y": 1} }
// Absent keys keep their defaults. "_clip" is a resource path of a WAV clip; a clip that does not load
// is logged and the sound plays silence. A wrong type or an unknown category fails the load.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include <Engine/Math/Vector2.h>

namespace Engine {
class AudioClip;
}

namespace Ketterbol::Audio {

enum class AudioCategory : int32_t { Sound = 0, Music = 1 };

struct AudioConfigFields {
    std::shared_ptr<const Engine::AudioClip> clip = nullptr;
    AudioCategory category = AudioCategory::Sound;
    float volumeScale = 1;
    bool is3D = false;
    Engine::Vector2 distance{1, 10};  // x = minimum, y = maximum
    bool pitchVariation = false;
    Engine::Vector2 pitchVariationRange{1, 1};  // x = lowest, y = highest
};

class AudioConfig {
public:
    using Fields = AudioConfigFields;

    AudioConfig() = default;
    explicit AudioConfig(Fields fields) : fields_(std::move(fields)) {}
    static std::shared_ptr<AudioConfig> Make(Fields fields = {}) {
        return std::make_shared<AudioConfig>(std::move(fields));
    }

    const std::shared_ptr<const Engine::AudioClip>& Clip() const { return fields_.clip; }
    AudioCategory Category() const { return fields_.category; }
    float VolumeScale() const { return fields_.volumeScale; }
    bool Is3D() const { return fields_.is3D; }
    Engine::Vector2 Distance() const { return fields_.distance; }
    bool PitchVariation() const { return fields_.pitchVariation; }
    Engine::Vector2 PitchVariationRange() const { return fields_.pitchVariationRange; }
    // The resource path the clip came from (empty when set in code).
    const std::string& ClipPath() const { return clipPath_; }

    // Replaces the clip on this (shared) asset.
    void SetClip(std::shared_ptr<const Engine::AudioClip> clip);

    friend void from_json(const nlohmann::json& j, AudioConfig& config);

private:
    Fields fields_;
    std::string clipPath_;
};

}  // namespace Ketterbol::Audio
