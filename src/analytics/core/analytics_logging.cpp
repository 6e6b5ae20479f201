/*
 * Formats log lines with their level and class name for the console, and supplies the shared
 * analytics channel and a readable form of payloads.
 */
#include "analytics/core/analytics_logging.h"

#include "base/console.h"
#include "base/format.h"
#include "base/text.h"

namespace kinfolds::analytics {

void Logger::Info(std::string_view message) const {
    if (Enable) Console::Info(Format("[INFO][{0}] {1}", m_className, message));
}

void Logger::Warn(std::string_view message) const {
    if (Enable) Console::Warning(Format("[WARN][{0}] {1}", m_className, message));
}

void Logger::Error(std::string_view message) const {
    Console::Error(Format("[ERR][{0}] {1}", m_className, message));
}

foundation::LogChannel& AnalyticsUtility::Logger() {
    // The channel is created on the first call, and later calls return the same one.
    static foundation::LogChannel& s_channel = foundation::QsLogger::Instance().CreateQuastelChannel("Analytics");
    return s_channel;
}

std::string AnalyticsUtility::PayloadToString(const OptionalPayload& payload) {
    std::vector<std::string> entries;
    // An absent payload prints as "{}", just like an empty one. The loop keeps the copy from
    // value_or alive until it ends.
    for (const auto& [name, value] : payload.value_or(Payload())) {
        entries.push_back(name + ":" + ValueToString(value));
    }
    return "{" + Join(entries, ", ") + "}";
}

}  // namespace kinfolds::analytics
