/*
 * Turns an analytics event into the two forms that the SDK takes: a typed record with its fields
 * as JSON, or a set of signal attributes. ConstructEvent picks a builder by event id, the builder
 * pulls its fields through Record, and Record reads each through GetPayload, which converts or
 * falls back to a default. An event without a builder goes out as a custom one with its whole
 * payload as JSON. Bad or missing fields are logged and never stop an event, so the record is
 * still built with defaults in their place.
 */
#include "analytics/telemetry/telemetry_payloads.h"

#include "analytics/core/analytics_event_serializer.h"
#include "analytics/schema/analytics_ids.h"
#include "analytics/telemetry/qvr_analytics_constants.h"
#include "base/format.h"
#include "base/json.h"

namespace kinfolds::analytics {
namespace {

using Keys = QvrAnalyticsConstants::Payload;
using Text = EventPayloadExtensions::Text;
using MaybeBool = std::optional<bool>;
using MaybeInt = std::optional<int32_t>;

// Names the flag at the call sites. It only keeps a missing entry out of the error log; the value
// written is the same default either way.
constexpr bool kOptional = true;

// GetPayload is given no logger, so its errors go here, while the Construct functions write to the
// one that their caller passes.
const Logger s_log("Velmora.Miravel.AnalyticsCore.QVR.QvrAnalyticsProviderImpl");

// The names are looked up by the variant's index, so they must stand in the order of
// AttributeValue's alternatives, and a new alternative needs its name at the same place.
const char* TypeName(const AttributeValue& value) {
    constexpr const char* kNames[] = {"null", "Boolean", "Int32", "UInt32", "Int64", "Single", "Double", "String"};
    return kNames[value.index()];
}

// bool is left out because the language counts it as integral: a flag must not turn into a number,
// and std::in_range does not accept bool.
template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Null when the held value has no faithful form as T. Only integers among themselves and float to
// double are converted; text is never parsed, and an integer is not taken for a double.
template <class T>
std::optional<T> Convert(const AttributeValue& value) {
    return std::visit(
        []<class Held>(const Held& held) -> std::optional<T> {
            if constexpr (std::is_same_v<Held, T>) {
                return held;
            } else if constexpr (Integer<Held> && Integer<T>) {
                // Compares by value across signed and unsigned types. An int64_t of 5000000000
                // does not fit int32_t, and an int32_t of -1 does not fit uint32_t, so both give
                // null, while an int64_t of 7 becomes an int32_t of 7.
                return std::in_range<T>(held) ? std::optional(static_cast<T>(held)) : std::nullopt;
            } else if constexpr (std::is_same_v<Held, float> && std::is_same_v<T, double>) {
                // By way of its decimal form, so that a price of 0.99 stays 0.99.
                return JsonFloat(held).template get<double>();
            } else {
                return std::nullopt;
            }
        },
        value);
}

// Gives the type inside an optional, or T itself. Comparing the result with T is how Field and
// GetPayload tell whether T can express "no value".
template <class T>
struct Unwrapped {
    using Type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
    using Type = T;
};

// Collects the fields of one typed record from an event's payload.
class Record {
public:
    // Holds the event by reference, so a Record must not outlive it. The builders finish with As
    // before they return.
    explicit Record(const AnalyticsEvent& event) : m_event(event) {}

    // An empty optional is written as a JSON null, so the field still appears in the record. A
    // plain type has no such form: a missing int32_t is written as 0 and a missing bool as false.
    template <class T>
    Record& Field(const char* field, const char* key, bool isOptional = false) {
        const T value = EventPayloadExtensions::GetPayload<T>(m_event, key, isOptional);
        if constexpr (std::is_same_v<T, typename Unwrapped<T>::Type>) {
            return Put(field, value);
        } else {
            return Put(field, value ? Json(*value) : Json());
        }
    }
    // A field that is named as its key is.
    template <class T>
    Record& Field(const char* key, bool isOptional = false) {
        return Field<T>(key, key, isOptional);
    }
    // Also takes values that do not come straight from the payload. A second Put to the same field
    // replaces the first.
    Record& Put(const char* field, Json value) {
        m_fields[field] = std::move(value);
        return *this;
    }

