/*
 * Simulates an ad network in one step per frame. The show calls only check and record a request or
 * queue a failure; Advance then moves the pending ad, the loads and the countdown on, and Update
 * raises the queued events. An ad goes from pending to shown in Present and back to None in
 * OnCloseClicked, and both fields must be None before another is accepted. Init has to come first,
 * since loads and shows before it are ignored. The overlay and the banner are built when first
 * needed, on canvases that OnDestroy removes.
 */
#include "sdk/ads/TestAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sdk::ads {

namespace {

// Error codes of the network's failures.
constexpr int kNoFill = 509;
constexpr int kLoadError = 508;
constexpr int kNoInternet = 520;
// The same number as kNoFill; the event tells them apart, since this one goes out with a failed
// show and kNoFill with a failed load.
constexpr int kNotReady = 509;
constexpr int kCapped = 524;
constexpr int kAlreadyShowing = 525;

// The size counts on top of the span between the anchors: with anchors {0, 0} and {1, 1} a zero
// size fills the parent, while equal anchors make it the element's own size.
engine::RectTransform* Element(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* go = engine::CreateUiObject(name, parent, size);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

engine::Image* Panel(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size,
                     engine::Color color, bool takesPointer) {
    auto* image = Element(name, parent, anchorMin, anchorMax, position, size)
                      ->gameObject()
                      ->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = takesPointer;
    return image;
}

engine::Text* Label(const char* name, engine::Transform* parent, engine::Vector2 position,
                    engine::Vector2 size, std::string text, int fontSize) {
    auto* label = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)
                      ->gameObject()
                      ->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    // Labels take no pointer, so a tap on the X is left to the close button under it.
    label->raycastTarget = false;
    return label;
}

const engine::Color kDim{0.04f, 0.04f, 0.06f, 0.96f};
const engine::Color kVideo{0.16f, 0.36f, 0.62f, 1.0f};
const engine::Color kInterstitial{0.52f, 0.22f, 0.56f, 1.0f};
const engine::Color kCloseColour{0.9f, 0.9f, 0.92f, 1.0f};
const engine::Color kBannerColour{0.12f, 0.12f, 0.14f, 1.0f};

} // namespace

namespace {
// The world's network, kept as it wakes so that finding it (every frame, by
// the bot) is not a search of the world's objects.
struct RegisteredNetwork {
    engine::Ref<TestAdNetwork> network;
};
} // namespace

TestAdNetwork* TestAdNetwork::Find() {
    return engine::World::Current().Service<RegisteredNetwork>().network.get();
}

void TestAdNetwork::Awake() {
    // The first network to wake keeps the place; a later one does not replace it.
    if (auto& registered = engine::World::Current().Service<RegisteredNetwork>(); !registered.network) {
        registered.network = this;
    }
    // Update swaps these two buffers, so both get room from the start.
    queue.reserve(16);
    draining.reserve(16);
}

void TestAdNetwork::OnDestroy() {
    // Only the registered network clears the entry, so destroying a second one leaves Find
    // working.
    if (auto& registered = engine::World::Current().Service<RegisteredNetwork>();
        registered.network.get() == this) {
        registered.network = nullptr;
    }
    // The canvases are kept across level loads and do not belong to this object, so they have to
    // be destroyed by hand.
    if (engine::GameObject* root = overlayRoot.get()) {
        engine::Object::Destroy(root);
    }
    if (engine::GameObject* root = bannerRoot.get()) {
        engine::Object::Destroy(root);
    }
}

