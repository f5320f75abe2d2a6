/*
 * Turns pointer and scroll input into calls on the UI's event handlers. An injected pointer event
 * finds the topmost graphic under the position, updates hover from that hit, then runs the press,
 * drag or release steps on the pointer's stored event data. That data lives in pointers_, keyed by
 * id: negative ids keep their entry between presses, while ids from 0 up have one only from down
 * to up. Handlers run in the middle of these calls and may inject more input or disable the
 * system, so several steps look the pointer up again afterwards. The Update phase repeats the hit
 * test for the negative ids.
 */
#include <Engine/Ui/EventSystem.h>

#include <Engine/Core/Transform.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/UiSystem.h>

namespace Engine {

EventSystem& EventSystem::Current() {
    return Runtime::Current().Service<EventSystem>();
}

// Collects the graphics under the position, topmost first, replacing whatever results held. A
// graphic has to pass its own raycast flag, the blocksRaycasts flag of the visit, the clip, the
// rectangle test and finally its own Raycast.
void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) const {
    results.clear();
    UiSystem::Current().ForEachGraphic([&](const UiSystem::Visit& v) {
        const Graphic& g = v.graphic;
        if (!g.RaycastTarget() || !v.blocksRaycasts) return;
        const RectTransform& rt = g.GetRectTransform();
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, screenPosition, world)) return;
        // The clip is compared in world x and y, so the world point has to be computed before this
        // test.
        if (v.clip && !v.clip->Contains({world.x, world.y})) return;
        if (!RectTransformUtility::RectangleContainsScreenPoint(rt, screenPosition)) return;
        if (!g.Raycast(screenPosition)) return;
        RaycastResult r;
        r.gameObject = &g.GetGameObject();
        r.graphic = const_cast<Graphic*>(&g);
        r.canvas = &v.canvas;
        r.worldPosition = world;
        r.screenPosition = screenPosition;
        r.sortingOrder = v.canvas.SortingOrder();
        r.depth = v.depth;
        results.push_back(r);
    });
    // The walk runs in drawing order; the last drawn is on top.
    std::reverse(results.begin(), results.end());
}

// With nothing under the position this is a default RaycastResult, which callers use as an empty
// hit.
RaycastResult EventSystem::Hit(Vector2 position) const {
    std::vector<RaycastResult> results;
    RaycastAll(position, results);
    return results.empty() ? RaycastResult() : results.front();
}

