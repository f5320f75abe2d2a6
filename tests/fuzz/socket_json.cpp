// The socket channel's JSON readers. First byte 0: `JsonEncoder::Decode` of the rest, whose list must
// encode to text that decodes to the same encoding; the rest as one text value (any bytes) encodes too.
// Otherwise it picks a reply record (or the saved record) read from the rest through the shared field reader:
// a record that reads writes JSON that reads back to the same JSON, and its user infos' typed readers answer
// for every key.
#include <cstdint>
#include <string>
#include <string_view>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Platform/JsonText.h>
#include <TorvelSdk/JsonEncoder.h>
#include <TorvelSdk/SocketRecords.h>

#include "FuzzSupport.h"

namespace {

using nlohmann::json;

void AskEveryKey(const TorvelSdk::UserInfo& u) {
    for (const auto& [key, value] : u.properties) {
        (void)u.GetIntProperty(key, 0);
        (void)u.GetFloatProperty(key, 0);
        (void)u.GetDoubleProperty(key, 0);
        (void)u.GetBooleanProperty(key, false);
        (void)u.GetProperty(key, {});
    }
}

void AskEveryKey(const std::vector<TorvelSdk::UserInfo>& users) {
    for (const auto& u : users) AskEveryKey(u);
}

template <class T>
void ReadBack(const json& j) {
    T record;
    try {
        Engine::Json::Read(j, record);
    } catch (const std::exception&) {
        return;  // refused: what the channel logs and drops
    }
    const json written = Engine::Json::Write(record);
    T again;
    try {
        Engine::Json::Read(written, again);
    } catch (const std::exception&) {
        Fuzz::Broken("a record's own JSON reads back");
    }
    Fuzz::Check(Engine::Json::Write(again) == written, "a record's JSON reads back the same");
    if constexpr (requires { record.userInfos; }) AskEveryKey(record.userInfos);
    if constexpr (requires { record.userInfo; }) AskEveryKey(record.userInfo);
    if constexpr (requires { record.UserInfo; }) AskEveryKey(record.UserInfo);
    if constexpr (requires { record.above; }) {
        AskEveryKey(record.above);
        AskEveryKey(record.below);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    if (size == 0) return 0;
    const std::string_view text = Fuzz::Text(data + 1, size - 1);
    if (data[0] == 0) {
        const auto one = TorvelSdk::JsonEncoder::Decode(TorvelSdk::JsonEncoder::Encode({std::string(text)}));
        Fuzz::Check(one && one->size() == 1, "any text encodes as one value");
        const auto list = TorvelSdk::JsonEncoder::Decode(text);
        if (!list) return 0;
        const std::string encoded = TorvelSdk::JsonEncoder::Encode(*list);
        const auto again = TorvelSdk::JsonEncoder::Decode(encoded);
        Fuzz::Check(again.has_value(), "an encoded list decodes");
        Fuzz::Check(TorvelSdk::JsonEncoder::Encode(*again) == encoded, "an encoded list decodes to the same");
        return 0;
    }
    const auto j = Engine::Json::ParseBounded(text);
    if (!j) return 0;
    switch ((data[0] - 1) % 9) {
        case 0:
            return ReadBack<TorvelSdk::SCInitSession>(*j), 0;
        case 1:
            return ReadBack<TorvelSdk::SCGameSession>(*j), 0;
        case 2:
            return ReadBack<TorvelSdk::SCLeaderBoard>(*j), 0;
        case 3:
            return ReadBack<TorvelSdk::SCMyRank>(*j), 0;
        case 4:
            return ReadBack<TorvelSdk::SCRangeBoard>(*j), 0;
        case 5:
            return ReadBack<TorvelSdk::SCRankNotify>(*j), 0;
        case 6:
            return ReadBack<TorvelSdk::SCUpdateRank>(*j), 0;
        case 7:
            return ReadBack<TorvelSdk::SCUserInfo>(*j), 0;
        default:
            return ReadBack<TorvelSdk::RemotePref>(*j), 0;
    }
}