    // Leaves the name and the custom JSON unset; ConstructEvent fills them in afterwards, as it
    // does for every typed record.
    online::EventInfo As(const char* record) const { return {.record = record, .fieldsJson = JsonText(m_fields)}; }

private:
    const AnalyticsEvent& m_event;
    // Starts as an object, since a default Json is null. A record with no fields, such as the
    // player's position, is then still written as an object.
    Json m_fields = Json::object();
};

online::EventInfo ConsentPopup(const AnalyticsEvent& event) {
    return Record(event)
        .Field<MaybeInt>(Keys::ConsentPopup::Age, kOptional)
        .Field<MaybeBool>(Keys::ConsentPopup::AnalyticsOptIn, kOptional)
        .Field<MaybeBool>(Keys::ConsentPopup::MarketingOptIn, kOptional)
        .As("EventInfoGameConsentPopUp");
}

// Where Field has two names, the first is the one in the record and the second the key in the
// payload.
online::EventInfo AdStart(const AnalyticsEvent& event) {
    using Key = Keys::AdStart;
    return Record(event)
        .Field<int32_t>("numberOfAdsWatchedByUser", Key::NbAdsLtd)
        .Field<int32_t>("numberOfSessionsWithAdsWatchedByUser", Key::NbAdsSession)
        .Field<Text>(Key::RewardType)
        .Field<Text>(Key::AdType)
        .Field<bool>(Key::AdIsAvailable)
        .Field<Text>(Key::AdProvider)
        .As("EventInfoGameAdStart");
}

online::EventInfo AdStop(const AnalyticsEvent& event) {
    using Key = Keys::AdStop;
    return Record(event)
        .Field<Text>(Key::AdType)
        .Field<bool>(Key::AdLimitReached)
        .Field<MaybeBool>(Key::IsLoaded, kOptional)
        .Field<Text>(Key::AdProvider)
        .Field<MaybeInt>("adViewingDurationInSeconds", Key::AdViewingDuration, kOptional)
        .As("EventInfoGameAdStop");
}

// The type falls back to "interstitial" when the entry is missing, null or not text; only the last
// of these is logged. An absent isFollowed becomes false without a log entry, as it is read as a
// plain bool.
online::EventInfo CrossPromotion(const AnalyticsEvent& event) {
    using Key = Keys::CrossPromotion;
    return Record(event)
        .Field<Text>("adZone", Key::CpAdZone)
        .Field<Text>("promotionId", Key::CpPromotionId)
        .Put("type", EventPayloadExtensions::GetPayload<Text>(event, Key::CpType, kOptional).value_or("interstitial"))
        .Field<Text>(Key::TargetType)
        .Field<Text>(Key::TargetURL)
        .Field<bool>("isFollowed", Key::CpIsFollowed, kOptional)
        .Field<Text>(Key::PartnerCampaignId, kOptional)
        .Field<Text>(Key::OstrelProductId, kOptional)
        .As("EventInfoGameMobileCrossPromotion");
}

online::EventInfo CustomerSupport(const AnalyticsEvent& event) {
    return Record(event)
        .Field<int32_t>(Keys::CustomerSupport::TotalPurchases)
        .Field<int32_t>(Keys::CustomerSupport::SessionsCount)
        .As("EventInfoGameMobileCustomerSupport");
}

// The duration is unsigned, so a negative one is logged and sent as 0.
online::EventInfo ContentDownload(const AnalyticsEvent& event) {
    using Key = Keys::ContentDownload;
    return Record(event)
        .Field<Text>(Key::Status)
        .Field<Text>(Key::DownloadType)
        .Field<int32_t>(Key::Size)
        .Field<uint32_t>(Key::Duration)
        .As("EventInfoPlayerContentDownload");
}

online::EventInfo PlayerProgression(const AnalyticsEvent& event) {
    return Record(event)
        .Field<Text>(Keys::PlayerProgression::ProgressionType)
        .Field<Text>(Keys::PlayerProgression::ProgressionValue)
        .As("EventInfoPlayerProgression");
}

online::EventInfo VerifiedIAP(const AnalyticsEvent& event) {
    using Key = Keys::VerifiedIAP;
    return Record(event)
        .Field<Text>(Key::StoreTransactionId)
        .Field<Text>(Key::OstrelTransactionId)
        .Field<Text>(Key::ItemId)
        .Field<Text>(Key::MoneyCurrency)
        .Field<int32_t>(Key::TotalPurchases)
        .Field<int32_t>(Key::TotalStoreVisits)
        .Field<Text>(Key::PromotionType)
        .Field<double>(Key::MoneyIAP)
        .As("EventInfoPlayerMobileIAP");
}

// The amount is a whole number of 64 bits here, unlike the double in VerifiedIAP, though both
// records call the field moneyIAP.
online::EventInfo VerifiedIAPSecondaryStore(const AnalyticsEvent& event) {
    using Key = Keys::VerifiedIAPSecondaryStore;
    return Record(event)
        .Field<Text>(Key::ItemId)
        .Field<int32_t>(Key::ItemQuantity)
        .Field<Text>(Key::MoneyCurrency)
        .Field<int64_t>("moneyIAP", Key::VirtualCurrencyIAP)
        .Field<int32_t>(Key::TotalPurchases)
        .Field<Text>(Key::PromotionType)
        .As("EventInfoPlayerMobileIAPSecondaryStore");
}

// Serves both the start and the stop of a context. Key is any key group that has ContextType and
// ContextName.
template <class Key>
online::EventInfo Context(const AnalyticsEvent& event, const char* record) {
    Record context(event);
    context.Field<Text>(Key::ContextType);
    context.Field<Text>(Key::ContextName);
    return context.As(record);
}

online::EventInfo Localisation(const AnalyticsEvent& event) {
    using Key = Keys::Localisation;
    // Read as an optional so that unset differs from off: unset counts as enabled. The entry is
    // still mandatory, so its absence is logged.
    const auto subtitles = EventPayloadExtensions::GetPayload<MaybeBool>(event, Key::AreSubtitlesEnabled);
    return Record(event)
        .Field<Text>(Key::AudioLanguage)
        .Field<Text>(Key::MenuLanguage)
        .Put("subtitlesActivation", EnumName(EventPayloadExtensions::ToVelmSubtitlesActivation(subtitles)))
        .Field<Text>(Key::SubtitlesLanguage)
        .As("EventInfoGameLocalization");
}

// Null means that the id has no typed record, and ConstructEvent then falls back to a custom
// event. A new typed event needs a case here as well as its builder.
std::optional<online::EventInfo> ConstructTypedRecord(const AnalyticsEvent& event, AnalyticsEventID id) {
    using Id = AnalyticsEventID;
    switch (id) {
        case Id::ConsentPopup: return ConsentPopup(event);
        case Id::ConsentPopupDisplay:
            return Record(event).Field<Text>(Keys::ConsentPopupDisplay::Source).As("EventInfoGameConsentPopUpDisplay");
        case Id::AdStart: return AdStart(event);
        case Id::AdStop: return AdStop(event);
        case Id::CrossPromotion: return CrossPromotion(event);
        case Id::CustomerSupport: return CustomerSupport(event);
        case Id::ContentDownload: return ContentDownload(event);
        case Id::Marketing:
            return Record(event).Field<Text>(Keys::Marketing::MarketingId).As("EventInfoPlayerMobileMarketing");
        case Id::PlayerProgression: return PlayerProgression(event);
        case Id::VerifiedIAP: return VerifiedIAP(event);
        case Id::VerifiedIAPSecondaryStore: return VerifiedIAPSecondaryStore(event);
        case Id::ContextStart: return Context<Keys::ContextStart>(event, "EventInfoContextStart");
        case Id::ContextStop: return Context<Keys::ContextStop>(event, "EventInfoContextStop");
        case Id::Localisation: return Localisation(event);
        case Id::Achievement:
            return Record(event).Field<uint32_t>(Keys::Achievement::AchievementId).As("EventInfoPlayerAchievement");
        case Id::PlayerPosition: return Record(event).As("EventInfoPlayerPosition");
        default: return std::nullopt;
    }
}

// Passes every key, so all the custom attributes are written. The result is an empty string when
// there are none.
std::string CustomDataOf(const AnalyticsEvent& event) {
    if (!event.CustomAttributes) return {};
    std::vector<std::string> keys;
    for (const auto& entry : *event.CustomAttributes) {
        keys.push_back(entry.first);
    }
    return CreateSubPayloadJson(*event.CustomAttributes, keys);
}

}  // namespace

// Both an event without a payload and a payload without the entry end at the missing-field check
// below.
template <class T>
T EventPayloadExtensions::GetPayload(const AnalyticsEvent& event, const char* fieldName, bool isOptional) {
    using Plain = typename Unwrapped<T>::Type;
    if (const AttributeValue* value = event.Payload ? event.Payload->Find(fieldName) : nullptr) {
        // An explicit null is a valid answer for an optional type and is not logged, even for a
        // mandatory field. For a plain type it goes on to Convert, fails there and is logged as a
        // mismatch.
        if (!std::is_same_v<T, Plain> && std::holds_alternative<std::monostate>(*value)) return T{};
        if (const auto converted = Convert<Plain>(*value)) return *converted;
        s_log.Error(
            Format("Cannot create payload for field '{0}' in mandatory event '{1}' ", fieldName, event.ID.Name()) +
            Format("of type '{0}' with value '{1}' of type {2} ", TypeName(Plain{}), ValueToString(*value),
                   TypeName(*value)) +
            Format("with error {0}.", "The value does not fit the field"));
    }
    if (!isOptional) {
        s_log.Error(Format("Missing non-nullable field '{0}' in mandatory event '{1}'.", fieldName, event.ID.Name()));
    }
    return T{};
}

// The template's body is in this source file, so other files can link only to the types listed
// here. A new field type used elsewhere needs its own line.
template Text EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template bool EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template int32_t EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template uint32_t EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template int64_t EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template double EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template MaybeBool EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);
template MaybeInt EventPayloadExtensions::GetPayload(const AnalyticsEvent&, const char*, bool);