void TestAdNetwork::Configure(const TestAdSettings& settings) {
    current = settings;
    // The planned failures start afresh with each Configure, even if some were already used up.
    rewardedFailsLeft = current.rewarded.failLoads;
    interstitialFailsLeft = current.interstitial.failLoads;
    // Without fill both a loaded video and a load under way are dropped. With fill a load starts
    // at once instead of waiting out the retry delay.
    if (!current.rewarded.fill) {
        rewarded = {};
    } else if (started && rewardedUnit && !rewarded.loaded && !rewarded.loading) {
        StartLoad(rewarded, current.rewarded);
    }
    // An interstitial is only dropped here; when it fills again, the next one still waits for
    // LoadInterstitial.
    if (!current.interstitial.fill) {
        interstitial = {};
    }
    // A load under way takes no longer than the new delay.
    rewarded.remaining = std::min(rewarded.remaining, current.rewarded.loadDelay);
    // With 8 seconds left and a new delay of 2, the load ends in 2; with 1 second left it keeps
    // that 1.
    interstitial.remaining = std::min(interstitial.remaining, current.interstitial.loadDelay);
    ReportAvailability();
}

// Only the first call counts; a later one changes neither the key nor the ad units.
void TestAdNetwork::Init(const std::string& key, const std::vector<std::string>& adUnits) {
    if (started) {
        return;
    }
    started = true;
    appKey = key; // any key will do for the local network
    rewardedFailsLeft = current.rewarded.failLoads;
    interstitialFailsLeft = current.interstitial.failLoads;
    for (const std::string& unit : adUnits) {
        // Each flag stays set once its unit is met, so the order of the list and repeated names do
        // not matter.
        rewardedUnit = rewardedUnit || unit == kUnitRewardedVideo;
        interstitialUnit = interstitialUnit || unit == kUnitInterstitial;
        bannerUnit = bannerUnit || unit == kUnitBanner;
    }
    // Only the rewarded video loads by itself; interstitials and banners wait for their load
    // calls.
    if (rewardedUnit) {
        StartLoad(rewarded, current.rewarded);
    }
}

bool TestAdNetwork::Online() const {
    return net::Internet::IsReachable();
}

// The connection is part of the answer, so going offline hides a loaded video without dropping it,
// and coming back offers it again with no new load.
bool TestAdNetwork::IsRewardedVideoAvailable() const {
    return started && rewarded.loaded && Online();
}

// Unlike a video, a loaded interstitial needs no connection and can still be shown offline.
bool TestAdNetwork::IsInterstitialReady() const {
    return started && interstitial.loaded;
}

// A placement missing from the settings has no cap. With a cap of 2 the counts 0 and 1 pass and
// the third show is refused; a cap of 0 refuses the first. Both formats share one count per
// placement name.
bool TestAdNetwork::Capped(const std::string& placement) const {
    const auto cap = current.capping.find(placement);
    return cap != current.capping.end() && shows(placement) >= cap->second;
}

bool TestAdNetwork::IsRewardedVideoPlacementCapped(const std::string& placement) const {
    return Capped(placement);
}

bool TestAdNetwork::IsInterstitialPlacementCapped(const std::string& placement) const {
    return Capped(placement);
}

int TestAdNetwork::shows(const std::string& placement) const {
    const auto it = showCount.find(placement);
    return it == showCount.end() ? 0 : it->second;
}

void TestAdNetwork::Queue(Kind kind, AdError error, bool flag) {
    Queued q{kind, flag, std::move(error), {}};
    // The placement is copied now, while the ad is on screen, because shownPlacement may name
    // another ad by the time a handler gets the event.
    if (kind == Kind::RewardedRewarded) {
        q.placement = {shownPlacement, "Reward", 1};
    }
    queue.push_back(std::move(q));
}

// Does nothing for an ad that is loaded or loading, so a repeated call cannot restart the delay.
void TestAdNetwork::StartLoad(Load& load, const AdFill& fill) {
    if (load.loaded || load.loading) {
        return;
    }
    load.loading = true;
    load.remaining = fill.loadDelay;
}

// Planned failures are used up before anything else is looked at, even offline. With failLoads at
// 2, the first two loads fail and the third brings an ad if the format fills and there is a
// connection.
bool TestAdNetwork::CompleteLoad(const AdFill& fill, int& failsLeft) {
    if (failsLeft > 0) {
        --failsLeft;
        return false;
    }
    return fill.fill && Online();
}

