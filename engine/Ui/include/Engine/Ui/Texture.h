#pragma once
// Textures and sprites as the UI sees them: sizes and pixel rectangles (RGBA8 pixels kept for the
// renderer). Shared assets held by shared_ptr; none of them is a scene object.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Math/Bounds.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

class Texture2D {
public:
    // Blank (transparent) pixels of that size.
    Texture2D(int width, int height, std::string name = {});

    // Reads a PNG, JPEG or other image stb_image knows. A missing or unreadable file is an error in the
    // log naming the path, and gives null.
    static std::shared_ptr<Texture2D> Load(const std::filesystem::path& path);
    // The built-in 1 x 1 opaque white texture that untextured graphics draw with.
    static const std::shared_ptr<Texture2D>& WhiteTexture();

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    // Row-major RGBA8, bottom row first (the UV origin is bottom-left).
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<uint8_t>& MutablePixels() { return pixels_; }

private:
    int width_;
    int height_;
    std::string name_;
    std::vector<uint8_t> pixels_;
};

class Sprite {
public:
    // `rect` in texture pixels; `pivot` normalised within the rect; units are pixels / pixelsPerUnit.
    // Throws std::invalid_argument for a null texture or a rect outside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Engine::Rect& rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole image of a file, pivot at the centre; null (and logged) when it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& path, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
    // The sprite's rectangle in its texture, in pixels.
    Engine::Rect Rect() const { return rect_; }
    // Where it sits in the texture; the same as Rect() (sprites are not packed or trimmed).
    Engine::Rect TextureRect() const { return rect_; }
    Vector2 TextureRectOffset() const { return {}; }
    // Pivot in pixels from the rect's bottom-left corner.
    Vector2 Pivot() const { return pivotPixels_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // In units, centred on the pivot.
    Bounds GetBounds() const;
    // (u min, v min, u max, v max) of the rect in the texture.
    Vector4 OuterUV() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Engine::Rect rect_;
    Vector2 pivotPixels_;
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace Engine