online::EventInfo ConstructEvent(const AnalyticsEvent& event, const std::string& telemetryName, const Logger& log) {
    // An id that is not one of the standard ones becomes Unknown, which has no case in
    // ConstructTypedRecord and so leads to the custom event.
    const AnalyticsEventID id = event.ID.As<AnalyticsEventID>().value_or(AnalyticsEventID::Unknown);
    if (auto record = ConstructTypedRecord(event, id)) {
        record->name = telemetryName;
        // Customer support events go out without their custom attributes, even when they have
        // some.
        if (id != AnalyticsEventID::CustomerSupport) record->customJson = CustomDataOf(event);
        return *record;
    }
    // Changes only the wording of the warning. News events are sent as custom ones like the rest.
    const bool isNews = id == AnalyticsEventID::NewsAction || id == AnalyticsEventID::NewsImpression;
    log.Warn(Format(
        isNews ? "Legacy event send is not supported, try to send it as signal. Event {0} will be sent as a custom one."
               : "Explicit send is not supported. Event {0} will be sent as a custom one.",
        telemetryName));
    return {.name = telemetryName, .customJson = CreatePayloadJson(event.Payload)};
}

online::Attributes ConstructSignalAttributes(const AnalyticsEvent& event, const std::string& telemetryName,
                                             const Logger& log) {
    log.Info("ConstructEventSending Signal: setting payload attributes");
    online::Attributes attributes;
    // value_or returns a temporary map, which the loop keeps alive while it runs. An event without
    // a payload gives no attributes.
    for (const auto& [key, value] : event.Payload.value_or(Payload())) {
        const char* type = SetTypedAttribute(attributes, key, value);
        log.Info(Format("Sending Signal: set attribute '{0}' ({1})", key, type ? type : "fallback to String"));
    }
    log.Info("Sending Signal: " + telemetryName);
    return attributes;
}

