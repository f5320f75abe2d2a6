#pragma once
// Outline highlight: while enabled and active, the renderers of its object and of its children are
// drawn with an outline of the colour, Width pixels wide.
#include <Engine/Core/Component.h>
#include <Engine/Math/Color.h>

namespace Engine {

class Outline final : public Behaviour {
public:
    Color OutlineColor() const { return color_; }
    void SetOutlineColor(Color c) { color_ = c; }
    float Width() const { return width_; }
    void SetWidth(float pixels) { width_ = pixels; }

private:
    Color color_{1.0f, 0.85f, 0.1f, 1.0f};
    float width_ = 4.0f;
};

}  // namespace Engine
