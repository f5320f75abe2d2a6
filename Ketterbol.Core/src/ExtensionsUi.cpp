/*
 * Free helpers that read or adjust engine UI, sprite, camera, animator and renderer objects. They
 * keep no state of their own: each call works from what the passed object reports at that moment,
 * and the setters write straight back to it. Several are thin layers over one shared calculation,
 * so a change to the camera size formulas or to the pointer form of GetUVs reaches the other
 * helpers built on it. Most of the ratio helpers divide by a measured size without checking it, so
 * callers must pass objects with a non-zero size.
 */
#include <Ketterbol/Core/ExtensionsUi.h>

#include <algorithm>
#include <vector>

#include <Engine/Animation/AnimationClip.h>
#include <Engine/Animation/Animator.h>
#include <Engine/Animation/AnimatorController.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Ray.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/ScrollRect.h>
#include <Engine/Ui/SpriteRenderer.h>
#include <Engine/Ui/Texture.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Core/ExtensionsGameObject.h>
#include <Ketterbol/Core/ExtensionsTransform.h>

namespace Ketterbol::Core {

using Engine::Vector2;
using Engine::Vector3;

namespace ExtensionsRectTransform {

void SetWidth(Engine::RectTransform& rt, float width) {
    rt.SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, width);
}
void SetHeight(Engine::RectTransform& rt, float height) {
    rt.SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
}
// Reads the current y and writes it back with the new x, so the other axis keeps its value.
void SetAnchoredPositionX(Engine::RectTransform& rt, float x) {
    rt.SetAnchoredPosition({x, rt.AnchoredPosition().y});
}
void SetAnchoredPositionY(Engine::RectTransform& rt, float y) {
    rt.SetAnchoredPosition({rt.AnchoredPosition().x, y});
}
void TranslateX(Engine::RectTransform& rt, float x) {
    TranslateXY(rt, x, 0.0f);
}
void TranslateY(Engine::RectTransform& rt, float y) {
    TranslateXY(rt, 0.0f, y);
}
// Moves relative to the current anchored position; TranslateX and TranslateY both end here with
// zero for the other axis.
void TranslateXY(Engine::RectTransform& rt, float x, float y) {
    const Vector2 p = rt.AnchoredPosition();
    rt.SetAnchoredPosition({p.x + x, p.y + y});
}

// Makes the rect cover its parent: anchors at 0 and 1 with zero offsets leave no margin on any
// side. Position, rotation and scale are reset too, since a leftover value in one of them would
// still shift, turn or resize the result.
void Fill(Engine::RectTransform& rt) {
    Engine::Transform& t = rt.GetTransform();
    t.SetLocalPosition(Vector3::Zero());
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetOffsetMin({0.0f, 0.0f});
    rt.SetOffsetMax({0.0f, 0.0f});
    rt.SetPivot({0.5f, 0.5f});
    t.SetLocalRotation(Engine::Quaternion::Identity());
    t.SetLocalScale(Vector3::One());
}

// Divides the rect's own width by its world x span, taking corners 0 and 2 as opposite ones. A
// rect 200 wide that spans 2 world units gives 100. Only x is measured, so the figure holds for a
// rect that is not turned. GetUnitPerPixel is the reciprocal, 0.01 here.
float GetPixelPerUnit(const Engine::RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    return rt.Rect().width / (corners[2].x - corners[0].x);
}
float GetUnitPerPixel(const Engine::RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    return (corners[2].x - corners[0].x) / rt.Rect().width;
}

// Treats the rect's x and y as a screen point, casts a camera ray through it and converts the hit
// on the rect's plane back to world space. Without a hit the unchanged position is returned, so a
// caller cannot tell the two cases apart.
Vector3 ToWorldPosition(const Engine::RectTransform& rt, const Engine::Camera& camera) {
    const Vector3 world = rt.GetTransform().Position();
    const Engine::Ray ray = camera.ScreenPointToRay({world.x, world.y, 0.0f});
    Vector2 local;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, ray, local)) return world;
    return rt.GetTransform().TransformPoint({local.x, local.y, 0.0f});
}

}  // namespace ExtensionsRectTransform

