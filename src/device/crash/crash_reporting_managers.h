#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/crash_reporting.h"

namespace kinfolds::device {

// Brings up the platform that crash reporting stands on, once for the process, and tells everyone
// who asks whether that worked. A failure is final.
class FirebaseManager : public Owner {
public:
    enum class EInitState { Uninitialized, Initializing, Success, Error };
    using OnInitDelegate = std::function<void(bool success)>;

    static FirebaseManager& Instance();
    // Starts over on another SDK, as a new process would.
    static void ResetInstance(std::shared_ptr<platform::CrashReporting> sdk);

    explicit FirebaseManager(std::shared_ptr<platform::CrashReporting> sdk) : m_sdk(std::move(sdk)) {}

    EInitState InitState() const { return m_initState; }
    const platform::CrashReporting& Sdk() const { return *m_sdk; }

    // The callback is called once: when the check ends, or at once if it has.
    void Init(OnInitDelegate onInitDelegate = {});

private:
    Task<> CheckDependencies();
    void NotifyListeners();

    std::shared_ptr<platform::CrashReporting> m_sdk;
    EInitState m_initState = EInitState::Uninitialized;
    std::vector<OnInitDelegate> m_onInitDelegates;
};

// Starts crash reporting once for the process and logs the outcome. Start-up goes on whatever that is.
class CrashlyticsManager {
public:
    static void Init();
    static FirebaseManager::EInitState InitState() { return s_initState; }

private:
    friend class FirebaseManager;

    static void OnInit(bool success);

    static inline FirebaseManager::EInitState s_initState = FirebaseManager::EInitState::Uninitialized;
};

}  // namespace kinfolds::device