// Only an absent payload gives an empty string. One that is present but has no entries is still
// serialized.
std::string CreatePayloadJson(const OptionalPayload& payload) {
    return payload ? JsonText(ToJson(*payload)) : std::string();
}

// Keys that the map lacks are skipped without a log entry. If none is found, the empty selection
// is still serialized, because it is a payload that is present.
std::string CreateSubPayloadJson(const Payload& map, const std::vector<std::string>& keys) {
    if (map.empty() || keys.empty()) return {};
    Payload chosen;
    for (const std::string& key : keys) {
        if (const AttributeValue* value = map.Find(key)) chosen.Set(key, *value);
    }
    return CreatePayloadJson(chosen);
}

// Each get_if matches the exact held type, so nothing is widened on the way to a setter. A
// uint32_t, a string and a null all reach the text branch, and only the uint32_t answers null,
// which ConstructSignalAttributes logs as a fallback.
const char* SetTypedAttribute(online::Attributes& target, const std::string& name, const AttributeValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) {
        target.setAttributeBoolean(name, *flag);
    } else if (const auto* single = std::get_if<float>(&value)) {
        target.setAttributeFloat(name, *single);
    } else if (const auto* number = std::get_if<double>(&value)) {
        target.setAttributeDouble(name, *number);
    } else if (const auto* integer = std::get_if<int32_t>(&value)) {
        target.setAttributeInt(name, *integer);
    } else if (const auto* wide = std::get_if<int64_t>(&value)) {
        target.setAttributeLong(name, *wide);
    } else {
        target.setAttributeString(name, ValueToString(value));
        return std::holds_alternative<uint32_t>(value) ? nullptr : "String";
    }
    return TypeName(value);
}

}  // namespace kinfolds::analytics
