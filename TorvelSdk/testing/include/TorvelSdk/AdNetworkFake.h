#pragma once
// A scriptable ad-mediation service for tests. Notices come at once or in the next frame; loads
// succeed or fail as scripted per format; each show plays its format's script (display failure, reward
// before or after the close, held until the test closes it) and reports its revenue, here or from a
// worker thread.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <TorvelSdk/AdNetwork.h>

namespace TorvelSdk {

class FakeAdNetwork final : public AdNetworkBase {
public:
    enum class Delivery { AtOnce, NextFrame };

    struct ShowScript {
        bool displayFails = false;
        bool holdUntilClosed = false;  // else the ad closes as soon as it was displayed
        bool grantReward = true;       // rewarded ads only
        bool rewardAfterHidden = false;
        double revenue = 0.002;
        bool revenueOnWorker = false;
        std::string placement;  // the ad's placement in its information
    };
    struct LoadCall {
        AdFormat format;
        std::string adUnit;
        double unscaledTime;  // when the load was asked for
    };
    struct ShowCall {
        AdFormat format;
        std::string adUnit;
    };

    std::string networkName = "fake-network";
    Delivery delivery = Delivery::AtOnce;
    bool initializeAtOnce = true;  // else held until CompleteInitialization()

    // Outcomes of the next loads of a format, in order; once used up, loads follow SetFill (fill by default).
    void QueueLoads(AdFormat format, std::vector<bool> outcomes);
    void SetFill(AdFormat format, bool fill) { fill_[Index(format)] = fill; }
    ShowScript& Script(AdFormat format) { return scripts_[Index(format)]; }

    void CompleteInitialization();
    // Ends a held show of the format (with its scripted reward).
    void CloseShow(AdFormat format);
    // A paid impression of `adUnit`, reported here or from a worker thread (joined before this returns).
    void FireRevenue(AdFormat format, const std::string& adUnit, double revenue, bool onWorker = false);

    int initializeCalls = 0;
    std::vector<LoadCall> loads;
    std::vector<ShowCall> shows;
    std::vector<double> LoadTimes(AdFormat format) const;

    void Initialize(std::function<void()> initialized) override;
    void Load(AdFormat format, const std::string& adUnit) override;
    void Show(AdFormat format, const std::string& adUnit, const std::string& placement,
              const std::string& customData) override;

protected:
    void OnViewCreated(AdFormat format) override;
    void OnViewShown(AdFormat format) override;

private:
    void Deliver(std::function<void()> notice);
    void DeliverLoad(AdFormat format, const std::string& adUnit, bool fills);
    void Finish(AdFormat format, const std::string& adUnit);
    AdInfo Info(AdFormat format, const std::string& adUnit, double revenue) const;

    std::function<void()> initialized_;
    std::array<std::deque<bool>, 5> queued_;
    std::array<bool, 5> fill_{true, true, true, true, true};
    std::array<ShowScript, 5> scripts_;
    std::array<std::string, 5> held_;  // unit of a held show, per format
};

}  // namespace TorvelSdk
