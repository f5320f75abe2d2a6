/*
 * Keeps lists of the live canvases, selectables and layout groups, refreshes them once per frame
 * and flattens the visible graphics into a draw list. Refresh updates the canvas rects, applies
 * layouts from the outermost in, then recomputes selectable states; it runs in LateUpdate and
 * again at the start of BuildDrawList, so later changes still show. The graphics are then visited
 * canvas by canvas, with group effects and clip rects passed down the tree. Components register
 * themselves, and dead references are dropped when a list is next used.
 */
#include <Engine/Ui/UiSystem.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Layout.h>
#include <Engine/Ui/Mask.h>
#include <Engine/Ui/Material.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Texture.h>

namespace Engine {

UiSystem& UiSystem::Current() {
    return Runtime::Current().Service<UiSystem>();
}

void UiSystem::Register(Canvas& canvas) {
    // The same canvas can register again each time it is enabled, so duplicates are turned away by
    // identity.
    for (const Ref<Canvas>& c : canvases_)
        if (c == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::Register(Selectable& selectable) {
    for (const Ref<Selectable>& s : selectables_)
        if (s == &selectable) return;
    selectables_.emplace_back(&selectable);
}

void UiSystem::Register(LayoutGroup& group) {
    for (const Ref<LayoutGroup>& g : layoutGroups_)
        if (g == &group) return;
    layoutGroups_.emplace_back(&group);
}

std::vector<Canvas*> UiSystem::Canvases() {
    // Dead entries must go first: the loop below uses what Get returns without a null check.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c.IsAlive(); });
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : canvases_)
        if (Canvas* c = ref.Get(); c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // Lower sorting orders come first and so are visited first. The stable sort leaves canvases
    // with equal order in the sequence in which they registered.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

namespace {

// Visits an object's own graphics, then its children in order, so a parent comes before what lies
// on top of it. The effect is passed by value and the clip by pointer, so both reach only the
// subtree; depth is a reference and counts on across the whole canvas, rising only for graphics
// that are visited.
void Walk(Canvas& canvas, GameObject& go, CanvasGroup::Effect effect, const Rect* clip, int& depth,
          const std::function<void(const UiSystem::Visit&)>& fn) {
    if (!go.ActiveInHierarchy() || go.IsDestroyRequested()) return;
    std::vector<CanvasGroup*> groups;
    go.GetComponents(groups);
    for (const CanvasGroup* g : groups)
        if (g->IsActiveAndEnabled()) effect = g->Apply(effect);
    std::vector<Graphic*> graphics;
    go.GetComponents(graphics);
    for (Graphic* g : graphics) {
        if (!g->IsActiveAndEnabled()) continue;
        // Touching edges count as outside: nothing of the graphic would show.
        if (clip && (clip->width <= 0.0f || clip->height <= 0.0f ||
                     !clip->Overlaps(RectTransformUtility::WorldBounds(g->GetRectTransform()))))
            continue;
        fn({canvas, *g, depth++, effect.alpha, effect.blocksRaycasts, clip});
    }
    // The mask clips the children, not its own graphics.
    Rect childClip;
    const Rect* below = clip;
    if (const auto* mask = go.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
        // Nested masks narrow each other. The rect lives in this call's frame, so the pointer
        // given to the callback is valid only during the walk and must be copied to be kept.
        childClip = clip ? Intersect(*clip, mask->ClipRect()) : mask->ClipRect();
        below = &childClip;
    }
    // Children by index: a callback may reorder or add children; new ones are walked, removed ones not.
    Transform& t = go.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i)
        Walk(canvas, t.GetChild(i)->GetGameObject(), effect, below, depth, fn);
}

}  // namespace

void UiSystem::ForEachGraphic(const std::function<void(const Visit&)>& fn) {
    for (Canvas* canvas : Canvases()) {
        int depth = 0;
        GameObject& root = canvas->GetGameObject();
        // Groups above a root canvas still count.
        CanvasGroup::Effect above;
        // The walk starts at the root canvas itself, so effects from its ancestors have to be
        // gathered separately; with no parent the default effect is used.
        if (Transform* parent = root.GetTransform().Parent())
            above = CanvasGroup::Combined(parent->GetGameObject());
        Walk(*canvas, root, above, nullptr, depth, fn);
    }
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    // Must come before the meshes are rebuilt, as layouts can change rects and selectables can
    // change tints.
    Refresh();
    ForEachGraphic([&out](const Visit& v) {
        Graphic& g = v.graphic;
        g.GetRectTransform().ForceUpdateRect();  // a reparent made through the Transform shows now
        g.Rebuild();
        const VertexHelper& mesh = g.Mesh();
        UiDrawItem item;
        item.canvas = &v.canvas;
        item.graphic = &g;
        item.firstVertex = static_cast<uint32_t>(out.vertices.size());
        item.vertexCount = static_cast<uint32_t>(mesh.Vertices().size());
        item.firstIndex = static_cast<uint32_t>(out.indices.size());
        item.indexCount = static_cast<uint32_t>(mesh.Indices().size());
        Color color = g.Tint();
        // The three alphas multiply, so a toggle mark hidden with a renderer alpha of 0 stays
        // hidden whatever its tint or groups say.
        color.a *= g.RendererAlpha() * v.alpha;
        item.color = color;
        item.material = g.MaterialForRendering().get();
        item.texture = g.MainTexture().get();
        if (v.clip) {
            item.clipped = true;
            // Copied by value because the visited rect is gone once the walk leaves the mask.
            item.clip = *v.clip;
        }
        const Matrix4x4& m = g.GetTransform().LocalToWorldMatrix();
        for (UIVertex vertex : mesh.Vertices()) {
            vertex.position = m.MultiplyPoint3x4(vertex.position);
            out.vertices.push_back(vertex);
        }
        // Indices are appended unchanged, so they count from the item's firstVertex and not from
        // the start of the shared vertex list.
        out.indices.insert(out.indices.end(), mesh.Indices().begin(), mesh.Indices().end());
        out.items.push_back(item);
    });
}

void UiSystem::Refresh() {
    for (Canvas* canvas : Canvases())
        if (auto* rt = canvas->GetComponent<RectTransform>()) rt->ForceUpdateRect();
    std::erase_if(layoutGroups_, [](const Ref<LayoutGroup>& g) { return !g.IsAlive(); });
    if (!layoutGroups_.empty()) {
        // Parents first, so a group sized by the one above it places its children in the new size.
        layoutOrder_.clear();
        for (const Ref<LayoutGroup>& ref : layoutGroups_) {
            LayoutGroup* g = ref.Get();
            if (!g->IsActiveAndEnabled()) continue;
            int depth = 0;
            // The number of ancestors gives the order: a group always has a higher count than any
            // group above it, and unrelated groups of equal depth keep their registration order.
            for (const Transform* t = g->GetTransform().Parent(); t; t = t->Parent()) ++depth;
            layoutOrder_.emplace_back(depth, g);
        }
        std::stable_sort(layoutOrder_.begin(), layoutOrder_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, g] : layoutOrder_) g->Apply();
    }
    // States are recomputed every time because a canvas group can switch interactivity off without
    // any pointer event reaching the control.
    std::erase_if(selectables_, [](const Ref<Selectable>& s) { return !s.IsAlive(); });
    // By index: a transition's handler may enable more selectables.
    for (size_t i = 0; i < selectables_.size(); ++i)
        if (Selectable* s = selectables_[i].Get(); s && s->IsActiveAndEnabled()) s->RefreshState();
}

void UiSystem::OnPhase(RuntimePhase phase) {
    if (phase == RuntimePhase::LateUpdate) Refresh();
}

}  // namespace Engine
