// The command line: good flags parse, bad ones give a clear message.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesTheDocumentedFlags) {
    std::string error;
    auto cl =
        CommandLine::Parse({"--headless", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/x"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 600);
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->dataDir, "/tmp/x");
    EXPECT_EQ(cl->windowWidth, 540);
    EXPECT_EQ(cl->windowHeight, 960);
    cl = CommandLine::Parse({"--window-size", "1080x1920"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->windowWidth, 1080);
    EXPECT_EQ(cl->windowHeight, 1920);
}

TEST(CommandLine, RejectsBadInputWithAMessageNamingTheFlag) {
    const struct {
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
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.args, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(CommandLine, UsageListsEveryFlag) {
    const std::string usage = CommandLine::Usage();
    for (const char* flag :
         {"--help", "--headless", "--frames", "--frame-time", "--seed", "--data-dir", "--screenshot",
          "--validate-levels", "--view-level", "--trace", "--tap-play-at", "--window-size"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}