namespace ExtensionsScrollRect {

// Does nothing when there is no content or its size along the chosen axis is zero, which would
// otherwise be a division by zero. The axis not chosen is set to 0.
void ScrollTo(Engine::ScrollRect& scrollRect, const Engine::Transform& target, bool isVertical) {
    const Engine::RectTransform* content = scrollRect.Content();
    if (!content) return;
    const Engine::Rect r = content->Rect();
    const Vector3 local = target.LocalPosition();
    if (isVertical) {
        if (r.height == 0.0f) return;
        // Simplifies to 0.5 + y / height, so a target at local y 0 gives the middle. With height
        // 400 and y 100 it is 1 - (200 - 100) / 400 = 0.75. Nothing clamps the value here.
        scrollRect.SetNormalizedPosition({0.0f, 1.0f - (r.height * 0.5f - local.y) / r.height});
    } else {
        if (r.width == 0.0f) return;
        scrollRect.SetNormalizedPosition({1.0f - (r.width * 0.5f - local.x) / r.width, 0.0f});
    }
}

}  // namespace ExtensionsScrollRect

namespace ExtensionsSprite {

namespace {
Vector3 Size(const Engine::Sprite& s) {
    return s.GetBounds().Size();
}
}  // namespace

float GetWidth(const Engine::Sprite& sprite) {
    return Size(sprite).x;
}
float GetHeight(const Engine::Sprite& sprite) {
    return Size(sprite).y;
}
Vector3 GetScale(const Engine::Sprite& sprite, Vector2 desireSize, bool preserveAspect) {
    return GetScale(sprite, desireSize.x, desireSize.y, preserveAspect);
}
// Returns the scale that brings the sprite to the wanted size, with z left at 1.
Vector3 GetScale(const Engine::Sprite& sprite, float desireWidth, float desireHeight, bool preserveAspect) {
    const Vector3 size = Size(sprite);
    Vector3 scale{desireWidth / size.x, desireHeight / size.y, 1.0f};
    // Taking the larger ratio makes the sprite cover the wanted area, not fit inside it. A 2 by 4
    // sprite asked for 4 by 4 has ratios 2 and 1, so it is scaled by 2 and becomes 4 by 8.
    if (preserveAspect) scale.x = scale.y = std::max(scale.x, scale.y);
    return scale;
}
// Height that keeps the sprite's proportions at the given width: a 2 by 4 sprite at width 3 gives
// 3 / 2 * 4 = 6. GetFixedWidth is the inverse.
float GetFixedHeight(const Engine::Sprite& sprite, float width) {
    const Vector3 size = Size(sprite);
    return width / size.x * size.y;
}
float GetFixedWidth(const Engine::Sprite& sprite, float height) {
    const Vector3 size = Size(sprite);
    return height / size.y * size.x;
}

// Divides by the texture size without checking the texture, so it must exist and have a non-zero
// size. The overload below tests that before calling here.
void GetUVs(const Engine::Sprite* sprite, Vector2& uv0, Vector2& uvSize) {
    if (!sprite) throw ArgumentNullError("sprite");
    const auto& texture = sprite->Texture();
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    const Engine::Rect r = sprite->TextureRect();
    const Vector2 offset = sprite->TextureRectOffset();
    uv0 = {(r.XMin() + offset.x) / w, (r.YMin() + offset.y) / h};
    uvSize = {r.width / w, r.height / h};
}

void GetUVs(const Engine::Sprite& sprite, float& uvLeft, float& uvTop, float& uvRight, float& uvBottom,
            bool flipX, bool flipY) {
    const auto& texture = sprite.Texture();
    // Without a usable texture all four edges become 0, and the flips are skipped.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) {
        uvLeft = uvTop = uvRight = uvBottom = 0.0f;
        return;
    }
    Vector2 uv0, uvSize;
    GetUVs(&sprite, uv0, uvSize);
    uvLeft = uv0.x;
    uvBottom = uv0.y;
    uvRight = uvLeft + uvSize.x;
    uvTop = uvBottom + uvSize.y;
    // Flipping only swaps the opposite edges, so after a flip left may be greater than right.
    if (flipX) std::swap(uvLeft, uvRight);
    if (flipY) std::swap(uvTop, uvBottom);
}

// Corner order is left-bottom, left-top, right-bottom, right-top; vertices paired with these must
// follow the same order.
void GetUVs(const Engine::Sprite& sprite, Vector2& uv0, Vector2& uv1, Vector2& uv2, Vector2& uv3) {
    float left = 0, top = 0, right = 0, bottom = 0;
    GetUVs(sprite, left, top, right, bottom, false, false);
    uv0 = {left, bottom};
    uv1 = {left, top};
    uv2 = {right, bottom};
    uv3 = {right, top};
}

// The bounds centre is measured from the pivot, so a centred pivot gives 0.5. With width 2 and
// centre x 0.5 the result is 0.5 - 0.25 = 0.25, a quarter of the way from the left edge.
Vector2 NormalizedPivot(const Engine::Sprite& sprite) {
    const Engine::Bounds b = sprite.GetBounds();
    const Vector3 size = b.Size();
    return {0.5f - b.center.x / size.x, 0.5f - b.center.y / size.y};
}

