/*
 * Reads and writes saved progress through PlayerPrefs, giving the default at each read so that a
 * key never written needs no setup. The level record works differently: it is parsed once and then
 * served from memory, and edits to that live object reach the store only when it is passed to
 * SetDataLevel. The bag of skin ids is never stored.
 */
#include "game/data/PlayerDataManager.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Random.h"
#include "game/data/Helper.h"

#include <algorithm>

using engine::PlayerPrefs;

namespace {
// These strings are the names in the store. Changing one would cut the game off from values
// already saved under it, and reads would fall back to the default.
constexpr const char* kNumberWatchDailyVideo = "NumberWatchDailyVideo";
constexpr const char* kFreeSpin = "FreeSpin";
constexpr const char* kNumberWatchVideoSpin = "NumberWatchVideoSpin";
constexpr const char* kTimeLoginSpinVideo = "TimeLoginSpinVideo";
// This key backs GetTimeLoginSpinFreeWheel, although the names differ; TimeLoginSpinVideo is a
// separate time for the video spins.
constexpr const char* kTimeSpinFreeWheel = "TimeSpinFreeWheel";
constexpr const char* kNumberPlay = "NumberPlay";
constexpr const char* kDamagedDataLevel = "DataLevel.damaged";
} // namespace

std::string PlayerDataManager::CompositeKey(const char* prefix, TypeEquipment type, int id) {
    return CompositeKey(prefix, type) + std::to_string(id);
}

// The text ToString gives for the kind becomes part of the stored key, so changing that text would
// orphan what players own, wear and have watched.
std::string PlayerDataManager::CompositeKey(const char* prefix, TypeEquipment type) {
    return std::string(prefix) + std::string(ToString(type));
}

// The reference points into the cache. A later SetDataLevel assigns to the same object, so a
// reference held by the caller then shows the new record.
DataLevel& PlayerDataManager::GetDataLevel() {
    if (!dataLevel) {
        const std::string text = PlayerPrefs::GetString(Helper::DataLevel, "");
        if (text.empty()) {
            // The starting record is only cached; nothing is written until SetDataLevel is called.
            dataLevel = ::DataLevel(1, 1, false);
        } else {
            engine::Result<::DataLevel> stored = ::DataLevel::FromJson(text);
            if (stored) {
                dataLevel = *stored;
            } else {
                // The game stores the record it plays at once, so the damaged text is
                // kept under a side key first, for the player or support to recover.
                PlayerPrefs::SetString(kDamagedDataLevel, text);
                // The main key still holds the damaged text until the next SetDataLevel, so a run
                // that ends before then meets it again. The side key has room for one text, and a
                // later damaged one replaces it.
                const std::string notice = engine::Format(
                    "The stored level record \"{0}\" is not valid ({1}); it was kept under \"{2}\" and "
                    "the game plays from level 1",
                    Helper::DataLevel, stored.error().ToString(), kDamagedDataLevel);
                engine::Log::Warning(notice);
                PlayerPrefs::AddNotice(notice);
                // Filling the cache also keeps later calls from parsing the text and repeating the
                // notice.
                dataLevel = ::DataLevel(1, 1, false);
            }
        }
    }
    return *dataLevel;
}

void PlayerDataManager::SetDataLevel(const ::DataLevel& record) {
    // The record may be the cached object itself, since GetDataLevel hands out a reference to it.
    // This is then a self-assignment, and the lines below store the edits made to it.
    dataLevel = record;
    PlayerPrefs::SetString(Helper::DataLevel, record.ToJson());
    SetMaxLevelReached(record.Level());
}

int PlayerDataManager::GetMaxLevelReached() const {
    return PlayerPrefs::GetInt(Helper::DataMaxLevelReached, 1);
}

void PlayerDataManager::SetMaxLevelReached(int currentLevel) {
    // Replaying level 3 after reaching level 8 stores 8 again, so going back never lowers the
    // mark.
    PlayerPrefs::SetInt(Helper::DataMaxLevelReached, std::max(GetMaxLevelReached(), currentLevel));
}

bool PlayerDataManager::GetUnlockSkin(TypeEquipment type, int id) const {
    return PlayerPrefs::GetInt(CompositeKey(Helper::DataTypeSkin, type, id), 0) != 0;
}

void PlayerDataManager::SetUnlockSkin(TypeEquipment type, int id) {
    PlayerPrefs::SetInt(CompositeKey(Helper::DataTypeSkin, type, id), 1);
}

int PlayerDataManager::GetIdEquipSkin(TypeEquipment type) const {
    // The default is -1 because 0 is a usable item id: the icon lists start at position 0.
    return PlayerPrefs::GetInt(CompositeKey(Helper::DataEquipSkin, type), -1);
}

void PlayerDataManager::SetIdEquipSkin(TypeEquipment type, int id) {
    PlayerPrefs::SetInt(CompositeKey(Helper::DataEquipSkin, type), id);
}

int PlayerDataManager::GetNumberWatchVideoSkin(TypeEquipment type, int id) const {
    return PlayerPrefs::GetInt(CompositeKey(Helper::DataNumberWatchVideo, type, id), 0);
}

void PlayerDataManager::SetNumberWatchVideoSkin(TypeEquipment type, int id, int number) {
    PlayerPrefs::SetInt(CompositeKey(Helper::DataNumberWatchVideo, type, id), number);
}

