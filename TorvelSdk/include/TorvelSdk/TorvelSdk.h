#pragma once
// The kit's static facade: start-up and the event reports ("log_ads", "log_revenue", "log_play",
// "log_evt") sent through the logging client, with analytics mirrors of three ad reports.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <TorvelSdk/LogValue.h>
#include <TorvelSdk/SocketReplies.h>

namespace TorvelSdk {

struct KitPlatform;  // the run's services (tests and tools build one)

enum class GameLoggerAdsType : int32_t { INTERSTITIAL = 0, REWARDED = 1, REWARDED_INTER = 2, OPEN_ADS = 3 };
enum class GameLoggerAdsState : int32_t { SHOW = 0, COMPLETE = 1, FAIL = 2 };
enum class GameLoggerLevelPlayState : int32_t { PLAY = 0, WIN = 1, LOSE = 2 };

std::string_view ToString(GameLoggerAdsType v);
std::string_view ToString(GameLoggerAdsState v);
std::string_view ToString(GameLoggerLevelPlayState v);

class TorvelSdk {
public:
    static constexpr std::string_view kKeyTimeFirstOpen = "pref_time_first_open";
    static constexpr std::string_view kKeyCountPlay = "pref_count_play";
    static constexpr std::string_view kKeySession = "pref_session";
    static constexpr double kReportThrottleSeconds = 0.3;

    // The services this run uses; call before InitOnStartup. Empty members get the local stand-ins.
    static void SetPlatform(KitPlatform platform);
    // Starts every service of the kit, in order. A failing step (a missing attribution token, a
    // service that cannot start) is logged and the remaining steps still run.
    static void InitOnStartup();
    static void SetAbTestId(int32_t abTestId);

    static int64_t timeFirstOpen();
    static bool isInitialized();
    static int32_t abTestId();
    static int32_t session();
    static int32_t countPlay();

    static void LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, std::string_view placement,
                       const KeyValues& keyValues = {});
    // Missing texts are sent as "INTERSTITIAL" (type), "UNKNOWN" (placement) and "" (the others).
    static void LogAdsRevenue(std::optional<std::string> type, double revenue,
                              std::optional<std::string> currency, std::optional<std::string> networkName,
                              std::optional<std::string> adsUnit, std::optional<std::string> placement);
    static void LogPlay(GameLoggerLevelPlayState state, const KeyValues& keyValues = {});
    static void LogEvent(std::string_view eventName, const KeyValues& keyValues = {});
    static void Log(std::string_view logName, const KeyValues& keyValues = {});
    // Shows the rating prompt when allowed (see PopupRating::ShowRate).
    static void ShowRating();

    // The logging server's data text; GetData<T> (in <TorvelSdk/ServerData.h>) reads it as a record.
    static std::string DataText();

    // User info and ranks over the socket session channel. Without the kit initialised, or with no
    // connected socket client, the callback gets nothing at once; otherwise it gets the next reply of
    // its kind, once (nothing if the connection drops first).
    template <class T>
    using Reply = std::function<void(const std::optional<T>&)>;
    // Pairs key, value... sent as a text map; nothing without the kit initialised or a socket client.
    static void UpdateUserInfo(const KeyValues& keyValues);
    static void GetMyUserInfo(std::vector<std::string> keys, Reply<SCUserInfo> callback);
    static void GetUserInfo(std::string userId, std::vector<std::string> keys, Reply<SCUserInfo> callback);
    // Rows 0 to numRow of the board, with the property `key` (none when empty).
    static void GetTopRank(int32_t boardId, int32_t numRow, std::string key, Reply<SCLeaderBoard> callback);
    static void GetNearbyMyRank(int32_t boardId, int32_t numAbove, int32_t numBelow, std::string key,
                                Reply<SCMyRank> callback);
    static void GetMyRank(int32_t boardId, std::string key, Reply<SCMyRank> callback);

    template <class T>
    static T GetData(T defaultValue);

private:
    static bool LogGate();
};

// Starts the attribution service from the configuration's token.
class AdjustManager {
public:
    // Throws std::runtime_error("You must config Adjust in TorvelConfig file!") when the token is empty.
    static void Init();
    static void ShowInterstitial() {}
    static void ShowRewarded() {}
    static void CompleteRewarded() {}
};

}  // namespace TorvelSdk
