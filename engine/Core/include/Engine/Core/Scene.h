#pragma once
// A loaded scene: an ordered list of root objects. The persistent area is a scene of its own.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    uint32_t Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    bool IsPersistentArea() const { return persistent_; }
    std::size_t RootCount() const { return roots_.size() - holes_; }
    const std::vector<GameObject*>& RootGameObjects() const {
        if (holes_) Compact();
        return roots_;
    }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    uint32_t handle_ = 0;
    bool loaded_ = true;
    bool persistent_ = false;
    // Removing a root leaves a hole (null) in its place, so a removal costs the same wherever the root
    // stands; holes are dropped when the list is next read in order, or once they are half of it.
    void Compact() const;
    void Renumber(std::size_t from) const;
    mutable std::vector<GameObject*> roots_;
    mutable std::size_t holes_ = 0;
};

}  // namespace Engine