// Queues an event only when the answer differs from the last one reported. Advance calls this in
// each step, so a lost or regained connection is noticed as well as a load.
void TestAdNetwork::ReportAvailability() {
    const bool available = IsRewardedVideoAvailable();
    if (started && available != reportedAvailable) {
        reportedAvailable = available;
        Queue(Kind::RewardedAvailability, {}, available);
    }
}

// The first check that fails picks the error. It is queued rather than raised, so the caller's
// handler does not run inside this call; before Init there is no event at all.
void TestAdNetwork::ShowRewardedVideo(const std::string& placement) {
    if (!started) {
        return;
    }
    // A pending ad counts as showing, so of two shows asked for in one frame the second fails.
    if (shown != AdFormat::None || pending != AdFormat::None) {
        Queue(Kind::RewardedShowFailed, {kAlreadyShowing, "An ad is already showing"});
    } else if (!Online()) {
        Queue(Kind::RewardedShowFailed, {kNoInternet, "No internet connection"});
    } else if (Capped(placement)) {
        Queue(Kind::RewardedShowFailed, {kCapped, "The placement is capped"});
    } else if (!rewarded.loaded) {
        Queue(Kind::RewardedShowFailed, {kNotReady, "No video is loaded"});
    } else {
        // Presented in the next frame, as a phone SDK starts its ad activity.
        pending = AdFormat::RewardedVideo;
        pendingPlacement = placement;
    }
}

void TestAdNetwork::LoadInterstitial() {
    if (!started || !interstitialUnit || interstitial.loaded || interstitial.loading) {
        return;
    }
    // Counts the loads that really start. A failed interstitial is not tried again by itself, so
    // the game has to call this once more.
    ++loadRequests;
    StartLoad(interstitial, current.interstitial);
}

void TestAdNetwork::ShowInterstitial(const std::string& placement) {
    if (!started) {
        return;
    }
    if (shown != AdFormat::None || pending != AdFormat::None) {
        Queue(Kind::InterstitialShowFailed, {kAlreadyShowing, "An ad is already showing"});
    } else if (!interstitial.loaded) {
        // The connection is not checked here, in line with IsInterstitialReady.
        Queue(Kind::InterstitialShowFailed, {kNotReady, "No interstitial is loaded"});
    } else if (Capped(placement)) {
        Queue(Kind::InterstitialShowFailed, {kCapped, "The placement is capped"});
    } else {
        pending = AdFormat::Interstitial;
        pendingPlacement = placement;
    }
}

// Runs at the start of Advance, one step after the request was accepted.
void TestAdNetwork::Present() {
    const AdFormat format = pending;
    pending = AdFormat::None;
    if (format == AdFormat::RewardedVideo) {
        // The ad is used up by opening, whether or not it is watched to its end.
        rewarded.loaded = false;
        Open(format, pendingPlacement);
        Queue(Kind::RewardedOpened);
        Queue(Kind::RewardedStarted);
        // Comes after the opened and started events, so handlers hear of the lost availability
        // once the video is open.
        ReportAvailability();
    } else if (format == AdFormat::Interstitial) {
        interstitial.loaded = false;
        Open(format, pendingPlacement);
        Queue(Kind::InterstitialOpened);
        Queue(Kind::InterstitialShowSucceeded);
    }
}

void TestAdNetwork::LoadBanner(BannerSize, BannerPosition position) {
    // While a banner exists another load is ignored, even for the other position; DestroyBanner
    // has to come first.
    if (!started || !bannerUnit || !current.banner || !Online() || bannerRoot.get()) {
        return;
    }
    engine::Canvas* canvas = engine::Canvas::Create(kBannerName, gameObject()->scene(), kBannerOrder);
    engine::World::Current().DontDestroyOnLoad(canvas->gameObject());
    bannerRoot = canvas->gameObject();
    // The anchors pick the edge, and the offset of half the strip's 140 height points inwards:
    // down from the top, up from the bottom.
    const bool top = position == BannerPosition::Top;
    // A standard banner (320x50 points) across the bottom; it takes no pointer, so
    // the game's own buttons near the edge stay usable.
    engine::Image* strip =
        Panel("Banner", canvas->transform(), {0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f},
              {0.0f, top ? -70.0f : 70.0f}, {0.0f, 140.0f}, kBannerColour, false);
    Label("Label", strip->transform(), {}, {1000.0f, 100.0f}, "Test ad - banner", 44);
    bannerLoaded = true;
}

