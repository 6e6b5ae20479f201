/*
 * Connects the typed schemas to the attribute store. GetAttributeValue finds the schema an id
 * belongs to, looks up its type in a table built from that schema's .inc file and reads the store
 * through the matching getter; the game's class tries its own schema first and leaves other ids to
 * its base. GameStart goes the other way: it stores values, then pushes them into the payload,
 * taking the managed ones from the device and the clock.
 */
#include "analytics/attributes/schema_attributes.h"

#include <span>

#include "base/format.h"
#include "device/native/native_device.h"
#include "platform/device_info.h"

namespace kinfolds::analytics {
namespace {

// The names must match the type column of the .inc files, because ATTRIBUTE pastes that column
// after EType::.
enum class EType { Bool, Int, Float, Long, String };

// By the value of the attribute's id.
#define ATTRIBUTE(member, name, type, ...) EType::type,
// A row's position is its only link to an id, so the order of the .inc lines has to follow the id
// values.
constexpr EType kQvrTypes[] = {
#include "analytics/schema/qvr_attributes.inc"
};
constexpr EType kVmbTypes[] = {
#include "analytics/schema/vmb_attributes.inc"
};
constexpr EType kGameTypes[] = {
#include "analytics/schema/game_attributes.inc"
};
#undef ATTRIBUTE

// An id value beyond the table gives an empty value instead of reading past its end.
AttributeValue ReadTyped(const AnalyticsAttributes& store, AnalyticsId id, std::span<const EType> types) {
    if (!HasIndex(types, id.Value())) return {};
    switch (types[id.Value()]) {
        case EType::Bool: return store.GetAttributeBool(id);
        case EType::Int: return store.GetAttributeInt(id);
        case EType::Float: return store.GetAttributeFloat(id);
        case EType::Long: return store.GetAttributeLong(id);
        case EType::String: return store.GetAttributeString(id);
    }
    return {};
}

}  // namespace

AttributeValue GeneratedStandardAnalyticsAttributes::GetAttributeValue(AnalyticsId id) const {
    // The schema is settled before the value is used as an index, since each table has its own row
    // 0.
    if (id.As<QvrAnalyticsAttributeID>()) return ReadTyped(*this, id, kQvrTypes);
    if (id.As<VmbAnalyticsAttributeID>()) return ReadTyped(*this, id, kVmbTypes);
    return {};
}

AttributeValue GeneratedConsumerAnalyticsAttributes::GetAttributeValue(AnalyticsId id) const {
    if (id.As<GameAnalyticsAttributeID>()) return ReadTyped(*this, id, kGameTypes);
    return StandardAnalyticsAttributes::GetAttributeValue(id);
}

void StandardAnalyticsAttributes::GameStart(const std::string& attributionId, const std::string& deviceQuality,
                                            const std::string& playerID, const std::string& providerAuth,
                                            bool pushNotif, const std::string& typeNotif, OptionalPayload& payload) {
    if (!payload) return;
    using Id = VmbAnalyticsAttributeID;
    // An id without a configuration is skipped before anything is stored. A disabled one is still
    // stored, but the push leaves it out of the payload.
    const auto fill = [&]<class T>(Id id, const T& value) {
        if (!FindOrLog(id)) return;
        if constexpr (std::is_same_v<T, bool>) {
            SetAttributeBool(id, value);
        } else if constexpr (std::is_same_v<T, int>) {
            SetAttributeInt(id, value);
        } else {
            SetAttributeString(id, value);
        }
        // This push takes no value and relies on the store, so it has to follow the set.
        PushAttribute(id, payload);
    };
    fill(Id::AttributionId, attributionId);
    // The caller has no parameter for a managed attribute. If the configuration does not mark it
    // as managed, it is neither stored nor pushed here.
    if (IsManaged(Id::ConnectionType)) fill(Id::ConnectionType, GetManagedConnectionType());
    fill(Id::DeviceQuality, deviceQuality);
    if (IsManaged(Id::DeviceRam)) fill(Id::DeviceRam, GetManagedDeviceRam());
    if (IsManaged(Id::LocalTime)) fill(Id::LocalTime, GetManagedLocalTime());
    fill(Id::PlayerID, playerID);
    fill(Id::ProviderAuth, providerAuth);
    fill(Id::PushNotif, pushNotif);
    fill(Id::TypeNotif, typeNotif);
}

bool StandardAnalyticsAttributes::IsManaged(AnalyticsId id) const {
    const auto* attribute = FindOrLog(id);
    return attribute && attribute->IsManagedByQuastel;
}

std::string StandardAnalyticsAttributes::Type_AdType_Build(AdType_Purpose purpose, AdType_Format format) {
    return Format("{0}_{1}", purpose, format);
}

// An empty customName still leaves the underscore at the end of the text.
std::string StandardAnalyticsAttributes::Type_DownloadType_Build(DownloadType_Category category,
                                                                 const std::string& customName) {
    return Format("{0}_{1}", category, customName);
}

std::string StandardAnalyticsAttributes::Type_RewardType_Build(RewardType_Category category,
                                                               const std::string& customName) {
    return Format("{0}_{1}", category, customName);
}

std::string StandardAnalyticsAttributes::GetManagedConnectionType() const {
    switch (device::NetworkDriver::InternetReachability()) {
        case platform::NetworkReachability::NotReachable: return "Offline";
        case platform::NetworkReachability::ReachableViaCarrierDataNetwork: return "Data";
        case platform::NetworkReachability::ReachableViaLocalAreaNetwork: return "Local";
    }
    // Reached when the platform reports a state outside the three cases above.
    return "PendingToDefine";
}

int StandardAnalyticsAttributes::GetManagedDeviceRam() const {
    return platform::DeviceInfo::SystemMemoryMb();
}

std::string StandardAnalyticsAttributes::GetManagedHardwareType() const {
    return platform::DeviceInfo::Model();
}

std::string StandardAnalyticsAttributes::GetManagedMarketingId(bool isAllowed) const {
    // Permission comes first, so the device is not asked for its advertising id when the answer is
    // no.
    if (!isAllowed) return "NotAllowed";
    const std::string id = device::NativeDevice::Instance().GetAdvertisingId().AdvertisingId;
    return id.empty() ? "NotAvailable" : id;
}

std::string StandardAnalyticsAttributes::GetManagedOsVersion() const {
    return platform::DeviceInfo::OperatingSystem();
}

}  // namespace kinfolds::analytics
