/*
 * Pins down how JSON is read into plain structs and how errors are worded. A struct's static
 * Fields template passes its keys and members to a visitor, so one list serves reading, writing
 * and listing keys. ErrorOf turns a failed read into its message, which the tests compare whole,
 * key path included. The later tests cover helpers for single values, such as enums, flags and bit
 * patterns, and an object reader that remembers which keys were asked for.
 */
#include <Engine/Assets/JsonFields.h>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>

namespace {

using nlohmann::json;
namespace Json = Engine::Json;

// The gap between 1 and 4 matters: it makes 2 a number that no name stands for, which the enum
// test needs.
enum class Tier { Low = 0, High = 1, Top = 4 };
enum class Flags { None = 0, A = 1, B = 2 };

struct Part {
    int count = 3;
    std::string name = "pebble";
    // Self is deduced, so the same list can take a mutable object to fill or a const one to
    // inspect.
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("count", self.count);
        v("name", self.name);
    }
};

// The defaults are neither zero nor empty where possible, so a field left alone can be told from
// one that was reset.
struct Asset {
    float speed = 1.5f;
    bool on = true;
    Engine::Vector3 offset{1, 2, 3};
    Engine::Color tint{0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<Part> parts;
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("speed", self.speed);
        v("on", self.on);
        v("offset", self.offset);
        v("tint", self.tint);
        v("parts", self.parts);
    }
};

// A read that succeeds returns "no error", which then shows up as a plain mismatch. Only
// FieldError is caught, so another exception type escapes and fails the test.
std::string ErrorOf(const json& j, const Json::Options& o = {}) {
    try {
        Asset a;
        Json::Read(j, a, o);
    } catch (const Json::FieldError& e) {
        return e.what();
    }
    return "no error";
}

TEST(JsonFields, MissingKeysKeepDefaultsAndPresentOnesAreRead) {
    Asset a;
    // The two partial objects follow different rules. The offset {1, 2, 3} is merged with y = 9
    // into {1, 9, 3}, while the tint is rebuilt from {0, 0, 0, 1} and loses its 0.5 defaults. An
    // empty list element gives a Part with its own defaults.
    Json::Read(json::parse(R"({"speed": 4, "offset": {"y": 9}, "tint": {"r": 1},
                               "parts": [{}, {"count": 7, "name": "gem"}]})"),
               a);
    EXPECT_EQ(a.speed, 4.0f);
    EXPECT_TRUE(a.on);
    EXPECT_EQ(a.offset, Engine::Vector3(1, 9, 3)) << "an axis left out keeps its value";
    EXPECT_EQ(a.tint, Engine::Color(1, 0, 0, 1)) << "a channel left out is 0, alpha 1";
    ASSERT_EQ(a.parts.size(), 2u);
    EXPECT_EQ(a.parts[0].count, 3);
    EXPECT_EQ(a.parts[1].count, 7);
    EXPECT_EQ(a.parts[1].name, "gem");
}

