#pragma once

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {

// Where the lines that pass the logger's filters go.
class QsLogger_Imp {
public:
    virtual ~QsLogger_Imp() = default;

    virtual void Init(const PlayerLoggerProperty* property) = 0;
    virtual void Log(const LogChannel& channel, std::string_view message, ELogLevel level,
                     const LogContext& context) = 0;
    virtual void Assert(const LogChannel& channel, bool condition, std::string_view message,
                        const LogContext& context) = 0;
    virtual void LogAssertion(const LogChannel& channel, std::string_view message, const LogContext& context) = 0;
    virtual void LogException(const LogChannel& channel, const std::exception& exception,
                              const LogContext& context) = 0;
};

// Writes lines to the console, tagged with the channel's name and colour. The console has no
// settings and no stream for assertions.
class QsLogger_ImpEngine final : public QsLogger_Imp {
public:
    static std::string GetMessage(const LogChannel& channel, std::string_view message, bool addColor);

    void Init(const PlayerLoggerProperty*) override {}
    void Log(const LogChannel& channel, std::string_view message, ELogLevel level, const LogContext& context) override;
    void Assert(const LogChannel&, bool, std::string_view, const LogContext&) override {}
    void LogAssertion(const LogChannel&, std::string_view, const LogContext&) override {}
    void LogException(const LogChannel& channel, const std::exception& exception, const LogContext& context) override;
};

}  // namespace kinfolds::foundation
