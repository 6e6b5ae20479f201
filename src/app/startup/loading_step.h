#pragma once

#include "base/task.h"

namespace kinfolds::app {

// In the order they run. The names are shown to developers and sent to analytics.
enum class LoadingStepId {
    Init,
    InstallCoreServices,
    RetrieveGameVersion,
    StartListeningGameEvents,
    InitializeContent,
    InitializeLocalization,
    LoadContentFiles,
    InitializeCustomContent,
    InstallContentServices,
    LoadLocalPersistence,
    InstallGameServices,
    InitializeAssetRefs,
    PreloadAssets,
    WaitForUIServiceInitialization,
    ConsentFlow,
    StartTutorialCinematic,
    Login,
    GameSession,
    ListeningServerRequests,
    SendBootstrap,
    WaitForBootstrap,
    ProcessBootstrap,
    SendGetCampaignLoops,
    WaitForGetCampaignLoops,
    SendGetSecondaryLoops,
    WaitForGetSecondaryLoops,
    SendGetHeroes,
    WaitForGetHeroes,
    SendMainLoopRequest,
    StopListeningServerResponses,
    RequestGear,
    InitializeShops,
    InitializeMissions,
    WaitForPreloadedAssets,
    InitializeCheats,
    InitializeMainLoop,
    RestoreNetworkSettings,
    LoadMainScene,
    InstallUIOverlay,
    LaunchTutorial,
    WaitForTutorialCinematic,
    OpenInitialScreen,
    StopListeningGameEvents,
    Tracking,
    UloadInitScene,
    Count,
};

// Runs one step between its two reports. A failure skips the second and goes on to the caller.
struct LoadingStep {
    using StepStartedDelegate = std::function<void(LoadingStepId)>;
    using StepCompletedDelegate = std::function<void(LoadingStepId, float seconds)>;

    static void Execute(LoadingStepId id, const Action& action, const StepStartedDelegate& onStarted,
                        const StepCompletedDelegate& onCompleted);
    // What the task did before its first wait is not counted.
    static Task<> Execute(LoadingStepId id, Task<> task, StepStartedDelegate onStarted,
                          StepCompletedDelegate onCompleted);
};

}  // namespace kinfolds::app