// Answers from the hit stored by the pointer's last event or Update pass; no new raycast is made.
// An unknown id gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerCurrentRaycast.IsValid();
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// The pointer leads into the map entry itself and is good only while that entry exists, which is
// why callers search again after handlers have run.
EventSystem::PointerState* EventSystem::Find(int pointerId) {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

namespace {

// Any id other than -2 and -3 counts as the left button, so -1 and all touches press with it.
PointerEventData::InputButton ButtonOf(int pointerId) {
    if (pointerId == -2) return PointerEventData::InputButton::Right;
    if (pointerId == -3) return PointerEventData::InputButton::Middle;
    return PointerEventData::InputButton::Left;
}

// The delta has to be taken before the position is overwritten: going from (10, 10) to (13, 14)
// gives (3, 4).
void MoveTo(PointerEventData& data, Vector2 position) {
    data.delta = position - data.position;
    data.position = position;
    data.Reset();
}

}  // namespace

// Counts the pointer calls in progress, which nest when a handler injects input. SetEnabled(false)
// moves the pointer map to retired_ instead of destroying it, because an outer call may still hold
// references to its entries; the moved maps are freed when the outermost scope ends.
struct EventSystem::InjectScope {
    EventSystem& events;
    explicit InjectScope(EventSystem& e) : events(e) { ++events.injecting_; }
    ~InjectScope() {
        if (--events.injecting_ == 0) events.retired_.clear();
    }
};

void EventSystem::InjectPointerDown(int pointerId, Vector2 position) {
    if (!enabled_) return;
    InjectScope scope(*this);
    PointerState* state = Find(pointerId);
    if (!state) {
        state = &pointers_[pointerId];
        state->data.pointerId = pointerId;
        state->data.button = ButtonOf(pointerId);
        // Starting at the event's own position makes the first delta zero instead of a jump from
        // the default position.
        state->data.position = position;
    }
    PointerEventData& data = state->data;
    if (state->pressed) {  // a second down without an up: end the first press where it is
        // Cleared before the handlers run, so an up injected by one of them does not release the
        // same press again.
        state->pressed = false;
        Release(data);
    }
    MoveTo(data, position);
    data.pointerCurrentRaycast = Hit(position);
    // Hover is brought up to date first, so the object under the pointer has had its enter event
    // before its down event.
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    if (!(state = Find(pointerId))) return;  // an enter handler let go of the pointer
    // A press is not a movement, even when it lands away from the last known position.
    state->data.delta = Vector2::Zero();
    // Set before the down handlers run: if one of them disables the system, SetEnabled sees a held
    // press and releases it.
    state->pressed = true;
    Press(state->data);
}

// Updates position, hit and hover, and passes the movement on to Drag while the pointer is
// pressed. A negative id seen for the first time gets its entry here, so hover works before any
// press.
void EventSystem::InjectPointerMove(int pointerId, Vector2 position) {
    if (!enabled_) return;
    InjectScope scope(*this);
    PointerState* state = Find(pointerId);
    if (!state) {
        if (pointerId >= 0) return;  // a touch exists only while it is down
        state = &pointers_[pointerId];
        state->data.pointerId = pointerId;
        state->data.button = ButtonOf(pointerId);
        state->data.position = position;
    }
    PointerEventData& data = state->data;
    MoveTo(data, position);
    data.pointerCurrentRaycast = Hit(position);
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    if (state->pressed && data.IsPointerMoving()) Drag(data);
}

void EventSystem::InjectPointerUp(int pointerId, Vector2 position) {
    if (!enabled_) return;
    InjectScope scope(*this);
    PointerState* state = Find(pointerId);
    if (!state) return;
    // A release somewhere new is played as a move first, so hover and drag reach the final
    // position before the press ends.
    if (!(state->data.position == position)) InjectPointerMove(pointerId, position);
    state = Find(pointerId);
    if (!state) return;
    PointerEventData& data = state->data;
    // Taken again even when the position is unchanged, since the UI under the pointer may have
    // changed since the last event.
    data.pointerCurrentRaycast = Hit(position);
    if (state->pressed) {
        state->pressed = false;
        Release(data);
    }
    // A lifted touch leaves everything it hovered and is forgotten. Erasing by id also works when
    // a handler has already emptied the map.
    if (pointerId >= 0) {
        HandleEnterExit(data, nullptr);
        pointers_.erase(pointerId);
    }
}

// Sends the scroll to the hit object or the nearest ancestor that handles it. It works on a copy
// of the pointer's data, so the stored position and hit stay as they were, and an unknown id
// scrolls without getting an entry.
void EventSystem::InjectScroll(int pointerId, Vector2 position, Vector2 scrollDelta) {
    if (!enabled_) return;
    PointerEventData data;
    if (const PointerState* state = Find(pointerId)) data = state->data;
    data.pointerId = pointerId;
    data.position = position;
    data.scrollDelta = scrollDelta;
    data.pointerCurrentRaycast = Hit(position);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
}

// Moves hover to target, or away from everything when target is null. Going from Panel/A/Label to
// Panel/B exits Label, then A, and enters B; the shared Panel gets neither event.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* target) {
    GameObject* current = data.pointerEnter.Get();
    // Without a current object there is no path to compare, either at the first enter or because
    // that object is gone. Whatever is still listed as hovered is exited, and a target is then
    // entered with all its ancestors.
    if (!target || !current) {
        // The list is moved out first, so changes that exit handlers cause to data.hovered cannot
        // disturb the loop.
        const std::vector<Ref<GameObject>> hovered = std::move(data.hovered);
        data.hovered.clear();
        for (const Ref<GameObject>& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(
                h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        if (!target) {
            data.pointerEnter = nullptr;
            return;
        }
        current = nullptr;
    }
    if (current == target) return;

    // Leave the objects from the old one up to the first ancestor the new one shares; enter the new ones.
    const Transform* common = nullptr;
    // Both paths are collected as Refs before any handler runs, since a handler may destroy or
    // reparent objects on them.
    std::vector<Ref<GameObject>> leaving, entering;
    if (current) {
        for (Transform* t = &current->GetTransform(); t; t = t->Parent()) {
            if (target->GetTransform().IsChildOf(*t)) {
                common = t;
                break;
            }
            leaving.emplace_back(&t->GetGameObject());
        }
    }
    for (Transform* t = &target->GetTransform(); t && t != common; t = t->Parent())
        entering.emplace_back(&t->GetGameObject());

    for (const Ref<GameObject>& go : leaving) {
        ExecuteEvents::Execute<IPointerExitHandler>(go.Get(),
                                                    [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return h == go || !h.IsAlive(); });
    }
    // Changed between the exits and the enters, so enter handlers already see the new target.
    data.pointerEnter = target;
    for (const Ref<GameObject>& go : entering) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go.Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.push_back(go);
    }
}

// Starts a press at the current hit and records who gets the later up, click and drag events.
void EventSystem::Press(PointerEventData& data) {
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    // Drag measures its threshold from this point.
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.clickCount = 1;
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not downs still becomes the pressed object; otherwise
    // Release would have nothing to match for a click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up separately from the press, so the two can differ, as with a button inside a
    // draggable list.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// Ends a press in a fixed order: up, then click or drop, then end of drag. The drag fields stay
// set until the last step, so up, click and drop handlers can still read them.
void EventSystem::Release(PointerEventData& data) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    // A click needs the click handler under the release point to be the pressed object: pressing A
    // and releasing over B clicks neither.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (GameObject* pressed = data.pointerPress.Get();
        pressed && pressed == clickHandler && data.eligibleForClick) {
        data.pointerClick = pressed;
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag.IsAlive() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;

    if (data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
}

// Begins the drag once the pointer is far enough from the press point, then reports each further
// movement to the drag object.
void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        // Squared lengths are compared, which avoids a square root. With a threshold of 10, a
        // press at (0, 0) moved to (6, 8) gives 36 + 64 = 100 and begins the drag.
        const float threshold = static_cast<float>(dragThreshold_);
        if (!data.useDragThreshold ||
            (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        // The press turned into a drag of something else: the pressed object is let go, unclicked.
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again because the begin and up handlers above may have destroyed the object.
    if ((drag = data.pointerDrag.Get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Changed before any handler runs, so input injected by those handlers is ignored.
    enabled_ = enabled;
    if (enabled) return;
    // Let go of everything: presses end without a click, hovers exit.
    InjectScope scope(*this);
    std::map<int, PointerState>& pointers = retired_.emplace_back(std::move(pointers_));
    pointers_.clear();
    for (auto& [id, state] : pointers) {
        // With an empty hit, Release finds no object under the pointer to click or drop on.
        state.data.pointerCurrentRaycast = RaycastResult();
        if (state.pressed) Release(state.data);
        HandleEnterExit(state.data, nullptr);
    }
}

void EventSystem::OnPhase(RuntimePhase phase) {
    if (phase != RuntimePhase::Update || !enabled_) return;
    // The UI may move under a resting mouse: hover follows it. Ids first: a handler may inject input.
    std::vector<int> mice;
    for (const auto& [id, state] : pointers_)
        if (id < 0) mice.push_back(id);
    for (int id : mice) {
        PointerState* state = Find(id);
        if (!state) continue;
        PointerEventData& data = state->data;
        // Tests the last known position again, since no input has arrived to say otherwise.
        data.pointerCurrentRaycast = Hit(data.position);
        GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
        if (over != data.pointerEnter.Get()) {
            // The UI moved, not the pointer, so handlers must not see the delta of an earlier
            // move.
            data.delta = Vector2::Zero();
            HandleEnterExit(data, over);
        }
    }
}

}  // namespace Engine
