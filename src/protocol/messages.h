#pragma once

#include <map>
#include <string>
#include <string_view>

#include <google/protobuf/any.pb.h>
#include <google/protobuf/empty.pb.h>
#include <google/protobuf/timestamp.pb.h>

#include "base/date_time.h"
#include "protocol/fwd.h"

// Small helpers for any message.
namespace kinfolds::protocol {

pb::Any Pack(const pb::Message& message);

// Throws when the value is of another type or does not parse.
void UnpackInto(const pb::Any& packed, pb::Message& message);

template <class T>
T Unpack(const pb::Any& packed) {
    T message;
    UnpackInto(packed, message);
    return message;
}

// Whether the whole type URL, prefix included, is the standard one for this type.
bool HasTypeUrlOf(const pb::Any& packed, const pb::Descriptor* type);

// An absent message field reads as an empty message, which would pass for real data. This throws
// instead: Require(reply.has_hero(), "hero").
void Require(bool isPresent, std::string_view fieldName);

// The date must be in UTC.
pb::Timestamp ToTimestamp(DateTime utc);
// Throws when the instant lies outside the years 1 to 9999.
DateTime ToDateTime(const pb::Timestamp& timestamp);

enum class JsonDefaults { Omit, Write };
enum class JsonUnknownFields { Reject, Ignore };

// The proto3 JSON form. Both throw on failure.
std::string ToJsonText(const pb::Message& message, JsonDefaults defaults = JsonDefaults::Omit);
void ParseJsonInto(std::string_view json, pb::Message& message, JsonUnknownFields unknown = JsonUnknownFields::Reject);

template <class T>
T ParseJson(std::string_view json, JsonUnknownFields unknown = JsonUnknownFields::Reject) {
    T message;
    ParseJsonInto(json, message, unknown);
    return message;
}

// A message's map is walked in a different order in every run; walk this copy of it instead.
template <class ProtoMap>
auto SortedByKey(const ProtoMap& map) {
    return std::map<typename ProtoMap::key_type, typename ProtoMap::mapped_type>(map.begin(), map.end());
}

}  // namespace kinfolds::protocol
