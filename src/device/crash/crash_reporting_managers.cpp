/*
 * Checks once that Firebase is usable and passes the result to waiting callbacks, one of which
 * marks crash reporting as started or failed. CrashlyticsManager::Init hands OnInit to
 * FirebaseManager, which queues it, awaits the dependency check and then calls the queue, or
 * answers at once if the outcome is known.
 */
#include "device/crash/crash_reporting_managers.h"

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {
namespace {

using EInitState = FirebaseManager::EInitState;

const foundation::LogChannel& Log() {
    static const foundation::LogChannel& channel = foundation::QsLogger::Instance().CreateQuastelChannel("Firebase");
    return channel;
}

std::unique_ptr<FirebaseManager>& Shared() {
    static auto instance = std::make_unique<FirebaseManager>(std::make_shared<platform::CrashReporting>());
    return instance;
}

}  // namespace

FirebaseManager& FirebaseManager::Instance() {
    return *Shared();
}

void FirebaseManager::ResetInstance(std::shared_ptr<platform::CrashReporting> sdk) {
    Shared() = std::make_unique<FirebaseManager>(std::move(sdk));
    // This state is static and outlives the replaced manager, so it has to be reset separately or
    // CrashlyticsManager::Init would return at once.
    CrashlyticsManager::s_initState = EInitState::Uninitialized;
}

void FirebaseManager::Init(OnInitDelegate onInitDelegate) {
    if (m_initState == EInitState::Success || m_initState == EInitState::Error) {
        return InvokeIfSet(onInitDelegate, m_initState == EInitState::Success);
    }
    // Queued before the check starts, since a check that ends without suspending calls the
    // listeners right away.
    if (onInitDelegate) m_onInitDelegates.push_back(std::move(onInitDelegate));
    if (m_initState == EInitState::Uninitialized) CheckDependencies().Forget();
}

Task<> FirebaseManager::CheckDependencies() {
    Log().LogInformation("Initializing Firebase ...");
    m_initState = EInitState::Initializing;
    const platform::DependencyStatus status = co_await m_sdk->CheckAndFixDependenciesAsync();
    if (status == platform::DependencyStatus::Available) {
        m_initState = EInitState::Success;
        Log().LogInformation("Firebase initialized successfully");
    } else {
        m_initState = EInitState::Error;
        Log().LogErrorFormat("Could not resolve all Firebase dependencies: {0}", status);
    }
    NotifyListeners();
}

void FirebaseManager::NotifyListeners() {
    // The list is emptied before the calls, so a listener that calls Init again is answered at
    // once and does not alter the list being walked.
    for (const OnInitDelegate& listener : std::exchange(m_onInitDelegates, {})) {
        listener(m_initState == EInitState::Success);
    }
}

void CrashlyticsManager::Init() {
    if (s_initState != EInitState::Uninitialized) return;
    Log().LogInformation("Initializing Crashlytics ...");
    // Set before the call, because OnInit can run inside it and ignores any other state.
    s_initState = EInitState::Initializing;
    FirebaseManager::Instance().Init(OnInit);
}

void CrashlyticsManager::OnInit(bool success) {
    if (s_initState != EInitState::Initializing) return;
    s_initState = success ? EInitState::Success : EInitState::Error;
    if (!success) return Log().LogError("Could not initialize Crashlytics SDK");
    Log().LogInformationFormat("Crashlytics SDK has been initialized successfully. IsCollectionEnabled: {0}",
                               FirebaseManager::Instance().Sdk().IsCollectionEnabled());
}

}  // namespace kinfolds::device
