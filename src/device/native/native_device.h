#pragma once

#include <cstdint>
#include <string>

#include "foundation/kernel/settings/player_package_suite.h"
#include "platform/reachability.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::device {

struct DeviceLogger {
    static foundation::LogChannel& Channel();
};

struct AdvertisingInfo {
    bool RequestSuccess = false;
    // Empty when it was not obtained.
    std::string AdvertisingId;
    bool TrackingEnabled = false;
};

// The settings suite's entry for the store page. "{0}" in the address stands for the application's id.
struct PlayerStoreProperty : foundation::PlayerPackageProperty {
    std::string StoreUrl;
};

// What only the operating system knows.
class INativeDevice {
public:
    virtual ~INativeDevice() = default;

    // The bytes available on the volume that holds the path; 0 when that cannot be told.
    virtual int64_t GetFreeDiskSpace(const std::string& path) = 0;
    virtual AdvertisingInfo GetAdvertisingId() = 0;
    virtual void OpenAppInStore() = 0;
    virtual void OpenAppInStore(const std::string& appId) = 0;
};

class NativeDeviceDesktop : public INativeDevice {
public:
    int64_t GetFreeDiskSpace(const std::string& path) override;
    // A desktop has none.
    AdvertisingInfo GetAdvertisingId() override { return {}; }
    void OpenAppInStore() override;
    void OpenAppInStore(const std::string& appId) override;
};

struct NativeDevice {
    static INativeDevice& Instance();
};

struct NetworkDriver {
    static platform::NetworkReachability InternetReachability() { return EngineInternetReachability(); }
    static platform::NetworkReachability EngineInternetReachability() { return platform::Reachability::Current(); }
};

}  // namespace kinfolds::device
