/*
 * Keeps a position, rotation and scale relative to the parent, and derives the world pose from
 * them through the parent chain. The local values are the stored state; the world matrix and
 * rotation are a cache guarded by a dirty flag, so const readers may refresh it. Code that needs
 * to hear of pose changes registers as a watcher, and the runtime hands out the changed transforms
 * in a batch.
 */
#pragma once
// Position, rotation and scale in a parent hierarchy with ordered children.
#include <cstdint>
#include <string_view>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Math/Matrix4x4.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    std::size_t ChildCount() const { return children_.size(); }
    // The checked at() throws std::out_of_range when index is ChildCount() or more.
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    // This is the live list, not a copy: adding, removing or reordering children while looping
    // over it can invalidate the iteration.
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    // Only the quaternion is stored, so angles read back can differ from those set: 370 and 10
    // degrees about one axis are the same rotation.
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Applies rotation alone, so neither position nor scale affects the result.
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }
    // Replaces the whole rotation with the one taking world up to `up`; any earlier turn about
    // that axis is lost.
    void SetUp(const Vector3& up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    // Watched transforms are reported to Runtime::TakeChangedTransforms after a pose change (physics).
    void AddWatcher() {
        // Watchers are counted, so each AddWatcher needs its own RemoveWatcher.
        ++watchers_;
        (void)LocalToWorldMatrix();  // clean now, so its next change is reported
    }
    void RemoveWatcher() {
        // The count is unsigned: without the check, an extra removal at 0 would wrap to 4294967295
        // and leave the transform watched.
        if (watchers_ > 0) --watchers_;
    }

protected:
    bool IsPinned() const override { return true; }

private:
    friend class GameObject;
    friend class Runtime;

    void MarkDirty();

    // Non-owning links; the runtime's object list owns the game objects.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();

    // Mutable so that const getters can rebuild the cached world pose on demand.
    mutable Matrix4x4 world_ = Matrix4x4::Identity();
    mutable Quaternion worldRotation_ = Quaternion::Identity();
    mutable bool dirty_ = true;  // a new transform has no cached world pose yet
    uint32_t watchers_ = 0;
    bool reported_ = false;
};

}  // namespace Engine
