/*
 * Interns property names as integer ids: a new name is appended to the list and its id is the
 * list's new length, so the first gets 1 and Name reads slot id - 1.
 */
#include <Engine/Core/ShaderProperty.h>

#include <map>
#include <vector>

namespace Engine::ShaderProperty {
namespace {
struct Table {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};
Table& Properties() {
    static Table table;
    return table;
}
}  // namespace

int ToId(std::string_view name) {
    Table& t = Properties();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    t.names.emplace_back(name);
    const int id = static_cast<int>(t.names.size());
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Name(int id) {
    static const std::string none;
    const Table& t = Properties();
    // 0 or an id not yet issued yields the empty string.
    if (id < 1 || id > static_cast<int>(t.names.size())) return none;
    return t.names[static_cast<std::size_t>(id - 1)];
}

}  // namespace Engine::ShaderProperty
