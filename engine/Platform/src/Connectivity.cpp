/*
 * Answers whether the machine looks online, through a replaceable source. The default source sends
 * nothing: it looks for a default route that is up in the kernel's IPv4 table, then in the IPv6
 * one.
 */
#include <Engine/Platform/Connectivity.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

namespace Engine {

namespace {

constexpr unsigned kRouteUp = 0x1;

// /proc/net/route: "Iface Destination Gateway Flags ..." with hex fields; destination 0 is the default.
bool HasIpv4DefaultRoute() {
    // A file that cannot be opened reads as an empty table, so the answer is false without an
    // exception.
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string iface, destination, gateway, flags;
        if (!(row >> iface >> destination >> gateway >> flags)) continue;
        if (iface == "lo" || destination != "00000000") continue;
        // Flags are hex bits: "0003" has the up bit set, "0002" does not.
        if (std::stoul(flags, nullptr, 16) & kRouteUp) return true;
    }
    return false;
}

// /proc/net/ipv6_route: "dest destlen src srclen nexthop metric refcnt use flags iface".
bool HasIpv6DefaultRoute() {
    std::ifstream in("/proc/net/ipv6_route");
    std::string dest, destLen, src, srcLen, nextHop, metric, refCount, use, flags, iface;
    // This table has no header line, so reading starts at the first row.
    while (in >> dest >> destLen >> src >> srcLen >> nextHop >> metric >> refCount >> use >> flags >> iface) {
        if (iface == "lo" || destLen != "00" || dest != std::string(32, '0')) continue;
        if (std::stoul(flags, nullptr, 16) & kRouteUp) return true;
    }
    return false;
}

std::mutex g_mutex;
std::shared_ptr<IConnectivity> g_source;

}  // namespace

bool SystemConnectivity::IsReachable() const {
    // std::stoul throws when a flags field is not a hex number.
    try {
        return HasIpv4DefaultRoute() || HasIpv6DefaultRoute();
    } catch (const std::exception&) {
        return false;  // an unreadable table counts as offline
    }
}

namespace Connectivity {

bool IsReachable() {
    std::shared_ptr<IConnectivity> source;
    {
        std::lock_guard lock(g_mutex);
        if (!g_source) g_source = std::make_shared<SystemConnectivity>();
        // The copy keeps the source alive if SetSource replaces it meanwhile, and lets the query
        // run outside the lock.
        source = g_source;
    }
    return source->IsReachable();
}

void SetSource(std::shared_ptr<IConnectivity> source) {
    // A null source makes the next IsReachable() create the system one again.
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace Connectivity
}  // namespace Engine
