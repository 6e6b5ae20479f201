/*
 * Turns events into JSON text and back. An event is an object whose id is written as
 * "family|member" and whose payload is itself JSON text inside a string, so reading parses twice.
 * The helpers that read throw on bad input, and Deserialize turns those exceptions into an empty
 * result. The list functions go through the single-event functions, which is how one bad event is
 * dropped without losing its neighbours.
 */
#include "analytics/core/analytics_event_serializer.h"

#include "analytics/core/analytics_logging.h"
#include "analytics/schema/analytics_ids.h"
#include "base/collections.h"
#include "base/json_members.h"

namespace kinfolds::analytics {
namespace {

const Logger& Log() {
    static const Logger s_logger("Velmora.Miravel.AnalyticsCore.AnalyticsEventSerializer");
    return s_logger;
}

// Objects and arrays are kept as their JSON text. An unsigned number beyond the int64_t range,
// such as 9223372036854775808, becomes a double, because the final conversion to int64_t could not
// hold it.
AttributeValue ReadValue(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) return value.get<std::string>();
    if (value.is_structured()) return JsonText(value);
    const bool isTooLarge = value.is_number_unsigned() && !std::in_range<int64_t>(value.get<uint64_t>());
    if (value.is_number_float() || isTooLarge) return value.get<double>();
    return value.get<int64_t>();
}

AnalyticsId ReadId(const std::string& text) {
    const std::vector<std::string> parts = Split(text, '|');
    const AnalyticsIdFamily* family = parts.size() < 2 ? nullptr : FindAnalyticsIdFamily(parts[0]);
    if (!family) throw FormatException(Format("'{0}' names no enumeration.", text));
    // Name() writes the number when a value has no member name, so an unknown name is parsed as a
    // number here. With three members, "family|7" matches none of them and yields value 7. Text
    // that is neither throws.
    const int member = IndexOf(family->members, parts[1]);
    return {*family, member >= 0 ? member : Parse<int>(parts[1])};
}

AnalyticsEvent ReadEvent(const Json& object) {
    AnalyticsEvent evt;
    evt.ID = ReadId(object.at("ID").get<std::string>());
    evt.Payload = ParsePayload(object.at("Payload").get<std::string>());
    evt.RaiseTimeUtc = DateTimeHelper::GetDateFromUnixTimestamp(Parse<int32_t>(JsonText(object.at("RaiseTimeUtc"))));
    // ID, Payload and RaiseTimeUtc must be present, since at() throws without them. A blank type
    // leaves the default, EventType::Event.
    const auto type = ReadMember<std::string>(object, "Type");
    if (!IsBlank(type)) evt.Type = ReadEnum<EventType>(type);
    return evt;
}

}  // namespace

Json ToJson(const AttributeValue& value) {
    return std::visit(
        []<class T>(const T& held) -> Json {
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, float>) {
                return JsonFloat(held);
            } else {
                return held;
            }
        },
        value);
}

Json ToJson(const Payload& payload) {
    Json object = Json::object();
    for (const auto& [name, value] : payload) {
        object[name] = ToJson(value);
    }
    return object;
}

OptionalPayload ParsePayload(std::string_view text) {
    const Json object = ParseJson(text);
    // This keeps an absent payload apart from an empty one: "null" gives nullopt, while "{}" gives
    // a Payload without entries.
    if (object.is_null()) return std::nullopt;
    if (!object.is_object()) throw FormatException("The payload is no object.");
    Payload payload;
    for (const auto& [name, value] : object.items()) {
        payload.Set(name, ReadValue(value));
    }
    return payload;
}

std::optional<std::string> AnalyticsEventSerializer::Serialize(const AnalyticsEvent& evt) {
    // Without a family there is no first half for the "family|member" text, and ReadId could not
    // resolve the result.
    if (!evt.ID.Family()) {
        Log().Warn(Format("Failed to serialize event: {0}", "It has no id."));
        return std::nullopt;
    }
    return JsonText({{"ID", Format("{0}|{1}", evt.ID.Family()->name, evt.ID.Name())},
                     {"Type", static_cast<int>(evt.Type)},
                     {"Payload", JsonText(evt.Payload ? ToJson(*evt.Payload) : Json())},
                     {"RaiseTimeUtc", DateTimeHelper::GetUnixTimestamp(evt.RaiseTimeUtc)}});
}

std::string AnalyticsEventSerializer::SerializeList(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> texts;
    for (const AnalyticsEvent& evt : events) {
        // Each text is already complete JSON, so the array is put together from strings. If no
        // event can be written the result is "[]".
        if (auto text = Serialize(evt)) texts.push_back(std::move(*text));
    }
    return "[" + Join(texts, ",") + "]";
}

std::optional<AnalyticsEvent> AnalyticsEventSerializer::Deserialize(std::string_view json) {
    try {
        return ReadEvent(ParseJson(json));
    } catch (const std::exception& failure) {
        Log().Warn(Format("Failed to deserialize event: {0}", failure.what()));
        return std::nullopt;
    }
}

std::optional<std::vector<AnalyticsEvent>> AnalyticsEventSerializer::DeserializeList(std::string_view json) {
    const std::optional<Json> list = TryParseJson(json);
    if (!list || !list->is_array()) {
        Log().Warn(Format("Failed to deserialize event list: {0}", "It is no JSON array."));
        return std::nullopt;
    }
    std::vector<AnalyticsEvent> events;
    for (const Json& element : *list) {
        // The element is turned back into text so that Deserialize can catch its failure alone.
        // "[]" therefore gives an empty vector, and only text that is no array gives nullopt.
        if (auto evt = Deserialize(JsonText(element))) events.push_back(std::move(*evt));
    }
    return events;
}

}  // namespace kinfolds::analytics
