#include <Ketterbol/Audio/AudioConfig.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include <Engine/Audio/AudioClip.h>

namespace Ketterbol::Audio {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Refuse(const std::string& key, const char* expected, const Json& value) {
    throw std::invalid_argument(key + ": expected " + expected + ", found " + value.type_name());
}

// Reads one key when present; the target keeps its value otherwise.
struct Reader {
    const Json& json;

    const Json* Find(const char* key) const {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }
    void operator()(const char* key, float& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_number()) Refuse(key, "a number", *v);
            out = v->get<float>();
        }
    }
    void operator()(const char* key, bool& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_boolean()) Refuse(key, "true or false", *v);
            out = v->get<bool>();
        }
    }
    void operator()(const char* key, Engine::Vector2& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_object()) Refuse(key, "an object {x, y}", *v);
            Engine::Vector2 r = out;
            Reader inner{*v};
            inner("x", r.x);
            inner("y", r.y);
            out = r;
        }
    }
    void operator()(const char* key, AudioCategory& out) const {
        const Json* v = Find(key);
        if (!v) return;
        if (v->is_string()) {
            const std::string name = v->get<std::string>();
            if (name == "Sound")
                out = AudioCategory::Sound;
            else if (name == "Music")
                out = AudioCategory::Music;
            else
                throw std::invalid_argument(std::string(key) + ": unknown category \"" + name + "\"");
        } else if (v->is_number_integer()) {
            const int64_t n = v->get<int64_t>();
            if (n != 0 && n != 1)
                throw std::invalid_argument(std::string(key) + ": unknown category " + std::to_string(n));
            out = static_cast<AudioCategory>(n);
        } else {
            Refuse(key, "a category name", *v);
        }
    }
};

}  // namespace

void AudioConfig::SetClip(std::shared_ptr<const Engine::AudioClip> clip) {
    fields_.clip = std::move(clip);
    clipPath_.clear();
}

void from_json(const nlohmann::json& j, AudioConfig& config) {
    if (!j.is_object()) Refuse("AudioConfig", "an object", j);
    AudioConfig::Fields f = config.fields_;
    std::string clipPath = config.clipPath_;
    Reader read{j};
    if (const Json* clip = read.Find("_clip")) {
        if (clip->is_null()) {
            clipPath.clear();
            f.clip.reset();
        } else if (clip->is_string()) {
            clipPath = clip->get<std::string>();
            // A clip that does not load is logged by the loader; the sound then plays silence.
            f.clip = clipPath.empty() ? nullptr : Engine::AudioClip::Load(clipPath);
        } else {
            Refuse("_clip", "a resource path", *clip);
        }
    }
    read("_category", f.category);
    read("_volumeScale", f.volumeScale);
    read("_is3D", f.is3D);
    read("_distance", f.distance);
    read("_pitchVariation", f.pitchVariation);
    read("_pitchVariationRange", f.pitchVariationRange);
    config.fields_ = std::move(f);
    config.clipPath_ = std::move(clipPath);
}

}  // namespace Ketterbol::Audio
