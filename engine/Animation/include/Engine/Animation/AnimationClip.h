#pragma once
// Clips: keyframed tracks on the transforms below the animated object (position, rotation, scale) and
// on material values of their renderers, plus named events at clip times. A clip is a shared value: many
// animators play one clip; each binds the track paths to its own objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Math/Color.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

enum class TrackProperty : uint8_t {
    LocalPosition,  // xyz
    LocalRotation,  // a quaternion, xyzw (spherical interpolation)
    LocalScale,     // xyz
    MaterialFloat,  // x, through the renderer's material overrides
    MaterialColor,  // rgba, through the renderer's material overrides
};

struct Keyframe {
    float time = 0;
    Vector4 value;
};

struct AnimationTrack {
    // Path from the animated object to the target ("" the object itself, "Body/ArmR" a descendant).
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    int propertyId = -1;  // material tracks: the shader property id
    std::vector<Keyframe>
        keys;  // sorted by time; linear between keys, held before the first and after the last

    Vector4 Sample(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;  // the handler name looked up on the animator's object
    float floatParameter = 0;
    std::string stringParameter;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = "Clip") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Seconds; the last key or event time unless set.
    float Length() const;
    void SetLength(float seconds) { length_ = seconds; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Keys are inserted in time order; a key at an existing time replaces it.
    AnimationClip& AddPositionKey(std::string_view path, float time, Vector3 position);
    AnimationClip& AddRotationKey(std::string_view path, float time, Quaternion rotation);
    AnimationClip& AddRotationKey(std::string_view path, float time, Vector3 euler) {
        return AddRotationKey(path, time, Quaternion::Euler(euler));
    }
    AnimationClip& AddScaleKey(std::string_view path, float time, Vector3 scale);
    AnimationClip& AddMaterialFloatKey(std::string_view path, std::string_view property, float time,
                                       float value);
    AnimationClip& AddMaterialColorKey(std::string_view path, std::string_view property, float time,
                                       Color value);
    // Events are kept in time order (ties in the order added).
    AnimationClip& AddEvent(float time, std::string functionName);
    AnimationClip& AddEvent(AnimationEvent event);

    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }

private:
    AnimationTrack& TrackFor(std::string_view path, TrackProperty property, int propertyId);
    void AddKey(AnimationTrack& track, float time, Vector4 value);

    std::string name_;
    float length_ = -1;
    bool loop_ = true;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace Engine
