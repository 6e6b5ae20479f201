/*
 * Reads facts about the machine from Linux's /sys and /proc, from system calls and from the
 * environment, afresh on each call. ReadFact turns an unreadable file into empty text, for which
 * its callers have their own defaults.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

#include "base/files.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::platform {
namespace {

std::string ReadFact(const char* file) {
    return Trim(TryReadFile(file).value_or(""));
}

// Language and territory.
std::vector<std::string> LocaleNames() {
    // The first variable that is not empty decides. If it names no territory, as with "C", the
    // later ones are not tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        const std::string locale = value ? value : "";
        if (locale.empty()) continue;
        auto names = Split(locale.substr(0, locale.find_first_of(".@")), '_');
        if (names.size() == 2) return names;
        break;
    }
    return {"", ""};
}

}  // namespace

std::string DeviceInfo::Model() {
    const std::string product = ReadFact("/sys/class/dmi/id/product_name");
    return product.empty() ? "Desktop" : product;
}

std::string DeviceInfo::OperatingSystem() {
    utsname system{};
    uname(&system);
    return Format("{0} {1} {2}", system.sysname, system.release, system.machine);
}

int DeviceInfo::ProcessorCount() {
    return static_cast<int>(std::thread::hardware_concurrency());
}

int DeviceInfo::SystemMemoryMb() {
    // The product is taken before the shift, which turns bytes into MiB: 4194304 pages of 4096
    // bytes give 16384.
    return Saturate<int>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20);
}

int DeviceInfo::GraphicsMemoryMb() {
    return Saturate<int>(
        TryParse<std::int64_t>(ReadFact("/sys/class/drm/card0/device/mem_info_vram_total")).value_or(0) >> 20);
}

std::int64_t DeviceInfo::ResidentMemoryBytes() {
    const auto pages = Split(ReadFact("/proc/self/statm"), ' ');
    // The second number in statm is the resident size in pages: 2560 pages of 4096 bytes are
    // 10485760 bytes.
    return pages.size() > 1 ? TryParse<std::int64_t>(pages[1]).value_or(0) * sysconf(_SC_PAGESIZE) : 0;
}

float DeviceInfo::BatteryLevel() {
    // The file holds a percentage, so 87 becomes 0.87, and the default of -100 becomes -1.
    return TryParse<float>(ReadFact("/sys/class/power_supply/BAT0/capacity")).value_or(-100) / 100;
}

std::string DeviceInfo::Language() {
    return LocaleNames()[0];
}
std::string DeviceInfo::Territory() {
    return LocaleNames()[1];
}

}  // namespace kinfolds::platform