void TestAdNetwork::DisplayBanner() {
    if (engine::GameObject* root = bannerRoot.get()) {
        root->SetActive(true);
    }
}

void TestAdNetwork::DestroyBanner() {
    if (engine::GameObject* root = bannerRoot.get()) {
        engine::Object::Destroy(root);
    }
    // Cleared at once, so that a LoadBanner right after this builds a new strip.
    bannerRoot = nullptr;
    bannerLoaded = false;
}

bool TestAdNetwork::bannerShown() const {
    const engine::GameObject* root = bannerRoot.get();
    return root && root->activeInHierarchy();
}

// Only the countdown heeds this; loads, retries and a due automatic close carry on in Advance.
void TestAdNetwork::OnApplicationPause(bool isPaused) {
    paused = isPaused;
}

// For an interstitial this stays null until the countdown ends, because Open switches the button
// off.
engine::Button* TestAdNetwork::closeButton() const {
    engine::Button* button = close.get();
    return shown != AdFormat::None && button && button->gameObject()->activeInHierarchy() ? button : nullptr;
}

// Runs once, on the first ad; later ads reuse the overlay, with Open rewriting its texts and
// colour.
void TestAdNetwork::BuildOverlay() {
    engine::Canvas* canvas = engine::Canvas::Create("TestAdNetwork", gameObject()->scene(), kOverlayOrder);
    engine::World::Current().DontDestroyOnLoad(canvas->gameObject());
    overlayRoot = canvas->gameObject();
    // The full-screen background takes every tap, so nothing of the game under it is touched.
    engine::Image* back = Panel(kOverlayName, canvas->transform(), {0, 0}, {1, 1}, {}, {}, kDim, true);
    overlay = back->gameObject();
    engine::Transform* t = back->transform();
    videoImage =
        Panel("Video", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 60.0f}, {960.0f, 1200.0f}, kVideo, false);
    title = Label("Title", t, {0.0f, 560.0f}, {960.0f, 120.0f}, "", 72);
    placementText = Label("Placement", t, {0.0f, 440.0f}, {960.0f, 80.0f}, "", 40);
    countdownText = Label("Countdown", t, {0.0f, 0.0f}, {960.0f, 260.0f}, "", 96);
    Label("Notice", t, {0.0f, -700.0f}, {960.0f, 80.0f}, "Test ad network", 36);
    engine::Image* closeImage = Panel(kCloseName, t, {1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f},
                                      {150.0f, 150.0f}, kCloseColour, true);
    auto* button = closeImage->gameObject()->AddComponent<engine::Button>();
    Label("Label", closeImage->transform(), {}, {150.0f, 150.0f}, "X", 80)->color =
        engine::Color{0.1f, 0.1f, 0.1f, 1.0f};
    // Subscribed only here, so one tap runs the handler once however many ads have been shown.
    button->onClick.Subscribe(this, [this] { OnCloseClicked(); });
    close = button;
}

