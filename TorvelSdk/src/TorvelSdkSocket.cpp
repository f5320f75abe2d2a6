// The facade's calls over the socket session channel.
#include <utility>

#include <TorvelSdk/ServerLogger.h>
#include <TorvelSdk/TorvelSdk.h>

namespace TorvelSdk {

namespace {

// The client the calls may use: none before the kit is initialised or while not connected.
ServerLogger* Usable() {
    // The connection is tested anew on each call, so use the pointer at once and do not keep it.
    if (!TorvelSdk::isInitialized()) return nullptr;
    ServerLogger* client = ServerLogger::INSTANCE();
    return client && client->IsConnected() ? client : nullptr;
}

// An empty key means no properties, not one property with an empty name: "" gives an empty list,
// "level" a list of one.
std::vector<std::string> PropertiesOf(std::string key) {
    if (key.empty()) return {};
    return {std::move(key)};
}

template <class T>
void Nothing(const TorvelSdk::Reply<T>& callback) {
    // Runs before the calling method returns, so a callback must be ready to be called
    // immediately.
    if (callback) callback(std::nullopt);
}

}  // namespace

// Without a usable client the update is dropped, and with no callback the caller is not told.
void TorvelSdk::UpdateUserInfo(const KeyValues& keyValues) {
    if (ServerLogger* client = Usable()) client->UpdateProperty({}, keyValues);
}

void TorvelSdk::GetMyUserInfo(std::vector<std::string> keys, Reply<SCUserInfo> callback) {
    GetUserInfo({}, std::move(keys), std::move(callback));
}

// An empty userId, as GetMyUserInfo passes, goes on to the client unchanged.
void TorvelSdk::GetUserInfo(std::string userId, std::vector<std::string> keys, Reply<SCUserInfo> callback) {
    ServerLogger* client = Usable();
    if (!client) return Nothing(callback);
    client->GetUserInfo(std::move(userId), std::move(keys), std::move(callback));
}

// Rows start at 0: board 7 with 10 rows asks the client for (7, 0, 10).
void TorvelSdk::GetTopRank(int32_t boardId, int32_t numRow, std::string key, Reply<SCLeaderBoard> callback) {
    ServerLogger* client = Usable();
    if (!client) return Nothing(callback);
    client->GetLeaderBoard(boardId, 0, numRow, PropertiesOf(std::move(key)), std::move(callback));
}

void TorvelSdk::GetNearbyMyRank(int32_t boardId, int32_t numAbove, int32_t numBelow, std::string key,
                                Reply<SCMyRank> callback) {
    ServerLogger* client = Usable();
    if (!client) return Nothing(callback);
    client->GetMyRank(boardId, numAbove, numBelow, PropertiesOf(std::move(key)), std::move(callback));
}

// Zero rows above and below ask for no neighbours.
void TorvelSdk::GetMyRank(int32_t boardId, std::string key, Reply<SCMyRank> callback) {
    GetNearbyMyRank(boardId, 0, 0, std::move(key), std::move(callback));
}

}  // namespace TorvelSdk