// Shifts the edges in place so that the quad sits around the pivot, leaving its width and height
// unchanged. A centred pivot gives no shift.
void FixPosByPivot(const Engine::Sprite& sprite, float& left, float& top, float& right, float& bottom,
                   bool flipX, bool flipY) {
    const Vector2 p = NormalizedPivot(sprite);
    const float fx = flipX ? (p.x - 0.5f) * 2.0f : 0.0f;
    // With pivot 0.25 and width 100 the shift is 100 * (0 - 0.25 + 0.5) = 25. Flipped, fx is -0.5
    // and the shift becomes -25, the mirror image.
    const float dx = (right - left) * (fx - p.x + 0.5f);
    left += dx;
    right += dx;
    const float fy = flipY ? (p.y - 0.5f) * 2.0f : 0.0f;
    const float dy = (top - bottom) * (fy - p.y + 0.5f);
    top += dy;
    bottom += dy;
}

}  // namespace ExtensionsSprite

namespace ExtensionsSpriteRenderer {
void SetAlpha(Engine::SpriteRenderer& spriteRenderer, float alpha) {
    Engine::Color c = spriteRenderer.Color();
    c.a = alpha;
    spriteRenderer.SetColor(c);
}
}  // namespace ExtensionsSpriteRenderer

namespace ExtensionsCamera {
float GetOrthoSizeFromHeight(const Engine::Camera& camera, float height) {
    (void)camera;
    return height * 0.5f;
}
// Orthographic size is half the visible height, so the width is first turned into a height: 16 at
// aspect 1.6 gives 10, then 5.
float GetOrthoSizeFromWidth(const Engine::Camera& camera, float width) {
    return width / camera.Aspect() * 0.5f;
}
void SetHeight(Engine::Camera& camera, float height) {
    camera.SetOrthographicSize(GetOrthoSizeFromHeight(camera, height));
}
// Changes the visible height as well, since both follow from the one size. A later change of
// aspect alters the width again.
void SetWidth(Engine::Camera& camera, float width) {
    camera.SetOrthographicSize(GetOrthoSizeFromWidth(camera, width));
}
float GetHeight(const Engine::Camera& camera) {
    return 2.0f * camera.OrthographicSize();
}
float GetWidth(const Engine::Camera& camera) {
    return 2.0f * camera.OrthographicSize() * camera.Aspect();
}
// The four edge helpers add or subtract half the view size along the world axes, so they describe
// a camera that is not rotated.
float Top(const Engine::Camera& camera) {
    return camera.GetTransform().Position().y + GetHeight(camera) * 0.5f;
}
float Bottom(const Engine::Camera& camera) {
    return camera.GetTransform().Position().y - GetHeight(camera) * 0.5f;
}
float Right(const Engine::Camera& camera) {
    return camera.GetTransform().Position().x + GetWidth(camera) * 0.5f;
}
float Left(const Engine::Camera& camera) {
    return camera.GetTransform().Position().x - GetWidth(camera) * 0.5f;
}
}  // namespace ExtensionsCamera

namespace ExtensionsAnimator {
// The first clip with the name wins and null entries are skipped. A result of 0 can mean no
// controller, no such clip or a clip of zero length.
float GetLength(const Engine::Animator& animator, std::string_view clipName) {
    const auto& controller = animator.Controller();
    if (!controller) return 0.0f;
    for (const auto& clip : controller->Clips())
        if (clip && clip->Name() == clipName) return clip->Length();
    return 0.0f;
}
}  // namespace ExtensionsAnimator

}  // namespace Ketterbol::Core

namespace Ketterbol::Core::ExtensionsTransform {

Engine::Vector3 GetUIPosition(const Engine::Transform& t, const Engine::Camera& camera) {
    return camera.WorldToScreenPoint(t.Position());
}

}  // namespace Ketterbol::Core::ExtensionsTransform

namespace Ketterbol::Core::ExtensionsGameObject {

Engine::Bounds GetRendererBounds(const Engine::GameObject& go) {
    std::vector<Engine::Renderer*> renderers;
    go.GetComponentsInChildren(renderers);
    if (renderers.empty()) return Engine::Bounds(Engine::Vector3::Zero(), Engine::Vector3::Zero());
    const Engine::Renderer* own = go.GetComponent<Engine::Renderer>();
    // Starts from a real renderer's box, because growing an empty box at the origin would pull the
    // origin into the result.
    Engine::Bounds box = own ? own->WorldBounds() : renderers.front()->WorldBounds();
    for (const Engine::Renderer* r : renderers) box.Encapsulate(r->WorldBounds());
    return box;
}

}  // namespace Ketterbol::Core::ExtensionsGameObject
