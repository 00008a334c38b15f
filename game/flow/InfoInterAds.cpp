/*
 * Reads the interstitial pattern from JSON text and reports bad input as an error.
 */
#include "game/flow/InfoInterAds.h"

#include "engine/storage/Json.h"

engine::Result<InfoInterAds> InfoInterAds::Parse(std::string_view text) {
    return engine::ParseObject<InfoInterAds>(
        text, [](engine::JsonReader& r, const engine::Json& o, InfoInterAds& info) {
            const engine::JsonReader::Where top;
            r.ReadInt(o, top, "Level", info.Level, true);
            r.ReadInts(o, top, "Configs", info.Configs, true);
            // ShowInterAdsEndGame falls back to index 0, so one element must exist.
            if (info.Configs.empty()) {
                r.FailAt(top, "Configs", "Configs is empty");
            }
        });
}
