#pragma once
// The per-runtime render state (screen size, ambient light, enabled cameras, renderers and lights,
// running camera-shake impulses) and the read-only walk the window draws from.
#include <cstdint>
#include <deque>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Matrix4x4.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/Mesh.h>

namespace Engine {

class Renderer;
class Light;
class Outline;
class RenderMaterial;
class MaterialOverrides;
class WorldText;

// One draw: a submesh of a mesh with a material. Pointers hold until the next Runtime::Frame.
struct DrawItem {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const RenderMaterial* material = nullptr;  // null: the renderer has none (drawn as an error colour)
    Matrix4x4 localToWorld = Matrix4x4::Identity();
    const Outline* outline = nullptr;              // the nearest enabled outline on the object or a parent
    const MaterialOverrides* overrides = nullptr;  // the renderer's own values, read before the material's
    bool transparent = false;
    float distance = 0.0f;  // from the camera to the bounds centre
};

struct CameraView {
    const Camera* camera = nullptr;
    Vector3 position;
    Matrix4x4 view;
    Matrix4x4 projection;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor;
    // Opaque items in enable order, then transparent items back to front.
    std::vector<DrawItem> items;
};

struct DirectionalLightInfo {
    Vector3 direction;  // the way the light travels, unit length
    Color color;
    float intensity = 1.0f;
};

struct RenderFrame {
    int width = 0;
    int height = 0;
    Color ambient;
    std::vector<DirectionalLightInfo> lights;
    // Cameras in ascending depth, ties in enable order.
    std::vector<CameraView> views;
    // World-space labels of enabled texts on active objects, in enable order.
    std::vector<const WorldText*> texts;
    // Camera-facing strips baked for line and particle renderers this frame (reused between frames).
    std::deque<Mesh> lineMeshes;
    std::size_t lineMeshesUsed = 0;
    // Scratch kept between frames so collecting allocates nothing in steady play.
    std::vector<const Camera*> sortedCameras;
};

class RenderWorld final : public RuntimeService {
public:
    explicit RenderWorld(Runtime& runtime) : runtime_(runtime) {}
    static RenderWorld& Current() { return Runtime::Current().Service<RenderWorld>(); }
    // The current runtime's, without making one.
    static RenderWorld* Find();

    // Screen size in pixels; the window sets it every frame. Default 1280 x 720.
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // Sizes below 1 become 1.
    void SetScreenSize(int width, int height);

    Color AmbientLight() const { return ambient_; }
    void SetAmbientLight(Color c) { ambient_ = c; }

    // Enabled cameras, renderers and lights in enable order.
    const std::vector<Ref<Camera>>& Cameras() const { return cameras_; }
    const std::vector<Ref<Renderer>>& Renderers() const { return renderers_; }
    const std::vector<Ref<Light>>& Lights() const { return lights_; }
    const std::vector<Ref<WorldText>>& Texts() const { return texts_; }

    // Camera shake: strength times amplitude is the peak offset; it dies out over duration seconds.
    void AddImpulse(float peak, float duration);
    // Sum of the running impulses at the current unscaled time.
    Vector3 ShakeOffset() const;
    std::size_t RunningImpulses() const { return impulses_.size(); }

    // Fills the frame: per camera, the visible draws (enabled, active, in the culling mask, inside the
    // view); the enabled directional lights; the ambient colour.
    void Collect(RenderFrame& out) const;

    void OnPhase(RuntimePhase phase) override;

    // Called by the components as they are enabled and disabled.
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(WorldText& t);
    void Remove(WorldText& t);

private:
    struct Impulse {
        float peak;
        float duration;
        double start;
        float phase[3];
        float frequency[3];
    };

    Runtime& runtime_;
    int width_ = 1280;
    int height_ = 720;
    Color ambient_{0.212f, 0.227f, 0.259f, 1.0f};
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<WorldText>> texts_;
    std::vector<Impulse> impulses_;
    uint32_t impulseSeed_ = 0x9E3779B9u;
};

}  // namespace Engine
