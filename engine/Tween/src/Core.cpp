/*
 * Moves tweens and sequences through time, and keeps the slot table that turns handles back into
 * cores. Step applies time scale and delay to a root, then GotoFull clamps the position, writes
 * the value or moves the children, and fires callbacks. For a sequence, MoveSequence splits the
 * move by loop and MoveLocal calls GotoFull on the touched children, handing down the root's Pass.
 * Complete, Restart and Goto bump the root's serial first, so a pass still on the stack stops at
 * its next Aborted check.
 */
#include "Core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Engine/Core/Log.h>
#include <Engine/Tween/TweenService.h>

namespace Engine::TweenDetail {
namespace {

// A freed slot keeps its entry and its raised generation, so handles to the former owner stop
// matching when the slot is reused.
struct Slot {
    Core* core = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out, so a default handle is always inactive.
std::vector<Slot>& Slots() {
    // One entry is made up front, so the first index AcquireSlot appends is 1.
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

// Positions this close to a loop's end count as the end (the sums of frame deltas are not exact).
constexpr double kLoopEpsilon = 1e-9;

}  // namespace

// Reuses the most recently freed slot before growing the table. If slot 3 was released at
// generation 1, the next call returns 3 with generation 2.
uint32_t AcquireSlot(Core* core, uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].core = core;
    generation = slots[index].generation;
    return index;
}

void ReleaseSlot(uint32_t slot) {
    if (slot == 0) return;
    Slot& s = Slots()[slot];
    s.core = nullptr;
    ++s.generation;
    FreeSlots().push_back(slot);
}

Core* Resolve(uint32_t slot, uint32_t generation) {
    const auto& slots = Slots();
    if (slot == 0 || slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.core : nullptr;
}

// If a pass began at serial 4 and a callback calls Restart on the root, serial becomes 5 and the
// pass ends without touching later items.
bool Pass::Aborted() const {
    return root->killed || root->serial != serial;
}

bool Link::Gone() const {
    // Tells a tween that was never linked from one whose object has gone, since the reference is
    // empty in both cases.
    if (!set) return false;
    if (!object) return true;
    if (GameObject* go = gameObject.Get(); go && go->IsDestroyRequested()) return true;
    if (Component* c = component.Get(); c && c->IsDestroyRequested()) return true;
    return false;
}

void Core::Reset() {
    // Only the service pointer survives; slot, serial, items and callbacks go back to their
    // initial values.
    TweenService* keep = service;
    *this = Core();
    service = keep;
}

double Core::FullDuration() const {
    // Tested before the endless case, so an endless tween of zero length has length 0, not
    // infinity.
    if (duration <= 0) return 0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

bool Core::IsComplete() const {
    // Position alone is not enough: a zero-length tween has elapsed 0 and full length 0 before it
    // has run at all.
    return completeFired && elapsed >= FullDuration();
}

int64_t Core::LoopsAt(double full) const {
    if (duration <= 0) return completeFired ? 1 : 0;
    // The epsilon absorbs rounding: 0.3 / 0.1 is just under 3 in doubles, yet counts as three
    // finished loops.
    auto n = static_cast<int64_t>(std::floor(full / duration + kLoopEpsilon));
    if (loops >= 0 && n > loops) n = loops;
    return n;
}

void Core::Split(double full, int64_t& loop, double& position) const {
    if (duration <= 0) {
        loop = 0;
        position = 0;
        return;
    }
    const double q = std::floor(full / duration);
    loop = static_cast<int64_t>(q);
    position = full - q * duration;
    // An exact boundary is the end of the earlier loop. With duration 2, time 4 first gives loop 2
    // at 0, then becomes loop 1 at 2, so the end value is shown.
    if (loop > 0 && position <= duration * kLoopEpsilon) {
        --loop;
        position = duration;
    }
    if (loops >= 0 && loop >= loops) {
        loop = loops - 1;
        position = duration;
    }
    position = std::clamp(position, 0.0, duration);
}

bool Core::Controllable(const char* operation) const {
    if (killed) return false;
    if (parent) {
        Log::Warning("Tween: {} ignored on a tween inside a sequence (the sequence drives it)", operation);
        return false;
    }
    return true;
}

float Core::Eased(double position, int64_t loop) const {
    // A zero-length tween is eased at 1, which lands it on its end value.
    double t = duration > 0 ? position / duration : 1.0;
    // Odd yoyo loops mirror the input, so a quarter of the way through loop 1 reads the curve at
    // 0.75.
    if (loopType == LoopType::Yoyo && (loop & 1) != 0) t = 1.0 - t;
    const auto tf = static_cast<float>(t);
    if (customEase) return customEase(tf);
    const Ease e = ease == Ease::Unset ? service->Settings().defaultEase : ease;
    return EvaluateEase(e, tf, easeParam, easePeriod);
}

void Core::Fire(const SharedCallback& fn) const {
    if (!fn || !*fn) return;
    SharedCallback keep = fn;  // the callback may replace itself
    // Exceptions are logged and stop here, so the pass goes on as if the callback had returned.
    try {
        (*keep)();
    } catch (...) {
        Log::Exception(std::current_exception(), "tween callback");
    }
}

void Core::Startup(Mode mode) {
    if (started) return;
    // Silent jumps set this too, so a tween first moved by Goto captures its start values then and
    // does not fire onStart later.
    started = true;
    if (plugin) plugin->Capture();
    if (mode == Mode::Run) Fire(onStart);
}

void Core::GotoFull(double target, bool includeStart, Mode mode, const Pass& pass) {
    Startup(mode);
    if (pass.Aborted()) return;
    const double full = FullDuration();
    target = std::clamp(target, 0.0, full);
    const double prev = elapsed;
    // Stored before callbacks run, so they read the new position; prev keeps the old one for the
    // direction and loop tests below.
    elapsed = target;
    if (kind == Kind::Tweener) {
        int64_t loop;
        double position;
        Split(target, loop, position);
        if (plugin) plugin->Apply(Eased(position, loop), loopType == LoopType::Incremental ? loop : 0);
    } else if (kind == Kind::Sequence) {
        MoveSequence(prev, target, includeStart, mode, pass);
        if (pass.Aborted()) return;
    }
    if (mode == Mode::Run) {
        Fire(onUpdate);
        if (pass.Aborted()) return;
        // One call per loop boundary crossed. An endless tween of duration 1 going from 0.5 to 3.2
        // fires three times.
        if (target > prev && duration > 0)
            for (int64_t n = LoopsAt(target) - LoopsAt(prev); n > 0; --n) {
                Fire(onStepComplete);
                if (pass.Aborted()) return;
            }
    }
    // Entering counts as well as moving forwards, because a zero-length tween has target equal to
    // prev.
    if (target >= full && !completeFired && (target > prev || includeStart)) {
        completeFired = true;
        if (!parent) playing = false;
        if (mode == Mode::Run) {
            // The loop count above skips zero durations, so their single step is reported here.
            if (duration <= 0) Fire(onStepComplete);
            if (pass.Aborted()) return;
            FireComplete(pass);
        }
    } else if (target < full) {
        // Leaving the end re-arms completion, so playing back and then forwards again fires
        // onComplete again.
        completeFired = false;
    }
}

void Core::FireComplete(const Pass& pass) {
    if (kind == Kind::Tweener) Fire(action);
    if (pass.Aborted()) return;
    Fire(onComplete);
}

void Core::MoveSequence(double from, double to, bool includeStart, Mode mode, const Pass& pass) {
    if (duration <= 0) {  // callbacks and zero-length items only: one pass when entered
        if (includeStart) MoveLocal(0, true, mode, pass);
        return;
    }
    int64_t kFrom, kTo;
    double pFrom, pTo;
    Split(from, kFrom, pFrom);
    Split(to, kTo, pTo);
    const bool yoyo = loopType == LoopType::Yoyo;
    // Linear restart loops of duration 2 moving from 1.5 to 4.5 play to 2, jump to 0, play to 2,
    // jump to 0 and play to 0.5.
    if (to > from || (to == from && includeStart)) {
        for (int64_t k = kFrom; k <= kTo; ++k) {
            const bool first = k == kFrom;
            if (!first && !yoyo) MoveLocal(0, false, Mode::Silent, pass);  // a restart loop jumps back
            // A yoyo turn has already passed the items at the turning point.
            const bool inc = first ? includeStart : !yoyo;
            // Layout eases the position, so in an odd yoyo loop the playhead travels down and the
            // children run backwards.
            MoveLocal(Layout(k == kTo ? pTo : duration, k), inc, mode, pass);
            if (pass.Aborted()) return;
        }
    } else if (to < from) {
        for (int64_t k = kFrom; k >= kTo; --k) {
            // The later loop was just undone to 0, so the playhead must be put at the end before
            // the earlier loop can play backwards.
            if (k != kFrom && !yoyo) MoveLocal(duration, false, Mode::Silent, pass);
            MoveLocal(Layout(k == kTo ? pTo : 0.0, k), false, mode, pass);
            if (pass.Aborted()) return;
        }
    }
}

// Moves the playhead in layout time, touching the items the move covers: (from, to] going forwards,
// [from, to] when entering at the start, [to, from) going backwards.
void Core::MoveLocal(double to, bool includeStart, Mode mode, const Pass& pass) {
    const double from = localPos;
    localPos = to;  // set first: a callback that jumps the root rewinds from here
    if (to > from || (to == from && includeStart)) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            // A callback at 1 fires on a move from 0.5 to 1, but not again from 1 to 1.5, since
            // its end is no longer past from.
            const bool touched = it.start <= to && (it.end > from || (includeStart && it.end >= from));
            if (!touched) continue;
            Core& c = *it.core;
            if (c.kind == Kind::Callback) {
                if (mode == Mode::Run) c.Fire(c.action);
            } else {
                // Tells the child it is being entered, so that its own items at 0 run and a
                // zero-length child completes.
                const bool enters = from < it.start || (includeStart && from == it.start);
                c.GotoFull(std::clamp(to - it.start, 0.0, it.end - it.start), enters, mode, pass);
            }
            if (pass.Aborted()) return;
        }
    } else if (to < from) {
        // Goes in reverse, so where two items write the same value the earlier one is written
        // last.
        for (std::size_t i = items.size(); i-- > 0;) {
            const Item& it = items[i];
            if (!(it.end >= to && it.start < from)) continue;
            Core& c = *it.core;
            if (c.kind == Kind::Callback) {
                if (mode == Mode::Run) c.Fire(c.action);
            } else {
                c.GotoFull(std::clamp(to - it.start, 0.0, it.end - it.start), false, mode, pass);
            }
            if (pass.Aborted()) return;
        }
    }
}

bool Core::CheckPendingKill() {
    if (!killCheck) return false;
    killCheck = false;
    if (autoKill && IsComplete() && !playing) {
        Kill(false);
        return true;
    }
    return false;
}

void Core::Step(double deltaTime) {
    if (killed || parent) return;
    // Comes before the playing test, so paused tweens are also killed when their object goes.
    if (link.Gone() || (plugin && !plugin->Alive())) {
        Kill(false);
        return;
    }
    if (!playing) return;
    double d = deltaTime * timeScale;
    if (!delayDone) {
        delayElapsed += d;
        if (delayElapsed < delay) return;
        // Time left over from the delay is played. With delay 0.5, 0.4 already waited and a step
        // of 0.2, the tween advances by 0.1.
        d = delayElapsed - delay;
        delayDone = true;
    }
    const Pass pass{this, serial};
    const double target = backwards ? elapsed - d : elapsed + d;
    GotoFull(target, enterPending && !backwards, Mode::Run, pass);
    // Must come before enterPending is cleared: a callback that restarted the tween has set it
    // again for the new run.
    if (pass.Aborted()) return;
    if (!backwards) enterPending = false;
    if (backwards && elapsed <= 0 && playing) {
        // Stopped before the callback, so a PlayForward made inside onRewind stays in force.
        playing = false;
        enterPending = false;
        Fire(onRewind);
        if (pass.Aborted()) return;
    }
    // An onComplete that calls PlayBackwards sets playing again, and the tween is spared.
    if (completeFired && !playing && autoKill) Kill(false);
}

void Core::Play() {
    if (!Controllable("Play")) return;
    if (backwards ? (elapsed <= 0) : IsComplete()) return;
    playing = true;
}

void Core::PlayForward() {
    if (!Controllable("PlayForward")) return;
    backwards = false;
    if (!IsComplete()) playing = true;
}

void Core::PlayBackwards() {
    if (!Controllable("PlayBackwards")) return;
    backwards = true;
    if (elapsed > 0) playing = true;
}

void Core::Complete() {
    if (!Controllable("Complete")) return;
    const double full = FullDuration();
    if (std::isinf(full)) return;
    delayDone = true;
    if (IsComplete()) {
        playing = false;
        return;
    }
    ++serial;
    const Pass pass{this, serial};
    GotoFull(full, enterPending, Mode::Silent, pass);
    if (pass.Aborted()) return;
    enterPending = false;
    playing = false;
    // From here back to the abort test, state is settled before FireComplete, so a Restart made in
    // onComplete is not overwritten.
    completeFired = true;
    killCheck = autoKill;
    FireComplete(pass);
}

void Core::Restart(bool includeDelay) {
    if (!Controllable("Restart")) return;
    ++serial;
    const Pass pass{this, serial};
    GotoFull(0, false, Mode::Silent, pass);
    if (pass.Aborted()) return;
    // GotoFull clears this only below the full length, which position 0 is not when the length is
    // 0.
    completeFired = false;
    enterPending = true;
    killCheck = false;
    backwards = false;
    playing = true;
    delayElapsed = 0;
    delayDone = !includeDelay || delay <= 0;
}

void Core::Goto(double time, bool andPlay) {
    if (!Controllable("Goto")) return;
    ++serial;
    const Pass pass{this, serial};
    // Clamped here as well because the tests below reuse it. Goto(5) on a single 2 second run
    // lands on 2.
    const double target = std::clamp(time, 0.0, FullDuration());
    GotoFull(target, enterPending && target > elapsed, Mode::Silent, pass);
    if (pass.Aborted()) return;
    delayDone = true;
    enterPending = target <= 0;
    if (target <= 0) completeFired = false;
    killCheck = IsComplete() && autoKill;
    // Plays only if there is room left in the current direction.
    playing = andPlay && !(backwards ? target <= 0 : IsComplete());
}

void Core::Kill(bool complete) {
    if (killed) return;
    if (parent) {
        Log::Warning("Tween: Kill ignored on a tween inside a sequence (the sequence drives it)");
        return;
    }
    if (complete) Complete();
    // Callbacks run by Complete may already have killed the tween.
    if (!killed) Die();
}

void Core::Die() {
    killed = true;
    playing = false;
    // Released before onKill fires, so the tween's handle already reads as inactive inside that
    // callback.
    ReleaseSlot(slot);
    slot = 0;
    service->Retire(*this);
    Fire(onKill);
    for (const Item& it : items)
        if (!it.core->killed) it.core->Die();
}

void Core::InsertItem(Core& core, double start, double end, double at) {
    core.parent = this;
    core.playing = false;
    // upper_bound places the item after those with an equal start, which keeps ties in the order
    // added.
    auto pos = std::upper_bound(items.begin(), items.end(), start,
                                [](double s, const Item& it) { return s < it.start; });
    items.insert(pos, Item{&core, start, end});
    lastInsert = at;
    duration = std::max(duration, end);
}

void Core::Nest(Core& child, double at) {
    // The delay becomes an offset. A child with delay 0.5 and two loops of 1, nested at 3, spans
    // 3.5 to 5.5, while lastInsert stays 3.
    const double start = at + child.delay;
    InsertItem(child, start, start + child.FullDuration(), at);
}

void Core::AddCallback(Core& callback, double at) {
    InsertItem(callback, at, at, at);
}

void Core::AppendInterval(double seconds) {
    // A later Join lands where the interval begins: with duration 2 and an interval of 1, that is
    // 2.
    lastInsert = duration;
    duration += seconds;
}

void Core::PrependInterval(double seconds) {
    // An equal shift for all items keeps them sorted.
    for (Item& it : items) {
        it.start += seconds;
        it.end += seconds;
    }
    duration += seconds;
    lastInsert = 0;
}

}  // namespace Engine::TweenDetail
