/*
 * Tracks the live cameras, renderers, lights and texts and turns them into a frame description for
 * drawing. Components add and remove themselves, and Collect walks the lists to build one culled
 * and sorted item list per camera. Frames hold plain pointers to the components and meshes, so
 * they must be used before those are destroyed. Camera shake is kept here as a list of timed
 * impulses that ShakeOffset sums, and the end-of-frame phase drops finished impulses and dead
 * references.
 */
#include <Engine/Render/RenderWorld.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/Light.h>
#include <Engine/Render/Outline.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Render/WorldText.h>

namespace Engine {

namespace {

// Six planes taken from the combined matrix, with their positive side facing into the view.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& viewProjection) {
        Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1), r2 = viewProjection.GetRow(2),
                r3 = viewProjection.GetRow(3);
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. The left
        // test x + w >= 0 is row 3 plus row 0. The planes stay unnormalised because only the sign
        // is used.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }

    // Conservative: a box that straddles a corner outside the view may still pass.
    bool Overlaps(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n{p.x, p.y, p.z};
            // Picks the box corner farthest along the plane normal. If even that corner is behind
            // the plane, the whole box is outside. For n = (1, 0, 0) it is the corner with the
            // largest x.
            Vector3 far{b.center.x + (n.x >= 0 ? b.extents.x : -b.extents.x),
                        b.center.y + (n.y >= 0 ? b.extents.y : -b.extents.y),
                        b.center.z + (n.z >= 0 ? b.extents.z : -b.extents.z)};
            if (Vector3::Dot(n, far) + p.w < 0.0f) return false;
        }
        return true;
    }
};

// The object itself is tried first, then its ancestors. A disabled outline is passed over, so one
// higher up can still apply.
const Outline* NearestOutline(const GameObject& go) {
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent())
        if (const Outline* o = t->GetGameObject().GetComponent<Outline>(); o && o->IsActiveAndEnabled())
            return o;
    return nullptr;
}

// Xorshift step. A state of 0 would stay 0, so the seed must be non-zero.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Removes the first match and keeps the order of the rest; an absent item is ignored.
template <class T>
void Erase(std::vector<Ref<T>>& list, const T* item) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == item) {
            list.erase(it);
            return;
        }
}

}  // namespace

void RenderWorld::Add(Camera& c) {
    cameras_.emplace_back(c);
}
void RenderWorld::Remove(Camera& c) {
    Erase(cameras_, &c);
}
void RenderWorld::Add(Renderer& r) {
    renderers_.emplace_back(r);
}
void RenderWorld::Remove(Renderer& r) {
    Erase(renderers_, &r);
}
void RenderWorld::Add(Light& l) {
    lights_.emplace_back(l);
}
void RenderWorld::Remove(Light& l) {
    Erase(lights_, &l);
}
void RenderWorld::Add(WorldText& t) {
    texts_.emplace_back(t);
}
void RenderWorld::Remove(WorldText& t) {
    Erase(texts_, &t);
}

// Gives null when there is no runtime or the service is not present, which lets OnDisable handlers
// skip their removal.
RenderWorld* RenderWorld::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<RenderWorld>() : nullptr;
}

// A size of 0 by 0 is stored as 1 by 1, so later divisions by width or height cannot hit zero.
void RenderWorld::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void RenderWorld::AddImpulse(float peak, float duration) {
    Impulse imp{};
    imp.peak = peak;
    imp.duration = duration;
    imp.start = runtime_.Time().unscaledTime;
    for (int i = 0; i < 3; ++i) {
        // Phases range from 0 to 6.282 radians, about one full turn, so impulses do not start in
        // step. Frequencies below run from 17 to 29.99 cycles per unit of time.
        imp.phase[i] = static_cast<float>(NextRandom(impulseSeed_) % 6283u) / 1000.0f;
        // Fast enough to read as a jolt, different per axis so the path is not a line.
        imp.frequency[i] = 17.0f + static_cast<float>(NextRandom(impulseSeed_) % 1300u) / 100.0f;
    }
    impulses_.push_back(imp);
}

Vector3 RenderWorld::ShakeOffset() const {
    const double now = runtime_.Time().unscaledTime;
    Vector3 sum = Vector3::Zero();
    for (const Impulse& imp : impulses_) {
        const float age = static_cast<float>(now - imp.start);
        // Passing this test also means the duration is above zero, so the division below is
        // defined.
        if (age < 0.0f || age >= imp.duration) continue;
        const float fade = 1.0f - age / imp.duration;
        // Squaring makes the shake die away quickly: halfway through, fade is 0.5 and the strength
        // is a quarter of the peak.
        const float k = imp.peak * fade * fade;
        const float w = 2.0f * Mathf::PI * age;
        // Mostly across the view, a little along it.
        sum += Vector3{Mathf::Sin(w * imp.frequency[0] + imp.phase[0]),
                       Mathf::Sin(w * imp.frequency[1] + imp.phase[1]),
                       0.25f * Mathf::Sin(w * imp.frequency[2] + imp.phase[2])} *
               k;
    }
    return sum;
}