int PlayerDataManager::GetGold() const {
    return PlayerPrefs::GetInt(Helper::GOLD, 0);
}
void PlayerDataManager::SetGold(int gold) {
    PlayerPrefs::SetInt(Helper::GOLD, gold);
}
int PlayerDataManager::GetKey() const {
    return PlayerPrefs::GetInt(Helper::KEY, 0);
}
void PlayerDataManager::SetKey(int key) {
    PlayerPrefs::SetInt(Helper::KEY, key);
}

int PlayerDataManager::GetCurrentIndexRewardEndGame() const {
    return PlayerPrefs::GetInt(Helper::CurrentRewardEndGame, 0);
}
void PlayerDataManager::SetCurrentIndexRewardEndGame(int index) {
    PlayerPrefs::SetInt(Helper::CurrentRewardEndGame, index);
}
int PlayerDataManager::GetProcessReceiveRewardEndGame() const {
    return PlayerPrefs::GetInt(Helper::ProcessReceiveEndGame, 0);
}
void PlayerDataManager::SetProcessReceiveRewardEndGame(int number) {
    PlayerPrefs::SetInt(Helper::ProcessReceiveEndGame, number);
}

int PlayerDataManager::GetNumberWatchDailyVideo() const {
    // Until a count is stored, the answer follows the wheel table, so DataLuckyWheel must be set
    // before the first read or the allowance shows as 0. Once stored, the count wins over the
    // table, even at 0.
    return PlayerPrefs::GetInt(kNumberWatchDailyVideo, DataLuckyWheel ? DataLuckyWheel->NumberSpinDaily : 0);
}
void PlayerDataManager::SetNumberWatchDailyVideo(int number) {
    PlayerPrefs::SetInt(kNumberWatchDailyVideo, number);
}

bool PlayerDataManager::GetFreeSpin() const {
    // The default of 1 gives a new player the free spin without a write.
    return PlayerPrefs::GetInt(kFreeSpin, 1) > 0;
}
void PlayerDataManager::SetFreeSpin(bool isFree) {
    PlayerPrefs::SetInt(kFreeSpin, isFree ? 1 : 0);
}
int PlayerDataManager::GetNumberWatchVideoSpin() const {
    return PlayerPrefs::GetInt(kNumberWatchVideoSpin, 0);
}
void PlayerDataManager::SetNumberWatchVideoSpin(int count) {
    PlayerPrefs::SetInt(kNumberWatchVideoSpin, count);
}

std::string PlayerDataManager::GetTimeLoginSpinFreeWheel() const {
    // The empty default counts as a new day in Helper::CheckNewDay, so a time never stored needs
    // no case of its own there.
    return PlayerPrefs::GetString(kTimeSpinFreeWheel, "");
}
void PlayerDataManager::SetTimeLoginSpinFreeWheel(const std::string& time) {
    PlayerPrefs::SetString(kTimeSpinFreeWheel, time);
}
std::string PlayerDataManager::GetTimeLoginSpinVideo() const {
    return PlayerPrefs::GetString(kTimeLoginSpinVideo, "");
}
void PlayerDataManager::SetTimeLoginSpinVideo(const std::string& time) {
    PlayerPrefs::SetString(kTimeLoginSpinVideo, time);
}

bool PlayerDataManager::GetSoundSetting() const {
    return PlayerPrefs::GetInt(Helper::SoundSetting, 1) == 1;
}
void PlayerDataManager::SetSoundSetting(bool isOn) {
    PlayerPrefs::SetInt(Helper::SoundSetting, isOn ? 1 : 0);
}
bool PlayerDataManager::GetMusicSetting() const {
    return PlayerPrefs::GetInt(Helper::MusicSetting, 1) == 1;
}
void PlayerDataManager::SetMusicSetting(bool isOn) {
    PlayerPrefs::SetInt(Helper::MusicSetting, isOn ? 1 : 0);
}

int PlayerDataManager::GetNumberPlay() const {
    return PlayerPrefs::GetInt(kNumberPlay, 0);
}
void PlayerDataManager::SetNumberPlay(int number) {
    PlayerPrefs::SetInt(kNumberPlay, number);
}

int PlayerDataManager::GetIdSkinOtherPlayer() {
    // An empty bag is refilled here, both on first use and after eleven draws, so the twelfth
    // character of a level may repeat an earlier skin. Id 0 is left out because it is the default
    // skin.
    if (listIdSkin.empty()) {
        for (int id = 1; id <= 11; ++id) {
            listIdSkin.push_back(id);
        }
    }
    // The upper bound is exclusive, so a bag of eleven gives positions 0..10. The refill above
    // guarantees at least one id to draw.
    const int at = engine::Random::Range(0, static_cast<int>(listIdSkin.size()));
    const int id = listIdSkin[static_cast<size_t>(at)];
    // Removing the drawn id is what prevents repeats; it was copied out first because the erase
    // shifts the later ids down.
    listIdSkin.erase(listIdSkin.begin() + at);
    return id;
}

void PlayerDataManager::ClearListIdSkin() {
    // The next draw then starts from all eleven ids; without this a new level would go on with
    // what the last one left over.
    listIdSkin.clear();
}
