/*
 * Reads an AudioConfig from JSON and swaps the clip of an existing one. Reading works on copies of
 * the fields and the clip path and writes them back at the end, so a failed read leaves the asset
 * as it was.
 */
#include <Ketterbol/Audio/AudioConfig.h>

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Audio/AudioClip.h>

namespace Ketterbol::Audio {

void AudioConfig::SetClip(std::shared_ptr<const Engine::AudioClip> clip) {
    fields_.clip = std::move(clip);
    // The old path would name a clip that is no longer the one in use.
    clipPath_.clear();
}

void from_json(const nlohmann::json& j, AudioConfig& config) {
    AudioConfig::Fields f = config.fields_;
    std::string clipPath = config.clipPath_;
    try {
        Engine::Json::Fields read(j, "AudioConfig");
        if (const nlohmann::json* clip = read.Find("_clip")) {
            // Null and an empty string both remove the clip, while a missing key leaves the
            // present clip and path alone.
            if (clip->is_null()) {
                clipPath.clear();
                f.clip.reset();
            } else if (clip->is_string()) {
                clipPath = clip->get<std::string>();
                // A clip that does not load is logged by the loader; the sound then plays silence.
                f.clip = clipPath.empty() ? nullptr : Engine::AudioClip::Load(clipPath);
            } else {
                read.Fail("_clip",
                          fmt::format("expected a resource path, found {}", Engine::Json::KindOf(*clip)));
            }
        }
        read.ReadEnum("_category", f.category,
                      {{"Sound", AudioCategory::Sound}, {"Music", AudioCategory::Music}});
        read.Read("_volumeScale", f.volumeScale);
        read.Read("_is3D", f.is3D);
        read.Read("_distance", f.distance);
        read.Read("_pitchVariation", f.pitchVariation);
        read.Read("_pitchVariationRange", f.pitchVariationRange);
    } catch (const Engine::Json::FieldError& e) {
        // Callers see a bad field as std::invalid_argument with the reader's text; other
        // exceptions pass through unchanged.
        throw std::invalid_argument(e.what());
    }
    config.fields_ = std::move(f);
    config.clipPath_ = std::move(clipPath);
}

}  // namespace Ketterbol::Audio
