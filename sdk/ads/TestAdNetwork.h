#pragma once
// The desktop's ad network: a real local network behind IAdMediation. Videos
// and interstitials load after a delay (or fail, or do not fill) by its
// settings; a shown ad is a full-screen overlay on top of every screen that
// takes the pointer, with a countdown and a close button ("AdOverlay/Close",
// a plain engine button, tapped like any other); the banner is a strip at the
// bottom. A rewarded video pays when its countdown runs out; closing it
// before then pays nothing. Capping counts the shows of each placement in
// this run. Events are queued and raised in this component's Update, so
// handlers run on the main thread in the frame, in the order sent.
//
// The countdown and the loads count real time in the window and game time in
// headless runs (AdClock); the application pause holds the countdown.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/ads/TestAdSettings.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
} // namespace engine

namespace sdk::ads {

enum class AdFormat { None, RewardedVideo, Interstitial };

class TestAdNetwork : public engine::Component, public IAdMediation {
public:
    static constexpr const char* kOverlayName = "AdOverlay";
    static constexpr const char* kCloseName = "Close";
    static constexpr const char* kBannerName = "AdBanner";
    /// The root canvases' sorting orders: above every screen and popup of the game.
    static constexpr int kOverlayOrder = 1000;
    static constexpr int kBannerOrder = 900;
    /// The pointer the network uses when it closes an ad itself.
    static constexpr int64_t kAutoClosePointer = 0xAD;
    /// Seconds before a failed or unfilled rewarded load is tried again.
    static constexpr float kRewardedRetry = 5.0f;

    /// The current world's network (the first to wake), or null.
    static TestAdNetwork* Find();

    /// Replaces the settings: a format that no longer fills drops its ad, one
    /// that fills again starts loading, a load under way takes no longer than
    /// the new delay.
    void Configure(const TestAdSettings& settings);
    const TestAdSettings& settings() const { return current; }

    // IAdMediation
    void SetUserId(const std::string& userId) override { this->userId = userId; }
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement) override;
    bool IsRewardedVideoPlacementCapped(const std::string& placement) const override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(const std::string& placement) override;
    bool IsInterstitialPlacementCapped(const std::string& placement) const override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void DestroyBanner() override;
    void OnApplicationPause(bool paused) override;
    AdMediationEvents& Events() override { return events; }

    // What is on screen (tests, the bot).
    bool initialized() const { return started; }
    AdFormat showing() const { return shown; }
    /// An ad was asked for and shows in the next frame.
    bool showPending() const { return pending != AdFormat::None; }
    const std::string& showingPlacement() const { return shownPlacement; }
    /// Seconds left of the shown ad's countdown (0 when it ran out or nothing is shown).
    float countdownLeft() const { return shown == AdFormat::None ? 0.0f : left; }
    /// The close button of the overlay while an ad is shown and it can be closed, else null.
    engine::Button* closeButton() const;
    bool bannerShown() const;
    /// Interstitial loads asked for since start (a load already under way or done is not asked again).
    int interstitialLoadRequests() const { return loadRequests; }
    /// Shows of a placement in this run.
    int shows(const std::string& placement) const;
    bool userIdSet() const { return !userId.empty(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Kind {
        RewardedOpened,
        RewardedStarted,
        RewardedEnded,
        RewardedRewarded,
        RewardedClosed,
        RewardedAvailability,
        RewardedShowFailed,
        InterstitialReady,
        InterstitialLoadFailed,
        InterstitialOpened,
        InterstitialShowSucceeded,
        InterstitialShowFailed,
        InterstitialClosed,
    };
    struct Queued {
        Kind kind;
        bool flag = false;
        AdError error;
        AdPlacement placement;
    };
    struct Load {
        bool loading = false;
        bool loaded = false;
        float remaining = 0.0f;
    };

    void Queue(Kind kind, AdError error = {}, bool flag = false);
    void Raise(const Queued& q);
    void StartLoad(Load& load, const AdFill& fill);
    /// Finishes a load: true when it brought an ad.
    bool CompleteLoad(const AdFill& fill, int& failsLeft);
    void Advance(float dt);
    bool Capped(const std::string& placement) const;
    bool Online() const;
    void ReportAvailability();
    void Present();
    void Open(AdFormat format, const std::string& placement);
    void OnCloseClicked();
    void PressClose();
    void BuildOverlay();
    void SetCountdownText(int seconds);

    TestAdSettings current;
    int rewardedFailsLeft = 0;
    int interstitialFailsLeft = 0;
    AdMediationEvents events;
    std::vector<Queued> queue;
    std::vector<Queued> draining;
    std::string userId;
    std::string appKey;
    bool started = false;
    bool rewardedUnit = false;
    bool interstitialUnit = false;
    bool bannerUnit = false;
    bool paused = false;
    Load rewarded;
    Load interstitial;
    float rewardedRetryIn = 0.0f;
    bool reportedAvailable = false;
    int loadRequests = 0;
    std::map<std::string, int> showCount;

    AdFormat pending = AdFormat::None; // asked to show; presented in the next frame
    std::string pendingPlacement;
    AdFormat shown = AdFormat::None;
    std::string shownPlacement;
    float left = 0.0f;
    bool countdownDone = false;
    bool autoClosePending = false;
    int shownSeconds = -1;

    engine::Ref<engine::GameObject> overlayRoot;
    engine::Ref<engine::GameObject> overlay;
    engine::Ref<engine::Image> videoImage;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> placementText;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::GameObject> bannerRoot;
    bool bannerLoaded = false;
};

} // namespace sdk::ads