void TestAdNetwork::Open(AdFormat format, const std::string& placement) {
    if (!overlayRoot.get()) {
        BuildOverlay();
    }
    shown = format;
    shownPlacement = placement;
    // Counted on opening, so a video closed early still uses up one show of its cap.
    ++showCount[placement];
    const bool video = format == AdFormat::RewardedVideo;
    left = video ? current.rewardedSeconds : current.interstitialSeconds;
    countdownDone = false;
    autoClosePending = false;
    // No real count is -1, so the first SetCountdownText writes its line even if the last ad
    // stopped on the same second.
    shownSeconds = -1;
    title->text = video ? "Rewarded video" : "Interstitial";
    placementText->text = placement;
    videoImage->color = video ? kVideo : kInterstitial;
    // A video may be skipped (and pays nothing); an interstitial closes once its time is up.
    close->gameObject()->SetActive(video);
    overlayRoot->SetActive(true);
    overlay->transform()->SetAsLastSibling();
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is up. It has to
    // follow the setting of shown, which picks the wording.
    SetCountdownText(static_cast<int>(std::ceil(left)));
}

void TestAdNetwork::SetCountdownText(int seconds) {
    // Called in each step of the countdown, but the text is touched only when the whole second
    // changes.
    if (seconds == shownSeconds) {
        return;
    }
    shownSeconds = seconds;
    // Written into the text's own buffer: a second's change allocates nothing.
    char line[48];
    if (seconds > 0) {
        std::snprintf(line, sizeof line, "%s %d", shown == AdFormat::RewardedVideo ? "Reward in" : "Close in",
                      seconds);
    } else {
        std::snprintf(line, sizeof line, "%s", shown == AdFormat::RewardedVideo ? "Reward earned" : "");
    }
    countdownText->text.assign(line);
}

// Ends the shown ad for a finger and for PressClose alike. The reward plays no part here: it is
// queued when the countdown runs out, so an early close sends only the closed event.
void TestAdNetwork::OnCloseClicked() {
    if (shown == AdFormat::None) {
        return;
    }
    const AdFormat closed = shown;
    shown = AdFormat::None;
    // A finger may close the ad before the automatic close comes round, which must not carry over
    // to the next ad.
    autoClosePending = false;
    overlayRoot->SetActive(false);
    if (closed == AdFormat::RewardedVideo) {
        Queue(Kind::RewardedClosed);
        // The next video starts loading as this one closes and takes the full delay; Advance holds
        // its retries while a video is on screen.
        StartLoad(rewarded, current.rewarded);
    } else {
        Queue(Kind::InterstitialClosed);
    }
}

void TestAdNetwork::PressClose() {
    engine::Button* button = closeButton();
    if (!button) {
        return;
    }
    // The same path a finger takes: a press and a release over the button's centre.
    const engine::Vector2 screen =
        engine::Canvas::ScreenCentreOf(*button->GetComponent<engine::RectTransform>());
    // This local is the input system and hides the member of the same name, which holds the ad
    // events.
    auto& events = engine::World::Current().Service<engine::EventSystem>();
    events.PointerDown(kAutoClosePointer, screen);
    events.PointerUp(kAutoClosePointer, screen);
}

