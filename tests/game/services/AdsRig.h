#pragma once
// A world with the ad manager, its bridge and the test ad network wired as
// the boot scene wires them, a profile for the interstitial counter, and the
// network started:  AdsRig rig;  rig.Request("video_shop_hat");
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/services/AdManager.h"
#include "game/services/Analytics.h"
#include "game/services/MediationController.h"
#include "sdk/ads/TestAdNetwork.h"
#include "sdk/net/InternetReachability.h"
#include "tests/common/AdsForTests.h"

#include <memory>
#include <string>
#include <vector>

struct AdsRig {
    using AdManager = BriskoTeam::Sdk::Services::Ads::AdManager;

    engine::World world;
    AdManager* ads = nullptr;
    MediationController* bridge = nullptr;
    sdk::ads::TestAdNetwork* network = nullptr;
    engine::Ref<PlayerDataManager> data; // the profile reads through this handle
    std::unique_ptr<Profile> profile;
    int paid = 0;

    /// Loads take no time unless the settings say otherwise.
    static sdk::ads::TestAdSettings Quick() {
        sdk::ads::TestAdSettings s;
        s.rewarded.loadDelay = 0.0f;
        s.interstitial.loadDelay = 0.0f;
        s.clock = sdk::ads::AdClock::Game;
        return s;
    }

    explicit AdsRig(const sdk::ads::TestAdSettings& settings = Quick(), bool init = true) {
        engine::Scene* scene = world.CreateScene("Boot");
        engine::GameObject* go = engine::GameObject::Create("AdManager", scene);
        ads = go->AddComponent<AdManager>();
        bridge = go->AddComponent<MediationController>();
        network = go->AddComponent<sdk::ads::TestAdNetwork>();
        sdk::net::Internet::Install(sdk::net::MakeReachability(settings.internet));
        network->Configure(settings);
        bridge->appKey = "test-app-key";
        bridge->Bind(network);
        bridge->adsManager = ads;
        ads->mediationController = bridge;
        data = engine::GameObject::Create("PlayerDataManager", scene)->AddComponent<PlayerDataManager>();
        profile = std::make_unique<Profile>(data);
        world.Service<MatchContext>().profile = [this] { return profile.get(); };
        if (init) {
            ads->Init();
            Step(2);
        }
    }

    void Step(int frames = 1, float frameTime = 1.0f / 60.0f) {
        ads_for_tests::Step(world, frames, frameTime);
    }
    void Seconds(float seconds, float frameTime = 1.0f / 60.0f) {
        Step(static_cast<int>(seconds / frameTime + 0.5f), frameTime);
    }

    /// A request whose callback counts into `paid`.
    BriskoTeam::Sdk::Services::Ads::RewardAdStatus Request(const std::string& placement,
                                                           bool autoLog = true) {
        return ads->ShowAdsReward([this](int amount) { paid += amount; }, placement, autoLog);
    }

    /// The events logged by name, oldest first.
    static std::vector<std::string> Logged() {
        std::vector<std::string> names;
        const std::string prefix = "LogEventByName ";
        for (const std::string& call : Analytics::Calls()) {
            if (call.rfind(prefix, 0) == 0) {
                names.push_back(call.substr(prefix.size()));
            }
        }
        return names;
    }
};
