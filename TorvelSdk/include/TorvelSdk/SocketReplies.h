#pragma once
// The socket channel's event names and the records its server sends back: user infos and rank boards.
// Each record names the event it comes under (`kEventIO`) and lists its JSON fields once (`Fields`).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TorvelSdk {

struct Events {
    static constexpr std::string_view INIT_SESSION = "init_session";
    static constexpr std::string_view LOG = "log";
    static constexpr std::string_view GAME_SESSION = "game_session";
    static constexpr std::string_view UPDATE_PROPERTY = "update_property";
    static constexpr std::string_view LEADER_BOARD = "leader_board";
    static constexpr std::string_view MY_RANK = "my_rank";
    static constexpr std::string_view FETCH_RANK = "fetch_rank";
    static constexpr std::string_view RANK_NOTIFY = "rank_notify";
    static constexpr std::string_view UPDATE_RANK = "update_rank";
    static constexpr std::string_view RANGE_BOARD = "range_board";
    static constexpr std::string_view USER_INFO = "user_info";
};

// The event name a record is sent or received under.
struct EventIO {
    std::string_view Name;
};

// One value of a user's property map: a JSON scalar (null, boolean, whole number, number, text). Lists
// and objects are kept as their JSON text.
struct UserProperty {
    std::variant<std::monostate, bool, int64_t, double, std::string> value;
    bool operator==(const UserProperty&) const = default;
};

struct UserInfo {
    std::string id;
    int32_t rank = 0;
    std::string country;
    std::map<std::string, UserProperty> properties;

    // The property as the asked type, or `defaultValue` when it is absent or of another kind (numbers
    // convert between one another; a whole-number read of a fraction truncates it).
    int32_t GetIntProperty(std::string_view key, int32_t defaultValue) const;
    float GetFloatProperty(std::string_view key, float defaultValue) const;
    double GetDoubleProperty(std::string_view key, double defaultValue) const;
    bool GetBooleanProperty(std::string_view key, bool defaultValue) const;
    // Text as it is; a number or a boolean as its JSON text.
    std::string GetProperty(std::string_view key, std::string defaultValue) const;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("rank", s.rank);
        v("country", s.country);
        v("properties", s.properties);
    }
    bool operator==(const UserInfo&) const = default;
};

struct SCInitSession {
    static constexpr EventIO kEventIO{Events::INIT_SESSION};
    std::string accessToken;
    UserInfo userInfo;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("accessToken", s.accessToken);
        v("userInfo", s.userInfo);
    }
};

struct SCGameSession {
    static constexpr EventIO kEventIO{Events::GAME_SESSION};
    std::string id;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
    }
};

struct SCLeaderBoard {
    static constexpr EventIO kEventIO{Events::LEADER_BOARD};
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("userInfos", s.userInfos);
        v("leaderBoardId", s.leaderBoardId);
    }
};

struct SCMyRank {
    static constexpr EventIO kEventIO{Events::MY_RANK};
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("userInfos", s.userInfos);
        v("leaderBoardId", s.leaderBoardId);
    }
};

struct SCRangeBoard {
    static constexpr EventIO kEventIO{Events::RANGE_BOARD};
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
    int32_t offset = 0;
    int32_t count = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("userInfos", s.userInfos);
        v("leaderBoardId", s.leaderBoardId);
        v("offset", s.offset);
        v("count", s.count);
    }
};

struct SCRankNotify {
    static constexpr EventIO kEventIO{Events::RANK_NOTIFY};
    int64_t rankBelowFrom = 0;
    int64_t rankBelowTo = 0;
    UserInfo below;
    UserInfo above;
    int64_t rankAboveFrom = 0;
    int64_t rankAboveTo = 0;
    int32_t leaderBoardId = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("rankBelowFrom", s.rankBelowFrom);
        v("rankBelowTo", s.rankBelowTo);
        v("below", s.below);
        v("above", s.above);
        v("rankAboveFrom", s.rankAboveFrom);
        v("rankAboveTo", s.rankAboveTo);
        v("leaderBoardId", s.leaderBoardId);
    }
};

struct SCUpdateRank {
    static constexpr EventIO kEventIO{Events::UPDATE_RANK};
    std::string id;
    int64_t rank = 0;
    int64_t total = 0;
    int32_t leaderBoardId = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("rank", s.rank);
        v("total", s.total);
        v("leaderBoardId", s.leaderBoardId);
    }
};

struct SCUserInfo {
    static constexpr EventIO kEventIO{Events::USER_INFO};
    UserInfo userInfo;
    std::string userId;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("userInfo", s.userInfo);
        v("userId", s.userId);
    }
};

}  // namespace TorvelSdk
