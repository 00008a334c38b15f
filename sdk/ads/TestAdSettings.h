#pragma once
// How the desktop test ad network answers: fill and load delay of each
// format, loads that fail, per-placement capping, reachability, how long a
// shown ad runs, and the settings of the maker's service SDK (app key,
// server addresses, client key). Read from a JSON file and overridden by the
// command line; a bad file is reported and changes nothing (the defaults
// stand). The format is described in docs/architecture/ads.md.
#include "engine/core/Result.h"
#include "sdk/net/InternetReachability.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::ads {

/// How one format (rewarded video, interstitial) loads.
struct AdFill {
    bool fill = true;       ///< a load brings an ad (false: "no fill")
    float loadDelay = 0.5f; ///< seconds a load takes
    int failLoads = 0;      ///< the first N loads fail with a load error
};

/// Which clock a shown ad and the loads count in.
enum class AdClock { Real, Game };

struct TestAdSettings {
    /// The mediation SDK's app key (a setting, never built in or logged).
    std::string appKey;
    net::InternetMode internet = net::InternetMode::Online;
    AdFill rewarded;
    AdFill interstitial;
    bool banner = true;
    /// Shows allowed per run for a placement; 0 = capped from the start.
    std::map<std::string, int> capping;
    float rewardedSeconds = 5.0f;     ///< a rewarded video's countdown
    float interstitialSeconds = 3.0f; ///< before an interstitial can be closed
    /// The network taps the close button itself when the countdown ends.
    bool autoClose = false;
    AdClock clock = AdClock::Real;
    /// The maker's service SDK: its client key and server base addresses.
    std::string clientKey;
    std::string productionServer;
    std::string sandboxServer;
};

/// Reads settings from JSON text: members absent keep their value in `base`.
engine::Result<TestAdSettings> ParseTestAdSettings(std::string_view text, TestAdSettings base = {});

/// The settings of a file, or the defaults and the reason when it cannot be used.
struct LoadedTestAdSettings {
    TestAdSettings settings;
    std::string error; ///< empty when the file was read
};
LoadedTestAdSettings LoadTestAdSettings(const std::string& path);

/// Command-line overrides, applied after the file.
struct TestAdOverrides {
    bool offline = false; ///< no internet
    bool noFill = false;  ///< neither videos nor interstitials fill
    bool noVideo = false; ///< interstitials only
    std::optional<bool> autoClose;
};
void ApplyOverrides(TestAdSettings& settings, const TestAdOverrides& overrides);

} // namespace sdk::ads
