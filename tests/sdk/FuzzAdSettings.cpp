// libFuzzer target: an ad settings file in any state is read or refused with
// a reason, and what is read stays within the settings' bounds.
#include "sdk/ads/TestAdSettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto settings =
        sdk::ads::ParseTestAdSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!settings) {
        if (settings.error().reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (const sdk::ads::AdFill& fill : {settings->rewarded, settings->interstitial}) {
        if (!(fill.loadDelay >= 0.0f) || fill.failLoads < 0) {
            __builtin_trap();
        }
    }
    for (const auto& [placement, shows] : settings->capping) {
        if (shows < 0) {
            __builtin_trap();
        }
    }
    if (!(settings->rewardedSeconds >= 0.0f) || !(settings->interstitialSeconds >= 0.0f)) {
        __builtin_trap();
    }
    return 0;
}
