/*
 * Runs the in-app review as a chain of awaited steps and turns to the store's page when the review
 * service yields no token, reports an error or throws. Init and Review both go through Restart,
 * which cancels the source held in StoreState and puts a new one in its place; the routines pass
 * that source's token into the service calls. A request leaves its review token in StoreState, and
 * a launch takes it out again, making a request first when none is there.
 */
#include <Ketterbol/AppStore/AppStore.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/UrlOpener.h>
#include <Engine/Tasks/Cancellation.h>

namespace Ketterbol::AppStore {

namespace {

struct StoreState {
    std::shared_ptr<Engine::IReviewService> reviewClient;  // s_reviewClient
    std::optional<Engine::ReviewToken> reviewToken;        // s_reviewToken
    std::optional<Engine::CancellationSource> cts;         // s_cts
    std::string storeHost = KT_STORE_HOST;
};

StoreState& State() {
    return Engine::Runtime::Current().Service<StoreState>();
}

// The query value as its own bytes only: anything outside the unreserved set is percent-encoded.
std::string EncodeQueryValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        // Where char is signed, a byte above 0x7F is negative and would not format as two hex
        // digits without this cast. A space (0x20) becomes %20.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~')
            out += c;
        else
            out += fmt::format("%{:02X}", u);
    }
    return out;
}

}  // namespace

std::string AppStore::StoreHost() {
    return State().storeHost;
}

void AppStore::SetStoreHost(std::string host) {
    State().storeHost = std::move(host);
}

void AppStore::SetReviewClient(std::shared_ptr<Engine::IReviewService> client) {
    StoreState& s = State();
    s.reviewClient = std::move(client);
    s.reviewToken.reset();
}

std::string AppStore::StorePageUrl() {
    // Trailing slashes are dropped because kStorePagePath begins with one: host "h//" and
    // identifier "a b" give "h/store/apps/details?id=a%20b".
    std::string host = State().storeHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return fmt::format("{}{}?{}={}", host, kStorePagePath, kStorePageQueryKey,
                       EncodeQueryValue(Engine::AppInfo::Identifier()));
}

bool AppStore::OpenStore() {
    return Engine::Application::OpenURL(StorePageUrl());
}

Engine::CancellationToken AppStore::Restart() {
    StoreState& s = State();
    // The old source is cancelled before emplace destroys it; otherwise the routines still waiting
    // on its token would never be told to end.
    if (s.cts) s.cts->Cancel();
    s.cts.emplace();
    return s.cts->Token();
}

void AppStore::Init() {
    Engine::Forget(InitAndroidReview(Restart()));
}

void AppStore::Review() {
    // Must come before the launch, which reads its token from the source made here.
    Restart();
    Engine::Forget(LaunchAndroidReview());
}

Engine::Task<> AppStore::InitAndroidReview(Engine::CancellationToken token) {
    StoreState& s = State();
    // This build runs on the desktop, whose review service always answers that it is unavailable.
    if (!s.reviewClient) s.reviewClient = std::make_shared<Engine::DesktopReviewService>();
    // The local copy keeps the client alive across the await, even if SetReviewClient replaces the
    // stored one meanwhile.
    std::shared_ptr<Engine::IReviewService> client = s.reviewClient;
    const Engine::ReviewFlowAnswer answer = co_await client->RequestReviewFlow(token);
    // An answer without an error but also without a token counts as a failure, and a failure
    // clears a token left from an earlier request.
    if (answer.error == Engine::ReviewErrorCode::NoError && answer.token)
        s.reviewToken = answer.token;
    else
        s.reviewToken.reset();
}

Engine::Task<> AppStore::LaunchAndroidReview() {
    StoreState& s = State();
    if (!s.cts)
        throw std::logic_error(
            "AppStore.LaunchAndroidReview: call Review() or Init() first; nothing could cancel it");
    // Taken before the first await, so a later Restart cancels this run instead of lending it the
    // new source's token.
    const Engine::CancellationToken token = s.cts->Token();
    bool openStore = false;
    try {
        // The request reports its result only through the state, hence the second look at
        // reviewToken after it.
        if (!s.reviewToken) co_await InitAndroidReview(token);
        if (!s.reviewToken) {
            openStore = true;
        } else {
            // Spent from here on, also when the launch is cancelled or fails.
            const Engine::ReviewToken reviewToken = *std::exchange(s.reviewToken, std::nullopt);
            std::shared_ptr<Engine::IReviewService> client = s.reviewClient;
            const Engine::ReviewErrorCode error = co_await client->LaunchReviewFlow(reviewToken, token);
            openStore = error != Engine::ReviewErrorCode::NoError;
        }
    } catch (const Engine::OperationCanceled&) {
        // This handler has to stand before the catch-all, which would treat a cancellation as a
        // service failure and open the page.
        throw;
    } catch (...) {
        // The player asked to rate; a broken review service must not swallow that.
        Engine::Log::Exception(std::current_exception(),
                               "AppStore: the review service failed; opening the store page");
        openStore = true;
    }
    if (openStore) OpenStore();
}

}  // namespace Ketterbol::AppStore
