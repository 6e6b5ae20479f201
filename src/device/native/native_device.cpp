/*
 * Tells the free disk space and opens the application's store page on a desktop. The page's
 * address is a template from the settings suite, with the application's id put in. Opening runs as
 * a task, so a failure shows up as a warning in the log and not as a return value.
 */
#include "device/native/native_device.h"

#include <filesystem>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/desktop.h"
#include "platform/device_info.h"
#include "platform/http_client.h"

namespace kinfolds::device {
namespace {

std::string StoreUrl() {
    // Registered before the suite is loaded and asked for the property. An entry without
    // m_storeUrl gives an empty address.
    foundation::PlayerPackageSuite::RegisterPropertyType("PlayerStoreProperty", [](const Json& json) {
        auto property = std::make_shared<PlayerStoreProperty>();
        property->StoreUrl = json.value("m_storeUrl", std::string());
        return property;
    });
    const auto suite = foundation::PlayerPackageSuite::Load();
    const auto property = suite ? suite->GetProperty<PlayerStoreProperty>() : nullptr;
    return property ? property->StoreUrl : std::string();
}

}  // namespace

foundation::LogChannel& DeviceLogger::Channel() {
    static foundation::LogChannel& channel = foundation::QsLogger::Instance().CreateQuastelChannel("Device");
    return channel;
}

int64_t NativeDeviceDesktop::GetFreeDiskSpace(const std::string& path) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(path, error);
    // The figure is what an unprivileged process may use, which can be less than all the free
    // space. The error_code overload does not throw for a bad path, so that case becomes 0.
    return error ? 0 : Saturate<int64_t>(space.available);
}

void NativeDeviceDesktop::OpenAppInStore() {
    OpenAppInStore(platform::ApplicationInfo::Identifier());
}

void NativeDeviceDesktop::OpenAppInStore(const std::string& appId) {
    // Encoding keeps characters such as "&" in the id from changing the address around it. An
    // empty template stays empty and is caught next.
    const std::string url = ReplaceAll(StoreUrl(), "{0}", platform::PercentEncode(appId));
    if (url.empty())
        return DeviceLogger::Channel().LogWarning("Cannot open the store page: the settings hold no store address.");
    const Task<bool> opening = platform::Desktop::OpenLink(url);
    // The task and the address are captured by value because the callback can run after this
    // method has returned. Result is read just when the task succeeded.
    opening.OnCompleted([opening, url] {
        if (!opening.IsSucceeded() || !opening.Result())
            DeviceLogger::Channel().LogWarning("Cannot open the store page " + url);
    });
}

INativeDevice& NativeDevice::Instance() {
    static NativeDeviceDesktop device;
    return device;
}

}  // namespace kinfolds::device
