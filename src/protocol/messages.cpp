/*
 * Wraps protobuf's packing, JSON and timestamp types for the rest of the program, turning failure
 * results into exceptions that name the message type or field. Dates are converted between ticks
 * counted from the year 1 and seconds counted from the Unix epoch.
 */
#include "protocol/messages.h"

#include <google/protobuf/util/json_util.h>

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds::protocol {
namespace {

constexpr int kNanosecondsPerTick = 100;

}

pb::Any Pack(const pb::Message& message) {
    pb::Any packed;
    packed.PackFrom(message);
    return packed;
}

void UnpackInto(const pb::Any& packed, pb::Message& message) {
    if (!packed.UnpackTo(&message)) {
        throw FormatException(
            Format("A value of type '{0}' does not read as {1}", packed.type_url(), message.GetTypeName()));
    }
}

// Stricter than UnpackInto, for which protobuf compares only the name after the last slash. A
// value with another prefix can therefore unpack and still fail here.
bool HasTypeUrlOf(const pb::Any& packed, const pb::Descriptor* type) {
    return packed.type_url() == "type.googleapis.com/" + type->full_name();
}

void Require(bool isPresent, std::string_view fieldName) {
    if (!isPresent) throw NullReferenceException(Format("The message has no '{0}'", fieldName));
}

pb::Timestamp ToTimestamp(DateTime utc) {
    // Counted from the year 1, so that the fraction is never negative.
    pb::Timestamp timestamp;
    // Half a second before the epoch gives -1 seconds and 500,000,000 nanoseconds, as protobuf
    // requires, and not 0 and a negative fraction.
    timestamp.set_seconds(utc.Ticks() / TimeSpan::TicksPerSecond -
                          DateTime::UnixEpoch().Ticks() / TimeSpan::TicksPerSecond);
    // The remainder is below 10,000,000 ticks, so the product is at most 999,999,900 and fits an
    // int.
    timestamp.set_nanos(static_cast<int>(utc.Ticks() % TimeSpan::TicksPerSecond) * kNanosecondsPerTick);
    return timestamp;
}

DateTime ToDateTime(const pb::Timestamp& timestamp) {
    // This check has to precede the multiplication below: seconds within these years stay inside
    // 64 bits once turned into ticks, while arbitrary ones could overflow.
    const bool isInRange = timestamp.seconds() >= ToTimestamp(DateTime::MinValue()).seconds() &&
                           timestamp.seconds() <= ToTimestamp(DateTime::MaxValue()).seconds() &&
                           timestamp.nanos() >= 0 && timestamp.nanos() < 1'000'000'000;
    if (!isInRange) {
        throw ArgumentOutOfRangeException(
            Format("No date has {0} s and {1} ns", timestamp.seconds(), timestamp.nanos()));
    }
    // Nanoseconds finer than a tick are dropped, so 250 ns becomes 2 ticks.
    const std::int64_t sinceEpoch =
        timestamp.seconds() * TimeSpan::TicksPerSecond + timestamp.nanos() / kNanosecondsPerTick;
    return DateTime(DateTime::UnixEpoch().Ticks() + sinceEpoch, DateTimeKind::Utc);
}

std::string ToJsonText(const pb::Message& message, JsonDefaults defaults) {
    pb::util::JsonPrintOptions options;
    options.always_print_primitive_fields = defaults == JsonDefaults::Write;
    std::string json;
    const auto status = pb::util::MessageToJsonString(message, &json, options);
    if (!status.ok())
        throw FormatException(Format("{0} has no JSON form: {1}", message.GetTypeName(), status.ToString()));
    return json;
}

void ParseJsonInto(std::string_view json, pb::Message& message, JsonUnknownFields unknown) {
    pb::util::JsonParseOptions options;
    options.ignore_unknown_fields = unknown == JsonUnknownFields::Ignore;
    const auto status = pb::util::JsonStringToMessage(std::string(json), &message, options);
    if (!status.ok())
        throw FormatException(Format("The text is not a {0}: {1}", message.GetTypeName(), status.ToString()));
}

}  // namespace kinfolds::protocol
