#pragma once
// A screen-overlay widget that follows a world object: placed at the object's screen point each late
// frame, shown (with its optional renderer object) only while that point is on screen (give or take a
// padding) and in front of the camera, and scaled by the camera distance.
#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Camera.h>

namespace Game {

class UITrackWorldTransform : public Engine::Behaviour {
public:
    // Raised when the visibility changes.
    Engine::Event<UITrackWorldTransform&, bool> EventVisible;

    void SetTarget(Engine::Transform* target) { _target = target; }
    Engine::Transform* Target() const { return _target.Get(); }
    bool IsVisible() const { return _isVisible; }

    // Shown iff the target is visible; optional.
    void SetObjRenderer(Engine::GameObject* obj) { _objRenderer = obj; }
    Engine::Vector3 WorldOffset() const { return _worldOffset; }
    void SetWorldOffset(Engine::Vector3 v) { _worldOffset = v; }
    // Pixels beyond the screen's edges that still count as on screen.
    Engine::Vector2 VisiblePadding() const { return _visiblePadding; }
    void SetVisiblePadding(Engine::Vector2 v) { _visiblePadding = v; }
    // _maxScale applies at _minDistance and nearer, _minScale at _maxDistance and beyond.
    void SetDistances(float minDistance, float maxDistance) {
        _minDistance = minDistance;
        _maxDistance = maxDistance;
    }
    void SetScales(float minScale, float maxScale) {
        _minScale = minScale;
        _maxScale = maxScale;
    }
    void SetClampScaling(bool clamp) { _clampScaling = clamp; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float ScaleFactor(float distance) const;

    Engine::Ref<Engine::Transform> _target;
    Engine::Ref<Engine::GameObject> _objRenderer;
    Engine::Vector3 _worldOffset{0.0f, 1.0f, 0.0f};
    Engine::Vector2 _visiblePadding{100.0f, 100.0f};
    float _minDistance = 5.0f;
    float _maxDistance = 20.0f;
    float _minScale = 0.5f;
    float _maxScale = 1.5f;
    bool _clampScaling = true;
    Engine::Ref<Engine::Camera> _cameraMain;
    Engine::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
    bool _isVisible = false;
};

}  // namespace Game
