#pragma once
// A clean kit per test: its own data folder and stored settings, a fresh runtime driven by hand, and a
// real logging server on a loopback port chosen at run time.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/Http.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/TorvelLog.h>

#include <CleanKit.h>

#include "LogServer.h"

namespace KitTest {

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clean_.emplace("torvel-kit");
        runtime_ = &clean_->Runtime();
        dataDir_ = clean_->DataDir();
    }

    void TearDown() override {
        runtime_ = nullptr;
        clean_.reset();
    }
    // A later launch: stored settings kept, everything else of the run (the kit's state too) fresh.
    void Relaunch() {
        clean_->Relaunch();
        runtime_ = &clean_->Runtime();
    }

    // A configuration as the asset would give it, pointing the client at `baseUrl`.
    TorvelSdk::TorvelConfig& UseConfig(const std::string& baseUrl, const std::string& appToken = "A") {
        TorvelSdk::KitState& kit = TorvelSdk::Kit();
        kit.config = TorvelSdk::TorvelConfig{};
        kit.config->appToken = appToken;
        kit.config->adjustAppToken = "attribution-token";
        kit.config->logBaseUrl = baseUrl;
        kit.configLoaded = true;
        return *kit.config;
    }

    void UseHttp(Engine::HttpOptions options = {}) {
        TorvelSdk::Kit().platform.http = std::make_shared<Engine::CurlHttpClient>(options);
    }

    // Starts a logging client against `server` and waits for its session.
    TorvelSdk::TorvelLog& StartClient(LogServer::Server& server, bool waitForSession = true) {
        UseConfig(server.BaseUrl());
        if (!TorvelSdk::Kit().platform.http) UseHttp();
        TorvelSdk::TorvelLog::Init();
        TorvelSdk::TorvelLog& log = *TorvelSdk::TorvelLog::Instance();
        if (waitForSession) {
            EXPECT_TRUE(PumpUntil([&] { return !log.SessionId().empty(); }));
        }
        return log;
    }

    // Runs short frames until `done` holds, for at most `cap` of real time.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds cap = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runtime_->Frame(0.001);
        }
        return true;
    }

    // Runs frames until `seconds` of scaled time have passed.
    void Advance(double seconds) {
        const double target = Engine::Time::Elapsed() + seconds;
        for (int i = 0; i < 100000 && Engine::Time::Elapsed() < target; ++i) runtime_->Frame(0.25);
    }

    // Waits until the server has `count` requests of `kind`, running frames meanwhile.
    bool WaitFor(LogServer::Server& server, const std::string& kind, std::size_t count) {
        return PumpUntil([&] { return server.Targets(kind).size() >= count; });
    }

    std::optional<TestSupport::CleanKit> clean_;
    std::filesystem::path dataDir_;
    Engine::Runtime* runtime_ = nullptr;
};

// A server started on a free loopback port.
inline std::unique_ptr<LogServer::Server> StartServer(LogServer::Options options = {}) {
    auto server = std::make_unique<LogServer::Server>(std::move(options));
    EXPECT_GT(server->Start(), 0);
    return server;
}

// The query part of a raw target.
inline std::string QueryOf(const std::string& target) {
    const auto q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

}  // namespace KitTest
