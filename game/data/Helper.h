#pragma once
// Named constants for stored keys and rewarded-video placements, and small
// utilities: clock texts, the daily-reset test, the key chest's coin roll, and
// the date-time texts kept in the store.
#include <functional>
#include <optional>
#include <string>

/// A local calendar date and time of day.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0; // 0..23, 0..59, 0..59
    bool operator==(const LocalDateTime&) const = default;
};

class Helper {
public:
    // Stored keys.
    static constexpr const char* DataLevel = "DataLevel";
    static constexpr const char* DataMaxLevelReached = "DataMaxLevelReached";
    static constexpr const char* DataTypeSkin = "DataTypeSkin";
    static constexpr const char* DataEquipSkin = "DataEquipSkin";
    static constexpr const char* DataNumberWatchVideo = "DataNumberWatchVideo";
    static constexpr const char* GOLD = "GOLD";
    static constexpr const char* KEY = "KEY";
    static constexpr const char* CurrentRewardEndGame = "CurrentRewardEndGame";
    static constexpr const char* ProcessReceiveEndGame = "ProcessReceiveEndGame";
    static constexpr const char* SoundSetting = "SoundSetting";
    static constexpr const char* MusicSetting = "MusicSetting";
    // Rewarded-video placements.
    static constexpr const char* video_shop_pet = "video_shop_pet";
    static constexpr const char* video_shop_skin = "video_shop_skin";
    static constexpr const char* video_shop_hat = "video_shop_hat";
    static constexpr const char* video_reward_end_game = "video_reward_end_game";
    static constexpr const char* video_reward_chest_key = "video_reward_chest_key";
    static constexpr const char* video_reward_lucky_wheel = "video_reward_lucky_wheel";
    static constexpr const char* video_reward_revive = "video_reward_revive";
    static constexpr const char* video_reward_x3_gold_end_game = "video_x3_gold_end_game";

    /// "05:07", or "05M 07S" with isSpaceSpecial. Numbers below 10 get a leading "0".
    static std::string FormatTime(int minute, int second, bool isSpaceSpecial);
    /// "05:07", or "05H 07M" with isSpaceSpecial.
    static std::string FormatTimeIgnorSecond(int hour, int minute, bool isSpaceSpecial);
    /// Coins in a key chest: 100..249, each equally likely (the game's random generator).
    static int GetRandomGoldReward();
    /// True when the local date has moved past the date of the stored text, or
    /// when the text is empty or unreadable. isUnbiasedTime has no effect.
    static bool CheckNewDay(const std::string& stringTimeCheck, bool isUnbiasedTime);

    /// The stored form of a date-time: "yyyy-MM-dd HH:mm:ss", the same under
    /// every locale, so a text written before a locale change still reads back.
    static std::string FormatDateTime(const LocalDateTime& time);
    /// Reads FormatDateTime's form; nothing when the text is not a valid date-time.
    static std::optional<LocalDateTime> ParseDateTime(const std::string& text);
    /// The device's local time now (or the clock set for tests).
    static LocalDateTime Now();
    /// FormatDateTime(Now()): what the time keys of the store are written with.
    static std::string NowText();
    /// Replaces the clock (tests); an empty function restores the device clock.
    static void SetClock(std::function<LocalDateTime()> clock);

    /// Days since 1970-01-01 of a civil date (proleptic Gregorian).
    static long DaysFromCivil(int year, int month, int day);
};
