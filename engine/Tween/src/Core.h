#pragma once
// The state of one tween, sequence or sequence callback, and the rules that move it in time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Tween/Detail/Plugin.h>
#include <Engine/Tween/Tween.h>

namespace Engine {
class TweenService;
}

namespace Engine::TweenDetail {

enum class Kind : uint8_t { Tweener, Sequence, Callback };
// Silent moves (Complete, Restart, Goto, rewinds inside loops) write values but call nothing.
enum class Mode : uint8_t { Run, Silent };

class Core;

struct Item {
    Core* core;
    double start;  // in the sequence's layout time, the item's delay included
    double end;
};

// One pass of callbacks from a root; it stops once a callback kills the root or makes it jump.
struct Pass {
    const Core* root;
    uint32_t serial;
    bool Aborted() const;
};

// Kills the tween when its object is destroyed or about to be.
struct Link {
    Ref<Object> object;
    Ref<GameObject> gameObject;
    Ref<Component> component;
    bool set = false;
    bool Gone() const;
};

using SharedCallback = std::shared_ptr<const TweenCallback>;

class Core {
public:
    // ---- identity
    TweenService* service = nullptr;
    std::size_t liveIndex = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
    Kind kind = Kind::Tweener;
    Core* parent = nullptr;

    // ---- settings
    double duration = 0;  // one loop; a sequence's layout length
    int loops = 1;        // -1 endless
    LoopType loopType = LoopType::Restart;
    double delay = 0;
    double timeScale = 1;
    Ease ease = Ease::Unset;
    float easeParam = kEaseDefault;
    float easePeriod = kEaseDefault;
    std::function<float(float)> customEase;
    bool autoKill = true;
    UpdateType updateType = UpdateType::Normal;
    bool independent = false;
    TweenTarget target;
    Link link;
    SharedCallback onStart, onUpdate, onStepComplete, onComplete, onRewind, onKill;
    SharedCallback action;  // a sequence callback's function, or a delayed call's
    std::unique_ptr<Plugin> plugin;
    std::vector<Item> items;  // by start time, ties in the order added
    double lastInsert = 0;

    // ---- state
    bool killed = false;
    bool playing = false;
    bool backwards = false;
    bool started = false;
    bool delayDone = false;
    bool completeFired = false;
    bool enterPending = true;  // items at the very start have not been passed yet
    bool killCheck = false;    // auto-kill after Complete, at the next library update
    double delayElapsed = 0;
    double elapsed = 0;   // across loops
    double localPos = 0;  // a sequence's playhead in layout time
    uint32_t serial = 0;  // bumped by every jump, so a pass in progress stops

    void Reset();
    double FullDuration() const;
    bool IsComplete() const;
    // Completed loops at a position across loops.
    int64_t LoopsAt(double full) const;
    // Loop index and position within it; a loop's exact end belongs to that loop.
    void Split(double full, int64_t& loop, double& position) const;

    // False (with a warning) for a tween inside a sequence; false for a killed one.
    bool Controllable(const char* operation) const;

    // ---- time
    // Advances a root tween by a raw delta (its time scale and delay applied here).
    void Step(double deltaTime);
    // Kills an auto-kill tween left complete and stopped by Complete(); true if it died.
    bool CheckPendingKill();
    void GotoFull(double target, bool includeStart, Mode mode, const Pass& pass);

    // ---- control
    void Play();
    void PlayForward();
    void PlayBackwards();
    void Complete();
    void Restart(bool includeDelay);
    void Goto(double time, bool andPlay);
    void Kill(bool complete);

    // ---- sequences
    void Nest(Core& child, double at);
    void AddCallback(Core& callback, double at);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);

    void Fire(const SharedCallback& fn) const;

private:
    float Eased(double position, int64_t loop) const;
    double Layout(double position, int64_t loop) const { return duration * Eased(position, loop); }
    void Startup(Mode mode);
    void MoveSequence(double from, double to, bool includeStart, Mode mode, const Pass& pass);
    void MoveLocal(double to, bool includeStart, Mode mode, const Pass& pass);
    void FireComplete(const Pass& pass);
    void InsertItem(Core& core, double start, double end, double at);
    void Die();
};

// Process-wide slot table behind the handles: a slot's generation moves on when its tween dies.
uint32_t AcquireSlot(Core* core, uint32_t& generation);
void ReleaseSlot(uint32_t slot);

}  // namespace Engine::TweenDetail
