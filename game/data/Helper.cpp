/*
 * Formats short clock texts, converts date-times to and from one fixed text form, and decides
 * whether a stored text belongs to an earlier local day. That test parses the text, asks Now for
 * the current time and compares the day numbers DaysFromCivil gives for both. SetClock redirects
 * Now, and with it each result here that depends on the current time.
 */
#include "game/data/Helper.h"

#include "engine/time/Random.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {
// A function-local static is built on first use, so the clock can be set even while other globals
// are still being initialised.
std::function<LocalDateTime()>& ClockOverride() {
    static std::function<LocalDateTime()> clock;
    return clock;
}

void WriteTwoDigits(std::string& out, int value) {
    if (value < 10) {
        out += '0';
    }
    out += std::to_string(value);
}

std::string FormatPair(int first, int second, bool isSpaceSpecial, const char* firstUnit,
                       const char* secondUnit) {
    std::string out;
    WriteTwoDigits(out, first);
    if (isSpaceSpecial) {
        out += firstUnit;
        out += ' ';
    } else {
        out += ':';
    }
    WriteTwoDigits(out, second);
    if (isSpaceSpecial) {
        out += secondUnit;
    }
    return out;
}

bool ReadNumber(const std::string& text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) {
        return false;
    }
    // from_chars alone would accept a leading minus and stop quietly at a later non-digit, so each
    // character is checked first. Callers ask for at most four digits, which cannot overflow an
    // int.
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}

// The month must already be within 1..12, as it indexes the array. Century years are leap only
// when divisible by 400: 2000 is, 1900 is not.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
} // namespace

std::string Helper::FormatTime(int minute, int second, bool isSpaceSpecial) {
    return FormatPair(minute, second, isSpaceSpecial, "M", "S");
}

std::string Helper::FormatTimeIgnorSecond(int hour, int minute, bool isSpaceSpecial) {
    return FormatPair(hour, minute, isSpaceSpecial, "H", "M");
}

int Helper::GetRandomGoldReward() {
    return engine::Random::Range(100, 250);
}

bool Helper::CheckNewDay(const std::string& stringTimeCheck, bool /*isUnbiasedTime*/) {
    if (stringTimeCheck.empty()) {
        return true;
    }
    const std::optional<LocalDateTime> stored = ParseDateTime(stringTimeCheck);
    if (!stored) {
        return true;
    }
    // With 2024-01-31 23:59:00 stored and 2024-02-01 00:01:00 now, the day numbers are 19753 and
    // 19754: a new day after two minutes.
    const LocalDateTime now = Now();
    // Whole local days between the stored date's midnight and now: a new day
    // has begun once the calendar date moved on, whatever the hour. A clock set
    // back before the stored date gives a negative count: not a new day.
    return DaysFromCivil(now.year, now.month, now.day) -
               DaysFromCivil(stored->year, stored->month, stored->day) >=
           1;
}

std::string Helper::FormatDateTime(const LocalDateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::optional<LocalDateTime> Helper::ParseDateTime(const std::string& text) {
    // The length is tested first, which makes the fixed positions after it valid to read.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    LocalDateTime t;
    if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) ||
        !ReadNumber(text, 8, 2, t.day) || !ReadNumber(text, 11, 2, t.hour) ||
        !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second)) {
        return std::nullopt;
    }
    // The month is tested before DaysInMonth uses it. ReadNumber yields no negatives, so the time
    // fields need only upper limits.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

LocalDateTime Helper::Now() {
    if (ClockOverride()) {
        return ClockOverride()();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string Helper::NowText() {
    return FormatDateTime(Now());
}

void Helper::SetClock(std::function<LocalDateTime()> clock) {
    ClockOverride() = std::move(clock);
}

long Helper::DaysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    year -= month <= 2 ? 1 : 0;
    // January and February count towards the previous year, which puts the leap day last.
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    // Months are numbered from March = 0, and (153 * m + 2) / 5 gives the days before month m: 31
    // for April.
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the year becomes 1969, era 4, yoe 369,
    // doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}
