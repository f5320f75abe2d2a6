#pragma once
// Templates ("prefabs"): named builders that fill a fresh object tree. Instantiate runs the builder with
// activation held, then wakes and enables the new components in execution order.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class GameObject;
class Transform;

struct Template {
    std::string name;
    // Fills `root` (named after the template) with components and children.
    std::function<void(GameObject& root)> build;
};

// The table belongs to the current runtime: a new runtime starts with no templates.
class TemplateRegistry {
public:
    static void Register(std::string name, std::function<void(GameObject& root)> build);
    // The template of that name, or null (logged by callers that need one).
    static const Template* Find(std::string_view name);
    static bool Contains(std::string_view name) { return Find(name) != nullptr; }
    static void Remove(std::string_view name);
    static void Clear();

private:
    static std::map<std::string, Template, std::less<>>& Table();
};

GameObject& Instantiate(const Template& tpl, Transform* parent = nullptr);
GameObject& Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace Engine
