#pragma once

#include <cstdint>
#include <string>

namespace kinfolds::platform {

struct ApplicationInfo {
    static std::string Version() { return "1.0.0"; }
    static std::string Identifier() { return "com.velmora.kinfolds"; }
    static std::string ProductName() { return "Kinfolds"; }
};

// What can be told about the machine. A fact that cannot be read is empty or 0.
class DeviceInfo {
public:
    static std::string Model();
    static std::string OperatingSystem();
    static int ProcessorCount();
    static int SystemMemoryMb();
    static int GraphicsMemoryMb();
    static std::int64_t ResidentMemoryBytes();
    // From 0 to 1, or -1 without a battery.
    static float BatteryLevel();
    // From the user's locale setting: "en" and "GB" for en_GB.UTF-8.
    static std::string Language();
    static std::string Territory();
};

}  // namespace kinfolds::platform
