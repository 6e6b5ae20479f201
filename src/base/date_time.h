#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinfolds {

// A signed length of time in ticks of 100 ns. Arithmetic stops at the limits.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}

    static constexpr TimeSpan Zero() { return {}; }
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr std::int64_t Ticks() const { return m_ticks; }
    int Days() const { return static_cast<int>(m_ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
    double TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(m_ticks) / TicksPerMillisecond; }

    // [-][d.]hh:mm:ss[.fffffff]
    std::string ToString() const;

    TimeSpan operator-() const;
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const { return *this + -other; }
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_ticks = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A moment in the years 1 to 9999, in ticks of 100 ns since the first. Comparisons ignore the kind, and arithmetic
// stops at the ends of the range. "Now" and the time zone come from the current Clock.
class DateTime {
public:
    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Throws ArgumentOutOfRangeException for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime UtcNow();
    static DateTime Now();
    static DateTime MinValue() { return {}; }
    static DateTime MaxValue();
    static DateTime UnixEpoch();
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);

    // Reads "MM/dd/yyyy HH:mm:ss" or ISO 8601; the time may be left out. A "Z" or an offset gives a UTC value.
    static std::optional<DateTime> TryParse(std::string_view text);
    // As TryParse, but throws FormatException.
    static DateTime Parse(std::string_view text);

    std::int64_t Ticks() const { return m_ticks; }
    DateTimeKind Kind() const { return m_kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return TimeOfDay().Hours(); }
    int Minute() const { return TimeOfDay().Minutes(); }
    int Second() const { return TimeOfDay().Seconds(); }
    int Millisecond() const { return TimeOfDay().Milliseconds(); }
    DayOfWeek WeekDay() const { return static_cast<DayOfWeek>((m_ticks / TimeSpan::TicksPerDay + 1) % 7); }
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::TicksPerDay); }
    DateTime Date() const { return *this - TimeOfDay(); }
    std::int64_t ToUnixSeconds() const;
    std::int64_t ToUnixMilliseconds() const;

    DateTime WithKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }
    // A value without a kind is taken to be UTC by the first and local by the second.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    DateTime AddTicks(std::int64_t ticks) const { return *this + TimeSpan(ticks); }
    DateTime AddMilliseconds(double milliseconds) const { return *this + TimeSpan::FromMilliseconds(milliseconds); }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }

    // Fields: yyyy, yy, MM, dd, HH, mm, ss, and f up to seven times; anything else stands for itself.
    std::string ToString(std::string_view pattern = "MM/dd/yyyy HH:mm:ss") const;
    // ISO 8601 with seven decimals, then "Z" for UTC or the offset for local time.
    std::string ToRoundTripString() const;

    DateTime operator+(TimeSpan span) const { return DateTime((TimeSpan(m_ticks) + span).Ticks(), m_kind); }
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    bool operator==(const DateTime& other) const { return m_ticks == other.m_ticks; }
    auto operator<=>(const DateTime& other) const { return m_ticks <=> other.m_ticks; }

private:
    std::int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

}  // namespace kinfolds
