/*
 * Reads the logger's settings from JSON and lets a channels preset be queried and edited. The
 * logger property reads its own fields and builds the nested preset, if there is one. Absent keys
 * fall back to defaults, but an unknown level name throws. The logger later asks the preset for
 * its enabled or disabled names, and OtherChannels decides for channels that are not listed.
 */
#include "foundation/kernel/logging/logger_settings.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/json.h"

namespace kinfolds::foundation {
namespace {

ELogLevel ParseLevel(const std::string& name) {
    const auto level = ParseEnum<ELogLevel>(name);
    if (!level) throw FormatException(Format("Unknown log level \"{0}\"", name));
    return *level;
}

}  // namespace

std::shared_ptr<ChannelsPreset> ChannelsPreset::CreateInstanceWithParams(std::string name) {
    auto preset = std::make_shared<ChannelsPreset>();
    preset->Name = std::move(name);
    return preset;
}

std::shared_ptr<ChannelsPreset> ChannelsPreset::FromJson(const Json& json) {
    auto preset = CreateInstanceWithParams(json.value("m_name", std::string()));
    preset->RootEnginePath = json.value("m_rootEnginePath", std::string());
    preset->OtherChannels = json.value("m_otherChannels", true);
    for (const Json& entry : json.value("m_channelSettings", Json::array())) {
        preset->m_channelSettings.push_back({entry.value("name", std::string()), entry.value("enabled", true)});
    }
    return preset;
}

QsLogger::ChannelNames ChannelsPreset::GetChannels(bool enabled) const {
    QsLogger::ChannelNames names;
    for (const ChannelSettings& entry : m_channelSettings) {
        if (entry.enabled == enabled) names.insert(entry.name);
    }
    return names;
}

// Returns the first match or null. The pointer leads into the vector, so adding, sorting or
// clearing entries makes it unreliable.
ChannelsPreset::ChannelSettings* ChannelsPreset::GetChannelSettings(std::string_view name) {
    const auto found = std::ranges::find(m_channelSettings, name, &ChannelSettings::name);
    return found == m_channelSettings.end() ? nullptr : &*found;
}

void ChannelsPreset::AddChannel(std::string name, bool enabled) {
    if (ChannelSettings* entry = GetChannelSettings(name)) {
        entry->enabled = enabled;
    } else {
        // The name is moved only here, after the lookup that views it has finished.
        m_channelSettings.push_back({std::move(name), enabled});
    }
}

void ChannelsPreset::SetIsEnabled(bool enabled) {
    for (ChannelSettings& entry : m_channelSettings) {
        entry.enabled = enabled;
    }
    OtherChannels = enabled;
}

void ChannelsPreset::Sort() {
    // Being stable, the sort keeps entries of equal name in order, so GetChannelSettings still
    // finds the same one first.
    std::ranges::stable_sort(m_channelSettings, {}, &ChannelSettings::name);
}

void ChannelsPreset::Validate() {
    QsLogger::ChannelNames seen;
    for (ChannelSettings& entry : m_channelSettings) {
        if (!seen.insert(entry.name).second) entry.name += " 1";
    }
}

void ChannelsPreset::CopyFrom(const ChannelsPreset* other) {
    // A null source thus empties the list but leaves OtherChannels alone. Name and RootEnginePath
    // are not copied in either case.
    Clear();
    if (!other) return;
    m_channelSettings = other->m_channelSettings;
    OtherChannels = other->OtherChannels;
}

std::shared_ptr<PlayerLoggerProperty> PlayerLoggerProperty::FromJson(const Json& json) {
    auto property = std::make_shared<PlayerLoggerProperty>();
    // A missing level counts as Trace, which lets the logger write; only "None" silences it.
    property->MinLogLevel = ParseLevel(json.value("m_minLogLevel", "Trace"));
    property->IsEngineLoggerEnabled = json.value("m_isEngineLoggerEnabled", false);
    property->MaxSizeFile = json.value("m_maxSizeFile", 0);
    // Without the key the preset stays null, and the logger then leaves its channel filters
    // unchanged.
    if (json.contains("m_channelsPreset"))
        property->ChannelsPreset = foundation::ChannelsPreset::FromJson(json["m_channelsPreset"]);
    return property;
}

}  // namespace kinfolds::foundation
