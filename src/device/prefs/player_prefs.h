#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "foundation/services/service_locator.h"

namespace kinfolds::device {

// A named, typed store for small settings. Keys must hold neither "," nor ":". Nothing here throws:
// a missing key gives the caller's default. Main thread only.
class IQsPlayerPrefs {
public:
    enum class EType { Bool, Float, Int, Long, String, None };
    using Value = std::variant<std::monostate, bool, float, int, int64_t, std::string>;

    virtual ~IQsPlayerPrefs() = default;

    virtual const std::string& Channel() const = 0;
    virtual void DeleteAll() = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    virtual bool GetBool(const std::string& key, bool defaultValue = false) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual Value GetAsObject(const std::string& key) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // The type under which the key was first stored.
    virtual EType GetType(const std::string& key) const = 0;

    // Whether the channel is saved at the end of every frame, and not only on pause and quit.
    virtual bool AutomaticSave() const = 0;
    virtual void SetAutomaticSave(bool value) = 0;
    virtual bool NeedsToSave() const = 0;
    virtual void SetNeedsToSave(bool value) = 0;
    virtual void Save() = 0;
    virtual void Update() = 0;

    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetLong(const std::string& key, int64_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual std::string ToString() const = 0;
};

// Hands out the game's preference channels by area. An accessor gives null when its channel could
// not be created, and after Dispose.
class IPlayerPrefsService : public virtual foundation::IService {
public:
    using ChannelPtr = std::shared_ptr<IQsPlayerPrefs>;

    virtual void DeleteAll() = 0;
    virtual ChannelPtr GetChannel(const std::string& name) const = 0;

    ChannelPtr pushNotificationsLocal() const { return GetChannel("playerprefs_notifications_local"); }
    ChannelPtr analyticsRemote() const { return GetChannel("playerprefs_analytics_remote"); }
    ChannelPtr analyticsLocal() const { return GetChannel("playerprefs_analytics_local"); }
    ChannelPtr networkingLocal() const { return GetChannel("playerprefs_networking_local"); }
    ChannelPtr audioLocal() const { return GetChannel("playerprefs_audio_local"); }
    ChannelPtr cheatsLocal() const { return GetChannel("playerprefs_cheats_local"); }
    ChannelPtr shopRemote() const { return GetChannel("playerprefs_shop_remote"); }
    ChannelPtr playerProfileLocal() const { return GetChannel("playerprefs_player_profile_local"); }
    ChannelPtr qualitySettingsLocal() const { return GetChannel("playerprefs_quality_settings_local"); }
    ChannelPtr battleSimulatorLocal() const { return GetChannel("playerprefs_battle_simulator_local"); }
    ChannelPtr tutorialRemote() const { return GetChannel("playerprefs_tutorial_remote"); }
    ChannelPtr timeTrackerRemote() const { return GetChannel("playerprefs_time_tracking_remote"); }
};

}  // namespace kinfolds::device
