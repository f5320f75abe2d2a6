/*
 * Keeps a UI element placed over a moving world target. After the frame's updates it projects the
 * target to the screen, reports changes of visibility, and then moves and scales the element by
 * its depth.
 */
#include <Game/Screens/UITrackWorldTransform.h>

#include <algorithm>

namespace Game {

void UITrackWorldTransform::Start() {
    _cameraMain = Engine::Camera::Main();
    _baseScale = GetTransform().LocalScale();
}

float UITrackWorldTransform::ScaleFactor(float distance) const {
    float d = distance;
    // min and max let the two distances be set in either order, as std::clamp needs ordered
    // bounds.
    if (_clampScaling)
        d = std::clamp(d, std::min(_minDistance, _maxDistance), std::max(_minDistance, _maxDistance));
    float t = 0.0f;
    // Equal distances would divide by zero, so t stays 0 and the result is _maxScale.
    if (_maxDistance != _minDistance)
        t = std::clamp((d - _minDistance) / (_maxDistance - _minDistance), 0.0f, 1.0f);
    // With distances 10 to 50 and scales 1 down to 0.5, depth 30 gives t 0.5 and scale 0.75.
    return _maxScale + t * (_minScale - _maxScale);
}

void UITrackWorldTransform::LateUpdate() {
    // A camera made after this widget's first frame (or a replaced one) is picked up.
    if (!_cameraMain.Get()) _cameraMain = Engine::Camera::Main();
    Engine::Camera* camera = _cameraMain.Get();
    Engine::Transform* target = _target.Get();
    if (!camera || !target) return;

    const Engine::Vector3 p = camera->WorldToScreenPoint(target->Position() + _worldOffset);
    const float width = static_cast<float>(camera->PixelWidth());
    const float height = static_cast<float>(camera->PixelHeight());
    // A point behind the camera can still project inside the screen, so depth must be positive as
    // well.
    const bool visible = p.x > -_visiblePadding.x && p.x < width + _visiblePadding.x &&
                         p.y > -_visiblePadding.y && p.y < height + _visiblePadding.y && p.z > 0.0f;
    if (visible != _isVisible) {
        _isVisible = visible;
        EventVisible.Raise(*this, visible);
    }
    if (Engine::GameObject* obj = _objRenderer.Get()) obj->SetActive(visible);
    if (!visible) return;

    Engine::Transform& self = GetTransform();
    self.SetPosition({p.x, p.y, self.Position().z});
    // Starts from the scale saved in Start, so factors don't build up over frames.
    self.SetLocalScale(_baseScale * ScaleFactor(p.z));
}

}  // namespace Game
