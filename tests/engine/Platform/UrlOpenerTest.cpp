/*
 * Checks which links may be opened and where an accepted one goes, without opening any for real.
 * OpenURL gives the same verdict as IsAcceptable: a refused link returns false and logs an error,
 * and an accepted one is handed on. Here it ends up either in a Recorder, which lists the links in
 * order, or in a handler installed through SetWindowHandler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Engine/Core/Log.h>
#include <Engine/Platform/UrlOpener.h>

namespace UrlOpener = Engine::UrlOpener;
using Engine::Application::OpenURL;

namespace {

TEST(UrlOpenerTest, RecorderTakesTheLinksInsteadOfOpeningThem) {
    UrlOpener::Recorder recorder;
    EXPECT_TRUE(OpenURL("https://store.example/store/apps/details?id=com.ketterbol.delve"));
    EXPECT_TRUE(OpenURL("mailto:support@example.com"));
    EXPECT_EQ(recorder.Urls(),
              (std::vector<std::string>{"https://store.example/store/apps/details?id=com.ketterbol.delve",
                                        "mailto:support@example.com"}));
}

TEST(UrlOpenerTest, LinksThatCouldActAsOptionsOrCarryControlCharactersAreRefused) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // Accepted links start with a letter, use only letters, digits, plus, minus or dot up to the
    // colon, and have something after it. So "1http" fails on its first character, "ht_tp" on the
    // underscore and "https:" on the missing rest.
    const Case cases[] = {
        {"https://example.com/a?b=c&d=$(rm -rf ~)", false},  // a space makes it two words
        {"https://example.com/a?b=$(id);x=`id`", true},      // shell characters are plain data here
        {"--help", false},
        {"-https://example.com", false},
        {"", false},
        {"example.com", false},
        {":nothing", false},
        {"https:", false},
        {"1http://x", false},
        {"ht_tp://x", false},
        {"https://example.com/\n", false},
        {"https://example.com/\x7f", false},
        {"web+app.x-1:thing", true},
    };
    UrlOpener::Recorder recorder;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // A new capture for each case covers both calls below, so a refused link must give one
        // error in total, not one per call.
        Engine::Log::Capture log;
        EXPECT_EQ(UrlOpener::IsAcceptable(c.url), c.accepted) << c.url;
        EXPECT_EQ(OpenURL(c.url), c.accepted) << c.url;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.accepted ? 0u : 1u) << c.url;
        if (c.accepted) expected.push_back(c.url);
    }
    EXPECT_EQ(recorder.Urls(), expected);
}

TEST(UrlOpenerTest, TheWindowsOpenerIsUsedWhileInstalled) {
    std::vector<std::string> opened;
    // The handler refers to a local vector, so the previous one has to be put back before this
    // test returns. Otherwise a later OpenURL could write to a vector that is gone.
    UrlOpener::Handler previous = UrlOpener::SetWindowHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(OpenURL("https://example.com/privacy"));
    // Refused before the handler is asked, which is why the list below holds only the first link.
    EXPECT_FALSE(OpenURL("-x"));
    UrlOpener::SetWindowHandler(previous);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/privacy"}));
}

}  // namespace
