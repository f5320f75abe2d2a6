#pragma once
// Plain records of the kit's test scene (a skeleton's slots and skins), read and written as JSON.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>

namespace TorvelSdk {

struct SlotData {
    std::string name;
    std::string bone;
    std::string attachment;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("name", s.name);
        v("bone", s.bone);
        v("attachment", s.attachment);
    }
};

struct ItemData {
    float x = 0, y = 0, width = 0, height = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("x", s.x);
        v("y", s.y);
        v("width", s.width);
        v("height", s.height);
    }
};

// A skin's attachments are maps of these, read through the map's own JSON conversion.
inline void to_json(nlohmann::json& j, const ItemData& d) {
    j = Engine::Json::Write(d);
}
inline void from_json(const nlohmann::json& j, ItemData& d) {
    Engine::Json::Read(j, d);
}

struct SkinData {
    std::map<std::string, std::map<std::string, ItemData>> def;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("def", s.def);
    }
};

struct DataTest {
    std::vector<SlotData> slots;
    SkinData skins;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("slots", s.slots);
        v("skins", s.skins);
    }
};

}  // namespace TorvelSdk
