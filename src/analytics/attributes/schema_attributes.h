#pragma once

#include <string>

#include "analytics/attributes/analytics_attributes.h"
#include "analytics/core/analytics_provider.h"
#include "analytics/schema/value_types.h"
#include "base/enum_names.h"

namespace kinfolds::analytics {

// For the attribute AvgFps: AvgFps(), SetAvgFps(value) and PushAvgFps(payload).
#define KINFOLDS_ATTRIBUTE_ACCESSORS(Ids, member, type)   \
    attribute_type::type member() const {                 \
        return GetAttribute##type(Ids::member);           \
    }                                                     \
    void Set##member(const attribute_type::type& value) { \
        SetAttribute##type(Ids::member, value);           \
    }                                                     \
    void Push##member(OptionalPayload& payload) const {   \
        PushAttribute(Ids::member, payload);              \
    }

// The typed face of the store for the standard attributes.
class GeneratedStandardAnalyticsAttributes : public AnalyticsAttributes {
public:
    using AnalyticsAttributes::AnalyticsAttributes;

    AttributeValue GetAttributeValue(AnalyticsId id) const override;

#define ATTRIBUTE(member, name, type, ...) KINFOLDS_ATTRIBUTE_ACCESSORS(QvrAnalyticsAttributeID, member, type)
#include "analytics/schema/qvr_attributes.inc"
#undef ATTRIBUTE
#define ATTRIBUTE(member, name, type, ...) KINFOLDS_ATTRIBUTE_ACCESSORS(VmbAnalyticsAttributeID, member, type)
#include "analytics/schema/vmb_attributes.inc"
#undef ATTRIBUTE
};

// Adds the values that the framework computes itself, and the text forms of the value types. What
// providers ask of the game is left to the game's store.
class StandardAnalyticsAttributes : public GeneratedStandardAnalyticsAttributes, public IAnalyticsGameDataBroker {
public:
    using GeneratedStandardAnalyticsAttributes::GeneratedStandardAnalyticsAttributes;

    // Stores the standard attributes of the game-start event and pushes them. Does nothing without a payload.
    virtual void GameStart(const std::string& attributionId, const std::string& deviceQuality,
                           const std::string& playerID, const std::string& providerAuth, bool pushNotif,
                           const std::string& typeNotif, OptionalPayload& payload);

    static std::string Type_AdType_Build(AdType_Purpose purpose, AdType_Format format);
    static std::string Type_DownloadType_Build(DownloadType_Category category, const std::string& customName);
    static std::string Type_RewardType_Build(RewardType_Category category, const std::string& customName);
    static std::string Type_DateTimeToString(DateTime dateTime) { return dateTime.ToString("yyyy-MM-dd HH:mm:ss"); }
    static std::string Type_IapStepNameToString(analytics::IapStepName value) { return EnumName(value); }
    static std::string Type_SourceTypeToString(analytics::SourceType value) { return EnumName(value); }
    static std::string Type_StatusTypeToString(StatusType value) { return EnumName(value); }
    static std::string Type_VirtualSignTypeToString(analytics::VirtualSign value) { return EnumName(value); }
    static bool Type_BoolTypeToBool(BoolType value) { return value == BoolType::True; }

    virtual std::string GetManagedConnectionType() const;
    // In megabytes.
    virtual int GetManagedDeviceRam() const;
    virtual std::string GetManagedHardwareType() const;
    virtual std::string GetManagedLocalTime() const { return Type_DateTimeToString(DateTime::Now()); }
    virtual std::string GetManagedMarketingId(bool isAllowed) const;
    virtual std::string GetManagedOsVersion() const;

    bool Session_HasPlayedAnyAds = false;

private:
    bool IsManaged(AnalyticsId id) const;
};

// The typed face of the store for the game's attributes.
class GeneratedConsumerAnalyticsAttributes : public StandardAnalyticsAttributes {
public:
    using StandardAnalyticsAttributes::StandardAnalyticsAttributes;

    AttributeValue GetAttributeValue(AnalyticsId id) const override;

#define ATTRIBUTE(member, name, type, ...) KINFOLDS_ATTRIBUTE_ACCESSORS(GameAnalyticsAttributeID, member, type)
#include "analytics/schema/game_attributes.inc"
#undef ATTRIBUTE
};

#undef KINFOLDS_ATTRIBUTE_ACCESSORS

}  // namespace kinfolds::analytics
