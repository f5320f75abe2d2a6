#include "KitRecorder.h"

#include <TorvelSdk/AdNetworkLocal.h>
#include <TorvelSdk/LocalServices.h>

namespace Delve::Headless {

namespace {

class RecordingAnalytics final : public TorvelSdk::IAnalyticsService {
public:
    RecordingAnalytics(KitRecorder& recorder, std::shared_ptr<TorvelSdk::IAnalyticsService> inner)
        : recorder_(recorder), inner_(std::move(inner)) {}

    void CheckAndFixDependencies(std::function<void(TorvelSdk::DependencyStatus)> done) override {
        inner_->CheckAndFixDependencies(std::move(done));
    }
    void LogEvent(std::string_view name,
                  const std::vector<TorvelSdk::AnalyticsParameter>& parameters) override {
        recorder_.NoteEvent(std::string(name));
        inner_->LogEvent(name, parameters);
    }
    void SetConfigSettings(const TorvelSdk::RemoteConfigSettings& s, std::function<void()> done) override {
        inner_->SetConfigSettings(s, std::move(done));
    }
    void SetDefaults(const std::map<std::string, std::string>& d, std::function<void()> done) override {
        inner_->SetDefaults(d, std::move(done));
    }
    void FetchAndActivate(std::function<void(bool)> done) override {
        inner_->FetchAndActivate(std::move(done));
    }
    std::optional<std::vector<std::string>> ActiveKeys() override { return inner_->ActiveKeys(); }
    std::optional<std::string> ValueAsText(std::string_view key) override { return inner_->ValueAsText(key); }

private:
    KitRecorder& recorder_;
    std::shared_ptr<TorvelSdk::IAnalyticsService> inner_;
};

class RecordingAdNetwork final : public TorvelSdk::IAdNetwork {
public:
    RecordingAdNetwork(KitRecorder& recorder, std::shared_ptr<TorvelSdk::IAdNetwork> inner)
        : recorder_(recorder), inner_(std::move(inner)) {}

    TorvelSdk::AdNotices& Notices(TorvelSdk::AdFormat format) override { return inner_->Notices(format); }
    void Initialize(std::function<void()> initialized) override {
        inner_->Initialize(std::move(initialized));
    }
    void Load(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        Note("load", format, adUnit);
        inner_->Load(format, adUnit);
    }
    bool IsReady(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        return inner_->IsReady(format, adUnit);
    }
    void Show(TorvelSdk::AdFormat format, const std::string& adUnit, const std::string& placement,
              const std::string& customData) override {
        Note("show", format, placement);
        inner_->Show(format, adUnit, placement, customData);
    }
    void SetViewExtraParameter(TorvelSdk::AdFormat format, const std::string& adUnit, const std::string& key,
                               const std::string& value) override {
        inner_->SetViewExtraParameter(format, adUnit, key, value);
    }
    void CreateView(TorvelSdk::AdFormat format, const std::string& adUnit,
                    TorvelSdk::AdsViewPosition position) override {
        inner_->CreateView(format, adUnit, position);
    }
    void SetViewBackgroundColor(TorvelSdk::AdFormat format, const std::string& adUnit,
                                Engine::Color color) override {
        inner_->SetViewBackgroundColor(format, adUnit, color);
    }
    void UpdateViewPosition(TorvelSdk::AdFormat format, const std::string& adUnit,
                            TorvelSdk::AdsViewPosition position) override {
        inner_->UpdateViewPosition(format, adUnit, position);
    }
    void ShowView(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        Note("show", format, adUnit);
        inner_->ShowView(format, adUnit);
    }
    void HideView(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        inner_->HideView(format, adUnit);
    }
    void SetViewAutoRefresh(TorvelSdk::AdFormat format, const std::string& adUnit, bool enabled) override {
        inner_->SetViewAutoRefresh(format, adUnit, enabled);
    }

private:
    void Note(const char* verb, TorvelSdk::AdFormat format, const std::string& what) {
        std::string text = std::string(verb) + " " + std::string(TorvelSdk::AdFormatLabel(format));
        if (!what.empty()) text += " " + what;
        recorder_.NoteAdRequest(std::move(text));
    }
    KitRecorder& recorder_;
    std::shared_ptr<TorvelSdk::IAdNetwork> inner_;
};

}  // namespace

TorvelSdk::KitPlatform KitRecorder::Platform() {
    TorvelSdk::KitPlatform platform;
    platform.analytics =
        std::make_shared<RecordingAnalytics>(*this, std::make_shared<TorvelSdk::LocalAnalyticsService>());
    platform.adNetwork =
        std::make_shared<RecordingAdNetwork>(*this, std::make_shared<TorvelSdk::LocalAdNetwork>());
    return platform;
}

std::vector<std::string> KitRecorder::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}
std::vector<std::string> KitRecorder::AdRequests() const {
    std::lock_guard lock(mutex_);
    return adRequests_;
}
void KitRecorder::NoteEvent(std::string name) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(name));
}
void KitRecorder::NoteAdRequest(std::string request) {
    std::lock_guard lock(mutex_);
    adRequests_.push_back(std::move(request));
}

}  // namespace Delve::Headless
