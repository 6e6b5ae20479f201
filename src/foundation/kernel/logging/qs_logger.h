#pragma once

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"

namespace kinfolds::foundation {

class ChannelsPreset;
class PlayerLoggerProperty;
class QsLogger;
class QsLogger_Imp;

enum class ELogLevel { Trace, Debug, Information, Warning, Error, Critical, None };

// Names the scene object that a line is about. It is a name, not a reference,
// because the logger also serves code that runs without the engine.
struct LogContext {
    LogContext() = default;
    explicit LogContext(std::string objectName) : name(std::move(objectName)) {}

    std::string name;
};

// Expands to Log<Level>(message[, context]) and Log<Level>Format([context,] format, arguments...).
#define KINFOLDS_LOG_FORMS(Level)                                                                            \
    void Log##Level(std::string_view message, const LogContext& context = {}) const {                        \
        Log(ELogLevel::Level, message, context);                                                             \
    }                                                                                                        \
    template <class... Args>                                                                                 \
    void Log##Level##Format(std::string_view format, const Args&... args) const {                            \
        Log(ELogLevel::Level, Format(format, args...), {});                                                  \
    }                                                                                                        \
    template <class... Args>                                                                                 \
    void Log##Level##Format(const LogContext& context, std::string_view format, const Args&... args) const { \
        Log(ELogLevel::Level, Format(format, args...), context);                                             \
    }

// The same four forms with a channel name in front, as ChannelLog<Level> and ChannelLog<Level>Format.
#define KINFOLDS_NAMED_LOG_FORMS(Level)                                                                          \
    void ChannelLog##Level(std::string_view channel, std::string_view message, const LogContext& context = {}) { \
        Named(channel).Log##Level(message, context);                                                             \
    }                                                                                                            \
    template <class... Args>                                                                                     \
    void ChannelLog##Level##Format(std::string_view channel, const Args&... args) {                              \
        Named(channel).Log##Level##Format(args...);                                                              \
    }

#define KINFOLDS_FOR_EACH_LOG_LEVEL(Forms) \
    Forms(Trace) Forms(Debug) Forms(Information) Forms(Warning) Forms(Error) Forms(Critical)

// What a channel and the logger itself both offer: LogInformation, LogWarningFormat and so on for
// every level, and the assertion forms. Any thread may call them.
class LogForms {
public:
    KINFOLDS_FOR_EACH_LOG_LEVEL(KINFOLDS_LOG_FORMS)

    void Log(ELogLevel level, std::string_view message, const LogContext& context = {}) const;
    void LogException(const std::exception& exception, const LogContext& context = {}) const;

    void Assert(bool condition, std::string_view message = {}, const LogContext& context = {}) const;
    void LogAssertion(std::string_view message, const LogContext& context = {}) const;
    template <class... Args>
    void AssertFormat(bool condition, std::string_view format, const Args&... args) const {
        Assert(condition, Format(format, args...));
    }
    template <class... Args>
    void LogAssertionFormat(std::string_view format, const Args&... args) const {
        LogAssertion(Format(format, args...));
    }

protected:
    ~LogForms() = default;

private:
    virtual const class LogChannel& Target() const = 0;
};

// A named, coloured source of log lines. Channels made by the logger live as long as the process,
// so a plain reference or pointer to one never dangles.
class LogChannel final : public LogForms {
public:
    LogChannel(QsLogger& logger, std::string name, std::string color);

    void Setup(QsLogger& logger, std::string name, std::string color);

    QsLogger* Logger = nullptr;
    std::string Name;
    std::string Color;
    bool IsEnabled = true;
    bool IsTagEnabled = true;

private:
    const LogChannel& Target() const override { return *this; }
};

// The logger of the whole client. It filters lines by channel, tells its listeners and hands the
// line to one sink. It stays silent unless the settings suite holds a logger property whose minimum
// level is not None; the minimum level has no other effect.
class QsLogger final : public LogForms {
public:
    using Channel = LogChannel;
    using ChannelNames = std::set<std::string, std::less<>>;

    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void BeginLog(const Channel& channel, std::string_view message, ELogLevel level,
                              const LogContext& context) = 0;
        virtual void EndLog() = 0;
    };

    static constexpr const char* CHANNEL_COLOR = "#4E85E1";
    static constexpr const char* CHANNEL_GENERAL_NAME = "General";

    static QsLogger& Instance();
    static std::string GetLoggerDefineSymbol(ELogLevel level);

    QsLogger();
    ~QsLogger();

    Channel& CreateChannel(std::string name, std::string color = {});
    Channel& CreateQuastelChannel(std::string_view name);
    Channel& GeneralChannel() const { return *m_generalChannel; }
    std::vector<Channel*> Channels();

    // Without an argument, takes the logger property of the settings suite. The first line logged does this by itself.
    void Init();
    void Init(std::shared_ptr<const PlayerLoggerProperty> property);
    bool IsInitialized() const { return m_isInitialized; }
    void SetIsInitialized(bool value) { m_isInitialized = value; }
    bool IsEnabled() const;

    void ApplyChannelsPreset(const ChannelsPreset* preset);
    void EnableAllChannels();
    void DisableAllChannels();
    void EnableAllChannelsExcept(ChannelNames names);
    void DisableAllChannelsExcept(ChannelNames names);
    void EnableAllChannelsExcept(const std::vector<const Channel*>& channels);
    void DisableAllChannelsExcept(const std::vector<const Channel*>& channels);

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    KINFOLDS_FOR_EACH_LOG_LEVEL(KINFOLDS_NAMED_LOG_FORMS)

    template <class... Args>
    void ChannelAssert(std::string_view channel, const Args&... args) {
        Named(channel).Assert(args...);
    }
    template <class... Args>
    void ChannelAssertFormat(std::string_view channel, const Args&... args) {
        Named(channel).AssertFormat(args...);
    }
    template <class... Args>
    void ChannelLogAssertion(std::string_view channel, const Args&... args) {
        Named(channel).LogAssertion(args...);
    }

private:
    friend class LogForms;

    const LogChannel& Target() const override { return *m_generalChannel; }

    // A temporary for each call, so that threads never share an ad-hoc channel.
    Channel Named(std::string_view name) { return {*this, std::string(name), {}}; }

    void InternalLog(const Channel& channel, std::string_view message, ELogLevel level, const LogContext& context);
    bool CanLog(const Channel& channel);
    bool IsChannelEnabled(const Channel& channel) const;

    // Recursive, because listeners and the loading of the settings may log in turn.
    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<QsLogger_Imp> m_imp;
    std::shared_ptr<const PlayerLoggerProperty> m_property;
    std::deque<Channel> m_channels;
    Channel* m_generalChannel = nullptr;
    std::optional<ChannelNames> m_excludedChannels;
    std::optional<ChannelNames> m_includedChannels;
    std::vector<IListener*> m_listeners;
    std::atomic<bool> m_isInitialized = false;
    bool m_isLoadingSettings = false;
};

#undef KINFOLDS_LOG_FORMS
#undef KINFOLDS_NAMED_LOG_FORMS
#undef KINFOLDS_FOR_EACH_LOG_LEVEL

}  // namespace kinfolds::foundation
