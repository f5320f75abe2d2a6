// The logging server's replies as the client reads them: the body is parsed with the nesting bound, then
// read as a session reply, a report reply and the server data record. A session reply reads only with a
// status the protocol has or none; nothing else is turned into some other status.
#include <cstdint>
#include <optional>
#include <string>

#include <TorvelSdk/TorvelLog.h>

#include "FuzzSupport.h"

using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    const std::optional<json> body = TorvelSdk::ParseReply(Fuzz::Text(data, size));
    if (!body) return 0;
    Fuzz::Check(body->is_object(), "a parsed reply is an object");

    const std::optional<int32_t> status = TorvelSdk::ReadReplyStatus(*body);
    if (status) {
        const auto it = body->find("status");
        Fuzz::Check(it == body->end() || (it->is_number_integer() && it->get<int64_t>() == *status),
                    "a status reads only from a whole number in range");
    }
    try {
        const auto reply = body->get<TorvelSdk::SessionStartResponse>();
        Fuzz::Check(status && reply.status == *status, "a session reply's status is the report status");
    } catch (const std::exception&) {
    }
    // The session's data text is itself JSON read as the server's record.
    if (const auto it = body->find("data"); it != body->end() && it->is_string()) {
        const auto config = TorvelSdk::ReadServerData(it->get<std::string>(), TorvelSdk::ServerConfig{});
        (void)config;
    }
    return 0;
}
