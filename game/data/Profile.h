#pragma once
// The currency facade: gold, keys and the interstitial counter, all through
// the PlayerDataManager it is given. Holds no state of its own.
#include "engine/core/Object.h"

#include <string>

class PlayerDataManager;

class Profile {
public:
    /// `data` is the owner's handle to the data manager (read at each call, so the
    /// owner may set it after making the profile); it must outlive the profile.
    explicit Profile(const engine::Ref<PlayerDataManager>& data) : data(data) {}

    int GetGold() const;
    int GetKey() const;
    /// Adds (or, negative, spends) gold and tells the top bar (Coin). The
    /// balance may go negative (callers check it before spending); the sum only
    /// stops at the ends of the int range. The label names the source of the
    /// change; it is not stored.
    void AddGold(int goldBonus, const std::string& _analytic);
    /// Adds (or spends) keys, as AddGold; the top bar is told (Key) only for a single key picked up.
    void AddKey(int amount, const std::string& _analytic);
    int GetNumberPlay() const;
    void SetNumberPlay(int num);

private:
    PlayerDataManager& Data() const;
    const engine::Ref<PlayerDataManager>& data;
};
