/*
 * Copies a DateTime into plain fields, names those fields for asset loading, and checks numbers
 * for the setters. The range check throws before the assignment happens, so a rejected value
 * leaves the field as it was.
 */
#include "foundation/values/serializable_date_time.h"

#include <chrono>

#include "base/format.h"
#include "engine/assets/fields.h"

namespace kinfolds::foundation {

void SerializableDateTime::Describe(engine::Fields<SerializableDateTime>& fields) {
    fields.Optional("m_kind", &SerializableDateTime::m_kind);
    fields.Optional("m_year", &SerializableDateTime::m_year);
    fields.Optional("m_month", &SerializableDateTime::m_month);
    fields.Optional("m_day", &SerializableDateTime::m_day);
    fields.Optional("m_hour", &SerializableDateTime::m_hour);
    fields.Optional("m_minute", &SerializableDateTime::m_minute);
    fields.Optional("m_second", &SerializableDateTime::m_second);
}

// Set the year and month first, because the last day is worked out from them: 2023 and 2 allow up
// to 28, while 2024 and 2 allow 29.
void SerializableDateTime::SetDay(int value) {
    const std::chrono::day lastDay = (std::chrono::year(m_year) / m_month / std::chrono::last).day();
    m_day = Validated("day", value, 1, static_cast<int>(static_cast<unsigned>(lastDay)));
}

// Skips the range checks, since the parts come from a date that already exists.
void SerializableDateTime::FromDateTime(DateTime date) {
    m_kind = date.Kind();
    m_year = date.Year();
    m_month = date.Month();
    m_day = date.Day();
    m_hour = date.Hour();
    m_minute = date.Minute();
    m_second = date.Second();
}

// Both bounds are allowed values.
int SerializableDateTime::Validated(const char* name, int value, int min, int max) {
    if (value < min || value > max) {
        throw ArgumentOutOfRangeException(
            Format("Parameter \"{0}\" must have a value between {1} and {2} (found {3}).", name, min, max, value));
    }
    return value;
}

}  // namespace kinfolds::foundation