// The order matters: a pending ad opens first, then loads move on, then availability is reported,
// and the countdown comes last. A newly opened ad therefore loses this step's time at once, and
// one of 0 seconds opens and ends in the same step.
void TestAdNetwork::Advance(float dt) {
    if (pending != AdFormat::None) {
        Present();
    }
    if (rewarded.loading) {
        rewarded.remaining -= dt;
        if (rewarded.remaining <= 0.0f) {
            rewarded.loading = false;
            rewarded.loaded = CompleteLoad(current.rewarded, rewardedFailsLeft);
            // The wait starts after the failure and the new load adds its own delay: with a
            // loadDelay of 1 second, the next result comes about 6 seconds later.
            rewardedRetryIn = rewarded.loaded ? 0.0f : kRewardedRetry;
        }
    } else if (started && rewardedUnit && !rewarded.loaded && shown != AdFormat::RewardedVideo) {
        // The network keeps trying for a video by itself, as mediation SDKs do.
        rewardedRetryIn -= dt;
        if (rewardedRetryIn <= 0.0f) {
            StartLoad(rewarded, current.rewarded);
        }
    }
    if (interstitial.loading) {
        interstitial.remaining -= dt;
        if (interstitial.remaining <= 0.0f) {
            interstitial.loading = false;
            interstitial.loaded = CompleteLoad(current.interstitial, interstitialFailsLeft);
            if (interstitial.loaded) {
                Queue(Kind::InterstitialReady);
            } else {
                // Being offline outranks the other causes. A format that fills can then only have
                // met a planned failure, and what is left is no fill.
                Queue(Kind::InterstitialLoadFailed, !Online() ? AdError{kNoInternet, "No internet connection"}
                                                    : current.interstitial.fill
                                                        ? AdError{kLoadError, "The load failed"}
                                                        : AdError{kNoFill, "No fill"});
            }
        }
    }
    // After the loads, so a video that arrived in this step is announced in the same frame.
    ReportAvailability();
    if (shown == AdFormat::None) {
        return;
    }
    // Set by the step in which the countdown ended. The press may end the ad, so nothing below may
    // go on with it.
    if (autoClosePending) {
        autoClosePending = false;
        PressClose();
        return;
    }
    // Once the countdown is done this must stop here, or each later step would pay the reward
    // again.
    if (countdownDone || paused) {
        return;
    }
    // Held at 0, so a long frame cannot leave a negative time for countdownLeft or the text.
    left = std::max(0.0f, left - dt);
    SetCountdownText(static_cast<int>(std::ceil(left)));
    if (left > 0.0f) {
        return;
    }
    countdownDone = true;
    if (shown == AdFormat::RewardedVideo) {
        Queue(Kind::RewardedEnded);
        Queue(Kind::RewardedRewarded);
    } else {
        // Only now can an interstitial be closed, by finger or by PressClose, which needs an
        // active button.
        close->gameObject()->SetActive(true);
    }
    // Closed on the next frame, so the countdown's events come first.
    autoClosePending = current.autoClose;
}

void TestAdNetwork::Update() {
    const float dt =
        current.clock == AdClock::Real ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    Advance(dt);
    // Handlers may show or load again: what they queue is raised next frame.
    std::swap(queue, draining);
    for (const Queued& q : draining) {
        Raise(q);
    }
    // Must be empty before the next swap, or these events would be raised a second time. Clearing
    // keeps the memory for reuse.
    draining.clear();
}

// The switch has no default, so a new Kind without a case here would be dropped silently. Only the
// field that belongs to the kind is passed on.
void TestAdNetwork::Raise(const Queued& q) {
    switch (q.kind) {
    case Kind::RewardedOpened:
        events.rewardedVideoAdOpened.Invoke();
        break;
    case Kind::RewardedStarted:
        events.rewardedVideoAdStarted.Invoke();
        break;
    case Kind::RewardedEnded:
        events.rewardedVideoAdEnded.Invoke();
        break;
    case Kind::RewardedRewarded:
        events.rewardedVideoAdRewarded.Invoke(q.placement);
        break;
    case Kind::RewardedClosed:
        events.rewardedVideoAdClosed.Invoke();
        break;
    case Kind::RewardedAvailability:
        events.rewardedVideoAvailabilityChanged.Invoke(q.flag);
        break;
    case Kind::RewardedShowFailed:
        events.rewardedVideoAdShowFailed.Invoke(q.error);
        break;
    case Kind::InterstitialReady:
        events.interstitialAdReady.Invoke();
        break;
    case Kind::InterstitialLoadFailed:
        events.interstitialAdLoadFailed.Invoke(q.error);
        break;
    case Kind::InterstitialOpened:
        events.interstitialAdOpened.Invoke();
        break;
    case Kind::InterstitialShowSucceeded:
        events.interstitialAdShowSucceeded.Invoke();
        break;
    case Kind::InterstitialShowFailed:
        events.interstitialAdShowFailed.Invoke(q.error);
        break;
    case Kind::InterstitialClosed:
        events.interstitialAdClosed.Invoke();
        break;
    }
}

} // namespace sdk::ads
