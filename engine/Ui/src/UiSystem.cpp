#include <Engine/Ui/UiSystem.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Material.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Texture.h>

namespace Engine {

UiSystem& UiSystem::Current() {
    return Runtime::Current().Service<UiSystem>();
}

void UiSystem::Register(Canvas& canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::Register(Selectable& selectable) {
    for (const Ref<Selectable>& s : selectables_)
        if (s == &selectable) return;
    selectables_.emplace_back(&selectable);
}

std::vector<Canvas*> UiSystem::Canvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c.IsAlive(); });
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : canvases_)
        if (Canvas* c = ref.Get(); c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

namespace {

void Walk(Canvas& canvas, GameObject& go, CanvasGroup::Effect effect, int& depth,
          const std::function<void(const UiSystem::Visit&)>& fn) {
    if (!go.ActiveInHierarchy() || go.IsDestroyRequested()) return;
    std::vector<CanvasGroup*> groups;
    go.GetComponents(groups);
    for (const CanvasGroup* g : groups)
        if (g->IsActiveAndEnabled()) effect = g->Apply(effect);
    std::vector<Graphic*> graphics;
    go.GetComponents(graphics);
    for (Graphic* g : graphics)
        if (g->IsActiveAndEnabled()) fn({canvas, *g, depth++, effect.alpha, effect.blocksRaycasts});
    // Children by index: a callback may reorder or add children; new ones are walked, removed ones not.
    Transform& t = go.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i)
        Walk(canvas, t.GetChild(i)->GetGameObject(), effect, depth, fn);
}

}  // namespace

void UiSystem::ForEachGraphic(const std::function<void(const Visit&)>& fn) {
    for (Canvas* canvas : Canvases()) {
        int depth = 0;
        GameObject& root = canvas->GetGameObject();
        // Groups above a root canvas still count.
        CanvasGroup::Effect above;
        if (Transform* parent = root.GetTransform().Parent())
            above = CanvasGroup::Combined(parent->GetGameObject());
        Walk(*canvas, root, above, depth, fn);
    }
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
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
        color.a *= g.RendererAlpha() * v.alpha;
        item.color = color;
        item.material = g.MaterialForRendering().get();
        item.texture = g.MainTexture().get();
        const Matrix4x4& m = g.GetTransform().LocalToWorldMatrix();
        for (UIVertex vertex : mesh.Vertices()) {
            vertex.position = m.MultiplyPoint3x4(vertex.position);
            out.vertices.push_back(vertex);
        }
        out.indices.insert(out.indices.end(), mesh.Indices().begin(), mesh.Indices().end());
        out.items.push_back(item);
    });
}

void UiSystem::Refresh() {
    for (Canvas* canvas : Canvases())
        if (auto* rt = canvas->GetComponent<RectTransform>()) rt->ForceUpdateRect();
    std::erase_if(selectables_, [](const Ref<Selectable>& s) { return !s.IsAlive(); });
    // By index: a transition's handler may enable more selectables.
    for (size_t i = 0; i < selectables_.size(); ++i)
        if (Selectable* s = selectables_[i].Get(); s && s->IsActiveAndEnabled()) s->RefreshState();
}

void UiSystem::OnPhase(RuntimePhase phase) {
    if (phase == RuntimePhase::LateUpdate) Refresh();
}

}  // namespace Engine
