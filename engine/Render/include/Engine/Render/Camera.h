#pragma once
// Cameras: projection, screen conversions and the camera-shake offset.
//
// Screen points are pixels with the origin at the bottom left; z is the distance in world units in front
// of the camera. Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right. The
// screen size comes from RenderWorld (the window sets it each frame).
#include <cstdint>

#include <Engine/Core/Component.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Matrix4x4.h>
#include <Engine/Math/Ray.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
public:
    // The first enabled camera, in enable order, whose main flag is set; null when none.
    static Camera* Main();

    bool IsMain() const { return main_; }
    void SetMain(bool main) { main_ = main; }

    // Vertical field of view in degrees, kept within [0.00001, 179].
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    // Half the vertical size of the view, in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }

    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    // Cameras draw in ascending depth; later ones draw over earlier ones.
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    // Layers drawn: bit n for layer n.
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    // Width over height: the screen's unless set; ResetAspect goes back to the screen's.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.0f; }
    int PixelWidth() const;
    int PixelHeight() const;

    // How much of the camera-shake offset this camera takes (0 ignores it).
    float ShakeGain() const { return shakeGain_; }
    void SetShakeGain(float gain) { shakeGain_ = gain; }
    // The shake offset in world space at this moment, and the position the camera draws from.
    Vector3 ShakeOffset() const;
    Vector3 ViewPosition() const;

    // World to camera space (OpenGL convention: the camera looks down -z), from the view position.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (perspective), or along the view (orthographic).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-local point (x right, y up, z forward) at viewport (x, y) and depth z.
    Vector3 ViewportToLocal(Vector3 viewport) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color background_{0.192157f, 0.301961f, 0.474510f, 0.0f};
    float depth_ = 0.0f;
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    float aspect_ = 0.0f;
    float shakeGain_ = 1.0f;
    bool main_ = false;
};

}  // namespace Engine
