// The command line: good flags parse, bad ones give a clear message.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesTheDocumentedFlags) {
    std::string error;
    auto cl =
        CommandLine::Parse({"--headless", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/x"}, &error);
    // Stops the test on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 600);
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->dataDir, "/tmp/x");
    // No window size was given above, so these are the defaults.
    EXPECT_EQ(cl->windowWidth, 540);
    EXPECT_EQ(cl->windowHeight, 960);
    cl = CommandLine::Parse({"--window-size", "1080x1920"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->windowWidth, 1080);
    EXPECT_EQ(cl->windowHeight, 1920);
}

TEST(CommandLine, ParsesAutoplayReplayAndBalanceFlags) {
    std::string error;
    auto cl = CommandLine::Parse(
        {"--headless", "--autoplay", "--balance", "--matches", "40", "--report", "out.json", "--seed", "1"},
        &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->autoplay);
    EXPECT_TRUE(cl->balance);
    EXPECT_EQ(cl->matches, 40);
    EXPECT_EQ(cl->report, "out.json");
    cl = CommandLine::Parse({"--autoplay", "--record", "run.replay"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->record, "run.replay");
    // The report name has its default even when no balance run was asked for; giving the flag
    // without one is an error, as the cases below show.
    EXPECT_EQ(cl->report, "balance.json");
    cl = CommandLine::Parse({"--headless", "--replay", "run.replay", "--trace"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->replay, "run.replay");
    // A replay does not switch autoplay on; asking for both is refused.
    EXPECT_FALSE(cl->autoplay);
}

// The flag named is the one the user has to act on, which may be one they did not type: a
// screenshot without a frame count names --frames, and --matches alone names --autoplay. Where two
// flags clash, the message names one of them, so --replay with --seed complains about the seed,
// which a replay file carries itself.
TEST(CommandLine, RejectsBadInputWithAMessageNamingTheFlag) {
    const struct {
        // The pair of screenshot cases with --headless differ only in order, so the clash has to
        // be found whichever flag comes first. The window sizes cover a missing half, a missing
        // separator, a side too small (10), one too large (99999) and a negative one. Numbers must
        // be used up entirely: 12x is refused, not read as 12.
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--seed", "abc"}, "--seed"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--screenshot", "a.png"}, "--frames"},
        {{"--headless", "--frames", "5", "--screenshot", "a.png"}, "--headless"},
        {{"--screenshot", "a.png", "--frames", "5", "--headless"}, "--headless"},
        {{"--window-size"}, "--window-size"},
        {{"--window-size", "540"}, "--window-size"},
        {{"--window-size", "540x"}, "--window-size"},
        {{"--window-size", "x960"}, "--window-size"},
        {{"--window-size", "10x960"}, "--window-size"},
        {{"--window-size", "540x99999"}, "--window-size"},
        {{"--window-size", "-540x960"}, "--window-size"},
        {{"--bogus"}, "--bogus"},
        {{"--matches", "3"}, "--autoplay"},
        {{"--autoplay", "--matches", "0"}, "--matches"},
        {{"--balance"}, "--autoplay"},
        {{"--autoplay", "--report", "r.json"}, "--balance"},
        {{"--autoplay", "--balance", "--record", "r.txt"}, "--record"},
        {{"--record", "r.txt"}, "--autoplay"},
        {{"--replay"}, "--replay"},
        {{"--replay", "r.txt", "--autoplay"}, "--autoplay"},
        {{"--replay", "r.txt", "--seed", "4"}, "--seed"},
        {{"--autoplay", "--tap-play-at", "2"}, "--tap-play-at"},
        {{"--autoplay", "--record", "r.txt", "--data-dir", "/tmp/x"}, "--data-dir"},
        {{"--store-url", "file:///etc/passwd"}, "--store-url"},
        {{"--store-url", "https://a.b/x; rm -rf ~"}, "--store-url"},
        {{"--store-url"}, "--store-url"},
        {{"--open-screen", "vault"}, "--open-screen"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// The list is kept by hand: a new flag is checked against the usage text only once it is added
// here.
TEST(CommandLine, UsageListsEveryFlag) {
    const std::string usage = CommandLine::Usage();
    for (const char* flag :
         {"--help",        "--headless",    "--frames",          "--frame-time", "--seed",
          "--data-dir",    "--screenshot",  "--validate-levels", "--view-level", "--trace",
          "--tap-play-at", "--window-size", "--autoplay",        "--matches",    "--balance",
          "--report",      "--record",      "--replay",          "--store-url",  "--open-screen"}) {
        // A plain substring search, so a flag whose name begins another's could be found inside
        // the longer one; none of those listed does.
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}
