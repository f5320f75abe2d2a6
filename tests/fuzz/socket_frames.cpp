// The socket channel's frames as they come from the transport: an Engine.IO packet, in a message the
// Socket.IO packet. Whatever arrives is read or dropped with a reason, never thrown; an open packet
// reads only with ping timing in range, and an event always has its arguments as a list.
#include <cstdint>
#include <string_view>

#include <TorvelSdk/SocketIoClient.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    const std::string_view text = Fuzz::Text(data, size);
    // A small cap as well as the usual one, so the size check is crossed.
    for (const std::size_t cap : {std::size_t{64} * 1024, std::size_t{16}}) {
        const TorvelSdk::SocketPacket p = TorvelSdk::DecodeSocketFrame(text, cap);
        using Kind = TorvelSdk::SocketPacket::Kind;
        switch (p.kind) {
            case Kind::Dropped:
                Fuzz::Check(!p.what.empty() && !p.why.empty(), "a dropped frame says what and why");
                break;
            case Kind::Open:
                for (const double s : {p.pingIntervalSeconds, p.pingTimeoutSeconds})
                    Fuzz::Check(s >= TorvelSdk::kMinPingMs / 1000.0 && s <= TorvelSdk::kMaxPingMs / 1000.0,
                                "ping timing in range");
                break;
            case Kind::Event:
                Fuzz::Check(p.args.is_array(), "an event's arguments are a list");
                Fuzz::Check(text.size() <= cap, "a frame over the cap is not read");
                break;
            default:
                break;
        }
    }
    return 0;
}
