/*
 * Passes game events and ad revenue to the loggers on one game object and translates them for the
 * analytics and attribution services. TorvelLogger gathers its sibling loggers in Awake and
 * forwards later calls to them, so Awake has to run before Instance or forwarding is of use. The
 * other two loggers reach their services through Kit().platform and do nothing when the service is
 * absent.
 */
#include <TorvelSdk/Loggers.h>

#include <type_traits>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>

#include <Engine/Core/Runtime.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/LocalServices.h>

namespace TorvelSdk {

namespace {
struct LoggerSingleton {
    Engine::Ref<TorvelLogger> logger;
};
// The reference belongs to the current runtime and is not a plain static, so it is looked up again
// on each call.
Engine::Ref<TorvelLogger>& RunLogger() {
    return Engine::Runtime::Current().Service<LoggerSingleton>().logger;
}

std::map<std::string, std::string> TextPairs(const KeyValues& parameters) {
    std::map<std::string, std::string> out;
    // The bound i + 1 stops before a last key that has no value, so a, 1, b yields only a=1. A
    // repeated key keeps its last value.
    for (std::size_t i = 0; i + 1 < parameters.size(); i += 2)
        out[PlainText(parameters[i])] = PlainText(parameters[i + 1]);
    return out;
}
}  // namespace

void FirebaseLogger::Log(std::string_view eventName, const KeyValues& parameters) {
    KitState& kit = Kit();
    if (!kit.platform.analytics) return;
    std::vector<AnalyticsParameter> out;
    // An odd list is dropped as a whole, since its pairing is in doubt, but the event itself is
    // still logged without parameters.
    if (!parameters.empty() && parameters.size() % 2 == 0) {
        for (std::size_t i = 0; i < parameters.size(); i += 2) {
            AnalyticsParameter p{PlainText(parameters[i]), std::string()};
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Integers widen to int64 and floats to double, so numbers stay numbers for
                    // the service. Bools, lists and the rest go as text, for example True.
                    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
                        p.value = static_cast<int64_t>(v);
                    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                        p.value = static_cast<double>(v);
                    else
                        p.value = PlainText(parameters[i + 1]);
                },
                parameters[i + 1].Get());
            out.push_back(std::move(p));
        }
    }
    kit.platform.analytics->LogEvent(eventName, out);
}

TorvelLogger* TorvelLogger::Instance() {
    return RunLogger().Get();
}

void TorvelLogger::Awake() {
    RunLogger() = this;
    Engine::DontDestroyOnLoad(GetGameObject());
    // This object is an ILogger too; adding it to its own list would make Log call itself without
    // end.
    for (ILogger* logger : GetGameObject().GetComponents<ILogger>())
        if (logger != this) loggers_.emplace_back(logger);
}

void TorvelLogger::Log(std::string_view eventName, const KeyValues& parameters) {
    Engine::Log::Info("TorvelLogger: eventName={}", eventName);
    for (const auto& logger : loggers_)
        if (ILogger* l = logger.Get()) l->Log(eventName, parameters);
}

void TorvelLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                                const std::map<std::string, std::string>& otherParameters) {
    for (const auto& logger : loggers_)
        if (ILogger* l = logger.Get()) l->LogAdRevenue(source, revenue, currencyCode, otherParameters);
}

void AdjustLogger::Log(std::string_view eventName, const KeyValues& parameters) {
    KitState& kit = Kit();
    auto it = eventTokens.find(std::string(eventName));
    // An event name with no entry in eventTokens is skipped silently.
    if (it == eventTokens.end() || !kit.platform.attribution) return;
    kit.platform.attribution->TrackEvent(it->second, TextPairs(parameters));
}

void AdjustLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                                const std::map<std::string, std::string>& otherParameters) {
    KitState& kit = Kit();
    if (!kit.platform.attribution) return;
    // A missing key gives an empty text, so callers may pass only the details they have.
    auto field = [&](const char* key) {
        auto it = otherParameters.find(key);
        return it == otherParameters.end() ? std::string() : it->second;
    };
    kit.platform.attribution->TrackAdRevenue({std::string(source), revenue, std::string(currencyCode),
                                              field("network"), field("adUnit"), field("placement")});
}

}  // namespace TorvelSdk
