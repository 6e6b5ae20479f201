/*
 * Makes the four log channels together at the first use of any of them and keeps pointers to them.
 * The getters look up the current pointer at each call, so a replacement affects later calls but
 * not references handed out before.
 */
#include "content/framework/log_channels.h"

namespace kinfolds::content {
namespace {

using foundation::LogChannel;

LogChannel* Create(std::string_view name) {
    return &foundation::QsLogger::Instance().CreateQuastelChannel(name);
}

struct Channels {
    LogChannel* content = Create("Content");
    LogChannel* updater = Create("ContentUpdater");
    LogChannel* customizer = Create("Customizer");
    LogChannel* localiser = Create("Localiser");
};

Channels& All() {
    static Channels s_channels;
    return s_channels;
}

}  // namespace

LogChannel& LogChannels::Content() {
    return *All().content;
}

LogChannel& LogChannels::Updater() {
    return *All().updater;
}

LogChannel& LogChannels::Customizer() {
    return *All().customizer;
}

LogChannel& LogChannels::Localiser() {
    return *All().localiser;
}

// Only the address is kept, so the channel has to outlive its use here.
void LogChannels::SetUpdater(LogChannel& channel) {
    All().updater = &channel;
}

void LogChannels::SetCustomizer(LogChannel& channel) {
    All().customizer = &channel;
}

void LogChannels::SetLocaliser(LogChannel& channel) {
    All().localiser = &channel;
}

}  // namespace kinfolds::content
