/*
 * Gives the screens shared helpers for click wiring, rewarded videos, reward icons and remote
 * settings. The click wrapper remembers the last frame it ran in, the icon helper picks a colour
 * and a name by reward kind, and the remote readers fetch text and parse it strictly, falling back
 * to the caller's default.
 */
#include "game/ui/UiButtons.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdManager.h"
#include "game/services/BriskoRemoteConfig.h"
#include "game/ui/ActionWatchVideo.h"
#include "game/ui/UiWidgets.h"

#include <charconv>
#include <memory>

using BriskoTeam::Sdk::Services::Ads::AdManager;

namespace ui {

void OnClick(engine::Button* button, const engine::Object* owner, std::function<void()> handler) {
    if (!button) {
        return;
    }
    // Held through a shared pointer, so copies of the callback share one value and the non-mutable
    // lambda can still write it; -1 stands for no click yet.
    auto lastFrame = std::make_shared<int>(-1);
    button->onClick.Subscribe(owner, [lastFrame, handler = std::move(handler)] {
        const int frame = engine::Time::frameCount();
        if (*lastFrame == frame) {
            return;
        }
        *lastFrame = frame;
        handler();
    });
}

void ShowRewardedVideo(const std::string& placement, std::function<void(int)> onReward) {
    if (!AdManager::Instance.get()) {
        engine::Log::Warning("No ad manager: the rewarded video " + placement + " cannot be shown");
    }
    // The attempt is made even after the warning above.
    ActionWatchVideo::TryOnce(placement, onReward);
}

std::string Plus(int amount) {
    return "+" + std::to_string(amount);
}

void ShowRewardIcon(engine::Image* icon, engine::Text* caption, const RewardEndGame& reward, bool asCoins) {
    struct Look {
        unsigned color;
        const char* name;
    };
    // The coin look is the starting value and stays when asCoins is set or the kind matches no
    // case.
    Look look{0xFFC629, "金币"};
    if (!asCoins) {
        switch (reward.Type) {
        case TypeEquipment::HAT:
            look = {0x9B59F0, "帽子"};
            break;
        case TypeEquipment::SKIN:
            look = {0x2F80ED, "皮肤"};
            break;
        case TypeEquipment::PET:
            look = {0x3CC37A, "宠物"};
            break;
        }
    }
    if (icon) {
        icon->color = Rgb(look.color);
    }
    if (caption) {
        caption->text =
            asCoins ? std::string(look.name) : std::string(look.name) + " " + std::to_string(reward.Id);
    }
}

int RemoteInt(const std::string& key, int defaultValue) {
    const std::string text = BriskoRemoteConfig::GetStringConfig(key, std::to_string(defaultValue));
    int value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12" gives 12, while "12a", an empty text or a value
    // outside the int range gives the default.
    return r.ec == std::errc() && r.ptr == end ? value : defaultValue;
}

bool RemoteBool(const std::string& key, bool defaultValue) {
    const std::string text = BriskoRemoteConfig::GetStringConfig(key, defaultValue ? "true" : "false");
    if (text == "true" || text == "True" || text == "1") {
        return true;
    }
    if (text == "false" || text == "False" || text == "0") {
        return false;
    }
    // Any other spelling, such as "TRUE" or "yes", leaves the default in force.
    return defaultValue;
}

} // namespace ui
