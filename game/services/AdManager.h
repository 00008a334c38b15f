#pragma once
// Stand-in for AdManager, awaiting its own issue: records the banner and
// interstitial requests the game flow makes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace BriskoTeam::Sdk::Services::Ads {

class AdManager : public engine::Component {
public:
    static inline engine::Ref<AdManager> Instance;

    void Init() { calls.emplace_back("Init"); }
    bool ShowBanner(int bannerId) {
        calls.emplace_back("ShowBanner " + std::to_string(bannerId));
        return true;
    }
    /// `id` is the ad kind (1 = interstitial).
    bool ShowInterstitial(const std::string& _placement, int id) {
        calls.emplace_back("ShowInterstitial " + _placement + " " + std::to_string(id));
        return true;
    }

    std::vector<std::string> calls;

protected:
    void Awake() override { Instance = this; }
};

} // namespace BriskoTeam::Sdk::Services::Ads
