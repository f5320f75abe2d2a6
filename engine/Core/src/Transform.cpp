/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Setters store local values and mark the subtree dirty; the next world read recomputes
 * the node, dirty ancestors first, and caches the result. World-space setters convert into the
 * parent's space and go through the local ones. A clean node thus has only clean ancestors, so a
 * change to a local value or a parent must end in MarkDirty.
 */
#include <Engine/Core/Transform.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

void Transform::MarkDirty() {
    // A dirty transform's whole subtree is dirty, and its watched members were reported when they
    // turned dirty, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    // While reported_ is set, further moves add no second entry to changedTransforms_.
    if (watchers_ > 0 && !reported_) {
        reported_ = true;
        Runtime::Current().changedTransforms_.emplace_back(this);
    }
    for (Transform* child : children_) child->MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // Reading the parent first cleans the whole chain above, so this node never becomes clean
        // under a dirty parent.
        if (parent_) {
            world_ = parent_->LocalToWorldMatrix() * local;
            worldRotation_ = parent_->Rotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse();
}

Vector3 Transform::Position() const {
    return LocalToWorldMatrix().GetPosition();
}

// The matrix call is made for its side effect: it refreshes worldRotation_ when the node is dirty.
Quaternion Transform::Rotation() const {
    (void)LocalToWorldMatrix();
    return worldRotation_;
}

// Multiplies local scales axis by axis up the chain and ignores rotation: 3 under a parent of 2
// gives 6.
Vector3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::Scale(parent_->LossyScale(), localScale_);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk: this node changed even if it was already dirty
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    dirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    dirty_ = false;
    MarkDirty();
}

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored
    // as (2, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    Quaternion::Inverse(parent_->Rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(p);
}

// Undoes rotation only, so length is kept; InverseTransformVector undoes scale too.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return WorldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    // A factor on the right turns about the object's own axes, one on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetRotation(Rotation() * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 forward = target - Position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (forward.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(forward, up));
}

// ---------------------------------------------------------------- hierarchy

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which lets SetParent reject itself as well as its
// descendants.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Walks down one '/'-separated name at a time and takes the first match without backtracking: for
// "A/B", if the first A has no B, a second A is not tried. An empty path gives null, and "A/"
// finds A.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->GetGameObject().Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    const auto& roots = GetGameObject().GetScene().RootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), &GetGameObject());
    return static_cast<int>(it - roots.begin());
}

namespace {
// The index is clamped after the removal, so it names the final slot: moving A to 2 in [A, B, C]
// leaves [B, C] and gives [B, C, A]. An item not in the list changes nothing.
template <class T>
void MoveTo(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_)
        MoveTo(parent_->children_, this, index);
    else {
        const Scene& scene = *GetGameObject().scene_;
        scene.Compact();
        MoveTo(scene.roots_, &GetGameObject(), index);
        scene.Renumber(0);
    }
}

void Transform::SetAsLastSibling() {
    // MoveTo clamps this to the end: slot 4 in a list of five.
    SetSiblingIndex(1 << 30);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject& go = GetGameObject();
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot make '{}' a child of its own descendant", go.Name());
        return;
    }
    // The world pose depends on parent_, so it must be read before the link changes.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    Runtime& rt = Runtime::Current();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        rt.RemoveRoot(go);
    }
    parent_ = parent;
    // A detached object stays in its scene as the last root; a parented one takes its parent's
    // scene, along with its whole subtree.
    Scene* scene = parent ? parent->GetGameObject().scene_ : go.scene_;
    if (parent) {
        parent->children_.push_back(this);
    } else {
        rt.AddRoot(go, *scene, scene->roots_.size());
    }
    if (scene != go.scene_) {
        auto move = [&](auto&& self, GameObject& g) -> void {
            g.scene_ = scene;
            for (Transform* child : g.GetTransform().children_) self(self, child->GetGameObject());
        };
        move(move, go);
    }

    // Without this the local values stay and the object moves with its new parent's pose.
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPosition);
            localRotation_ = (Quaternion::Inverse(parent->Rotation()) * worldRotation).Normalized();
            const Vector3 ps = parent->LossyScale();
            // World scale 6 under a parent of 2 gives local 3. A zero parent axis gives 0 instead
            // of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                  ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    dirty_ = false;
    MarkDirty();
    // Comes last so that it works on the new parent and scene.
    rt.SetHierarchyActive(go);
}

}  // namespace Engine
