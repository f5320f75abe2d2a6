/*
 * Turns the texts of a collected frame into label records in one pass, then sorts them by
 * distance. Position and size are asked of the camera itself, while depth uses the matrices of the
 * view drawn for it, so the two can differ while the drawn pose is shaken.
 */
#include "WorldLabels.h"

#include <algorithm>
#include <cmath>

#include <Engine/Render/Camera.h>
#include <Engine/Render/WorldText.h>

namespace Delve {

void CollectWorldLabels(const Engine::RenderFrame& frame, std::vector<WorldLabel>& out) {
    out.clear();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera && !frame.views.empty()) camera = frame.views.front().camera;
    if (!camera) return;
    // The view the 3D pass drew for this camera (its shaken pose), for the depth of each anchor.
    const Engine::CameraView* drawn = nullptr;
    for (const Engine::CameraView& v : frame.views)
        if (v.camera == camera) drawn = &v;
    const Engine::Matrix4x4 viewProjection =
        drawn ? drawn->projection * drawn->view : camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (const Engine::WorldText* text : frame.texts) {
        const float pixels = text->PixelHeight(*camera);
        if (pixels < kMinLabelPixels) continue;
        const Engine::Vector3 p = camera->WorldToScreenPoint(text->WorldPosition());
        WorldLabel label;
        const int size = static_cast<int>(std::lround(pixels));
        label.runs = text->RichText()
                         ? Engine::RichText::Parse(text->Text(), text->GetColor(), size, text->Bold())
                         : std::vector<Engine::RichText::Run>{
                               {text->Text(), text->GetColor(), size, text->Bold(), false}};
        // Wide enough that a label never wraps; the height holds one line around the point.
        const float width = pixels * 40.0f;
        // Centred on the projected point: 20 pixels at (400, 300) give width 800 and the rectangle
        // x 0, y 280, height 40.
        label.rect = Engine::Rect(p.x - width * 0.5f, p.y - pixels, width, pixels * 2.0f);
        label.shadow = text->Shadow();
        label.distance = p.z;
        const Engine::Vector3 w = text->WorldPosition();
        const Engine::Vector4 clip = viewProjection * Engine::Vector4(w.x, w.y, w.z, 1.0f);
        // With w at or below zero the anchor is not in front of the camera and the division would
        // be meaningless, so it takes the far depth.
        label.depth = clip.w > 0.0f ? std::clamp(clip.z / clip.w, -1.0f, 1.0f) : 1.0f;
        out.push_back(std::move(label));
    }
    // Stable, so labels at equal distance keep the frame's order and do not swap from frame to
    // frame.
    std::stable_sort(out.begin(), out.end(),
                     [](const WorldLabel& a, const WorldLabel& b) { return a.distance > b.distance; });
}

}  // namespace Delve
