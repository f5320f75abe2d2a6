#pragma once
// Asks the app store to show its in-app review card, and opens the store's page of this application when
// the store cannot show it, so the player can still rate.
//
// Each Review or Init cancels the request or launch still awaited and starts afresh; a cancelled routine
// ends without opening anything. A review token serves one launch. State lives for one engine runtime;
// the awaits resume in the frame loop's update phase. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Platform/ReviewService.h>
#include <Engine/Tasks/Task.h>

namespace Ketterbol::AppStore {

class AppStore {
public:
    AppStore() = delete;

    static constexpr std::string_view kStorePagePath = "/store/apps/details";
    static constexpr std::string_view kStorePageQueryKey = "id";

    // Prepares a token ahead of time; its outcome only fills the token.
    static void Init();
    // Starts the review routine and returns at once.
    static void Review();
    // The review routine. Fails with std::logic_error when neither Init nor Review ran before it, since
    // there is then nothing that could cancel it.
    static Engine::Task<> LaunchAndroidReview();
    // Opens the store's page of this application; true when the link was handed to the opener.
    static bool OpenStore();
    // "<host>/store/apps/details?id=<application identifier>".
    static std::string StorePageUrl();

    // Scheme and host of the store's pages ("https://..."); the build's value by default.
    static std::string StoreHost();
    static void SetStoreHost(std::string host);
    // The review service client; without one the platform's is made at the first request. Setting one
    // drops a token the previous client gave.
    static void SetReviewClient(std::shared_ptr<Engine::IReviewService> client);

private:
    static Engine::Task<> InitAndroidReview(Engine::CancellationToken token);
    static Engine::CancellationToken Restart();
};

}  // namespace Ketterbol::AppStore