void RenderWorld::OnPhase(RuntimePhase phase) {
    if (phase != RuntimePhase::EndOfFrame) return;
    const double now = runtime_.Time().unscaledTime;
    // Uses the same limit as ShakeOffset, so an impulse is dropped only once it no longer
    // contributes.
    std::erase_if(impulses_,
                  [now](const Impulse& i) { return now - i.start >= static_cast<double>(i.duration); });
    std::erase_if(cameras_, [](const Ref<Camera>& r) { return !r; });
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    std::erase_if(lights_, [](const Ref<Light>& r) { return !r; });
    std::erase_if(texts_, [](const Ref<WorldText>& r) { return !r; });
}

// Refills the caller's frame, clearing its lists instead of replacing them so their storage can be
// reused.
void RenderWorld::Collect(RenderFrame& out) const {
    out.width = width_;
    out.height = height_;
    out.ambient = ambient_;
    out.lineMeshesUsed = 0;

    out.lights.clear();
    for (const auto& ref : lights_)
        if (const Light* l = ref.Get(); l && l->Type() == LightType::Directional)
            out.lights.push_back({l->Direction().Normalized(), l->GetColor(), l->Intensity()});

    out.texts.clear();
    for (const auto& ref : texts_)
        if (const WorldText* t = ref.Get(); t && !t->Text().empty()) out.texts.push_back(t);

    std::vector<const Camera*>& cameras = out.sortedCameras;
    cameras.clear();
    for (const auto& ref : cameras_)
        if (const Camera* c = ref.Get()) cameras.push_back(c);
    // Lower depth comes first; cameras of equal depth keep the order in which they registered.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });

    out.views.resize(cameras.size());
    for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        CameraView& view = out.views[ci];
        view.camera = &cam;
        view.position = cam.ViewPosition();
        view.view = cam.WorldToCameraMatrix();
        view.projection = cam.ProjectionMatrix();
        view.clearFlags = cam.ClearFlags();
        view.clearColor = cam.BackgroundColor();
        view.items.clear();
        const Frustum frustum(view.projection * view.view);
        const Vector3 forward = cam.GetTransform().Forward();

        for (const auto& ref : renderers_) {
            const Renderer* r = ref.Get();
            if (!r) continue;
            const GameObject& go = r->GetGameObject();
            const int layer = go.Layer();
            // The range check has to come before the shift, because shifting a 32-bit value by a
            // negative amount or by 32 and more is undefined.
            if (layer < 0 || layer > 31 || !(cam.CullingMask() & (1u << layer))) continue;
            const Bounds bounds = r->WorldBounds();
            if (!frustum.Overlaps(bounds)) continue;

            DrawItem item;
            item.renderer = r;
            item.overrides = r->HasOverrides() ? &r->Overrides() : nullptr;
            // Outlines are for solid models: a glow of sparks or a guide line under a highlighted item
            // stays as it is.
            item.outline = r->BakesPerView() ? nullptr : NearestOutline(go);
            item.distance = Vector3::Distance(bounds.center, view.position);
            if (r->BakesPerView()) {
                // Strips are pooled across the cameras of one frame, since each view needs its
                // own. Items keep pointers into the pool, so its elements must not move when it
                // grows.
                if (out.lineMeshesUsed == out.lineMeshes.size()) out.lineMeshes.emplace_back("Baked");
                Mesh& strip = out.lineMeshes[out.lineMeshesUsed];
                r->BakeForView(strip, view.position, forward, cam.Orthographic());
                // The slot is not counted when nothing was baked, so the next strip reuses it.
                if (strip.Vertices().empty()) continue;
                ++out.lineMeshesUsed;
                item.mesh = &strip;
            } else if (const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(r)) {
                const Mesh* mesh = meshRenderer->DrawnMesh();
                if (!mesh || mesh->Vertices().empty() || !mesh->IsValid()) continue;
                item.mesh = mesh;
                item.localToWorld = go.GetTransform().LocalToWorldMatrix();
            } else {
                continue;
            }
            const auto& materials = r->SharedMaterials();
            // A renderer without materials is still drawn once, with a null material.
            const std::size_t draws = std::max<std::size_t>(1, materials.size());
            for (std::size_t i = 0; i < draws; ++i) {
                // Extra materials redraw the last submesh: three materials on two submeshes draw
                // 0, 1, 1. Submeshes beyond the material count are not drawn.
                item.submesh = std::min(static_cast<int>(i), item.mesh->SubMeshCount() - 1);
                item.material = i < materials.size() ? materials[i].get() : nullptr;
                item.transparent = item.material && item.material->Shader()->Desc().transparent;
                view.items.push_back(item);
            }
        }
        // Opaque items come first in registration order. Transparent ones follow from far to near,
        // so nearer surfaces blend over those behind them.
        auto firstTransparent = std::stable_partition(view.items.begin(), view.items.end(),
                                                      [](const DrawItem& d) { return !d.transparent; });
        std::stable_sort(firstTransparent, view.items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    }
}

}  // namespace Engine
