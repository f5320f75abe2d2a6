/*
 * Defines the messages sent over the socket, each pairing its event, a compile-time EventIO, with
 * a Fields template that hands JSON names and member references to a visitor. Self is deduced, so
 * one listing serves a const record being written and a mutable one being read. The saved record
 * follows the same pattern without an event, while the offline entry is a plain pair of name and
 * parameters. Apart from two texts a constructor fills, request members start at zero, false or
 * empty, so a field left alone still has a defined value.
 */
#pragma once
// The socket channel's request records, its saved record and its offline cache entry, and the JSON
// forms of the user property values.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <TorvelSdk/LogValue.h>
#include <TorvelSdk/SocketReplies.h>

namespace TorvelSdk {

// The JSON library finds this pair by argument-dependent lookup, so both must be declared wherever
// a property, or a container of them, is converted.
void to_json(nlohmann::json& j, const UserProperty& p);
void from_json(const nlohmann::json& j, UserProperty& p);

struct CSInitSession {
    static constexpr EventIO kEventIO{Events::INIT_SESSION};
    std::string accessToken;
    int32_t platform = 0;
    int32_t version = 0;
    std::string timeZone;  // the device's standard time-zone name, filled at construction
    std::string advertId;
    int32_t remoteConfigId = 0;
    int32_t launchCount = 0;
    std::string packageName;  // the application identifier, filled at construction
    int32_t appId = 0;
    std::vector<std::string> properties;

    // Having its own constructor, this record is no aggregate: set its fields after construction,
    // where the requests below also accept a braced list of values.
    CSInitSession();
    // The strings are the JSON keys, separate from the member names: a member can be renamed
    // freely, but a changed string changes the message, and a member left out here never reaches
    // the visitor.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("accessToken", s.accessToken);
        v("platform", s.platform);
        v("version", s.version);
        v("timeZone", s.timeZone);
        v("advertId", s.advertId);
        v("remoteConfigId", s.remoteConfigId);
        v("launchCount", s.launchCount);
        v("packageName", s.packageName);
        v("appId", s.appId);
        v("properties", s.properties);
    }
};

struct CSGameSession {
    static constexpr EventIO kEventIO{Events::GAME_SESSION};
    float sessionTime = 0;
    int32_t launchCount = 0;
    std::string sessionId;
    std::vector<int32_t> actions;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("sessionTime", s.sessionTime);
        v("launchCount", s.launchCount);
        v("sessionId", s.sessionId);
        v("actions", s.actions);
    }
};

struct CSUpdateProperty {
    static constexpr EventIO kEventIO{Events::UPDATE_PROPERTY};
    // A key occurs once, keys are visited in sorted order, and values are text, so a number has to
    // be turned into a string first.
    std::map<std::string, std::string> keyValues;
    std::vector<std::string> properties;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("keyValues", s.keyValues);
        v("properties", s.properties);
    }
};

struct CSLeaderBoard {
    static constexpr EventIO kEventIO{Events::LEADER_BOARD};
    int32_t leaderBoardId = 0;
    int32_t from = 0;
    int32_t to = 0;
    std::vector<std::string> properties;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("leaderBoardId", s.leaderBoardId);
        v("from", s.from);
        v("to", s.to);
        v("properties", s.properties);
    }
};

struct CSMyRank {
    static constexpr EventIO kEventIO{Events::MY_RANK};
    int32_t leaderBoardId = 0;
    int32_t above = 0;
    int32_t below = 0;
    std::vector<std::string> properties;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("leaderBoardId", s.leaderBoardId);
        v("above", s.above);
        v("below", s.below);
        v("properties", s.properties);
    }
};

struct CSFetchRank {
    static constexpr EventIO kEventIO{Events::FETCH_RANK};
    int32_t leaderBoardId = 0;
    std::string userId;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("leaderBoardId", s.leaderBoardId);
        v("userId", s.userId);
    }
};

struct CSRangeBoard {
    static constexpr EventIO kEventIO{Events::RANGE_BOARD};
    int32_t leaderBoardId = 0;
    // A double holds whole scores exactly up to 9007199254740992. Each end of the range has its
    // own inclusive flag, false unless set.
    double startScore = 0;
    bool startScoreInclusive = false;
    double endScore = 0;
    bool endScoreInclusive = false;
    int32_t offset = 0;
    int32_t count = 0;
    std::vector<std::string> properties;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("leaderBoardId", s.leaderBoardId);
        v("startScore", s.startScore);
        v("startScoreInclusive", s.startScoreInclusive);
        v("endScore", s.endScore);
        v("endScoreInclusive", s.endScoreInclusive);
        v("offset", s.offset);
        v("count", s.count);
        v("properties", s.properties);
    }
};

struct CSUserInfo {
    static constexpr EventIO kEventIO{Events::USER_INFO};
    std::string userId;
    std::vector<std::string> properties;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("userId", s.userId);
        v("properties", s.properties);
    }
};

// The socket client's saved record.
struct RemotePref {
    // These keys start with a capital, unlike the requests' keys, and must keep that spelling for
    // records already saved to be read back.
    std::string AccessToken;
    int32_t LaunchCount = 0;
    ::TorvelSdk::UserInfo UserInfo;
    int32_t RemoteConfigId = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("AccessToken", s.AccessToken);
        v("LaunchCount", s.LaunchCount);
        v("UserInfo", s.UserInfo);
        v("RemoteConfigId", s.RemoteConfigId);
    }
};

// An event kept while the channel cannot send it.
struct EventCache {
    // Held as run-time text, not as a compile-time EventIO, so one type can keep events of
    // different names.
    std::string eventName;
    KeyValues parameters;
};

// The device's standard time-zone name: $TZ when it names a zone, else the zone /etc/localtime links
// to, else /etc/timezone, else "UTC".
std::string DeviceTimeZoneName();

}  // namespace TorvelSdk
