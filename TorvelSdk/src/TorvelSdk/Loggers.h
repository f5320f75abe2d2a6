#pragma once
// Optional event sinks for scene wiring; nothing in the kit creates them.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>

#include <TorvelSdk/LogValue.h>

namespace TorvelSdk {

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Log(std::string_view eventName, const KeyValues& parameters) = 0;
    virtual void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                              const std::map<std::string, std::string>& otherParameters) = 0;
};

// Sends events to the analytics service: integers as integer parameters, floats and doubles as
// floating-point ones, anything else as text. An empty or odd list sends the bare event.
class FirebaseLogger : public Engine::Behaviour, public ILogger {
public:
    void Log(std::string_view eventName, const KeyValues& parameters) override;
    void LogAdRevenue(std::string_view, double, std::string_view,
                      const std::map<std::string, std::string>&) override {}
};

// Fans events out to the other ILogger components of its object.
class TorvelLogger : public Engine::Behaviour, public ILogger {
public:
    static TorvelLogger* Instance();
    void Log(std::string_view eventName, const KeyValues& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const std::map<std::string, std::string>& otherParameters) override;

protected:
    void Awake() override;

private:
    std::vector<Engine::Ref<ILogger>> loggers_;
};

// Sends events to the attribution service under the token its table holds for each event name.
class AdjustLogger : public Engine::Behaviour, public ILogger {
public:
    std::map<std::string, std::string> eventTokens;
    void Log(std::string_view eventName, const KeyValues& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const std::map<std::string, std::string>& otherParameters) override;
};

}  // namespace TorvelSdk
