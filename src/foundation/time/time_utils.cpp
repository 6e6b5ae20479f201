/*
 * Durations are broken into years, days, hours, minutes and seconds through one table indexed by
 * EPrecision, and FormatTime and RoundSeconds share the helpers that split them and pick the range
 * of units to keep. FormatTime then writes that range as digits or as localised names. The
 * remaining functions do calendar arithmetic on ticks and midnights, or convert dates to and from
 * stored forms. Nothing is kept between calls.
 */
#include "foundation/time/time_utils.h"

#include <google/protobuf/timestamp.pb.h>

#include <algorithm>
#include <array>

#include "base/console.h"
#include "base/numbers.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"

namespace kinfolds::foundation {
namespace {

// Lengths are fixed, so a year is 365 days (365 * 86400 = 31536000) and leap days are ignored.
// `digits` is the width for zero padding, and `separator` follows the unit when another comes
// after it.
struct Unit {
    uint64_t seconds;
    const char* abbreviatedTid;
    const char* singularTid;
    const char* pluralTid;
    int digits;
    const char* separator;
};

// In the order of EPrecision.
constexpr std::array<Unit, 5> kUnits{{
    {31536000, "TID_GEN_TIME_YEARS_ABBR", "TID_GEN_TIME_YEAR", "TID_GEN_TIME_YEARS", 4, ":"},
    {86400, "TID_GEN_TIME_DAYS_ABBR", "TID_GEN_TIME_DAY", "TID_GEN_TIME_DAYS", 2, " "},
    {3600, "TID_GEN_TIME_HOURS_ABBR", "TID_GEN_TIME_HOUR", "TID_GEN_TIME_HOURS", 2, ":"},
    {60, "TID_GEN_TIME_MINUTES_ABBR", "TID_GEN_TIME_MINUTE", "TID_GEN_TIME_MINUTES", 2, ":"},
    {1, "TID_GEN_TIME_SECONDS_ABBR", "TID_GEN_TIME_SECOND", "TID_GEN_TIME_SECONDS", 2, ""},
}};
constexpr int kLastUnit = static_cast<int>(EPrecision::Seconds);

using UnitCounts = std::array<uint64_t, kUnits.size()>;

// Units above largestUnit stay 0 and their time goes to the largest one: 90061 s is 1 day, 1 h, 1
// min, 1 s from days on, but 25 h, 1 min, 1 s from hours on.
UnitCounts SplitIntoUnits(uint64_t seconds, int largestUnit) {
    UnitCounts counts{};
    for (int unit = largestUnit; unit <= kLastUnit; ++unit) {
        counts[unit] = seconds / kUnits[unit].seconds;
        seconds %= kUnits[unit].seconds;
    }
    return counts;
}

// Stops at seconds even when that is 0 too, so an empty duration still has a unit to show.
int FirstUnitInUse(const UnitCounts& counts) {
    int unit = 0;
    while (unit < kLastUnit && counts[unit] == 0) {
        ++unit;
    }
    return unit;
}

// Hours (2) with 2 fields end at minutes (3). With 0 fields or fewer the result lies before
// `first`, and the loops that use it write nothing.
int LastUnitShown(int first, int fields) {
    return std::min(first + std::clamp(fields, 0, kLastUnit + 1) - 1, kLastUnit);
}

std::string WriteDigits(const UnitCounts& counts, int first, int last, bool padFirst) {
    std::string text;
    for (int unit = first; unit <= last; ++unit) {
        // 3725 s with three fields gives "1:02:05", or "01:02:05" with padFirst. Later units are
        // padded either way, as "1:2:5" would be ambiguous.
        text += StringUtils::FormatNumber(counts[unit], unit == first && !padFirst ? 0 : kUnits[unit].digits, false);
        if (unit != last) text += kUnits[unit].separator;
    }
    return text;
}

std::string WriteNames(const UnitCounts& counts, int first, int last, bool abbreviate, bool skipZeros) {
    std::string text;
    for (int unit = first; unit <= last; ++unit) {
        const uint64_t count = counts[unit];
        // The last unit is written despite being 0 if nothing else was, so a duration of 0 doesn't
        // end up as empty text.
        if (skipZeros && count == 0 && !(unit == last && text.empty())) continue;
        if (unit != first) text += ' ';
        text += StringUtils::FormatNumber(count);
        text += abbreviate ? Localise(kUnits[unit].abbreviatedTid)
                           : " " + Localise(count == 1 ? kUnits[unit].singularTid : kUnits[unit].pluralTid);
    }
    return text;
}

DateTime StartOfWeek(DateTime date, DayOfWeek firstDay) {
    // Adding 7 keeps the remainder from going negative: for Sunday (0) in a week starting on
    // Monday (1), 0 - 1 + 7 = 6 days back.
    return date.Date().AddDays(-((static_cast<int>(date.WeekDay()) - static_cast<int>(firstDay) + 7) % 7));
}

}  // namespace

std::string TimeUtils::FormatTime(double seconds, EFormat format, int numFields, EPrecision precision,
                                  bool forcePrecision) {
    // EPrecision::Count lies past the end of the table, so it is brought down to seconds.
    const int largest = std::min(static_cast<int>(precision), kLastUnit);
    // Rounding comes before the split, so 59.6 s turns into 60 and shows as one minute rather than
    // 60 seconds.
    const UnitCounts counts = SplitIntoUnits(ToInt<uint64_t>(std::abs(seconds) + 0.5), largest);
    const int first = forcePrecision ? largest : FirstUnitInUse(counts);
    const int last = LastUnitShown(first, numFields);

    const std::string sign = seconds < 0 ? "-" : "";
    if (format == EFormat::Digits || format == EFormat::DigitsPadWithZeros) {
        return sign + WriteDigits(counts, first, last, format == EFormat::DigitsPadWithZeros);
    }
    const bool abbreviate = format == EFormat::Abbreviations || format == EFormat::AbbreviationsWithoutZeroValues;
    const bool skipZeros =
        format == EFormat::WordsWithoutZeroValues || format == EFormat::AbbreviationsWithoutZeroValues;
    // A forced precision promises a fixed set of units, so zeros are then written even in the
    // formats that skip them.
    return sign + WriteNames(counts, first, last, abbreviate, skipZeros && !forcePrecision);
}

int TimeUtils::RoundSeconds(int64_t seconds, int amountUnits) {
    // Also keeps a negative value from wrapping round in the unsigned split.
    if (seconds <= 0) return 0;
    // Starts at days, so a year counts as 365 of them. Smaller units are cut off, not rounded:
    // 90061 s with 2 units gives 90000.
    const UnitCounts counts = SplitIntoUnits(seconds, static_cast<int>(EPrecision::Days));
    const int first = FirstUnitInUse(counts);
    uint64_t total = 0;
    for (int unit = first; unit <= LastUnitShown(first, amountUnits); ++unit) {
        total += counts[unit] * kUnits[unit].seconds;
    }
    return static_cast<int>(total);
}

int64_t TimeUtils::DateToTimestamp(DateTime date, bool millis) {
    return (date - DateTime::UnixEpoch()).Ticks() / (millis ? TimeSpan::TicksPerMillisecond : TimeSpan::TicksPerSecond);
}

DateTime TimeUtils::TimestampToDate(int64_t timestamp, bool millis) {
    return millis ? DateTime::FromUnixMilliseconds(timestamp) : DateTime::FromUnixSeconds(timestamp);
}

uint32_t TimeUtils::GetSecondsBetweenTimestamps(DateTime past, DateTime future) {
    return Saturate<uint32_t>((future - past).Ticks() / TimeSpan::TicksPerSecond);
}

int TimeUtils::GetAmountNaturalDaysBetweenTimestamps(DateTime past, DateTime future) {
    if (future < past)
        Console::Error("Cannot get natural days count because the past date is more recent than the future date");
    // Both times are cut to midnight first, so 23:59 to 00:01 the next day counts as 1. Dates in
    // the wrong order are logged, and the count comes out negative.
    return (future.Date() - past.Date()).Days();
}

// Exactly at midnight the whole day is left, 86400 and not 0. A started second is dropped.
int TimeUtils::GetSecondsForDayToFinish(DateTime date) {
    return static_cast<int>((TimeSpan::TicksPerDay - date.TimeOfDay().Ticks()) / TimeSpan::TicksPerSecond);
}

int TimeUtils::GetSecondsForTheWeekToFinish(DateTime date) {
    // Sunday is 0 and has no further days, Monday has 6. Monday at midnight thus gives 86400 + 6 *
    // 86400 = 604800, a full week.
    const int wholeDaysLeft = (7 - static_cast<int>(date.WeekDay())) % 7;
    return GetSecondsForDayToFinish(date) + wholeDaysLeft * SecondsInADay;
}

bool TimeUtils::AreThisTwoDatesInTheSameWeek(DateTime a, DateTime b, DayOfWeek firstDayOfWeek) {
    return a.Year() == b.Year() && StartOfWeek(a, firstDayOfWeek) == StartOfWeek(b, firstDayOfWeek);
}

DateTime TimeUtils::ServerTimestampToDateTime(std::string_view text) {
    return DateTime::TryParse(text).value_or(DateTime::MinValue());
}

std::string TimeUtils::DateTimeToTimestamp(DateTime date) {
    return date.ToString();
}

google::protobuf::Timestamp TimeUtils::DateTimeToServerTimestamp(DateTime date) {
    if (date.Kind() != DateTimeKind::Utc) throw ArgumentException("Only a UTC date can become a timestamp.");
    constexpr int kNanosecondsPerTick = 100;
    google::protobuf::Timestamp timestamp;
    // Each side is reduced to whole seconds before subtracting, so the rest of the date's ticks
    // can go into the nanoseconds. These must not be negative in a Timestamp: half a second before
    // the epoch is -1 seconds and 500000000 nanoseconds.
    timestamp.set_seconds(date.Ticks() / TimeSpan::TicksPerSecond -
                          DateTime::UnixEpoch().Ticks() / TimeSpan::TicksPerSecond);
    timestamp.set_nanos(static_cast<int>(date.Ticks() % TimeSpan::TicksPerSecond) * kNanosecondsPerTick);
    return timestamp;
}

}  // namespace kinfolds::foundation
