#pragma once
// Whether the network looks reachable. Only "not reachable" is acted on (the no-internet popup), so a
// cheap local check is enough: a default route through an interface other than loopback.
#include <atomic>
#include <memory>

namespace Engine {

class IConnectivity {
public:
    virtual ~IConnectivity() = default;
    virtual bool IsReachable() const = 0;
};

// Reads the kernel's IPv4 and IPv6 routing tables.
class SystemConnectivity final : public IConnectivity {
public:
    bool IsReachable() const override;
};

// Answers what it was told (tests, and a build that must not probe the system).
class ManualConnectivity final : public IConnectivity {
public:
    explicit ManualConnectivity(bool reachable = true) : reachable_(reachable) {}
    bool IsReachable() const override { return reachable_.load(); }
    void SetReachable(bool reachable) { reachable_.store(reachable); }

private:
    std::atomic<bool> reachable_;
};

namespace Connectivity {
// The installed source (SystemConnectivity unless replaced).
bool IsReachable();
// Replaces the source; null restores the system one.
void SetSource(std::shared_ptr<IConnectivity> source);
}  // namespace Connectivity

}  // namespace Engine
