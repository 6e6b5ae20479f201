#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace google::protobuf {
class Timestamp;
}

namespace kinfolds::foundation {

enum class EPrecision { Years, Days, Hours, Minutes, Seconds, Count };

enum class EFormat {
    Words,
    WordsWithoutZeroValues,
    Abbreviations,
    AbbreviationsWithoutZeroValues,
    Digits,
    DigitsPadWithZeros
};

// Durations as the screens show them, calendar arithmetic, and the forms in which dates are stored
// and sent. The kind of a date is ignored unless said otherwise.
class TimeUtils {
public:
    using EPrecision = foundation::EPrecision;
    using EFormat = foundation::EFormat;

    static constexpr int SecondsInADay = 86400;

    // At most numFields units, starting from `precision` or, unless that is forced, from the largest
    // unit that is not 0. The largest unit absorbs everything above it.
    static std::string FormatTime(double seconds, EFormat format, int numFields,
                                  EPrecision precision = EPrecision::Years, bool forcePrecision = false);

    // Keeps the most significant units: 3725 s with 2 units is 3720.
    static int RoundSeconds(int64_t seconds, int amountUnits);

    static int64_t DateToTimestamp(DateTime date, bool millis = true);
    static DateTime TimestampToDate(int64_t timestamp, bool millis = true);

    // 0 unless `future` is the later one.
    static uint32_t GetSecondsBetweenTimestamps(DateTime past, DateTime future);
    // The number of midnights between the two.
    static int GetAmountNaturalDaysBetweenTimestamps(DateTime past, DateTime future);
    static int GetSecondsForDayToFinish(DateTime date);
    // A week ends at the midnight after Sunday.
    static int GetSecondsForTheWeekToFinish(DateTime date);
    // A week that straddles New Year counts as two.
    static bool AreThisTwoDatesInTheSameWeek(DateTime a, DateTime b, DayOfWeek firstDayOfWeek = DayOfWeek::Monday);

    // The text of the local records, "03/05/2026 14:07:09". An unreadable one gives the minimum date.
    static DateTime ServerTimestampToDateTime(std::string_view text);
    static std::string DateTimeToTimestamp(DateTime date);
    // Throws ArgumentException unless the date is UTC.
    static google::protobuf::Timestamp DateTimeToServerTimestamp(DateTime date);
};

}  // namespace kinfolds::foundation
