/*
 * Keeps templates by name in a table held by the current Runtime and turns one into a GameObject
 * tree. Both Instantiate overloads go through Build, which creates an inactive root, runs the
 * template's callback on it, places it and then applies the active state recorded meanwhile.
 * Registering a name again replaces its template.
 */
#include <Engine/Core/Template.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

// buildActive_ starts true, so a callback that leaves the root's active flag alone still yields an
// active object.
struct TemplateAccess {
    static void BeginBuild(GameObject& g) {
        g.building_ = true;
        g.buildActive_ = true;
    }
    static bool EndBuild(GameObject& g) {
        g.building_ = false;
        return g.buildActive_;
    }
};

namespace {
struct TemplateTable {
    std::map<std::string, Template, std::less<>> byName;
};
}  // namespace

std::map<std::string, Template, std::less<>>& TemplateRegistry::Table() {
    return Runtime::Current().Service<TemplateTable>().byName;
}

void TemplateRegistry::Register(std::string name, std::function<void(GameObject&)> build) {
    // The name is copied here because the next line moves it into the key.
    Template t{name, std::move(build)};
    Table().insert_or_assign(std::move(name), std::move(t));
}

const Template* TemplateRegistry::Find(std::string_view name) {
    auto& table = Table();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

void TemplateRegistry::Remove(std::string_view name) {
    auto& table = Table();
    auto it = table.find(name);
    if (it != table.end()) table.erase(it);
}

void TemplateRegistry::Clear() {
    Table().clear();
}

namespace {
GameObject& Build(const Template& tpl, Transform* parent, const Vector3* position,
                  const Quaternion* rotation) {
    Runtime& rt = Runtime::Current();
    GameObject& root = GameObject::Create(tpl.name, parent);
    // Build inactive so nothing wakes half-made; the root's own flag is recorded and applied after.
    root.SetActive(false);
    // The destructor pairs the batch's begin and end on return and on throw alike, and runs after
    // the root has been activated or destroyed.
    struct BuildScope {
        GameObject& go;
        Runtime& rt;
        explicit BuildScope(GameObject& g, Runtime& r) : go(g), rt(r) { rt.BeginActivationBatch(); }
        ~BuildScope() { rt.EndActivationBatch(); }
    };
    bool active = true;
    {
        BuildScope scope(root, rt);
        TemplateAccess::BeginBuild(root);
        try {
            if (tpl.build) tpl.build(root);
        } catch (...) {
            // A half-built tree never joins the scene.
            TemplateAccess::EndBuild(root);
            DestroyImmediate(root);
            throw;
        }
        active = TemplateAccess::EndBuild(root);
        // Placement follows the callback, so given values override what it set. They are world
        // space even under a parent; null keeps the callback's own.
        if (position) root.GetTransform().SetPosition(*position);
        if (rotation) root.GetTransform().SetRotation(*rotation);
        root.SetActive(active);
    }
    return root;
}
}  // namespace

GameObject& Instantiate(const Template& tpl, Transform* parent) {
    return Build(tpl, parent, nullptr, nullptr);
}

GameObject& Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Build(tpl, parent, &position, &rotation);
}

}  // namespace Engine
