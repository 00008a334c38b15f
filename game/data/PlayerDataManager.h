#pragma once
// The one gateway to everything the game remembers between runs: every
// stored key, its value type, default and encoding is fixed here. Values are
// read from and written to the store at the point of use; only the level
// record is cached. Also holds the data tables other parts reach through it,
// and the bag of skin ids handed to computer-controlled characters.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/data/DataLevel.h"
#include "game/data/DataLuckyWheel.h"
#include "game/data/DataRewardEndGame.h"
#include "game/data/DataTexture.h"
#include "game/data/TypeEquipment.h"
#include "game/data/TypeItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerDataManager : public engine::Component {
public:
    /// Told when gold or a single key was added (see Profile).
    engine::Event<TypeItem> actionUITop;
    std::shared_ptr<const ::DataTexture> DataTexture;
    std::shared_ptr<const ::DataRewardEndGame> DataRewardEndGame;
    std::shared_ptr<const ::DataLuckyWheel> DataLuckyWheel;

    /// The cached level record, read from "DataLevel" on first use: (1, 1, false)
    /// when absent; a text that is not a valid record logs a warning and gives
    /// (1, 1, false) without touching the stored text. The caller changes the
    /// live object and hands it back to SetDataLevel.
    ::DataLevel& GetDataLevel();
    /// Caches the record, stores it as JSON, and raises the highest level reached.
    void SetDataLevel(const ::DataLevel& record);
    int GetMaxLevelReached() const;
    /// Stores max(stored, currentLevel) under "DataMaxLevelReached".
    void SetMaxLevelReached(int currentLevel);

    bool GetUnlockSkin(TypeEquipment type, int id) const;
    /// Marks the item owned; there is no way to lock it again.
    void SetUnlockSkin(TypeEquipment type, int id);
    /// The worn item of a kind, -1 when none.
    int GetIdEquipSkin(TypeEquipment type) const;
    void SetIdEquipSkin(TypeEquipment type, int id);
    int GetNumberWatchVideoSkin(TypeEquipment type, int id) const;
    void SetNumberWatchVideoSkin(TypeEquipment type, int id, int number);

    // Raw currency access; game code changes currencies through Profile.
    int GetGold() const;
    void SetGold(int gold);
    int GetKey() const;
    void SetKey(int key);

    int GetCurrentIndexRewardEndGame() const;
    void SetCurrentIndexRewardEndGame(int index);
    int GetProcessReceiveRewardEndGame() const;
    void SetProcessReceiveRewardEndGame(int number);

    /// Video spins left today; defaults to the wheel table's NumberSpinDaily (0 without a table).
    int GetNumberWatchDailyVideo() const;
    void SetNumberWatchDailyVideo(int number);
    /// True while the free spin was never used (stored value above 0).
    bool GetFreeSpin() const;
    void SetFreeSpin(bool isFree);
    /// Total wheel spins ever made.
    int GetNumberWatchVideoSpin() const;
    void SetNumberWatchVideoSpin(int count);

    // Date-time texts (Helper::NowText form), stored unchanged.
    std::string GetTimeLoginSpinFreeWheel() const;
    void SetTimeLoginSpinFreeWheel(const std::string& time);
    std::string GetTimeLoginSpinVideo() const;
    void SetTimeLoginSpinVideo(const std::string& time);

    /// On only when the stored value is exactly 1.
    bool GetSoundSetting() const;
    void SetSoundSetting(bool isOn);
    bool GetMusicSetting() const;
    void SetMusicSetting(bool isOn);

    /// Position in the interstitial pattern.
    int GetNumberPlay() const;
    void SetNumberPlay(int number);

    /// A skin id (1..11) for a computer-controlled character, different from
    /// the others of the level until the bag of eleven runs out.
    int GetIdSkinOtherPlayer();
    /// Empties the skin bag (a level ended).
    void ClearListIdSkin();

    /// Composite key: prefix + kind name + id, e.g. "DataTypeSkinHAT3".
    static std::string CompositeKey(const char* prefix, TypeEquipment type, int id);
    static std::string CompositeKey(const char* prefix, TypeEquipment type);

private:
    std::optional<::DataLevel> dataLevel;
    std::vector<int> listIdSkin;
};
