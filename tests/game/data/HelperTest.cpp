/*
 * Checks the helper's time texts, its day-change rule, its stored date format and its random chest
 * reward. The clock, the C locale and the random generator are global, so the tests fix them for
 * repeatable results, and the clock and locale are put back afterwards.
 */
#include "game/data/Helper.h"

#include "engine/time/Random.h"

#include <clocale>
#include <gtest/gtest.h>
#include <set>

TEST(Helper, ClockTexts) {
    struct Case {
        bool ignoreSeconds;
        int first, second;
        bool isSpaceSpecial;
        const char* expected;
    };
    // The flag picks the function: minutes and seconds, or hours and minutes. Plain texts look the
    // same for both, and only the spaced form shows the unit letters. Numbers are padded to two
    // digits but never cut, so 123 minutes stay "123:05".
    const std::vector<Case> cases = {
        {false, 5, 7, false, "05:07"},    {false, 5, 7, true, "05M 07S"},   {false, 0, 0, false, "00:00"},
        {false, 10, 59, true, "10M 59S"}, {false, 123, 5, false, "123:05"}, {true, 5, 7, true, "05H 07M"},
        {true, 5, 7, false, "05:07"},     {true, 12, 30, true, "12H 30M"},  {true, 0, 9, false, "00:09"},
    };
    for (const Case& c : cases) {
        const std::string got = c.ignoreSeconds
                                    ? Helper::FormatTimeIgnorSecond(c.first, c.second, c.isSpaceSpecial)
                                    : Helper::FormatTime(c.first, c.second, c.isSpaceSpecial);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Helper, ANewDayBeginsWhenTheLocalDateMovesOn) {
    const LocalDateTime now{2026, 3, 1, 0, 5, 0};
    // Five minutes past midnight, so a time stored six minutes earlier already belongs to
    // yesterday. The rule compares dates, not elapsed hours, and text that cannot be read counts
    // as a new day.
    Helper::SetClock([now] { return now; });
    struct Case {
        const char* stored;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"2026-02-28 23:59:00", true},  // yesterday, a few minutes ago
        {"2026-03-01 00:00:00", false}, // earlier today
        {"2025-12-31 12:00:00", true},
        {"2026-03-02 09:00:00", false}, // the clock was set back before the stored date
        {"", true},
        {"yesterday", true},
        {"2026-02-30 10:00:00", true}, // not a date
        {"2/28/2026 11:59:00 PM", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Helper::CheckNewDay(c.stored, false), c.expected) << c.stored;
        EXPECT_EQ(Helper::CheckNewDay(c.stored, true), c.expected) << c.stored;
    }
    // Removes the fixed time, which would otherwise stay in force for later tests.
    Helper::SetClock({});
}

TEST(Helper, StoredDateTimesReadBackUnderAnyLocale) {
    const LocalDateTime t{2026, 12, 22, 7, 3, 9};
    const std::string written = Helper::FormatDateTime(t);
    EXPECT_EQ(written, "2026-12-22 07:03:09");
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because later setlocale calls may overwrite the string behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    for (const char* locale : {"C", "C.UTF-8", "de_DE.UTF-8", "ar_SA.UTF-8"}) {
        // setlocale returns null for a locale the machine does not have, and that one is skipped.
        if (std::setlocale(LC_ALL, locale)) {
            EXPECT_EQ(Helper::FormatDateTime(t), written) << locale;
            EXPECT_EQ(Helper::ParseDateTime(written), t) << locale;
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(Helper::ParseDateTime(Helper::NowText()), Helper::Now());
}

TEST(Helper, ChestGoldIsAWholeNumberFrom100To249) {
    engine::Random::InitState(11);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int gold = Helper::GetRandomGoldReward();
        ASSERT_GE(gold, 100);
        ASSERT_LE(gold, 249);
        seen.insert(gold);
    }
    // 249 - 100 + 1 = 150 possible values. With 20000 draws each comes up about 133 times, so a
    // missing one points to a wrong range.
    EXPECT_EQ(seen.size(), 150u);
}
