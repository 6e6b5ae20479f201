#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analytics/core/analytics_configuration.h"
#include "analytics/core/analytics_event.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::analytics {

class QsAnalyticsManager;

// The types that the attribute lists name.
namespace attribute_type {
using Bool = bool;
using Int = int32_t;
using Float = float;
using Long = int64_t;
using String = std::string;
}  // namespace attribute_type

// The current value of every attribute, in memory or in the persisted preferences as each is
// configured. An id without a configuration is logged; reading it gives false, -1 or "UNDEFINED".
class AnalyticsAttributes {
public:
    AnalyticsAttributes(std::shared_ptr<AnalyticsConfiguration> configuration,
                        std::shared_ptr<device::IQsPlayerPrefs> persistedPrefs,
                        foundation::LogChannel* logger = nullptr, bool isVerbose = false);
    virtual ~AnalyticsAttributes() = default;

    // Forwards what was set so far to the manager, and from then on every set at once.
    void Setup(const std::shared_ptr<QsAnalyticsManager>& manager);

    bool GetAttributeBool(AnalyticsId id) const;
    int32_t GetAttributeInt(AnalyticsId id) const;
    int64_t GetAttributeLong(AnalyticsId id) const;
    float GetAttributeFloat(AnalyticsId id) const;
    std::string GetAttributeString(AnalyticsId id) const;
    // As it was stored; no value when it never was.
    AttributeValue GetAttributeAsObject(AnalyticsId id) const;
    // As its schema types it; no value for an id that the store's schemas lack.
    virtual AttributeValue GetAttributeValue(AnalyticsId id) const = 0;

    void SetAttributeBool(AnalyticsId id, bool value);
    void SetAttributeInt(AnalyticsId id, int32_t value);
    void SetAttributeLong(AnalyticsId id, int64_t value);
    void SetAttributeFloat(AnalyticsId id, float value);
    void SetAttributeString(AnalyticsId id, const std::string& value);
    // Forwards a value without storing it.
    void SetAttribute(AnalyticsId id, AttributeValue value);

    // Both do nothing without a payload, or for a disabled attribute.
    void PushAttribute(AnalyticsId id, OptionalPayload& payload) const;
    void PushAttribute(AnalyticsId id, AttributeValue value, OptionalPayload& payload) const;

    // Null, with an error line, for an id without a configuration.
    device::IQsPlayerPrefs* GetAttributePlayerPrefs(AnalyticsId id) const;
    static std::string GetAttributeKey(AnalyticsId id) { return id.Name(); }
    void LogErrorNoAttribute(AnalyticsId id) const;

    const bool IsVerbose;

protected:
    const AnalyticsConfiguration::AttributeConfiguration* FindOrLog(AnalyticsId id) const;

private:
    std::shared_ptr<AnalyticsConfiguration> m_configuration;
    std::shared_ptr<device::IQsPlayerPrefs> m_memoryPrefs;
    std::shared_ptr<device::IQsPlayerPrefs> m_persistedPrefs;
    std::weak_ptr<QsAnalyticsManager> m_manager;
    AnalyticsConfiguration::IdSet m_attributeIdsToSetAfterSetup;
    foundation::LogChannel& m_logger;
};

}  // namespace kinfolds::analytics
