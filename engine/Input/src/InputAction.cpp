/*
 * Turns device state into named actions that raise started, performed and canceled. InputSystem
 * calls Sample on the enabled actions at each update; Sample takes the strongest binding from
 * Evaluate, compares it with the previous magnitude and phase, and raises events through
 * RaiseGuarded. Enable and Disable put the action on that update list and take it off. Handlers
 * run inside these calls and may disable or destroy the action, so the result of a raise is
 * checked before members are used again. Maps and assets own their actions and pass enabling and
 * lookups down to them.
 */
#include <Engine/Input/InputAction.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Math/Mathf.h>

namespace Engine {

namespace {

// Bindings are set up in code, so a misspelt path stops the setup with its text in the message
// rather than giving an action that never fires.
InputControl ParseOrThrow(std::string_view path) {
    std::optional<InputControl> c = InputControl::Parse(path);
    if (!c) throw std::invalid_argument(fmt::format("'{}' is not a known control path", path));
    return *c;
}

}  // namespace

InputAction::InputAction(std::string name, InputActionType type) : name_(std::move(name)), type_(type) {}

// Clearing the shared flag tells a RaiseGuarded call still on the stack that this object is gone.
// Unregistering directly, not through Disable, means no canceled event is raised from a dying
// action.
InputAction::~InputAction() {
    *alive_ = false;
    if (enabled_) InputSystem::Instance().Unregister(this);
}

// Parsing comes first, so a bad path throws before the action has changed. One 2D binding is
// enough to make the whole action 2D.
InputAction& InputAction::AddBinding(std::string_view path) {
    InputControl c = ParseOrThrow(path);
    twoD_ = twoD_ || c.Type() == ControlType::Vector2;
    bindings_.push_back({{std::move(c)}, false, {}, {1, 1}});
    return *this;
}

// The control counts only while the modifier is held, and its value is multiplied by scale. The
// modifier's own type has no say in whether the action is 2D.
InputAction& InputAction::AddModifiedBinding(std::string_view modifier, std::string_view path,
                                             Vector2 scale) {
    InputControl m = ParseOrThrow(modifier);
    InputControl c = ParseOrThrow(path);
    twoD_ = twoD_ || c.Type() == ControlType::Vector2;
    bindings_.push_back({{std::move(c)}, false, {std::move(m)}, scale});
    return *this;
}

InputAction& InputAction::AddComposite2D(std::string_view up, std::string_view down, std::string_view left,
                                         std::string_view right) {
    // The order up, down, left, right is fixed: Evaluate and Bindings pick the parts by index 0 to
    // 3.
    Binding b{
        {ParseOrThrow(up), ParseOrThrow(down), ParseOrThrow(left), ParseOrThrow(right)}, true, {}, {1, 1}};
    twoD_ = true;
    bindings_.push_back(std::move(b));
    return *this;
}

std::vector<std::string> InputAction::Bindings() const {
    std::vector<std::string> out;
    for (const Binding& b : bindings_) {
        // Tested before composite, since a modified binding is not a composite and would otherwise
        // be listed without its modifier.
        if (!b.modifier.empty()) {
            out.push_back(fmt::format("{}+{}", b.modifier[0].Path(), b.controls[0].Path()));
            continue;
        }
        if (!b.composite) {
            out.push_back(b.controls[0].Path());
            continue;
        }
        out.push_back(fmt::format("2DVector({},{},{},{})", b.controls[0].Path(), b.controls[1].Path(),
                                  b.controls[2].Path(), b.controls[3].Path()));
    }
    return out;
}

// Picks the binding with the largest magnitude instead of adding them up. The first is taken
// whatever its size and later ones must be strictly stronger, so a tie goes to the binding added
// first. With no bindings the magnitude is 0.
std::pair<Vector2, float> InputAction::Evaluate() const {
    Vector2 best;
    float bestMagnitude = 0;
    bool any = false;
    for (const Binding& b : bindings_) {
        Vector2 v;
        float m;
        if (b.composite) {
            const auto part = [&](int i) { return b.controls[static_cast<std::size_t>(i)].Magnitude(); };
            // Right minus left and up minus down, so opposite keys cancel out. Up and right
            // together give (1, 1), squared length 2, which is normalized to about (0.71, 0.71) so
            // that diagonals are no stronger than straight directions.
            v = Vector2{part(3) - part(2), part(0) - part(1)};
            if (v.SqrMagnitude() > 1.0f) v = v.Normalized();
            m = v.Magnitude();
        } else {
            const InputControl& c = b.controls[0];
            // With the modifier up the binding still takes part, but at zero, so any other active
            // binding beats it.
            if (!b.modifier.empty() && b.modifier[0].Magnitude() < kPressPoint) {
                v = {};
                m = 0;
            } else {
                v = c.Read();
                if (c.Type() != ControlType::Vector2) v.y = 0;
                // The magnitude is measured after scaling: a delta of (8, -4) at scale 0.25
                // becomes (2, -1) and competes with about 2.24.
                v = {v.x * b.scale.x, v.y * b.scale.y};
                m = c.Type() == ControlType::Vector2 ? v.Magnitude() : Mathf::Abs(v.x);
            }
        }
        if (!any || m > bestMagnitude) {
            best = v;
            bestMagnitude = m;
            any = true;
        }
    }
    return {best, bestMagnitude};
}

// The early return keeps the action from being listed twice, which would sample it twice in each
// update.
void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    // A button held now needs a fresh press; a value held now starts at the next update.
    if (type_ == InputActionType::Button)
        std::tie(value_, magnitude_) = Evaluate();
    else
        value_ = {}, magnitude_ = 0;
    InputSystem::Instance().Register(this);
    // Without a runtime the action is still registered, and is sampled when Update() is called by
    // hand.
    if (Runtime* rt = Runtime::TryCurrent()) InputSystem::Instance().Attach(*rt);
}

