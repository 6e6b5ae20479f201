/*
 * Converts between tick counts, calendar dates, Unix time and text. A moment is one count of 100
 * ns ticks from the start of year 1, and std::chrono does the calendar work once the count is
 * shifted to its 1970 epoch. Ticks out of range are clamped, while calendar fields that do not
 * exist throw. DateReader reports bad text by throwing, TryParse turns that into an empty result,
 * and Parse builds on TryParse. The time zone is asked of the current Clock at each conversion.
 */
#include "base/date_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "base/exceptions.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds {
namespace {

// From 1 January of year 1 to 1 January 1970: 1969 years of 365 days and 477 leap days.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;
constexpr std::int64_t kEpochTicks = kDaysToUnixEpoch * TimeSpan::TicksPerDay;
// The last tick of 31 December 9999: 9999 years have 3,652,059 days, and the first tick is 0.
constexpr std::int64_t kMaxTicks = 3'652'059 * TimeSpan::TicksPerDay - 1;

// The product is a double, so 0.5 seconds gives 5,000,000 ticks exactly, but beyond 2^53 ticks,
// some 28 years, single ticks can be lost.
TimeSpan FromUnits(double count, std::int64_t ticksPerUnit) {
    return TimeSpan(RoundToInt<std::int64_t>(count * static_cast<double>(ticksPerUnit)));
}

// The division drops the time of day. Days before 1970 come out negative, which sys_days accepts:
// tick 0 is day -719,162.
std::chrono::year_month_day Calendar(std::int64_t ticks) {
    return std::chrono::sys_days(std::chrono::days(ticks / TimeSpan::TicksPerDay - kDaysToUnixEpoch));
}

// Walks a date's text from left to right; any surprise throws FormatException.
class DateReader {
public:
    explicit DateReader(std::string_view text) : m_rest(text) {}

    DateTime Read() {
        DateTime result = ReadDate();
        if (Accept('T') || Accept(' ')) result = ApplyZone(result + ReadTime());
        // Text left over makes the whole date invalid.
        Require(m_rest.empty());
        return result;
    }

private:
    // The first separator decides the order: "2024-05-01" is year, month, day and "05/01/2024" is
    // month, day, year. The second separator must be the same.
    DateTime ReadDate() {
        const int first = Number();
        const bool iso = Accept('-');
        Require(iso || Accept('/'));
        const int second = Number();
        Require(Accept(iso ? '-' : '/'));
        const int third = Number();
        return iso ? DateTime(first, second, third) : DateTime(third, first, second);
    }

    TimeSpan ReadTime() {
        const int hour = Number();
        Require(Accept(':'));
        const int minute = Number();
        const int second = Accept(':') ? Number() : 0;
        std::string fraction(Accept('.') ? Digits() : "");
        // Pads or cuts to seven digits, which makes the fraction a number of ticks: "25" becomes
        // 2500000, a quarter of a second. Further digits are cut, not rounded.
        fraction.resize(7, '0');
        // Built through DateTime for its range checks, so hour 24 or minute 60 throws. Offsets are
        // read here too and have the same limits.
        return DateTime(1, 1, 1, hour, minute, second).TimeOfDay() + TimeSpan(Parse<int>(fraction));
    }

    // An offset says how far local time is ahead of UTC, so it is taken off: 12:00+02:00 becomes
    // 10:00 UTC. Without a zone the kind stays unspecified. The offset needs its colon, so "+0200"
    // is refused.
    DateTime ApplyZone(DateTime time) {
        if (Accept('Z')) return time.WithKind(DateTimeKind::Utc);
        Accept(' ');
        const bool ahead = Accept('+');
        if (!ahead && !Accept('-')) return time;
        const TimeSpan offset = ReadTime();
        return (ahead ? time - offset : time + offset).WithKind(DateTimeKind::Utc);
    }

    std::string_view Digits() {
        const std::string_view digits = m_rest.substr(0, m_rest.find_first_not_of("0123456789"));
        m_rest.remove_prefix(digits.size());
        return digits;
    }

    int Number() { return Parse<int>(Digits()); }

    bool Accept(char c) {
        if (!m_rest.starts_with(c)) return false;
        m_rest.remove_prefix(1);
        return true;
    }

    static void Require(bool condition) {
        if (!condition) throw FormatException("Not a date.");
    }

