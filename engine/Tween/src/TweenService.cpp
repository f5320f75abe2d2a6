/*
 * Owns the tween cores and steps them from the runtime's phases. A new core enters live_ and
 * pending_, moves to roots_ at the next update, and goes back to pool_ through Sweep once it has
 * been retired. Only live_ and pool_ own cores; the other lists hold plain pointers, so Sweep has
 * to purge them before it resets a core. Nested tweens are kept out of the root pass because their
 * sequence drives them.
 */
#include <Engine/Tween/TweenService.h>

#include <algorithm>

#include "Core.h"

namespace Engine {

using TweenDetail::Core;

TweenService::TweenService() = default;

TweenService::~TweenService() {
    // The runtime is going away: handles go inactive, and nothing is called back into a dying world.
    for (auto& c : live_) {
        c->killed = true;
        TweenDetail::ReleaseSlot(c->slot);
    }
}

Core& TweenService::Create(bool sequence) {
    std::unique_ptr<Core> made;
    if (!pool_.empty()) {
        made = std::move(pool_.back());
        pool_.pop_back();
    } else {
        made = std::make_unique<Core>();
    }
    Core& c = *made;
    c.service = this;
    c.kind = sequence ? TweenDetail::Kind::Sequence : TweenDetail::Kind::Tweener;
    c.ease = sequence ? Ease::Linear : Ease::Unset;
    c.autoKill = settings_.autoKill;
    c.playing = settings_.autoPlay;
    c.slot = TweenDetail::AcquireSlot(&c, c.generation);
    // Taken before the push, when size() is the index the core is about to get. Sweep uses it to
    // find the core without a search.
    c.liveIndex = live_.size();
    live_.push_back(std::move(made));
    pending_.push_back(&c);
    return c;
}

// The core stays owned and valid until Sweep, so code still running on it can finish. Queue a core
// only once: after its removal, its old index may belong to another core.
void TweenService::Retire(Core& core) {
    retired_.push_back(&core);
}

Tween TweenService::HandleOf(const Core& core) {
    return Tween(core.slot, core.generation);
}
Sequence TweenService::SequenceOf(const Core& core) {
    return Sequence(core.slot, core.generation);
}

void TweenService::MergePending() {
    for (Core* c : pending_)
        if (!c->killed && !c->parent) roots_.push_back(c);
    pending_.clear();
}

void TweenService::Sweep() {
    // Erasing during a pass would shift roots_ under the loop and could recycle a core that is
    // still running. Update calls Sweep again after clearing the flag.
    if (updating_) return;
    std::erase_if(roots_, [](const Core* c) { return c->killed || c->parent; });
    std::erase_if(pending_, [](const Core* c) { return c->killed || c->parent; });
    for (Core* c : retired_) {
        const std::size_t i = c->liveIndex;
        std::unique_ptr<Core> owned = std::move(live_[i]);
        // The last core fills the gap, so removal takes constant time. With four cores and index 1
        // retired, core 3 moves to 1 and its liveIndex becomes 1, which keeps later entries in
        // retired_ correct.
        if (i + 1 != live_.size()) {
            live_[i] = std::move(live_.back());
            live_[i]->liveIndex = i;
        }
        live_.pop_back();
        owned->Reset();
        pool_.push_back(std::move(owned));
    }
    retired_.clear();
}

void TweenService::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    MergePending();
    updating_ = true;
    // Tweens made during the pass wait in pending_ for the next update, so roots_ does not move.
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Core* c = roots_[i];
        if (c->killed || c->parent) continue;
        // Pending kills and lost links are handled before the type test, so whichever update pass
        // comes first settles them.
        if (c->CheckPendingKill()) continue;
        if (c->link.Gone()) {
            c->Kill(false);
            continue;
        }
        if (c->updateType != type) continue;
        c->Step(c->independent ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    Sweep();
}

void TweenService::OnPhase(RuntimePhase phase) {
    const TimeState& t = Runtime::Current().Time();
    switch (phase) {
        case RuntimePhase::FixedStep: {
            // The real length of one fixed step: the step in scaled time over the time scale.
            const float real = t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
            // With a fixed step of 0.02 and a time scale of 0.5, real is 0.04. A scale of 0 falls
            // back to the step itself to avoid dividing by zero.
            Update(UpdateType::Fixed, t.fixedDeltaTime, real);
            break;
        }
        case RuntimePhase::Update:
            Update(UpdateType::Normal, t.deltaTime, t.unscaledDeltaTime);
            break;
        case RuntimePhase::LateUpdate:
            Update(UpdateType::Late, t.deltaTime, t.unscaledDeltaTime);
            break;
        case RuntimePhase::EndOfFrame:
            // Collects tweens that were killed outside an update pass.
            Sweep();
            break;
    }
}

// Searches pending_ too, so tweens made since the last merge are found. The result is a separate
// list of handles, which stays usable while callbacks change the service's own lists.
template <class Match>
std::vector<Tween> TweenService::RootsWhere(Match match) const {
    std::vector<Tween> out;
    for (const auto* list : {&roots_, &pending_})
        for (const Core* c : *list)
            if (!c->killed && !c->parent && match(*c)) out.push_back(HandleOf(*c));
    return out;
}

// Kills by handle: callbacks of one kill may kill or make others.
static int KillEach(std::vector<Tween> tweens, bool complete) {
    int killed = 0;
    // Each handle is tested again just before its kill. If killing the first of two tweens also
    // kills the second, the count is 1.
    for (Tween& h : tweens)
        if (h.IsActive()) {
            h.Kill(complete);
            ++killed;
        }
    return killed;
}

int TweenService::KillTarget(TweenTarget target, bool complete) {
    // An unset target would otherwise match the tweens that have no target.
    if (!target.IsSet()) return 0;
    return KillEach(RootsWhere([&](const Core& c) { return c.target == target; }), complete);
}

// Paused tweens count as well, since playing is not looked at.
bool TweenService::IsTweening(TweenTarget target) const {
    return target.IsSet() && !RootsWhere([&](const Core& c) { return c.target == target; }).empty();
}

int TweenService::KillAll(bool complete) {
    return KillEach(RootsWhere([](const Core&) { return true; }), complete);
}

// A sequence counts as one, however many tweens it contains.
int TweenService::ActiveCount() const {
    return static_cast<int>(RootsWhere([](const Core&) { return true; }).size());
}

}  // namespace Engine
