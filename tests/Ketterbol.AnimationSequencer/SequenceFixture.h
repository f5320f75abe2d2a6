/*
 * Gives each test its own runtime and the helpers to put a JSON-described sequence on an object
 * and move time on. Make loads the data and activates the object, Frames advances the clock, and
 * the components at the end store whatever the UI steps write so that a test can read it back.
 */
#pragma once
// A runtime driven by hand, objects with sequences loaded from designer data, and small UI targets.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/AnimationSequencer/AnimationSequence.h>
#include <Ketterbol/AnimationSequencer/Targets.h>

namespace AnimationSequencerTests {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;
using Ketterbol::AnimationSequencer::AnimationSequence;
using Ketterbol::AnimationSequencer::AnimationSequenceError;
using nlohmann::json;

// A quarter is exact in binary, so frame times add up without rounding and four frames make
// exactly 1 s.
inline constexpr double kDt = 0.25;

class SequenceTest : public ::testing::Test {
protected:
    // A sequence on `go`, loaded while the object is inactive so that its enable hook sees the data.
    AnimationSequence& Make(GameObject& go, const json& data, bool activate = true) {
        // Remembered so that an object passed in inactive stays inactive, even when activate is
        // true.
        const bool wasActive = go.ActiveSelf();
        go.SetActive(false);
        AnimationSequence& s = go.AddComponent<AnimationSequence>();
        s.LoadFromJson(data);
        if (activate && wasActive) go.SetActive(true);
        return s;
    }
    AnimationSequence& Make(const std::string& name, const json& data, bool activate = true) {
        return Make(GameObject::Create(name), data, activate);
    }
    void Frames(int count) { rt.RunFrames(count, kDt); }

    // The framework makes a new fixture for each test, so time and frame count do not carry over.
    Engine::Runtime rt;
};

// Relative unless told otherwise, so moves in a row add up.
inline json Move(Vector3 value, float duration = 1, bool relative = true) {
    return {{"type", "AnimationSequenceStepTransformMove"},
            {"_value", {{"x", value.x}, {"y", value.y}, {"z", value.z}}},
            {"_duration", duration},
            {"_relative", relative}};
}

inline void ExpectNear(Vector3 actual, Vector3 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << where;
}

// UI targets: plain components implementing the step interfaces.
class TestGraphic final : public Engine::Behaviour, public Ketterbol::AnimationSequencer::IGraphic {
public:
    // Inside this class Color names this method, so the type has to be written as Engine::Color.
    Engine::Color Color() const override { return color_; }
    void SetColor(const Engine::Color& c) override { color_ = c; }

private:
    Engine::Color color_{1, 1, 1, 1};
};

class TestRect final : public Engine::Behaviour, public Ketterbol::AnimationSequencer::IRectTransform {
public:
    Vector3 AnchoredPosition3D() const override { return position_; }
    void SetAnchoredPosition3D(const Vector3& p) override { position_ = p; }

private:
    Vector3 position_;
};

class TestCanvasGroup final : public Engine::Behaviour, public Ketterbol::AnimationSequencer::ICanvasGroup {
public:
    float Alpha() const override { return alpha_; }
    void SetAlpha(float a) override { alpha_ = a; }

private:
    // Fades count from this 1: a relative -0.5 ends at 0.5.
    float alpha_ = 1;
};

}  // namespace AnimationSequencerTests
