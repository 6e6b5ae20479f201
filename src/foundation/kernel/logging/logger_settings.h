#pragma once

#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/kernel/settings/player_package_suite.h"

namespace kinfolds::foundation {

// An authored choice of the channels that may log: a switch for each named channel and one for all others.
class ChannelsPreset : public PlayerPackageProperty {
public:
    struct ChannelSettings {
        std::string name;
        bool enabled = true;
    };

    static std::shared_ptr<ChannelsPreset> CreateInstanceWithParams(std::string name);
    static std::shared_ptr<ChannelsPreset> FromJson(const Json& json);

    QsLogger::ChannelNames GetChannels(bool enabled) const;
    QsLogger::ChannelNames GetEnabledChannels() const { return GetChannels(true); }
    QsLogger::ChannelNames GetDisabledChannels() const { return GetChannels(false); }
    ChannelSettings* GetChannelSettings(std::string_view name);

    // Updates the entry of that name if there is one.
    void AddChannel(std::string name, bool enabled);
    void SetIsEnabled(bool enabled);
    void EnableAll() { SetIsEnabled(true); }
    void DisableAll() { SetIsEnabled(false); }
    void Sort();
    // Renames entries whose name is already taken.
    void Validate();
    void Clear() { m_channelSettings.clear(); }
    void CopyFrom(const ChannelsPreset* other);

    std::string RootEnginePath;
    std::string Name;
    bool OtherChannels = true;

private:
    std::vector<ChannelSettings> m_channelSettings;
};

// The logger's entry in the settings suite. The logger reads the level and the preset; the other
// two fields are carried for other tools.
class PlayerLoggerProperty : public PlayerPackageProperty {
public:
    static std::shared_ptr<PlayerLoggerProperty> FromJson(const Json& json);

    ELogLevel MinLogLevel = ELogLevel::Trace;
    bool IsEngineLoggerEnabled = false;
    int MaxSizeFile = 0;
    std::shared_ptr<foundation::ChannelsPreset> ChannelsPreset;
};

}  // namespace kinfolds::foundation
