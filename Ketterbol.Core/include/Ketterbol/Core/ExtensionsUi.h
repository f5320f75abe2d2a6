#pragma once
// Helpers over UI rectangles, scroll views, sprites, sprite renderers, orthographic cameras and animation
// controllers.
#include <string_view>

#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {
class Animator;
class Camera;
class RectTransform;
class ScrollRect;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace Ketterbol::Core {

namespace ExtensionsRectTransform {
// Size along one axis with the current anchors.
void SetWidth(Engine::RectTransform& rt, float width);
void SetHeight(Engine::RectTransform& rt, float height);
void SetAnchoredPositionX(Engine::RectTransform& rt, float x);
void SetAnchoredPositionY(Engine::RectTransform& rt, float y);
// Add to the anchored position.
void TranslateX(Engine::RectTransform& rt, float x);
void TranslateY(Engine::RectTransform& rt, float y);
void TranslateXY(Engine::RectTransform& rt, float x, float y);
// Covers the parent exactly: stretched anchors, zero offsets, centred pivot, no rotation, scale one.
void Fill(Engine::RectTransform& rt);
// The rectangle's width in its own units over its world width (top-right x minus bottom-left x).
float GetPixelPerUnit(const Engine::RectTransform& rt);
float GetUnitPerPixel(const Engine::RectTransform& rt);
// The rectangle's world x and y taken as a screen point, met with the rectangle's plane as the camera sees
// it, in world space; the rectangle's own world position when the plane is edge-on to the view.
Engine::Vector3 ToWorldPosition(const Engine::RectTransform& rt, const Engine::Camera& camera);
}  // namespace ExtensionsRectTransform

namespace ExtensionsScrollRect {
// Normalised position that brings `target` (a child of the content) into view: vertical (0, 1 − (content
// height × 0.5 − target local y) / content height), horizontal (1 − (content width × 0.5 − target local x) /
// content width, 0). Nothing happens without a content or with a zero-sized one.
void ScrollTo(Engine::ScrollRect& scrollRect, const Engine::Transform& target, bool isVertical);
}  // namespace ExtensionsScrollRect

namespace ExtensionsSprite {
// Size and centre are those of the sprite's bounds, in units.
float GetWidth(const Engine::Sprite& sprite);
float GetHeight(const Engine::Sprite& sprite);
// (desired width / width, desired height / height, 1); with preserveAspect both become the larger.
Engine::Vector3 GetScale(const Engine::Sprite& sprite, Engine::Vector2 desireSize, bool preserveAspect);
Engine::Vector3 GetScale(const Engine::Sprite& sprite, float desireWidth, float desireHeight,
                         bool preserveAspect);
float GetFixedHeight(const Engine::Sprite& sprite, float width);
float GetFixedWidth(const Engine::Sprite& sprite, float height);
// uv0 the texture rectangle's corner over the texture size, uvSize its size over the texture size. A null
// sprite throws ArgumentNullError naming "sprite".
void GetUVs(const Engine::Sprite* sprite, Engine::Vector2& uv0, Engine::Vector2& uvSize);
// Left and bottom as uv0; right and top a rectangle further; flips swap the pair; all 0 without a texture.
void GetUVs(const Engine::Sprite& sprite, float& uvLeft, float& uvTop, float& uvRight, float& uvBottom,
            bool flipX, bool flipY);
// (left, bottom), (left, top), (right, bottom), (right, top) of the form above without flips.
void GetUVs(const Engine::Sprite& sprite, Engine::Vector2& uv0, Engine::Vector2& uv1, Engine::Vector2& uv2,
            Engine::Vector2& uv3);
// (0.5 − centre x / width, 0.5 − centre y / height).
Engine::Vector2 NormalizedPivot(const Engine::Sprite& sprite);
void FixPosByPivot(const Engine::Sprite& sprite, float& left, float& top, float& right, float& bottom,
                   bool flipX, bool flipY);
}  // namespace ExtensionsSprite

namespace ExtensionsSpriteRenderer {
// The renderer's colour with its alpha replaced.
void SetAlpha(Engine::SpriteRenderer& spriteRenderer, float alpha);
}  // namespace ExtensionsSpriteRenderer

namespace ExtensionsCamera {
// For orthographic cameras; aspect is the camera's width over height.
float GetOrthoSizeFromHeight(const Engine::Camera& camera, float height);
float GetOrthoSizeFromWidth(const Engine::Camera& camera, float width);
void SetHeight(Engine::Camera& camera, float height);
void SetWidth(Engine::Camera& camera, float width);
float GetHeight(const Engine::Camera& camera);
float GetWidth(const Engine::Camera& camera);
float Top(const Engine::Camera& camera);
float Bottom(const Engine::Camera& camera);
float Right(const Engine::Camera& camera);
float Left(const Engine::Camera& camera);
}  // namespace ExtensionsCamera

namespace ExtensionsAnimator {
// Seconds of the first clip of the animator's controller with that name; 0 when none matches.
float GetLength(const Engine::Animator& animator, std::string_view clipName);
}  // namespace ExtensionsAnimator

}  // namespace Ketterbol::Core
