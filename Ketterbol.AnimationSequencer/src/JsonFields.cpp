/*
 * Reads the tween enumerations by name or number. Loop type, update type and rotate mode use name
 * tables given here, whose strings are part of the data format; ease asks the engine for its
 * names, so no second list has to be kept in step.
 */
#include <Ketterbol/AnimationSequencer/JsonFields.h>

namespace Ketterbol::AnimationSequencer {

void JsonFields::Read(std::string_view key, Engine::Ease& out) {
    // Absent and null both leave `out` as it was, so the caller's default stands.
    const nlohmann::json* v = Find(key);
    if (!v) return;
    auto parse = [](const std::string& name, int64_t& n) {
        Engine::Ease e{};
        if (!Engine::TryParseEase(name, e)) return false;
        n = static_cast<int64_t>(e);
        return true;
    };
    // A number is accepted only if the engine has a name for it.
    auto known = [](int64_t n) { return n >= 0 && !Engine::EaseName(static_cast<Engine::Ease>(n)).empty(); };
    Engine::Json::At(PathOf(key), [&] {
        out = static_cast<Engine::Ease>(Engine::Json::ReadNamed(*v, "ease", parse, known, GetOptions()));
    });
}

void JsonFields::Read(std::string_view key, Engine::LoopType& out) {
    using L = Engine::LoopType;
    ReadEnum(key, out, {{"Restart", L::Restart}, {"Yoyo", L::Yoyo}, {"Incremental", L::Incremental}});
}

void JsonFields::Read(std::string_view key, Engine::UpdateType& out) {
    using U = Engine::UpdateType;
    ReadEnum(key, out,
             {{"Normal", U::Normal}, {"Late", U::Late}, {"Fixed", U::Fixed}, {"Manual", U::Manual}});
}

void JsonFields::Read(std::string_view key, Engine::RotateMode& out) {
    using R = Engine::RotateMode;
    ReadEnum(key, out,
             {{"Fast", R::Fast},
              {"FastBeyond360", R::FastBeyond360},
              {"WorldAxisAdd", R::WorldAxisAdd},
              {"LocalAxisAdd", R::LocalAxisAdd}});
}

}  // namespace Ketterbol::AnimationSequencer
