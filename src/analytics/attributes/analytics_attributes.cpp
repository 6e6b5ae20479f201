/*
 * Keeps analytics attribute values in one of two preference stores and passes them on to the
 * analytics manager. The configuration decides for an id its name, its store and whether it goes
 * into event payloads. A typed setter writes the store first and then forwards the value; while no
 * manager is alive only the id is queued, and Setup later sends what the store holds by then. An
 * id without configuration is logged as an error and otherwise ignored.
 */
#include "analytics/attributes/analytics_attributes.h"

#include "analytics/core/analytics_manager.h"
#include "base/exceptions.h"
#include "base/text.h"
#include "device/prefs/qs_player_prefs.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::analytics {

using foundation::Debug;

// Throws through NotNull's check if the configuration or the persisted store is missing, whereas a
// null logger falls back to the shared analytics one.
AnalyticsAttributes::AnalyticsAttributes(std::shared_ptr<AnalyticsConfiguration> configuration,
                                         std::shared_ptr<device::IQsPlayerPrefs> persistedPrefs,
                                         foundation::LogChannel* logger, bool isVerbose)
    : IsVerbose(isVerbose),
      m_configuration(NotNull(std::move(configuration), "configuration")),
      m_memoryPrefs(std::make_shared<device::QsPlayerPrefs_Memory>("[QS]Analytics_Memory")),
      m_persistedPrefs(NotNull(std::move(persistedPrefs), "persistedPrefs")),
      m_logger(logger ? *logger : AnalyticsUtility::Logger()) {}

// A null manager leaves the queue untouched for a later call. m_manager has to be assigned before
// the replay, or SetAttribute would find no manager and queue the ids again.
void AnalyticsAttributes::Setup(const std::shared_ptr<QsAnalyticsManager>& manager) {
    m_manager = manager;
    if (!manager) return;
    // The queue is emptied before the loop because SetAttribute can insert into it.
    const auto queued = std::exchange(m_attributeIdsToSetAfterSetup, {});
    for (const AnalyticsId id : queued) {
        SetAttribute(id, GetAttributeAsObject(id));
    }
}

bool AnalyticsAttributes::GetAttributeBool(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    return prefs && prefs->GetBool(GetAttributeKey(id));
}

// An unknown id gives -1, which a caller can't tell from a stored -1; only the logged error
// differs.
int32_t AnalyticsAttributes::GetAttributeInt(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    return prefs ? prefs->GetInt(GetAttributeKey(id)) : -1;
}

int64_t AnalyticsAttributes::GetAttributeLong(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    return prefs ? prefs->GetLong(GetAttributeKey(id)) : -1;
}

float AnalyticsAttributes::GetAttributeFloat(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    return prefs ? prefs->GetFloat(GetAttributeKey(id)) : -1.0f;
}

std::string AnalyticsAttributes::GetAttributeString(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    return prefs ? prefs->GetString(GetAttributeKey(id)) : "UNDEFINED";
}

AttributeValue AnalyticsAttributes::GetAttributeAsObject(AnalyticsId id) const {
    const auto* prefs = GetAttributePlayerPrefs(id);
    if (!prefs) return {};
    // Rewraps whichever type the store holds, so each type its variant can hold must convert to
    // AttributeValue.
    return std::visit([](const auto& value) { return AttributeValue(value); }, prefs->GetAsObject(GetAttributeKey(id)));
}

void AnalyticsAttributes::SetAttributeBool(AnalyticsId id, bool value) {
    if (auto* prefs = GetAttributePlayerPrefs(id)) {
        prefs->SetBool(GetAttributeKey(id), value);
        SetAttribute(id, value);
    }
}

void AnalyticsAttributes::SetAttributeInt(AnalyticsId id, int32_t value) {
    if (auto* prefs = GetAttributePlayerPrefs(id)) {
        prefs->SetInt(GetAttributeKey(id), value);
        SetAttribute(id, value);
    }
}

void AnalyticsAttributes::SetAttributeLong(AnalyticsId id, int64_t value) {
    if (auto* prefs = GetAttributePlayerPrefs(id)) {
        prefs->SetLong(GetAttributeKey(id), value);
        SetAttribute(id, value);
    }
}

void AnalyticsAttributes::SetAttributeFloat(AnalyticsId id, float value) {
    if (auto* prefs = GetAttributePlayerPrefs(id)) {
        prefs->SetFloat(GetAttributeKey(id), value);
        SetAttribute(id, value);
    }
}

void AnalyticsAttributes::SetAttributeString(AnalyticsId id, const std::string& value) {
    if (auto* prefs = GetAttributePlayerPrefs(id)) {
        prefs->SetString(GetAttributeKey(id), value);
        SetAttribute(id, value);
    }
}

// Hands the value to the manager without writing it to a store; the typed setters have done that
// before they call this.
void AnalyticsAttributes::SetAttribute(AnalyticsId id, AttributeValue value) {
    const auto* attribute = FindOrLog(id);
    if (!attribute) return;
    if (IsBlank(attribute->Name)) {
        m_logger.LogError("Attribute name must not be null or empty! ");
        return;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        m_logger.LogWarning("Attribute value must not be null!. Empty string will be used instead for attribute name " +
                            Debug::FormatTextInUserContext(attribute->Name));
        value = std::string();
    }
    if (const auto manager = m_manager.lock()) {
        manager->SetAttribute(attribute->Name, value);
    } else {
        // The value itself is not kept. After SetAttributeInt with 3 and then 7 before Setup, the
        // store holds 7, and 7 is what Setup sends.
        m_attributeIdsToSetAfterSetup.insert(id);
    }
}

// Checks the id first, so that no value is looked up for an unknown one.
void AnalyticsAttributes::PushAttribute(AnalyticsId id, OptionalPayload& payload) const {
    if (payload && FindOrLog(id)) PushAttribute(id, GetAttributeValue(id), payload);
}

void AnalyticsAttributes::PushAttribute(AnalyticsId id, AttributeValue value, OptionalPayload& payload) const {
    if (!payload) return;
    const auto* attribute = FindOrLog(id);
    // IsEnabled matters only here: a disabled attribute is still stored and sent to the manager,
    // but left out of payloads.
    if (attribute && attribute->IsEnabled) payload->Set(attribute->Name, std::move(value));
}

device::IQsPlayerPrefs* AnalyticsAttributes::GetAttributePlayerPrefs(AnalyticsId id) const {
    const auto* attribute = FindOrLog(id);
    if (!attribute) return nullptr;
    // Getters and setters both choose the store here, so a value is read back from where it was
    // written.
    return attribute->NeedsToPersist ? m_persistedPrefs.get() : m_memoryPrefs.get();
}

void AnalyticsAttributes::LogErrorNoAttribute(AnalyticsId id) const {
    m_logger.LogError("No attribute defined for " + Debug::FormatTextInUserContext(GetAttributeKey(id)) +
                      " id. Make sure this id is defined in your analytics configuration.");
}

// The returned pointer owns nothing, so it relies on the attribute being kept alive elsewhere.
const AnalyticsConfiguration::AttributeConfiguration* AnalyticsAttributes::FindOrLog(AnalyticsId id) const {
    const auto attribute = m_configuration->GetAttributeConfiguration(id);
    if (!attribute) LogErrorNoAttribute(id);
    return attribute.get();
}

}  // namespace kinfolds::analytics
