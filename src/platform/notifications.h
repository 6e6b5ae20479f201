#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kinfolds::platform {

// A phone's local notifications. Destroying the manager disposes of it.
class INotificationsManager {
public:
    using ReceivedCallback = std::function<void(const std::string& payload, bool isRemote)>;

    virtual ~INotificationsManager() = default;

    virtual void SetDebugOutput(bool enabled) = 0;
    virtual void Initialize(ReceivedCallback onReceived) = 0;
    virtual bool AreNotificationsPermitted() const = 0;
    virtual void RequestPermission() = 0;
    virtual void ClearAllScheduled() = 0;
    virtual void ScheduleWithSeconds(const std::string& title, const std::string& message, int64_t delaySeconds,
                                     const std::string& payload) = 0;
    virtual void ScheduleWithUnixTime(const std::string& title, const std::string& message, int64_t unixSeconds,
                                      const std::string& payload) = 0;
};

// The kind of system that the game runs on, and how to reach its notifications. A desktop has none.
struct NotificationsPlatform {
    enum class Kind { LinuxPlayer, Android, IPhonePlayer };

    Kind kind = Kind::LinuxPlayer;
    std::function<std::shared_ptr<INotificationsManager>()> createManager;
};

}  // namespace kinfolds::platform