// Raises canceled if the action was under way. The phase is read before it is overwritten, and all
// state is settled and the action unregistered before the handler runs, so a handler may call
// Enable again. Nothing touches the object after the raise, as the handler may destroy it.
void InputAction::Disable() {
    if (!enabled_) return;
    const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    value_ = {};
    magnitude_ = 0;
    enabled_ = false;
    phase_ = InputActionPhase::Disabled;
    InputSystem::Instance().Unregister(this);
    if (inProgress) {
        const InputActionContext ctx{*this, InputActionPhase::Canceled};
        RaiseGuarded(canceled, ctx);
    }
}

// Compares update numbers, so the answer expires by itself at the next update. The first update is
// number 1; the test against 0 keeps an action that was never pressed from matching before any
// update has run.
bool InputAction::WasPressedThisFrame() const {
    return pressedAt_ != 0 && pressedAt_ == InputSystem::Instance().UpdateCount();
}
bool InputAction::WasReleasedThisFrame() const {
    return releasedAt_ != 0 && releasedAt_ == InputSystem::Instance().UpdateCount();
}

bool InputAction::RaiseGuarded(Event<const InputActionContext&>& event, const InputActionContext& ctx) {
    // A local copy keeps the flag readable after the action, and its own alive_ member, are
    // destroyed.
    const std::shared_ptr<bool> alive = alive_;
    try {
        event.Raise(ctx);
    } catch (...) {
        Log::Exception(std::current_exception(), fmt::format("input action '{}'", name_));
    }
    // A handler may have disabled, or even destroyed, this action.
    return *alive && enabled_;
}

// The phase is set first, so a handler that asks the action sees the same phase as in its context.
bool InputAction::Raise(Event<const InputActionContext&>& event, InputActionPhase phase) {
    phase_ = phase;
    return RaiseGuarded(event, InputActionContext{*this, phase});
}

// Detects changes by comparing the last stored sample with a fresh one. The press and release
// stamps are set before any event, so handlers already see them, and for both action types.
void InputAction::Sample(uint64_t update) {
    if (!enabled_) return;
    const Vector2 old = value_;
    const bool wasPressed = magnitude_ >= kPressPoint;
    std::tie(value_, magnitude_) = Evaluate();
    const bool pressed = magnitude_ >= kPressPoint;
    if (pressed && !wasPressed) pressedAt_ = update;
    if (!pressed && wasPressed) releasedAt_ = update;

    const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    if (type_ == InputActionType::Button) {
        // Needs the crossing of the press point, not just a held state, so a button held through
        // Enable waits for a release and a new press. Started and performed come in the same
        // update, and holding on raises nothing more.
        if (!active && pressed && !wasPressed) {
            if (!Raise(started, InputActionPhase::Started)) return;
            Raise(performed, InputActionPhase::Performed);
        } else if (active && !pressed) {
            if (!Raise(canceled, InputActionPhase::Canceled)) return;
            phase_ = InputActionPhase::Waiting;
        }
        return;
    }
    // Value actions start at anything other than zero, not at the press point. A stick going 0,
    // 0.1, 0.3, 0.3, 0 raises started and performed, then performed, then nothing, then canceled.
    const bool zero = magnitude_ == 0.0f;
    if (!active && !zero) {
        if (!Raise(started, InputActionPhase::Started)) return;
        Raise(performed, InputActionPhase::Performed);
    } else if (active && zero) {
        if (!Raise(canceled, InputActionPhase::Canceled)) return;
        phase_ = InputActionPhase::Waiting;
    } else if (active && !(value_ == old)) {
        Raise(performed, InputActionPhase::Performed);
    }
}

