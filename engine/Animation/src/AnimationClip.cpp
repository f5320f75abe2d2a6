/*
 * Keeps keyframes and events in time order as they are added, and reads a track's value back at a
 * given time. The typed key methods go through TrackFor, which finds or makes the track, and then
 * AddKey, which places the key. Sample and Length rely on that order, so keys put in by another
 * route must be sorted too.
 */
#include <Engine/Animation/AnimationClip.h>

#include <algorithm>

#include <Engine/Render/Material.h>

#include "Bracket.h"

namespace Engine {

namespace {

Vector4 FromQuaternion(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

Vector4 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {};
    const AnimationDetail::Bracket b =
        AnimationDetail::Find(keys.size(), time, [this](std::size_t i) { return keys[i].time; });
    const Vector4 lo = keys[b.lower].value, hi = keys[b.upper].value;
    if (b.lower == b.upper) return lo;
    // A component-wise lerp of two quaternions would shorten them and turn at an uneven rate, so
    // rotations take the slerp path.
    if (property == TrackProperty::LocalRotation) {
        const Quaternion q =
            Quaternion::SlerpUnclamped({lo.x, lo.y, lo.z, lo.w}, {hi.x, hi.y, hi.z, hi.w}, b.fraction);
        return FromQuaternion(q);
    }
    return Vector4::LerpUnclamped(lo, hi, b.fraction);
}

float AnimationClip::Length() const {
    // A stored length of zero or more is used as it is; a negative one means the length is
    // derived. With last keys at 0.8 and 1.2 and an event at 1.5, the result is 1.5.
    if (length_ >= 0.0f) return length_;
    float end = 0.0f;
    for (const AnimationTrack& t : tracks_)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    for (const AnimationEvent& e : events_) end = std::max(end, e.time);
    return end;
}

// The returned reference points into tracks_, so a later call that adds a track can invalidate it;
// use it before the next call.
AnimationTrack& AnimationClip::TrackFor(std::string_view path, TrackProperty property, int propertyId) {
    for (AnimationTrack& t : tracks_)
        if (t.path == path && t.property == property && t.propertyId == propertyId) return t;
    tracks_.push_back({std::string(path), property, propertyId, {}});
    return tracks_.back();
}

void AnimationClip::AddKey(AnimationTrack& track, float time, Vector4 value) {
    // Written as a negated comparison so that NaN, like a negative time, becomes 0; a NaN key
    // would break the ordering lower_bound needs.
    if (!(time >= 0.0f)) time = 0.0f;
    auto it = std::lower_bound(track.keys.begin(), track.keys.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != track.keys.end() && it->time == time)
        it->value = value;
    else
        track.keys.insert(it, {time, value});
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view path, float time, Vector3 position) {
    AddKey(TrackFor(path, TrackProperty::LocalPosition, -1), time, Vector4(position));
    return *this;
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view path, float time, Quaternion rotation) {
    AddKey(TrackFor(path, TrackProperty::LocalRotation, -1), time,
           FromQuaternion(Quaternion::Normalize(rotation)));
    return *this;
}

AnimationClip& AnimationClip::AddScaleKey(std::string_view path, float time, Vector3 scale) {
    AddKey(TrackFor(path, TrackProperty::LocalScale, -1), time, Vector4(scale));
    return *this;
}

AnimationClip& AnimationClip::AddMaterialFloatKey(std::string_view path, std::string_view property,
                                                  float time, float value) {
    AddKey(TrackFor(path, TrackProperty::MaterialFloat, RenderShader::PropertyToID(property)), time,
           Vector4(value, 0.0f, 0.0f, 0.0f));
    return *this;
}

AnimationClip& AnimationClip::AddMaterialColorKey(std::string_view path, std::string_view property,
                                                  float time, Color value) {
    AddKey(TrackFor(path, TrackProperty::MaterialColor, RenderShader::PropertyToID(property)), time,
           Vector4(value));
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    return AddEvent(std::move(e));
}

AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
    if (!(event.time >= 0.0f)) event.time = 0.0f;
    // upper_bound puts an event after others of equal time, so those fire in the order they were
    // added.
    auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, std::move(event));
    return *this;
}

}  // namespace Engine
