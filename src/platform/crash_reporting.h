#pragma once

#include "base/task.h"

namespace kinfolds::platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableUpdateRequired,
    UnavailableOther
};

// The place of a crash-reporting SDK. A desktop has none, so this one is ready on the next frame
// and collects nothing.
class CrashReporting {
public:
    virtual ~CrashReporting() = default;

    // Ends on the main thread.
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync();
    virtual bool IsCollectionEnabled() const { return false; }
};

}  // namespace kinfolds::platform
