#pragma once
// A sprite drawn in the world: a quad in the object's x-y plane, the sprite's size in units, centred on its
// pivot, tinted by Color(). Baked per view as a world-space quad (the window draws meshes untextured, so
// the tint is what shows).
#include <memory>

#include <Engine/Math/Color.h>
#include <Engine/Render/Renderer.h>

namespace Engine {

class Sprite;

class SpriteRenderer final : public Renderer {
public:
    const std::shared_ptr<Engine::Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) { sprite_ = std::move(sprite); }
    Engine::Color Color() const { return color_; }
    void SetColor(Engine::Color c) { color_ = c; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; }

    // The quad through the world matrix; a point at the object's position without a sprite.
    Bounds WorldBounds() const override;
    bool BakesPerView() const override { return true; }
    void BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                     bool orthographic) const override;

private:
    std::shared_ptr<Engine::Sprite> sprite_;
    Engine::Color color_ = Engine::Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace Engine
