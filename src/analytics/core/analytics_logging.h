#pragma once

#include <string>
#include <string_view>

#include "analytics/core/analytics_event.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::analytics {

// The log of one class of the analytics core. Errors always print; the rest only while it is enabled.
class Logger {
public:
    explicit Logger(std::string className) : m_className(std::move(className)) {}

    void Info(std::string_view message) const;
    void Warn(std::string_view message) const;
    void Error(std::string_view message) const;

    bool Enable = false;

private:
    std::string m_className;
};

struct AnalyticsUtility {
    // The channel shared by the configuration, the attribute stores, the manager and the reporters.
    static foundation::LogChannel& Logger();
    // "{name:value, name:value}".
    static std::string PayloadToString(const OptionalPayload& payload);
};

}  // namespace kinfolds::analytics
