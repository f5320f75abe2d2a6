#pragma once
// Pointer routing. The window (mouse, touch) or a test injects pointer down, move and up; the event
// system finds the topmost raycast-target graphic under the pointer and sends the notices.
//
// Routing rules:
// - Topmost: canvases by sorting order, then hierarchy order within a canvas (last drawn is on top).
//   Only active, enabled graphics with RaycastTarget whose rectangle holds the point count, and none
//   below a canvas group that does not block raycasts.
// - Down, up, click, drag and scroll go to the nearest object, from the hit object up the hierarchy,
//   that has an enabled handler of that kind (every such handler on that object is called).
// - Up goes to the object that took the down, wherever the pointer is; click follows on that object
//   only when the pointer is released over an object whose click handler is that same object.
// - Enter and exit follow hover: moving from A to B exits the objects from A up to (not including) the
//   first common ancestor and enters those from B up to it, each of them that handles it.
//   Touches enter before their down and exit after their up; the mouse hovers without a press.
// - Drag: the nearest drag handler at the press gets InitializePotentialDrag at once, BeginDrag once the
//   pointer has moved the drag threshold from the press (right away when the handler turned the
//   threshold off), then Drag on each move and EndDrag at the release. When a drag starts on another
//   object than the pressed one, the pressed one gets its up and will not be clicked.
//
// Pointer ids: touches 0, 1, ...; the mouse buttons -1 (left), -2 (right), -3 (middle).
// Injected input is handled at once, on the calling thread (the main thread).
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class Canvas;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Vector3 worldPosition;
    Vector2 screenPosition;
    int sortingOrder = 0;
    int depth = 0;  // draw order within its canvas
    bool IsValid() const { return gameObject.IsAlive(); }
};

class PointerEventData {
public:
    enum class InputButton { Left, Right, Middle };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;

    Ref<GameObject> pointerEnter;     // the object hovered (the hit object)
    Ref<GameObject> pointerPress;     // the object that took the down (or would take the click)
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    Ref<GameObject> pointerClick;     // the object clicked, during the click notice
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // the objects entered and not yet exited

    bool IsTouch() const { return pointerId >= 0; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    // A handler may mark the event used; the routing itself does not look at it.
    void Use() { used_ = true; }
    bool Used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

namespace ExecuteEvents {
// Calls `fn` on every enabled component of `go` that implements H; true when there was one.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->Components())
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& ref : targets)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) {
            any = true;
            fn(*dynamic_cast<H*>(c));
        }
    return any;
}
// The nearest object at or above `go` with an enabled H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject().Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return &t->GetGameObject();
    }
    return nullptr;
}
// Execute on GetEventHandler<H>(go); returns the object that handled it, or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}
}  // namespace ExecuteEvents

class EventSystem final : public RuntimeService {
public:
    // The current runtime's event system (made on first use).
    static EventSystem& Current();

    void InjectPointerDown(int pointerId, Vector2 position);
    void InjectPointerMove(int pointerId, Vector2 position);
    void InjectPointerUp(int pointerId, Vector2 position);
    void InjectScroll(int pointerId, Vector2 position, Vector2 scrollDelta);

    // Every graphic hit at the point, topmost first.
    void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) const;
    // True when the pointer is over a raycast-target graphic.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The live state of a pointer, or null when it is not known (a touch that is not down).
    const PointerEventData* GetPointer(int pointerId) const;

    // Pixels a press must move before it becomes a drag.
    int PixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels; }
    // While disabled injected input is dropped.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void OnPhase(RuntimePhase phase) override;

private:
    RaycastResult Hit(Vector2 position) const;
    static void HandleEnterExit(PointerEventData& data, GameObject* target);
    void Press(PointerEventData& data);
    static void Release(PointerEventData& data);
    void Drag(PointerEventData& data);

    struct PointerState {
        PointerEventData data;
        bool pressed = false;
    };
    PointerState* Find(int pointerId);

    std::map<int, PointerState> pointers_;
    // Pointers let go by SetEnabled(false) from inside a handler: the inject that called the handler still
    // works on its pointer's state, so they live until the outermost inject returns.
    std::deque<std::map<int, PointerState>> retired_;  // a deque: adding keeps the others in place
    int injecting_ = 0;
    struct InjectScope;
    int dragThreshold_ = 10;
    bool enabled_ = true;
};

}  // namespace Engine
