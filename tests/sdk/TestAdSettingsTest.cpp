// The test ad network's settings: the file's members, the clear error and
// the defaults a bad file gets, and the command line's overrides.
#include "sdk/ads/TestAdSettings.h"

#include "app/CommandLine.h"
#include "app/GameBoot.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using sdk::ads::TestAdSettings;

namespace {
// Replaces any earlier file of the same name, so a loop can reuse one name. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before the path is
// returned.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = std::string(HS_TEST_BINARY_DIR) + "/" + name;
    std::ofstream(path, std::ios::trunc) << text;
    return path;
}
} // namespace

TEST(TestAdSettings, AFileSetsEveryMemberItNamesAndLeavesTheOthers) {
    const engine::Result<TestAdSettings> s = sdk::ads::ParseTestAdSettings(R"({
        "appKey": "app-key-from-settings",
        "internet": "offline",
        "rewarded": {"fill": false, "loadDelay": 1.5},
        "interstitial": {"failLoads": 2},
        "banner": false,
        "capping": {"video_shop_hat": 0, "end_game_win": 3},
        "rewardedSeconds": 8, "interstitialSeconds": 2.5,
        "autoClose": true, "clock": "game",
        "sdkServer": {"clientKey": "client", "production": "https://prod.example", "sandbox": "https://sandbox.example"}
    })");
    ASSERT_TRUE(s) << s.error().ToString();
    EXPECT_EQ(s->appKey, "app-key-from-settings");
    EXPECT_EQ(s->internet, sdk::net::InternetMode::Offline);
    EXPECT_FALSE(s->rewarded.fill);
    EXPECT_FLOAT_EQ(s->rewarded.loadDelay, 1.5f);
    // The file's "interstitial" object names only failLoads, so fill and loadDelay must keep their
    // defaults. An object in the file changes single members and does not reset the rest.
    EXPECT_TRUE(s->interstitial.fill);
    EXPECT_EQ(s->interstitial.failLoads, 2);
    // Compared with a default-constructed value instead of a number, so the check still holds if
    // the default delay is changed.
    EXPECT_FLOAT_EQ(s->interstitial.loadDelay, TestAdSettings{}.interstitial.loadDelay);
    EXPECT_FALSE(s->banner);
    // A cap of 0 is kept as an entry and not dropped, so it stays distinct from a placement with
    // no cap at all.
    EXPECT_EQ(s->capping, (std::map<std::string, int>{{"end_game_win", 3}, {"video_shop_hat", 0}}));
    EXPECT_FLOAT_EQ(s->rewardedSeconds, 8.0f);
    EXPECT_FLOAT_EQ(s->interstitialSeconds, 2.5f);
    EXPECT_TRUE(s->autoClose);
    EXPECT_EQ(s->clock, sdk::ads::AdClock::Game);
    EXPECT_EQ(s->clientKey, "client");
    EXPECT_EQ(s->productionServer, "https://prod.example");
    EXPECT_EQ(s->sandboxServer, "https://sandbox.example");
}

