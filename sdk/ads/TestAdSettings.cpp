/*
 * Builds the settings of the test ad network from JSON and adjusts them. LoadTestAdSettings reads
 * a file and hands its text to ParseTestAdSettings, which checks the values and writes them over a
 * base. ApplyOverrides changes settings that already exist, so it has to run after a load whose
 * values it should outrank.
 */
#include "sdk/ads/TestAdSettings.h"

#include "engine/storage/Json.h"

namespace sdk::ads {

namespace {

constexpr std::pair<const char*, net::InternetMode> kInternet[] = {
    {"online", net::InternetMode::Online},
    {"offline", net::InternetMode::Offline},
    {"system", net::InternetMode::System},
};
constexpr std::pair<const char*, AdClock> kClock[] = {{"real", AdClock::Real}, {"game", AdClock::Game}};
// Bounds the planned failures and the placement caps alike.
constexpr int kMaxCount = 1000000;
// Bounds the load delays and the lengths of both ad formats.
constexpr float kMaxSeconds = 600.0f;

void ReadFill(engine::JsonReader& r, const engine::Json& o, const engine::JsonReader::Where& top,
              const char* key, AdFill& fill) {
    const auto it = o.find(key);
    // A missing section leaves the fill as it came in, and after an earlier failure nothing more
    // is read.
    if (it == o.end() || !r.ok()) {
        return;
    }
    const engine::JsonReader::Where where{std::string(key) + ": ", {key}};
    if (!it->is_object()) {
        // Reported against the top level, since the section itself is at fault and not a key
        // inside it.
        r.FailAt(top, key, std::string(key) + " must be an object");
        return;
    }
    r.CheckKeys(*it, where, {"fill", "loadDelay", "failLoads"});
    r.ReadBool(*it, where, "fill", fill.fill);
    // A delay of 0 is allowed; such a load ends in the network's next step.
    r.ReadFloat(*it, where, "loadDelay", fill.loadDelay, 0.0f, kMaxSeconds);
    r.ReadInt(*it, where, "failLoads", fill.failLoads, 0, kMaxCount);
}

} // namespace

engine::Result<TestAdSettings> ParseTestAdSettings(std::string_view text, TestAdSettings base) {
    return engine::ParseObject<TestAdSettings>(
        text,
        [](engine::JsonReader& r, const engine::Json& o, TestAdSettings& s) {
            const engine::JsonReader::Where top;
            // Names each top-level key read below, so a new setting needs an entry here as well as
            // its read.
            r.CheckKeys(o, top,
                        {"appKey", "internet", "rewarded", "interstitial", "banner", "capping",
                         "rewardedSeconds", "interstitialSeconds", "autoClose", "clock", "sdkServer"});
            r.ReadString(o, top, "appKey", s.appKey);
            r.ReadChoice(o, top, "internet", kInternet, s.internet);
            ReadFill(r, o, top, "rewarded", s.rewarded);
            ReadFill(r, o, top, "interstitial", s.interstitial);
            r.ReadBool(o, top, "banner", s.banner);
            r.ReadFloat(o, top, "rewardedSeconds", s.rewardedSeconds, 0.0f, kMaxSeconds);
            r.ReadFloat(o, top, "interstitialSeconds", s.interstitialSeconds, 0.0f, kMaxSeconds);
            r.ReadBool(o, top, "autoClose", s.autoClose);
            r.ReadChoice(o, top, "clock", kClock, s.clock);
            if (const auto it = o.find("capping"); it != o.end() && r.ok()) {
                if (!it->is_object()) {
                    r.FailAt(top, "capping", "capping must be an object of placement names and show counts");
                } else {
                    const engine::JsonReader::Where where{"capping: ", {"capping"}};
                    // The keys are placement names chosen by the game, so there is no fixed list
                    // to check them against.
                    for (const auto& [placement, value] : it->items()) {
                        int shows = 0;
                        // The first bad count ends the loop before its placement is stored.
                        if (!r.ReadInt(*it, where, placement.c_str(), shows, 0, kMaxCount, true)) {
                            break;
                        }
                        // Replaces the cap of a placement already in the settings and leaves the
                        // others alone. A count of 0 is valid and blocks the placement from its
                        // first show.
                        s.capping[placement] = shows;
                    }
                }
            }
            if (const auto it = o.find("sdkServer"); it != o.end() && r.ok()) {
                if (!it->is_object()) {
                    r.FailAt(top, "sdkServer", "sdkServer must be an object");
                } else {
                    const engine::JsonReader::Where where{"sdkServer: ", {"sdkServer"}};
                    r.CheckKeys(*it, where, {"clientKey", "production", "sandbox"});
                    r.ReadString(*it, where, "clientKey", s.clientKey);
                    r.ReadString(*it, where, "production", s.productionServer);
                    r.ReadString(*it, where, "sandbox", s.sandboxServer);
                }
            }
        },
        std::move(base));
}

// On failure the error text is set and the settings stay as they were constructed; values from a
// file are taken over only when the whole text parses.
LoadedTestAdSettings LoadTestAdSettings(const std::string& path) {
    LoadedTestAdSettings loaded;
    engine::Result<std::string> text = engine::ReadFileText(path);
    if (!text) {
        loaded.error = text.error().ToString();
        return loaded;
    }
    engine::Result<TestAdSettings> parsed = ParseTestAdSettings(*text);
    if (!parsed) {
        engine::Error error = parsed.error();
        // The parser sees only the text, so the file's name is added here for the message.
        error.file = path;
        loaded.error = error.ToString();
        return loaded;
    }
    loaded.settings = std::move(*parsed);
    return loaded;
}

// The plain switches work one way: when false they leave the loaded value alone and never turn a
// fill or the connection back on. noFill stops both formats, noVideo only the rewarded one.
void ApplyOverrides(TestAdSettings& settings, const TestAdOverrides& overrides) {
    if (overrides.offline) {
        settings.internet = net::InternetMode::Offline;
    }
    if (overrides.noFill || overrides.noVideo) {
        settings.rewarded.fill = false;
    }
    if (overrides.noFill) {
        settings.interstitial.fill = false;
    }
    // This one has three states: unset keeps the loaded value, while set it can turn automatic
    // closing on or off.
    if (overrides.autoClose) {
        settings.autoClose = *overrides.autoClose;
    }
}

} // namespace sdk::ads