// Names are unique within a map; a duplicate throws before anything is added. Each action is a
// separate heap object, so the returned reference stays good as more are added.
InputAction& InputActionMap::AddAction(std::string name, InputActionType type) {
    if (FindAction(name))
        throw std::invalid_argument(fmt::format("The map '{}' already has an action '{}'", name_, name));
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
    return *actions_.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (a->Name() == name) return a.get();
    return nullptr;
}

// Returns a copy of the list. Enable and Disable walk such a copy, so a canceled handler that adds
// an action cannot invalidate their loop.
std::vector<InputAction*> InputActionMap::Actions() const {
    std::vector<InputAction*> out;
    for (const auto& a : actions_) out.push_back(a.get());
    return out;
}

void InputActionMap::Enable() {
    for (InputAction* a : Actions()) a->Enable();
}
void InputActionMap::Disable() {
    for (InputAction* a : Actions()) a->Disable();
}
// The emptiness test is needed because all_of is true for an empty range, and a map without
// actions should not count as enabled.
bool InputActionMap::Enabled() const {
    return !actions_.empty() &&
           std::all_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->Enabled(); });
}

InputActionMap& InputActionAsset::AddMap(std::string name) {
    if (FindMap(name)) throw std::invalid_argument(fmt::format("The asset already has a map '{}'", name));
    maps_.push_back(std::make_unique<InputActionMap>(std::move(name)));
    return *maps_.back();
}

InputActionMap* InputActionAsset::FindMap(std::string_view name) const {
    for (const auto& m : maps_)
        if (m->Name() == name) return m.get();
    return nullptr;
}

// Accepts "Player/Jump" to look in one map, or a bare "Jump" to search the maps in the order they
// were added and return the first match. A named map that lacks the action gives null; the other
// maps are not tried.
InputAction* InputActionAsset::FindAction(std::string_view name) const {
    const std::size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindMap(name.substr(0, slash));
        return map ? map->FindAction(name.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps_)
        if (InputAction* a = m->FindAction(name)) return a;
    return nullptr;
}

std::vector<InputActionMap*> InputActionAsset::Maps() const {
    std::vector<InputActionMap*> out;
    for (const auto& m : maps_) out.push_back(m.get());
    return out;
}

void InputActionAsset::Enable() {
    for (InputActionMap* m : Maps()) m->Enable();
}
void InputActionAsset::Disable() {
    for (InputActionMap* m : Maps()) m->Disable();
}
bool InputActionAsset::Enabled() const {
    return !maps_.empty() &&
           std::all_of(maps_.begin(), maps_.end(), [](const auto& m) { return m->Enabled(); });
}

std::shared_ptr<InputActionAsset> InputActionAsset::CreateGameControls() {
    auto asset = std::make_shared<InputActionAsset>();
    InputActionMap& player = asset->AddMap("Player");
    // Since the strongest binding wins, holding an arrow key while pushing the stick does not add
    // up to a faster move.
    player.AddAction("Move", InputActionType::Value)
        .AddWasd()
        .AddComposite2D("<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/leftArrow",
                        "<Keyboard>/rightArrow")
        .AddBinding("<Gamepad>/leftStick");
    // The drag area writes the right stick; on a desktop the mouse looks while its right button is held
    // (a quarter of a degree per pixel at sensitivity 1).
    player.AddAction("Look", InputActionType::Value)
        .AddBinding("<Gamepad>/rightStick")
        .AddModifiedBinding("<Mouse>/rightButton", "<Mouse>/delta", {0.25f, 0.25f});
    player.AddAction("Jump", InputActionType::Button)
        .AddBinding("<Keyboard>/space")
        .AddBinding("<Gamepad>/buttonSouth");
    InputActionMap& ui = asset->AddMap("UI");
    ui.AddAction("Back", InputActionType::Button)
        .AddBinding("<Keyboard>/escape")
        .AddBinding("<Gamepad>/select");
    return asset;
}

}  // namespace Engine