TEST(TestAdSettings, ABadFileIsNamedWithTheReasonAndTheDefaultsStand) {
    struct Case {
        const char* text;
        // A piece of text that the error must contain, not the whole message.
        const char* reason;
    };
    // Unknown members such as "secret" are refused, not skipped. A reason such as "rewarded: fill"
    // also requires the message to name the enclosing object, since both ad formats have a member
    // called fill. The value 1e9 shows that durations have an upper bound, and 2.5 that failLoads
    // must be a whole number.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"fil": true})", "fil"},
        {R"({"internet": "maybe"})", "internet"},
        {R"({"rewarded": {"fill": "yes"}})", "rewarded: fill"},
        {R"({"rewarded": true})", "rewarded must be an object"},
        {R"({"interstitial": {"loadDelay": -1}})", "interstitial: loadDelay"},
        {R"({"interstitial": {"failLoads": 2.5}})", "failLoads"},
        {R"({"capping": {"video_shop_hat": -1}})", "video_shop_hat"},
        {R"({"capping": ["video_shop_hat"]})", "capping must be an object"},
        {R"({"rewardedSeconds": 1e9})", "rewardedSeconds"},
        {R"({"sdkServer": {"secret": "x"}})", "secret"},
        {R"({"appKey": 7})", "appKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = WriteFile("bad-ads.json", c.text);
        const sdk::ads::LoadedTestAdSettings loaded = sdk::ads::LoadTestAdSettings(path);
        EXPECT_NE(loaded.error.find("bad-ads.json"), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
        // No part of a refused file may come through, so the settings are checked against the
        // defaults even when the fault lies in another member.
        EXPECT_TRUE(loaded.settings.rewarded.fill);
        EXPECT_TRUE(loaded.settings.interstitial.fill);
        EXPECT_EQ(loaded.settings.internet, sdk::net::InternetMode::Online);
        EXPECT_TRUE(loaded.settings.capping.empty());
    }
    // The file nope.json is never written, so this covers a path that cannot be opened. It has to
    // give an error too, not silent defaults.
    const sdk::ads::LoadedTestAdSettings missing =
        sdk::ads::LoadTestAdSettings(WriteFile("", "") + "/nope.json");
    EXPECT_FALSE(missing.error.empty());
}

TEST(TestAdSettings, TheCommandLineOverridesTheFileAndARunGetsItsClock) {
    // A command line and the settings it must lead to. At least one argument is needed, because
    // the trace message reads the last one.
    struct Case {
        std::vector<std::string> args;
        bool headless;
        bool rewarded, interstitial, offline, autoClose;
    };
    // The 7 seconds differ from the default of 5, so the duration checked at the end of the loop
    // tells whether the file was read.
    const std::string file =
        WriteFile("ads.json", R"({"rewarded": {"fill": true}, "autoClose": false, "rewardedSeconds": 7})");
    // In the second case the file asks for rewarded fill and --ads-no-video still turns it off,
    // leaving interstitials alone, while --ads-no-fill stops both. The headless cases show that
    // --autoplay does not switch on auto close by itself.
    const Case cases[] = {
        {{"--ads-settings", file}, false, true, true, false, false},
        {{"--ads-settings", file, "--ads-no-video"}, false, false, true, false, false},
        {{"--ads-no-fill"}, false, false, false, false, false},
        {{"--ads-offline", "--ads-auto-close"}, false, true, true, true, true},
        {{"--headless", "--autoplay"}, true, true, true, false, false},
        {{"--headless", "--autoplay", "--no-ads-auto-close"}, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        const std::optional<CommandLine> cl = CommandLine::Parse(c.args, &error);
        ASSERT_TRUE(cl) << error;
        // The overrides are passed by position: offline, no fill, no video, auto close. Their
        // order here must follow the order of the members they fill.
        const TestAdSettings s = AdSettingsForRun(
            cl->adsSettings, {cl->adsOffline, cl->adsNoFill, cl->adsNoVideo, cl->adsAutoClose}, cl->headless);
        EXPECT_EQ(s.rewarded.fill, c.rewarded);
        EXPECT_EQ(s.interstitial.fill, c.interstitial);
        EXPECT_EQ(s.internet == sdk::net::InternetMode::Offline, c.offline);
        EXPECT_EQ(s.autoClose, c.autoClose);
        // The clock comes from the headless flag alone: game time for a headless run, real time
        // otherwise.
        EXPECT_EQ(s.clock, c.headless ? sdk::ads::AdClock::Game : sdk::ads::AdClock::Real);
        EXPECT_FLOAT_EQ(s.rewardedSeconds, cl->adsSettings.empty() ? 5.0f : 7.0f);
    }
    std::string error;
    // An option without its value makes Parse fail, and the message must name that option.
    EXPECT_FALSE(CommandLine::Parse({"--ads-settings"}, &error));
    EXPECT_NE(error.find("--ads-settings"), std::string::npos);

    // A run with a bad file logs one error and plays on the defaults.
    engine::LogCapture log;
    // The number 1 is not accepted as a boolean, so the whole file is refused and banner keeps its
    // default of true. The log capture is already in place, so it sees the error raised during
    // this call.
    const TestAdSettings s = AdSettingsForRun(WriteFile("broken.json", "{\"banner\": 1}"), {}, true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken.json"));
    EXPECT_TRUE(s.banner);
}
