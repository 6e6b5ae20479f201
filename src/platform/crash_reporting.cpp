/*
 * The check waits one frame and then reports Available, without examining anything.
 */
#include "platform/crash_reporting.h"

#include "base/waits.h"

namespace kinfolds::platform {

Task<DependencyStatus> CrashReporting::CheckAndFixDependenciesAsync() {
    co_await NextFrame();
    co_return DependencyStatus::Available;
}

}  // namespace kinfolds::platform
