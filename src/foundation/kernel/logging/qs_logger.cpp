/*
 * Decides which log lines may pass and writes them to the console. A log form finds its channel
 * through Target and hands the line to InternalLog, which asks CanLog, tells the listeners, calls
 * the sink and tells the listeners again. Exceptions and assertions go from CanLog straight to the
 * sink, without the listeners. The first line from an enabled channel loads the settings. One
 * recursive mutex guards the channel list, the filters, the listeners and the property.
 */
#include "foundation/kernel/logging/qs_logger.h"

#include <algorithm>

#include "base/console.h"
#include "base/text.h"
#include "foundation/kernel/logging/log_sink.h"
#include "foundation/kernel/logging/logger_settings.h"

namespace kinfolds::foundation {
namespace {

// Filters hold copied names rather than pointers, so they also match the temporary channels that
// Named creates. The pointers must not be null.
QsLogger::ChannelNames NamesOf(const std::vector<const LogChannel*>& channels) {
    QsLogger::ChannelNames names;
    for (const LogChannel* channel : channels) {
        names.insert(channel->Name);
    }
    return names;
}

std::string WithContext(std::string text, const LogContext& context) {
    return context.name.empty() ? text : text + " (" + context.name + ")";
}

}  // namespace

void LogForms::Log(ELogLevel level, std::string_view message, const LogContext& context) const {
    Target().Logger->InternalLog(Target(), message, level, context);
}

void LogForms::LogException(const std::exception& exception, const LogContext& context) const {
    QsLogger& logger = *Target().Logger;
    if (logger.CanLog(Target())) logger.m_imp->LogException(Target(), exception, context);
}

void LogForms::Assert(bool condition, std::string_view message, const LogContext& context) const {
    QsLogger& logger = *Target().Logger;
    if (logger.CanLog(Target())) logger.m_imp->Assert(Target(), condition, message, context);
}

void LogForms::LogAssertion(std::string_view message, const LogContext& context) const {
    QsLogger& logger = *Target().Logger;
    if (logger.CanLog(Target())) logger.m_imp->LogAssertion(Target(), message, context);
}

LogChannel::LogChannel(QsLogger& logger, std::string name, std::string color) {
    Setup(logger, std::move(name), std::move(color));
}

// Setting up a channel again also enables it again, but leaves IsTagEnabled as it was.
void LogChannel::Setup(QsLogger& logger, std::string name, std::string color) {
    Logger = &logger;
    Name = std::move(name);
    Color = std::move(color);
    IsEnabled = true;
}

QsLogger& QsLogger::Instance() {
    // Never destroyed, so that destructors of other statics can still log.
    static QsLogger* const instance = new QsLogger;
    return *instance;
}

std::string QsLogger::GetLoggerDefineSymbol(ELogLevel level) {
    return "QS_LOGGER_" + ToUpper(EnumName(level)) + "_ON";
}

QsLogger::QsLogger() : m_imp(std::make_unique<QsLogger_ImpEngine>()) {
    // Must be set before the logger's own log forms are used, because Target dereferences it.
    m_generalChannel = &CreateChannel(CHANNEL_GENERAL_NAME);
    m_generalChannel->IsTagEnabled = false;
}

// Defined here because the unique_ptr needs the complete QsLogger_Imp to delete it, and the header
// only declares that class.
QsLogger::~QsLogger() = default;

LogChannel& QsLogger::CreateChannel(std::string name, std::string color) {
    const std::scoped_lock lock(m_mutex);
    // A deque keeps references to its elements valid when it grows at the end; a vector would move
    // the channels and break the references handed out.
    return m_channels.emplace_back(*this, std::move(name), std::move(color));
}

LogChannel& QsLogger::CreateQuastelChannel(std::string_view name) {
    return CreateChannel("[QS_" + std::string(name) + "]", CHANNEL_COLOR);
}

std::vector<LogChannel*> QsLogger::Channels() {
    const std::scoped_lock lock(m_mutex);
    std::vector<Channel*> channels;
    for (Channel& channel : m_channels) {
        channels.push_back(&channel);
    }
    return channels;
}

void QsLogger::Init() {
    const std::scoped_lock lock(m_mutex);
    // Loading may itself log, which leads back here through CanLog on the same thread. The flag
    // ends that nested call instead of loading again.
    if (std::exchange(m_isLoadingSettings, true)) return;
    std::shared_ptr<PlayerPackageSuite> suite;
    // Whoever logs the first line must not fail because of the settings.
    Guarded([&] { suite = PlayerPackageSuite::Load(); });
    m_isLoadingSettings = false;
    // If loading gave no suite, a null property still marks the logger as initialised, so it stays
    // silent and does not retry on every line.
    Init(suite ? suite->GetProperty<PlayerLoggerProperty>() : nullptr);
}

void QsLogger::Init(std::shared_ptr<const PlayerLoggerProperty> property) {
    const std::scoped_lock lock(m_mutex);
    // Only the first call stores the property. A later one still reaches the sink and applies its
    // preset, but the level stays that of the first unless SetIsInitialized(false) came before.
    if (!m_isInitialized.exchange(true)) m_property = property;
    m_imp->Init(property.get());
    if (property) ApplyChannelsPreset(property->ChannelsPreset.get());
}

bool QsLogger::IsEnabled() const {
    const std::scoped_lock lock(m_mutex);
    return m_property && m_property->MinLogLevel != ELogLevel::None;
}

void QsLogger::ApplyChannelsPreset(const ChannelsPreset* preset) {
    if (!preset) return;
    // With OtherChannels on and "UI" disabled, all channels but "UI" pass; with it off and "UI"
    // enabled, only "UI" passes.
    if (preset->OtherChannels) {
        EnableAllChannelsExcept(preset->GetDisabledChannels());
    } else {
        DisableAllChannelsExcept(preset->GetEnabledChannels());
    }
}

void QsLogger::EnableAllChannels() {
    const std::scoped_lock lock(m_mutex);
    m_excludedChannels.reset();
    m_includedChannels.reset();
}

void QsLogger::DisableAllChannels() {
    const std::scoped_lock lock(m_mutex);
    // An empty set admits no name, whereas an absent set admits every name.
    m_includedChannels.emplace();
}

void QsLogger::EnableAllChannelsExcept(ChannelNames names) {
    const std::scoped_lock lock(m_mutex);
    m_includedChannels.reset();
    m_excludedChannels = std::move(names);
}

void QsLogger::DisableAllChannelsExcept(ChannelNames names) {
    const std::scoped_lock lock(m_mutex);
    m_excludedChannels.reset();
    m_includedChannels = std::move(names);
}

void QsLogger::EnableAllChannelsExcept(const std::vector<const Channel*>& channels) {
    EnableAllChannelsExcept(NamesOf(channels));
}

void QsLogger::DisableAllChannelsExcept(const std::vector<const Channel*>& channels) {
    DisableAllChannelsExcept(NamesOf(channels));
}

// The logger does not own listeners. One that is added twice is called twice for each line, and
// each removal takes away one entry.
void QsLogger::AddListener(IListener* listener) {
    const std::scoped_lock lock(m_mutex);
    m_listeners.push_back(listener);
}

void QsLogger::RemoveListener(IListener* listener) {
    const std::scoped_lock lock(m_mutex);
    const auto found = std::ranges::find(m_listeners, listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void QsLogger::InternalLog(const Channel& channel, std::string_view message, ELogLevel level,
                           const LogContext& context) {
    std::vector<IListener*> listeners;
    {
        const std::scoped_lock lock(m_mutex);
        if (!CanLog(channel)) return;
        // The copy lets a listener add or remove listeners during a callback without upsetting the
        // loops, and gives BeginLog and EndLog the same set. A removed listener can still be
        // called for a line already under way, so it must outlive that line.
        listeners = m_listeners;
    }
    for (IListener* listener : listeners) {
        listener->BeginLog(channel, message, level, context);
    }
    m_imp->Log(channel, message, level, context);
    for (IListener* listener : listeners) {
        listener->EndLog();
    }
}

bool QsLogger::CanLog(const Channel& channel) {
    const std::scoped_lock lock(m_mutex);
    // Checked first so that a line from a disabled channel does not trigger loading of the
    // settings.
    if (!IsChannelEnabled(channel)) return false;
    if (m_isInitialized) return IsEnabled();
    Init();
    // The channel is checked again because Init may have applied a preset: a first line on "UI"
    // passes the check above, but is dropped here if the preset disables "UI".
    return IsChannelEnabled(channel) && IsEnabled();
}

// The channel's own switch wins over both sets. Callers hold the mutex, since the sets are read
// here without locking.
bool QsLogger::IsChannelEnabled(const Channel& channel) const {
    if (!channel.IsEnabled) return false;
    if (m_excludedChannels && m_excludedChannels->contains(channel.Name)) return false;
    return !m_includedChannels || m_includedChannels->contains(channel.Name);
}

// For channel "UI" and message "Open" the text is "[UI] Open", put inside colour tags if asked for
// and the channel has a colour.
std::string QsLogger_ImpEngine::GetMessage(const LogChannel& channel, std::string_view message, bool addColor) {
    std::string text = channel.IsTagEnabled ? "[" + channel.Name + "] " : std::string();
    text += message;
    return addColor && !channel.Color.empty() ? "<color=" + channel.Color + ">" + text + "</color>" : text;
}

void QsLogger_ImpEngine::Log(const LogChannel& channel, std::string_view message, ELogLevel level,
                             const LogContext& context) {
    // The context is added after the colour tags are closed, so the object's name in brackets
    // stays uncoloured.
    const std::string text = WithContext(GetMessage(channel, message, true), context);
    switch (level) {
        case ELogLevel::Trace:
        case ELogLevel::Debug:
        case ELogLevel::Information: Console::Info(text); break;
        case ELogLevel::Warning: Console::Warning(text); break;
        case ELogLevel::Error:
        case ELogLevel::Critical: Console::Error(text); break;
        case ELogLevel::None: break;
    }
}

void QsLogger_ImpEngine::LogException(const LogChannel&, const std::exception& exception, const LogContext&) {
    // Only the exception's own text is written; channel and context are left out.
    Console::Write(LogType::Exception, exception.what());
}

}  // namespace kinfolds::foundation
