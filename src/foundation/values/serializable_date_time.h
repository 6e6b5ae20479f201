#pragma once

#include "base/date_time.h"
#include "engine/scene/fwd.h"

namespace kinfolds::foundation {

// A date as separate fields that an asset can hold. It starts as the current UTC time. A setter
// throws ArgumentOutOfRangeException for a value outside its range; the day is judged by the month
// and year stored at that moment.
class SerializableDateTime {
public:
    static void Describe(engine::Fields<SerializableDateTime>& fields);

    SerializableDateTime() { FromDateTime(DateTime::UtcNow()); }

    DateTimeKind kind() const { return m_kind; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }

    void SetKind(DateTimeKind value) { m_kind = value; }
    void SetYear(int value) { m_year = Validated("year", value, 1, 9999); }
    void SetMonth(int value) { m_month = Validated("month", value, 1, 12); }
    void SetDay(int value);
    void SetHour(int value) { m_hour = Validated("hour", value, 0, 23); }
    void SetMinute(int value) { m_minute = Validated("minute", value, 0, 59); }
    void SetSecond(int value) { m_second = Validated("second", value, 0, 59); }

    // Throws when the fields do not form a date.
    DateTime ToDateTime() const { return {m_year, m_month, m_day, m_hour, m_minute, m_second, m_kind}; }
    // Drops the fraction of a second.
    void FromDateTime(DateTime date);

private:
    static int Validated(const char* name, int value, int min, int max);

    DateTimeKind m_kind;
    int m_year;
    int m_month;
    int m_day;
    int m_hour;
    int m_minute;
    int m_second;
};

}  // namespace kinfolds::foundation
