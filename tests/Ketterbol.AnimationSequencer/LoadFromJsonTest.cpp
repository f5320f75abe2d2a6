/*
 * Checks how sequence settings and steps are read from JSON: the forms a value may take, the
 * defaults that fill gaps, and the outcome of bad or unknown keys. No sequence is built or played,
 * so steps may lack targets that a build would demand. Errors and warnings have to carry the path
 * of the key, such as _steps[0]._value.y, and a failed load must leave the component as it was.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>

#include <Ketterbol/AnimationSequencer/AnimationSequenceSteps.h>
#include <Ketterbol/AnimationSequencer/StepFactory.h>

#include "SequenceFixture.h"

namespace AnimationSequencerTests {
namespace {

using namespace Ketterbol::AnimationSequencer;

// Enum settings are accepted as a name, as a list of names to combine, or as the number itself.
// Here 24 is PlayForward and PlayBackwards together, and loop type 1 is Yoyo.
TEST_F(SequenceTest, LoadsSettingsAndEveryStepType) {
    GameObject& go = GameObject::Create("Loaded");
    AnimationSequence& s = go.AddComponent<AnimationSequence>();
    json steps = json::array();
    // The names come from the factory, so a newly registered type joins this test by itself; the
    // expected count of 11 below then has to be raised.
    for (const std::string& type : StepFactory::TypeNames()) steps.push_back({{"type", type}});
    steps[0]["_insertTime"] = 0.25;
    s.LoadFromJson({{"_isAutoKill", false},
                    {"_actionOnEnable", 24},
                    {"_actionOnDisable", {"Kill"}},
                    {"_loopCount", -1},
                    {"_loopType", 1},
                    {"_updateType", "Fixed"},
                    {"_isIndependentUpdate", true},
                    {"_delay", 0.5},
                    {"_steps", steps}});

    EXPECT_FALSE(s.IsAutoKill());
    EXPECT_EQ(s.OnEnableAction(), AnimationSequence::ActionOnEnable::PlayForward |
                                      AnimationSequence::ActionOnEnable::PlayBackwards);
    EXPECT_EQ(s.OnDisableAction(), AnimationSequence::ActionOnDisable::Kill);
    EXPECT_EQ(s.LoopCount(), -1);
    EXPECT_EQ(s.LoopType(), Engine::LoopType::Yoyo);
    EXPECT_EQ(s.UpdateType(), Engine::UpdateType::Fixed);
    EXPECT_TRUE(s.IsIndependentUpdate());
    EXPECT_FLOAT_EQ(s.Delay(), 0.5f);
    ASSERT_EQ(s.Steps().size(), 11u);
    // Steps keep the order of the data and report the type name they were made from.
    for (std::size_t i = 0; i < s.Steps().size(); ++i) EXPECT_EQ(s.Steps()[i]->TypeName(), steps[i]["type"]);
}

// Sets one step's keys and reads them back through its accessors. Flags such as _isSelf and
// _relative get the opposite of their defaults, so a key that was ignored would show.
TEST_F(SequenceTest, StepFieldsComeFromTheirKeys) {
    GameObject& go = GameObject::Create("Fields");
    AnimationSequence& s = go.AddComponent<AnimationSequence>();
    s.LoadFromJson(
        {{"_steps",
          {{{"type", "AnimationSequenceStepTransformRotate"},
            {"_addType", "Insert"},
            {"_insertTime", 2},
            {"_isSelf", false},
            {"_owner", "Fields"},
            {"_isSpeedBased", true},
            {"_duration", 45},
            {"_ease", "OutBack"},
            {"_updateType", 1},
            {"_isIndependentUpdate", true},
            {"_loopTime", 3},
            {"_loopType", "Incremental"},
            {"_relative", false},
            {"_changeStartValue", true},
            {"_valueStart", {{"x", 1}, {"y", 2}, {"z", 3}}},
            {"_value", {{"y", 90}}},
            {"_rotateMode", 1}},
           {{"type", "AnimationSequenceStepGraphicColor"}, {"_value", {{"r", 0.5}, {"g", 0}, {"b", 0}}}}}}});

    // A cast to a reference throws std::bad_cast if the step has another type, which fails the
    // test before any field is read.
    auto& rotate = dynamic_cast<AnimationSequenceStepTransformRotate&>(*s.Steps()[0]);
    const Detail::ActionSettings& a = rotate.Settings();
    EXPECT_EQ(a.addType, AnimationSequenceStep::AddType::Insert);
    EXPECT_FLOAT_EQ(a.insertTime, 2);
    EXPECT_FALSE(a.isSelf);
    EXPECT_EQ(rotate.Owner().Path(), "Fields");
    EXPECT_TRUE(a.isSpeedBased);
    EXPECT_FLOAT_EQ(a.duration, 45);
    EXPECT_EQ(a.ease, Engine::Ease::OutBack);
    EXPECT_EQ(a.updateType, Engine::UpdateType::Late);
    EXPECT_TRUE(a.isIndependentUpdate);
    EXPECT_EQ(a.loopTime, 3);
    EXPECT_EQ(a.loopType, Engine::LoopType::Incremental);
    EXPECT_FALSE(a.relative);
    EXPECT_TRUE(a.changeStartValue);
    EXPECT_EQ(rotate.ValueStart(), Vector3(1, 2, 3));
    // Components left out of a vector read as 0, so giving y alone yields (0, 90, 0).
    EXPECT_EQ(rotate.Value(), Vector3(0, 90, 0));
    EXPECT_EQ(rotate.RotateMode(), Engine::RotateMode::FastBeyond360);
    // A colour's missing alpha is opaque.
    EXPECT_EQ(dynamic_cast<AnimationSequenceStepGraphicColor&>(*s.Steps()[1]).Value(), Color(0.5f, 0, 0, 1));
}

// Loads good data once, then tries each bad case on top of it. Delay, step count and loop count
// must be unchanged after every failure, so a load cannot apply settings one by one as it reads
// them.
TEST_F(SequenceTest, BadDataNamesTheKeyAndChangesNothing) {
    struct Case {
        json data;
        const char* message;
    };
    const json move = {{"type", "AnimationSequenceStepTransformMove"}};
    // Puts one bad value into an otherwise valid single step, which is why the expected paths
    // start with _steps[0]. It works on a copy, so one case's bad key does not reach the next.
    auto with = [&](const char* key, json value) {
        json step = move;
        step[key] = std::move(value);
        return json{{"_steps", {step}}};
    };
    // The texts are parts of the full message, matched with find(). Wrong type and wrong range are
    // told apart: "soon" is no number at all, while -1 is a number but too small for a delay.
    const std::vector<Case> cases = {
        {json::array(), "data: expected an object, found list"},
        {{{"_delay", "soon"}}, "_delay: expected a number, found string"},
        {{{"_delay", -1}}, "_delay: must be 0 or more"},
        {{{"_loopCount", 1.5}}, "_loopCount: expected a whole number, found a fraction"},
        {{{"_loopCount", -2}}, "_loopCount: must be -1"},
        {{{"_actionOnEnable", {"Complete", "Explode"}}}, "_actionOnEnable: unknown name \"Explode\""},
        {{{"_actionOnEnable", 1}}, "_actionOnEnable: 1 is not a known value"},
        {{{"_updateType", 7}}, "_updateType: 7 is not a known value"},
        {{{"_steps", json::object()}}, "_steps: expected a list of steps"},
        {{{"_steps", {{{"_value", json::object()}}}}}, "_steps[0].type: every step needs its type name"},
        {{{"_steps", {{{"type", "AnimationSequenceStepTeleport"}}}}}, "_steps[0].type: unknown step type"},
        {with("_duration", -1), "_steps[0]._duration: a duration must be 0 or more"},
        {with("_loopTime", -1), "_steps[0]._loopTime: a step loops 0 or more times"},
        {with("_ease", "Wobbly"), "_steps[0]._ease: unknown ease \"Wobbly\""},
        {with("_value", {{"y", "up"}}), "_steps[0]._value.y: expected a number, found string"},
        {with("_owner", 3), "_steps[0]._owner: expected a text, found number"},
    };
    GameObject& go = GameObject::Create("Kept");
    AnimationSequence& s = go.AddComponent<AnimationSequence>();
    // A delay of 0.25 and one step are the marks checked after each failure. The loop count is not
    // given, so it has to stay at its default of 0.
    s.LoadFromJson({{"_delay", 0.25}, {"_steps", {move}}});
    for (const Case& c : cases) {
        try {
            s.LoadFromJson(c.data);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const AnimationSequenceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FLOAT_EQ(s.Delay(), 0.25f) << c.message;
        EXPECT_EQ(s.Steps().size(), 1u) << c.message;
        EXPECT_EQ(s.LoopCount(), 0) << c.message;
    }
}

// A misspelt key does not stop the load. It is logged with its path, and the interval step around
// the second one is still created.
TEST_F(SequenceTest, UnknownKeysAreWarnedAboutAndIgnored) {
    GameObject& go = GameObject::Create("Typo");
    AnimationSequence& s = go.AddComponent<AnimationSequence>();
    // Has to exist before the load, since the warnings are logged while the data is read.
    Engine::Log::Capture log;
    s.LoadFromJson(
        {{"_dealy", 1}, {"_steps", {{{"type", "AnimationSequenceStepInterval"}, {"_durattion", 2}}}}});
    EXPECT_TRUE(log.Contains("_dealy: unknown key", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("_steps[0]._durattion: unknown key", Engine::LogLevel::Warning));
    EXPECT_EQ(s.Steps().size(), 1u);
}

}  // namespace
}  // namespace AnimationSequencerTests