    std::string_view m_rest;
};

// Empty for a letter that is no field, which tells ToString to copy it. One or two y give the year
// within its century, 24 for 2024.
std::optional<int> FieldOf(const DateTime& time, char letter, size_t width) {
    switch (letter) {
        case 'y': return width > 2 ? time.Year() : time.Year() % 100;
        case 'M': return time.Month();
        case 'd': return time.Day();
        case 'H': return time.Hour();
        case 'm': return time.Minute();
        case 's': return time.Second();
        default: return std::nullopt;
    }
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return FromUnits(milliseconds, TicksPerMillisecond);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromUnits(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromUnits(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return FromUnits(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromDays(double days) {
    return FromUnits(days, TicksPerDay);
}
// The lowest tick count has no positive counterpart, so a plain minus would overflow.
TimeSpan TimeSpan::operator-() const {
    return TimeSpan(SaturatingMultiply<std::int64_t>(m_ticks, -1));
}
TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(SaturatingAdd(m_ticks, other.m_ticks));
}

std::string TimeSpan::ToString() const {
    // With the sign dealt with here, the fields below are never negative. 90,061.5 seconds print
    // as "1.01:01:01.5000000".
    if (m_ticks < 0) return "-" + (-*this).ToString();
    const std::int64_t fraction = m_ticks % TicksPerSecond;
    return fmt::format("{}{:02}:{:02}:{:02}{}", Days() > 0 ? fmt::format("{}.", Days()) : "", Hours(), Minutes(),
                       Seconds(), fraction > 0 ? fmt::format(".{:07}", fraction) : "");
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : m_ticks(std::clamp<std::int64_t>(ticks, 0, kMaxTicks)), m_kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : m_kind(kind) {
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const auto date = std::chrono::year(year) / month / day;
    // Month and day are checked before date.ok() because std::chrono keeps them in a byte, where
    // 257 could pass for 1. date.ok() then catches days such as 30 February.
    if (!within(year, 1, 9999) || !within(month, 1, 12) || !within(day, 1, 31) || !date.ok() || !within(hour, 0, 23) ||
        !within(minute, 0, 59) || !within(second, 0, 59)) {
        throw ArgumentOutOfRangeException("No such date or time.");
    }
    m_ticks = kEpochTicks + std::chrono::sys_days(date).time_since_epoch().count() * TimeSpan::TicksPerDay +
              ((hour * 60 + minute) * 60 + second) * TimeSpan::TicksPerSecond;
}

DateTime DateTime::UtcNow() {
    return Clock::Current().UtcNow();
}
DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}
DateTime DateTime::MaxValue() {
    return DateTime(kMaxTicks);
}
DateTime DateTime::UnixEpoch() {
    return DateTime(kEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    // Saturates first and is clamped by the constructor after, so an extreme count gives an end of
    // the range.
    return UnixEpoch().AddTicks(SaturatingMultiply(seconds, TimeSpan::TicksPerSecond));
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    return UnixEpoch().AddTicks(SaturatingMultiply(milliseconds, TimeSpan::TicksPerMillisecond));
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    try {
        return DateReader(Trim(text)).Read();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

DateTime DateTime::Parse(std::string_view text) {
    if (const auto time = TryParse(text)) return *time;
    throw FormatException("\"" + std::string(text) + "\" is not a valid date.");
}

int DateTime::Year() const {
    return static_cast<int>(Calendar(m_ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Calendar(m_ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Calendar(m_ticks).day()));
}

std::int64_t DateTime::ToUnixSeconds() const {
    // Each side is divided before subtracting, so moments before 1970 round down: half a second
    // before the epoch gives -1, where dividing the difference would give 0.
    return m_ticks / TimeSpan::TicksPerSecond - kEpochTicks / TimeSpan::TicksPerSecond;
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    return m_ticks / TimeSpan::TicksPerMillisecond - kEpochTicks / TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::ToLocalTime() const {
    if (m_kind == DateTimeKind::Local) return *this;
    return (*this + Clock::Current().UtcOffsetAt(*this)).WithKind(DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (m_kind == DateTimeKind::Utc) return *this;
    // The offset depends on the answer; a second look settles it near a daylight-saving change.
    const DateTime guess = *this - Clock::Current().UtcOffsetAt(*this);
    return (*this - Clock::Current().UtcOffsetAt(guess)).WithKind(DateTimeKind::Utc);
}

std::string DateTime::ToString(std::string_view pattern) const {
    std::string text;
    while (!pattern.empty()) {
        // A run of one repeated character is one field, and its length is the width. There is no
        // quoting, so a literal "d" or "s" cannot be written.
        const std::string_view run = pattern.substr(0, pattern.find_first_not_of(pattern[0]));
        if (run[0] == 'f') {
            // Cut, not rounded: with 1,234,567 ticks "fff" gives "123". More than seven f still
            // give seven digits.
            text += fmt::format("{:07}", m_ticks % TimeSpan::TicksPerSecond).substr(0, run.size());
        } else if (const auto field = FieldOf(*this, run[0], run.size())) {
            text += fmt::format("{:0{}}", *field, run.size());
        } else {
            text += run;
        }
        pattern.remove_prefix(run.size());
    }
    return text;
}

std::string DateTime::ToRoundTripString() const {
    const std::string text = ToString("yyyy-MM-ddTHH:mm:ss.fffffff");
    if (m_kind != DateTimeKind::Local) return m_kind == DateTimeKind::Utc ? text + "Z" : text;
    const TimeSpan offset = *this - ToUniversalTime();
    // The sign comes from the whole offset, since at -00:30 the hours are 0. For -03:30 both parts
    // are negative, hence the two std::abs.
    return fmt::format("{}{}{:02}:{:02}", text, offset.Ticks() < 0 ? '-' : '+', std::abs(offset.Hours()),
                       std::abs(offset.Minutes()));
}

}  // namespace kinfolds
