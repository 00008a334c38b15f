#pragma once
// Wiring shared by the screens: a button handler that runs once however many
// taps land in one frame, the single-attempt rewarded video, and the small
// number formats of the captions.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/data/RewardEndGame.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace ui {

/// Subscribes `handler` to the button's click for `owner`; a second click in
/// the same frame is ignored.
void OnClick(engine::Button* button, const engine::Object* owner, std::function<void()> handler);

/// Asks the ad manager once for a rewarded video of `placement`; "No Video!"
/// or "No Internet!" when none can be shown; then the button sound.
/// `onReward` runs when the video pays.
void ShowRewardedVideo(const std::string& placement, std::function<void(int)> onReward);

/// "+{0}".
std::string Plus(int amount);

/// Shows a reward's icon: its kind's colour and name, or the coin when `asCoins`.
void ShowRewardIcon(engine::Image* icon, engine::Text* caption, const RewardEndGame& reward, bool asCoins);

/// A remote integer (its default when unset or not a number) and a remote switch ("true"/"1").
int RemoteInt(const std::string& key, int defaultValue);
bool RemoteBool(const std::string& key, bool defaultValue);

} // namespace ui
