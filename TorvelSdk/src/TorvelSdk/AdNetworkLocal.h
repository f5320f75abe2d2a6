#pragma once
// The ad-mediation service for play on this machine. It "shows" a placeholder ad: a log line, then the
// ad closes after a set time in real time, grants its reward and reports a revenue record. Loads fill
// after a short real-time wait, per format as configured.
#include <map>
#include <memory>
#include <string>

#include <TorvelSdk/AdNetwork.h>

namespace TorvelSdk {

struct LocalAdNetworkOptions {
    static constexpr const char* kSettingsFile = "ad_network.json";
    static constexpr const char* kKeyVariable = "TORVEL_AD_NETWORK_KEY";

    std::string sdkKey;  // the service's key: a setting, never logged
    float initializeSeconds = 0.5f;
    float loadSeconds = 1.0f;
    float showSeconds = 3.0f;
    double revenue = 0.0005;
    std::string networkName = "local";
    std::map<AdFormat, bool> fill;  // formats not listed fill

    // From "<persistent data>/ad_network.json" when present ({"sdkKey", "initializeSeconds",
    // "loadSeconds", "showSeconds", "revenue", "networkName", "noFill": ["REWARDED", ...]}), with the
    // key overridden by TORVEL_AD_NETWORK_KEY. A file that cannot be read is logged and ignored.
    static LocalAdNetworkOptions FromSettings();
};

class LocalAdNetwork final : public AdNetworkBase, public std::enable_shared_from_this<LocalAdNetwork> {
public:
    explicit LocalAdNetwork(LocalAdNetworkOptions options = LocalAdNetworkOptions::FromSettings());

    void Initialize(std::function<void()> initialized) override;
    void Load(AdFormat format, const std::string& adUnit) override;
    void Show(AdFormat format, const std::string& adUnit, const std::string& placement,
              const std::string& customData) override;

    const LocalAdNetworkOptions& Options() const { return options_; }

protected:
    void OnViewCreated(AdFormat format) override;
    void OnViewShown(AdFormat format) override;

private:
    // Runs `work` after `seconds` of real time, unless this service is gone by then.
    void After(float seconds, std::function<void(LocalAdNetwork&)> work);
    bool Fills(AdFormat format) const;
    void FinishLoad(AdFormat format, const std::string& adUnit);
    AdInfo Info(AdFormat format, const std::string& adUnit, const std::string& placement,
                double revenue) const;
    void PayImpression(AdFormat format, const std::string& adUnit, const std::string& placement);

    LocalAdNetworkOptions options_;
};

}  // namespace TorvelSdk
