#pragma once
// A text label at a point in the world, turned to face the camera (block hit points, an item's name and
// value). The window lays it out with the UI's text engine, rich-text colour tags included, at a
// pixel size that follows its world height and the distance, so it shrinks as it recedes.
#include <string>

#include <Engine/Core/Component.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class WorldText final : public Behaviour {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Height of one line in world units.
    float Size() const { return size_; }
    void SetSize(float worldUnits) { size_ = worldUnits > 0.0f ? worldUnits : 0.0f; }
    bool RichText() const { return richText_; }
    void SetRichText(bool on) { richText_ = on; }
    bool Bold() const { return bold_; }
    void SetBold(bool on) { bold_ = on; }
    // Drawn dark edge for legibility over bright ground.
    bool Shadow() const { return shadow_; }
    void SetShadow(bool on) { shadow_ = on; }

    // The label's anchor: the object's world position.
    Vector3 WorldPosition() const;
    // Pixel height of a line when seen from `camera` (0 behind it or outside its near/far range).
    float PixelHeight(const class Camera& camera) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string text_;
    Color color_ = Color::White();
    float size_ = 0.5f;
    bool richText_ = true;
    bool bold_ = true;
    bool shadow_ = true;
};

}  // namespace Engine
