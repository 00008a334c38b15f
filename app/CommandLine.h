#pragma once
// The command line of hideandseek. Every flag is listed in Usage().
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool validateLevels = false; // check every level file and exit
    int frames = 0; // 0: until the window closes (windowed) / 600 (headless) / the bot's run is done
    std::optional<unsigned long long> seed;
    std::string dataDir;            // empty: the platform's per-user data folder
    std::string screenshot;         // PNG of the last frame (windowed, needs --frames)
    float frameTime = 1.0f / 60;    // headless frame time in seconds
    bool fixedFrameTime = false;    // windowed: step by frameTime instead of the clock
    bool trace = false;             // log every game-state change with the game time
    std::optional<float> tapPlayAt; // tap play in the lobby at this game time (seconds)
    int viewLevel = 0;              // > 0: open the level viewer on that level
    bool autoplay = false;          // the bot plays
    int matches = 3;                // autoplay: matches to play (balance: per level and mode)
    bool matchesGiven = false;
    bool balance = false; // autoplay every level in both modes and report
    std::string report = "balance.json";
    bool reportGiven = false;
    std::string record;     // write the run's replay here
    std::string replay;     // play this replay back
    std::string openScreen; // open this screen over the lobby once it is up (screenshots)
    std::string storeUrl;   // the store page the rating and settings popups open (empty: the built-in one)
    int windowWidth = 540;  // logical window size (--window-size WxH)
    int windowHeight = 960;
    std::string adsSettings;          // the test ad network's settings file
    bool adsOffline = false;          // the device has no internet
    bool adsNoFill = false;           // no video and no interstitial fills
    bool adsNoVideo = false;          // interstitials only
    std::optional<bool> adsAutoClose; // unset: the settings file's choice (off by default)

    /// Parses argv; on a bad flag returns nothing and sets *error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error);
    static std::string Usage();
};
