/*
 * Holds RGBA pixels in memory and describes rectangular pieces of them as sprites. Texture2D::Load
 * decodes an image file and returns null after logging a failure; Sprite::Load passes that null
 * on, while Sprite::Create throws on a missing texture or a rect outside it. Sprites keep their
 * rect and pivot in pixels, and bounds and UVs are derived from those on request.
 */
#include <Engine/Ui/Texture.h>

#include <stdexcept>

#include <stb_image.h>

#include <Engine/Core/Log.h>

namespace Engine {

// Negative sizes become zero, giving an empty buffer. The pixel count reads width_ and height_, so
// those members must be declared before pixels_; the casts to size_t come before the
// multiplication so that large sizes do not overflow int.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      name_(std::move(name)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u, 0) {}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load_thread(1);  // bottom row first, like the UV origin
    // The final 4 makes the decoder deliver four channels whatever the file holds, which the copy
    // below relies on; channels only receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("Texture: cannot read image '{}': {}", path.string(), stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h, path.stem().string());
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, texture->pixels_.begin());
    stbi_image_free(data);
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::WhiteTexture() {
    // Built on the first call and shared by all later ones; initialisation of a local static runs
    // once even with several threads.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1, "UIWhite");
        t->pixels_ = {255, 255, 255, 255};
        return t;
    }();
    return white;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Engine::Rect& rect,
                                       Vector2 pivot, float pixelsPerUnit) {
    if (!texture) throw std::invalid_argument("texture");
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 ||
        rect.XMax() > static_cast<float>(texture->Width()) ||
        rect.YMax() > static_cast<float>(texture->Height()))
        throw std::invalid_argument("Sprite: the rect lies outside the texture");
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    // The pivot comes in as a fraction of the rect: (0.5, 0.5) of a 200 by 100 rect is stored as
    // (100, 50).
    sprite->pivotPixels_ = Vector2::Scale(pivot, rect.Size());
    // Zero or negative falls back to 100, so the divisions in GetBounds have a positive divisor.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& path, float pixelsPerUnit) {
    std::shared_ptr<Texture2D> texture = Texture2D::Load(path);
    if (!texture) return nullptr;
    // The size is read before the texture pointer is moved into Create.
    const Engine::Rect whole(0, 0, static_cast<float>(texture->Width()),
                             static_cast<float>(texture->Height()));
    return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit);
}

Bounds Sprite::GetBounds() const {
    const Vector2 size = rect_.Size() / pixelsPerUnit_;
    // The pivot is the local origin, so the centre is its offset from there. A 200 by 100 rect at
    // 100 pixels per unit with its pivot at the lower left has size (2, 1) and centre (1, 0.5); a
    // central pivot gives zero.
    const Vector2 centre = (rect_.Size() * 0.5f - pivotPixels_) / pixelsPerUnit_;
    return Bounds({centre.x, centre.y, 0.0f}, {size.x, size.y, 0.0f});
}

Vector4 Sprite::OuterUV() const {
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    // An empty texture would divide by zero, so it gets zero coordinates.
    if (w <= 0.0f || h <= 0.0f) return {};
    return {rect_.XMin() / w, rect_.YMin() / h, rect_.XMax() / w, rect_.YMax() / h};
}

}  // namespace Engine