TEST(JsonFields, WrongTypesNameTheKeyPath) {
    // Paths join members with dots and list positions with brackets, counted from 0; an error at
    // the root has no path. The numeric cases lie just outside what the field can hold: 3000000000
    // exceeds a signed 32-bit integer and 1e300 exceeds a float.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "expected an object, found list"},
        {R"({"speed": "fast"})", "speed: expected a number, found string"},
        {R"({"speed": null})", "speed: expected a number, found null"},
        {R"({"speed": 1e300})", "speed: the number does not fit a 32-bit float"},
        {R"({"on": 1})", "on: expected true or false, found number"},
        {R"({"offset": [1, 2, 3]})", "offset: expected an object {x, y, z}, found list"},
        {R"({"offset": {"z": "up"}})", "offset.z: expected a number, found string"},
        {R"({"tint": "red"})", "tint: expected a colour {r, g, b, a}, found string"},
        {R"({"parts": {}})", "parts: expected a list, found object"},
        {R"({"parts": [{}, {"count": 1.5}]})", "parts[1].count: expected a whole number, found a fraction"},
        {R"({"parts": [{"count": 3000000000}]})",
         "parts[0].count: the number is outside -2147483648 to 2147483647"},
        {R"({"parts": [{"name": 3}]})", "parts[0].name: expected a text, found number"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(ErrorOf(json::parse(text)), message) << text;
}

TEST(JsonFields, OptionsForNullAndTerseWholeNumbers) {
    Json::Options o;
    // Null counts as a missing key at nested levels too, so offset.x keeps its 1. Without this
    // option a null is an error, as the table above shows.
    o.nullIsAbsent = true;
    Asset a;
    Json::Read(json::parse(R"({"speed": null, "offset": {"x": null}})"), a, o);
    EXPECT_EQ(a.speed, 1.5f);
    EXPECT_EQ(a.offset, Engine::Vector3(1, 2, 3));
    // Reset so that the next check runs with the terse wording alone, which leaves out what was
    // found.
    o = {};
    o.terseWholeNumber = true;
    EXPECT_EQ(ErrorOf(json::parse(R"({"parts": [{"count": 1.5}]})"), o),
              "parts[0].count: expected a whole number");
}

TEST(JsonFields, WritesWhatItReadsAndListsItsKeys) {
    Asset a;
    a.speed = 2;
    a.parts = {Part{9, "ore"}};
    // Starts from defaults, so the speed of 2 and the single part can only have come through the
    // written JSON.
    Asset b;
    Json::Read(Json::Write(a), b);
    EXPECT_EQ(b.speed, 2.0f);
    EXPECT_EQ(b.offset, a.offset);
    EXPECT_EQ(b.tint, a.tint);
    ASSERT_EQ(b.parts.size(), 1u);
    EXPECT_EQ(b.parts[0].name, "ore");
    // Keys come in the order Fields visits them, and only from the top level: those of Part are
    // not listed.
    EXPECT_EQ(Json::Keys<Asset>(), (std::vector<std::string_view>{"speed", "on", "offset", "tint", "parts"}));
}

TEST(JsonFields, EnumsAndFlagsByNameOrNumber) {
    const Json::NameTable<Tier> tiers = {{"Low", Tier::Low}, {"High", Tier::High}, {"Top", Tier::Top}};
    const Json::NameTable<Flags> flags = {{"A", Flags::A}, {"B", Flags::B}};
    EXPECT_EQ(Json::ReadEnum<Tier>("Top", tiers), Tier::Top);
    EXPECT_EQ(Json::ReadEnum<Tier>(1, tiers), Tier::High);
    // Names in a list are combined bit by bit: A | B = 1 | 2 = 3. A bare number is taken as the
    // whole value, provided its bits are known.
    EXPECT_EQ(Json::ReadFlags<Flags>(json::array({"A", "B"}), flags), static_cast<Flags>(3));
    EXPECT_EQ(Json::ReadFlags<Flags>(2, flags), Flags::B);
    const std::pair<json, const char*> bad[] = {{"Mid", "unknown name \"Mid\""},
                                                {2, "2 is not a known value"},
                                                {true, "expected a name or a number, found boolean"}};
    for (const auto& [j, message] : bad) {
        try {
            Json::ReadEnum<Tier>(j, tiers);
            // Reached only when the read did not throw; it prints the value that was wrongly
            // accepted.
            ADD_FAILURE() << j.dump();
        } catch (const Json::FieldError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    EXPECT_THROW(Json::ReadFlags<Flags>(4, flags), Json::FieldError) << "an unknown bit";
    // A number inside a list is refused, although a bare number is accepted.
    EXPECT_THROW(Json::ReadFlags<Flags>(json::array({"A", 1}), flags), Json::FieldError);
}

TEST(JsonFields, BitsTakeSignedOrUnsignedPatterns) {
    // Negative input is taken as its 32-bit two's complement pattern, so -1 and 4294967295 give
    // the same bits. One more, 4294967296, needs a 33rd bit and throws.
    EXPECT_EQ(Json::ReadBits(-1), 0xFFFFFFFFu);
    EXPECT_EQ(Json::ReadBits(4294967295u), 0xFFFFFFFFu);
    EXPECT_EQ(Json::ReadBits(6), 6u);
    EXPECT_THROW(Json::ReadBits(4294967296u), Json::FieldError);
}

TEST(JsonFields, ObjectReaderTracksKeysAndWarnsAboutTheRest) {
    const json data = json::parse(R"({"_steps": [{"_duration": 2, "_durattion": 3}], "_delay": 1})");
    Json::Fields top(data);
    float delay = 0;
    top.Read("_delay", delay);
    EXPECT_EQ(delay, 1.0f);
    // The second argument is the path of the nested object. It becomes the prefix in warnings and
    // errors, as the reader cannot know where its object sits.
    Json::Fields step(top.Find("_steps")->at(0), "_steps[0]");
    float duration = 0;
    step.Read("_duration", duration);
    // The misspelt key was never asked for, so it is the one left over; asking for a key is what
    // marks it as known.
    EXPECT_EQ(step.Unread(), std::vector<std::string>{"_durattion"});
    Engine::Log::Capture log;
    step.WarnUnread();
    top.WarnUnread();
    EXPECT_TRUE(log.Contains("_steps[0]._durattion: unknown key", Engine::LogLevel::Warning));
    EXPECT_FALSE(log.Contains("_delay", Engine::LogLevel::Warning));

    const json bad = json::parse(R"({"_duration": "long"})");
    Json::Fields badStep(bad, "_steps[2]");
    try {
        badStep.Read("_duration", duration);
        ADD_FAILURE();
    } catch (const Json::FieldError& e) {
        EXPECT_STREQ(e.what(), "_steps[2]._duration: expected a number, found string");
        EXPECT_EQ(e.Path(), "_steps[2]._duration");
    }
    // The 2 is left from the successful read further up, so the failing read threw before it
    // assigned.
    EXPECT_EQ(duration, 2.0f) << "a failed read leaves the field alone";
    try {
        // The object check happens in the constructor, and a reader given no path calls itself
        // "data" in the message.
        Json::Fields notAnObject(json::array());
        ADD_FAILURE();
    } catch (const Json::FieldError& e) {
        EXPECT_STREQ(e.what(), "data: expected an object, found list");
    }
}

}  // namespace
