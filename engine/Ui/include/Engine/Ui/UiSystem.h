#pragma once
// The UI's per-runtime bookkeeping and the read-only walk a renderer draws from.
//
// Each late frame it lays the root canvases out against the screen (so a resize reaches every
// rectangle within the frame) and refreshes the selectables' transitions. BuildDrawList rebuilds the
// dirty graphics and lists, canvas by canvas in drawing order, every graphic to draw.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Rect.h>
#include <Engine/Ui/Graphic.h>

namespace Engine {

class Canvas;
class LayoutGroup;
class Selectable;
class Material;
class Texture2D;

struct UiDrawItem {
    const Canvas* canvas = nullptr;
    const Graphic* graphic = nullptr;
    // Ranges in UiDrawList::vertices and ::indices; indices count from firstVertex.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Multiplies the vertex colours: the tint, with the renderer alpha and the canvas groups' alpha.
    Color color;
    const Material* material = nullptr;
    const Texture2D* texture = nullptr;
    // Set under a RectMask: draw only inside `clip` (world space).
    bool clipped = false;
    Engine::Rect clip;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    std::vector<UIVertex> vertices;  // world space
    std::vector<uint32_t> indices;
    void Clear() {
        items.clear();
        vertices.clear();
        indices.clear();
    }
};

class UiSystem final : public RuntimeService {
public:
    // The current runtime's (made on first use).
    static UiSystem& Current();

    // Enabled root canvases, in drawing order.
    std::vector<Canvas*> Canvases();
    // Fills `out` (cleared first, capacity kept).
    void BuildDrawList(UiDrawList& out);

    struct Visit {
        Canvas& canvas;
        Graphic& graphic;
        int depth;
        float alpha;               // canvas groups' alpha
        bool blocksRaycasts;       // every group above lets the pointer hit it
        const Engine::Rect* clip;  // the masks above, intersected; null when none
    };
    // Every active, enabled graphic of every root canvas, in drawing order; graphics wholly outside the
    // masks above them are left out.
    void ForEachGraphic(const std::function<void(const Visit&)>& fn);

    // Lays out the canvases and the layout groups (parents first) and refreshes selectables now (the
    // late-frame pass).
    void Refresh();

    void OnPhase(RuntimePhase phase) override;
    int Priority() const override { return 100; }

private:
    friend class Canvas;
    friend class Selectable;
    friend class LayoutGroup;
    void Register(Canvas& canvas);
    void Register(Selectable& selectable);
    void Register(LayoutGroup& group);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Ref<LayoutGroup>> layoutGroups_;
    std::vector<std::pair<int, LayoutGroup*>> layoutOrder_;  // reused each pass
};

}  // namespace Engine
