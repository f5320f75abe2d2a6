/*
 * Plays an ad service from a script: loads and shows are noted, their outcome comes from the
 * settings of their format, and the matching notice handlers are called. Notices pass through
 * Deliver, which runs them inside the caller or posts them to the main thread, so this object must
 * outlive the posted ones. Handlers are looked up when a notice runs, not when it is queued. A
 * successful show sends displayed, then revenue, then the closing notices of Finish, which a held
 * show gets only at CloseShow.
 */
#include <TorvelSdk/AdNetworkFake.h>

#include <thread>
#include <utility>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/MainThread.h>

namespace TorvelSdk {

void FakeAdNetwork::QueueLoads(AdFormat format, std::vector<bool> outcomes) {
    auto& queue = queued_[Index(format)];
    queue.insert(queue.end(), outcomes.begin(), outcomes.end());
}

std::vector<double> FakeAdNetwork::LoadTimes(AdFormat format) const {
    std::vector<double> times;
    for (const LoadCall& call : loads)
        if (call.format == format) times.push_back(call.unscaledTime);
    return times;
}

void FakeAdNetwork::Deliver(std::function<void()> notice) {
    if (delivery == Delivery::AtOnce)
        notice();
    else
        Engine::MainThread::Post(std::move(notice));
}

// Reads the placement and network name when the notice runs, so a change made before a posted
// notice arrives shows up in it.
AdInfo FakeAdNetwork::Info(AdFormat format, const std::string& adUnit, double revenue) const {
    return {adUnit, networkName, scripts_[Index(format)].placement, revenue,
            std::string(AdFormatLabel(format))};
}

void FakeAdNetwork::Initialize(std::function<void()> initialized) {
    ++initializeCalls;
    initialized_ = std::move(initialized);
    if (initializeAtOnce) CompleteInitialization();
}

void FakeAdNetwork::CompleteInitialization() {
    // Emptied before delivery, so a second call does nothing until Initialize hands over another
    // callback.
    if (auto done = std::exchange(initialized_, nullptr)) Deliver(std::move(done));
}

void FakeAdNetwork::Load(AdFormat format, const std::string& adUnit) {
    loads.push_back({format, adUnit, Engine::Time::UnscaledElapsed()});
    auto& queue = queued_[Index(format)];
    bool fills = fill_[Index(format)];
    // With {false, true} queued, the first load fails, the second fills and the third follows
    // fill_. An outcome is used up when the load is asked for, not when its notice runs.
    if (!queue.empty()) {
        fills = queue.front();
        queue.pop_front();
    }
    DeliverLoad(format, adUnit, fills);
}

void FakeAdNetwork::DeliverLoad(AdFormat format, const std::string& adUnit, bool fills) {
    Deliver([this, format, adUnit, fills] {
        // Set before the notice, so a loaded handler can show the ad straight away; a failed load
        // clears the flag.
        SetReady(format, adUnit, fills);
        AdNotices& n = Notices(format);
        if (fills && n.loaded) n.loaded(adUnit, Info(format, adUnit, 0));
        if (!fills && n.loadFailed) n.loadFailed(adUnit, {204, "No Fill"});
    });
}

void FakeAdNetwork::Show(AdFormat format, const std::string& adUnit, const std::string&, const std::string&) {
    shows.push_back({format, adUnit});
    const ShowScript& script = scripts_[Index(format)];
    // A unit that is not ready fails just as a scripted failure does, and the ready flag stays as
    // it was.
    if (script.displayFails || !IsReady(format, adUnit)) {
        Deliver([this, format, adUnit] {
            if (auto& f = Notices(format).displayFailed)
                f(adUnit, {-23, "Display failed"}, Info(format, adUnit, 0));
        });
        return;
    }
    // One load serves one show. The flag drops before the first notice, so a handler that loads
    // again at once does not have its new flag wiped.
    SetReady(format, adUnit, false);
    Deliver([this, format, adUnit] {
        if (auto& f = Notices(format).displayed) f(adUnit, Info(format, adUnit, 0));
    });
    // The script is copied, so a later edit cannot alter revenue that is already queued.
    Deliver([this, format, adUnit, script] {
        FireRevenue(format, adUnit, script.revenue, script.revenueOnWorker);
    });
    if (script.holdUntilClosed)
        held_[Index(format)] = adUnit;
    else
        Finish(format, adUnit);
}

void FakeAdNetwork::CloseShow(AdFormat format) {
    // Cleared before Finish, so a second close does nothing and a handler that starts another held
    // show keeps its entry.
    const std::string adUnit = std::exchange(held_[Index(format)], {});
    if (!adUnit.empty()) Finish(format, adUnit);
}

void FakeAdNetwork::Finish(AdFormat format, const std::string& adUnit) {
    // Read at closing time, so reward settings changed while the show is held still count.
    const ShowScript& script = scripts_[Index(format)];
    const bool reward = format == AdFormat::Rewarded && script.grantReward;
    auto grant = [this, format, adUnit] {
        if (auto& f = Notices(format).rewardReceived) f(adUnit, {"coins", 1}, Info(format, adUnit, 0));
    };
    if (reward && !script.rewardAfterHidden) Deliver(grant);
    Deliver([this, format, adUnit] {
        if (auto& f = Notices(format).hidden) f(adUnit, Info(format, adUnit, 0));
    });
    if (reward && script.rewardAfterHidden) Deliver(grant);
}

// Does not go through Deliver: a direct call reaches the handler before it returns, even with
// NextFrame.
void FakeAdNetwork::FireRevenue(AdFormat format, const std::string& adUnit, double revenue, bool onWorker) {
    auto fire = [this, format, adUnit, revenue] {
        if (auto& f = Notices(format).revenuePaid) f(adUnit, Info(format, adUnit, revenue));
    };
    if (onWorker)
        std::thread(fire).join();
    else
        fire();
}

void FakeAdNetwork::OnViewCreated(AdFormat format) {
    // A view's load follows fill_ alone: it uses up no queued outcome and is not added to loads.
    DeliverLoad(format, View(format).adUnit, fill_[Index(format)]);
}

void FakeAdNetwork::OnViewShown(AdFormat format) {
    const std::string adUnit = View(format).adUnit;
    const ShowScript script = scripts_[Index(format)];
    Deliver([this, format, adUnit, script] {
        FireRevenue(format, adUnit, script.revenue, script.revenueOnWorker);
    });
}

}  // namespace TorvelSdk
