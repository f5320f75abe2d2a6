/*
 * Converts points between world, viewport and screen space, working out matrices and rays on
 * demand from the transform, the lens fields and RenderWorld's screen size and shake. World points
 * go through view and projection to the viewport, then scale to pixels. The way back goes through
 * ViewportToLocal and inverts no matrix. Both directions start from ViewPosition, so they agree
 * while the camera shakes.
 */
#include <Engine/Render/Camera.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

Camera* Camera::Main() {
    RenderWorld* world = RenderWorld::Find();
    if (!world) return nullptr;
    for (const auto& ref : world->Cameras())
        if (Camera* c = ref.Get(); c && c->main_) return c;
    return nullptr;
}

void Camera::OnEnable() {
    RenderWorld::Current().Add(*this);
}
void Camera::OnDisable() {
    // Find rather than Current, so disabling a camera never creates a RenderWorld just to leave
    // it.
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(*this);
}

void Camera::SetFieldOfView(float degrees) {
    fieldOfView_ = Mathf::Clamp(degrees, 0.00001f, 179.0f);
}

int Camera::PixelWidth() const {
    RenderWorld* w = RenderWorld::Find();
    // Without a RenderWorld the screen counts as 1 x 1, which keeps the divisions by size finite.
    return w ? w->ScreenWidth() : 1;
}
int Camera::PixelHeight() const {
    RenderWorld* w = RenderWorld::Find();
    return w ? w->ScreenHeight() : 1;
}
float Camera::Aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Vector3 Camera::ShakeOffset() const {
    RenderWorld* w = RenderWorld::Find();
    if (!w || shakeGain_ == 0.0f || w->RunningImpulses() == 0) return Vector3::Zero();
    // The summed impulses are taken as camera-local, so x shakes along the camera's right
    // whichever way it faces.
    return GetTransform().Rotation() * (w->ShakeOffset() * shakeGain_);
}

Vector3 Camera::ViewPosition() const {
    return GetTransform().Position() + ShakeOffset();
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    Matrix4x4 pose = Matrix4x4::TRS(ViewPosition(), GetTransform().Rotation(), Vector3::One());
    // The flip must come after the inverse: a point 5 units ahead is at local z = 5 and ends at
    // eye z = -5.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    if (orthographic_)
        return Matrix4x4::Ortho(-orthographicSize_ * aspect, orthographicSize_ * aspect, -orthographicSize_,
                                orthographicSize_, near_, far_);
    return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Matrix4x4 view = WorldToCameraMatrix();
    Vector3 eye = view.MultiplyPoint3x4(world);
    Vector4 clip = ProjectionMatrix() * Vector4(eye.x, eye.y, eye.z, 1.0f);
    float w = clip.w;
    // Maps -1..1 to 0..1, so a centred point gives 0.5. Points behind the camera get a negative z.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()),
            screen.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Vector3 Camera::ViewportToLocal(Vector3 v) const {
    // Perspective half height grows with depth: 60 degrees at z = 10 gives tan(30) * 10, about
    // 5.77. Orthographic ignores depth.
    float halfHeight =
        orthographic_ ? orthographicSize_ : Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad) * v.z;
    float halfWidth = halfHeight * Aspect();
    return {(v.x * 2.0f - 1.0f) * halfWidth, (v.y * 2.0f - 1.0f) * halfHeight, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ViewPosition() + GetTransform().Rotation() * ViewportToLocal(viewport);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The caller's z is ignored; the ray starts on the near plane.
    Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return Ray(onNear, GetTransform().Forward());
    return Ray(onNear, onNear - ViewPosition());
}
Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine
