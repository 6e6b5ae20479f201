#pragma once

#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {

// A form whose build switch is on goes to the logger; one whose switch is off compiles to nothing.
#define KINFOLDS_DEBUG_FORM(isOn, Name, Target)              \
    template <class... Args>                                 \
    static void Name([[maybe_unused]] const Args&... args) { \
        if constexpr (isOn) Logger().Target(args...);        \
    }

#define KINFOLDS_DEBUG_LEVEL(isOn, Level)                             \
    KINFOLDS_DEBUG_FORM(isOn, Log##Level, Log##Level)                 \
    KINFOLDS_DEBUG_FORM(isOn, Log##Level##Format, Log##Level##Format) \
    KINFOLDS_DEBUG_FORM(isOn, ChannelLog##Level, ChannelLog##Level)   \
    KINFOLDS_DEBUG_FORM(isOn, ChannelLog##Level##Format, ChannelLog##Level##Format)

// The framework's static front for logging and debug drawing. Lines go through the channel logger,
// so they obey its settings. The trace, debug, assertion and exception forms are switched off.
class Debug {
    static constexpr bool kTraceOn = false;
    static constexpr bool kDebugOn = false;
    static constexpr bool kAssertionsOn = false;
    static constexpr bool kExceptionOn = false;

public:
    // What a development tool may connect; the requests are dropped while nothing is connected.
    struct Tools {
        std::function<void()> pause;
        std::function<void()> clearConsole;
        std::function<void(glm::vec3 start, glm::vec3 end, glm::vec4 color, float duration, bool depthTest)> drawLine;
    };

    static constexpr const char* DEBUG = "DEBUG";
    static constexpr const char* QS_LOGGER_LOG_ON = "QS_LOGGER_TRACE_ON";
    static constexpr const char* QS_LOGGER_TRACE_ON = "QS_LOGGER_TRACE_ON";
    static constexpr const char* QS_LOGGER_DEBUG_ON = "QS_LOGGER_DEBUG_ON";
    static constexpr const char* QS_LOGGER_INFORMATION_ON = "QS_LOGGER_INFORMATION_ON";
    static constexpr const char* QS_LOGGER_WARNING_ON = "QS_LOGGER_WARNING_ON";
    static constexpr const char* QS_LOGGER_ERROR_ON = "QS_LOGGER_ERROR_ON";
    static constexpr const char* QS_LOGGER_CRITICAL_ON = "QS_LOGGER_CRITICAL_ON";
    static constexpr const char* QS_LOGGER_EXCEPTION_ON = "QS_LOGGER_EXCEPTION_ON";
    static constexpr std::array QS_LOGGER_SYMBOLS{"ENGINE_ASSERTIONS", QS_LOGGER_LOG_ON,         QS_LOGGER_TRACE_ON,
                                                  QS_LOGGER_DEBUG_ON,  QS_LOGGER_INFORMATION_ON, QS_LOGGER_WARNING_ON,
                                                  QS_LOGGER_ERROR_ON,  QS_LOGGER_CRITICAL_ON};

    static QsLogger& Logger() { return QsLogger::Instance(); }
    static LogChannel& CreateChannel(std::string name, std::string color = {}) {
        return Logger().CreateChannel(std::move(name), std::move(color));
    }
    static std::vector<LogChannel*> Channels() { return Logger().Channels(); }

    // clang-format off
    KINFOLDS_DEBUG_FORM(true, EnableAllChannels, EnableAllChannels)
    KINFOLDS_DEBUG_FORM(true, DisableAllChannels, DisableAllChannels)
    KINFOLDS_DEBUG_FORM(true, EnableAllChannelsExcept, EnableAllChannelsExcept)
    KINFOLDS_DEBUG_FORM(true, DisableAllChannelsExcept, DisableAllChannelsExcept)

    KINFOLDS_DEBUG_LEVEL(kTraceOn, Trace)
    KINFOLDS_DEBUG_LEVEL(kDebugOn, Debug)
    KINFOLDS_DEBUG_LEVEL(true, Information)
    KINFOLDS_DEBUG_LEVEL(true, Warning)
    KINFOLDS_DEBUG_LEVEL(true, Error)
    KINFOLDS_DEBUG_LEVEL(true, Critical)

    KINFOLDS_DEBUG_FORM(kTraceOn, Log, LogTrace)
    KINFOLDS_DEBUG_FORM(kTraceOn, LogFormat, LogTraceFormat)
    KINFOLDS_DEBUG_FORM(kTraceOn, ChannelLogFormat, ChannelLogTraceFormat)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, Assert, Assert)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, AssertFormat, AssertFormat)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, LogAssertion, LogAssertion)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, LogAssertionFormat, LogAssertionFormat)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, ChannelAssert, ChannelAssert)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, ChannelAssertFormat, ChannelAssertFormat)
    KINFOLDS_DEBUG_FORM(kAssertionsOn, ChannelLogAssertion, ChannelLogAssertion)
    KINFOLDS_DEBUG_FORM(kExceptionOn, LogException, LogException)
    // clang-format on

    static Tools& ConnectedTools();
    static void Break();
    static void ClearDeveloperConsole();
    static void DrawLine(glm::vec3 start, glm::vec3 end, glm::vec4 color = glm::vec4(1), float duration = 0,
                         bool depthTest = true);
    static void DrawRay(glm::vec3 start, glm::vec3 direction, glm::vec4 color = glm::vec4(1), float duration = 0,
                        bool depthTest = true);

    // Marks a name from the code inside a message.
    static std::string FormatTextInCodeContext(std::string_view text);
    // Marks a value from the user or the data inside a message.
    static std::string FormatTextInUserContext(std::string_view text);
};

#undef KINFOLDS_DEBUG_LEVEL
#undef KINFOLDS_DEBUG_FORM

}  // namespace kinfolds::foundation
