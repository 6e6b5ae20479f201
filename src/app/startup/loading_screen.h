#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "app/startup/loading_step.h"
#include "base/collections.h"
#include "content/framework/definition.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::engine {
class Canvas;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::device {
class GameLoader;
}

namespace kinfolds::foundation {
class CameraReferences;
class ILocaliser;
}  // namespace kinfolds::foundation

namespace kinfolds::app {

class LoadingScreenAssetsPreloader;
class OpeningCinematic;
class ServiceInstaller;
struct ServiceDependencies;

// Drives the start-up: runs the loading steps strictly in order, shows their progress and reports their durations. The
// last step unloads this screen. A step that fails ends the start-up, and the player is offered a restart; content that
// the game cannot use ends it with what and where that content is, since a restart would only meet it again.
class LoadingScreen : public engine::Component, public foundation::IMessageListener {
public:
    static constexpr const char* LoadingText = "Loading...";
    // The seconds after which any wait for the server gives up and the start-up carries on.
    static constexpr float ActionsRequestTimeout = 30;
    // Tables and texts are read when first asked for.
    static constexpr content::ELoadStrategy ContentLoadStrategy = content::ELoadStrategy::OnDemand;

    static void Describe(engine::Fields<LoadingScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // The mean sent with the hero inventory, to three decimals; 0 for a player without heroes.
    static float InventoryAverage(float sum, int count);

private:
    // Lets the tests run a single step on a screen of their own.
    friend struct LoadingScreenProbe;

    struct StepTimeData {
        float stepDuration;
        float cumulated;
    };
    using Step = std::variant<void (LoadingScreen::*)(), Task<> (LoadingScreen::*)()>;

    void Awake() override;
    void Start() override { LoadAsync().Forget(); }
    void OnDestroy() override;
    void ReleasePictures();
    void StopShowing();
    void Update() override;

    static Step StepFor(LoadingStepId id);
    Task<> LoadAsync();
    // False when the popup was destroyed while it waited.
    Task<bool> WaitForInternet();
    Task<> RunStep(LoadingStepId id);
    // Waits until `done`, for something that comes of loading assets. An asset that fails to load meanwhile never
    // comes, so the wait ends there with what and where it is, as content the game cannot use.
    Task<> WaitForLoads(std::function<bool()> done);
    void OnStepStarted(LoadingStepId id);
    void OnStepCompleted(LoadingStepId id, float duration);
    void OnStepFailed(LoadingStepId id);
    void StopForUnusableContent(const std::vector<std::string>& problems);
    void TrackStepDuration(const std::string& stepName, float seconds);
    void UpdateLoadingBar();
    void RefreshUserId();
    void ShowNetworkError();
    // Frames run back to back while only the loading goes on, and at their usual pace while the player is shown
    // something that moves or asks: the consent, the opening cinematic or a popup.
    void PaceFrames();
    void ShowsPlayerSomething();

    // On the device: loading_steps_local.cpp.
    void InitLoadingStep();
    Task<> InstallCoreServicesLoadingStep();
    void RetrieveGameVersionLoadingStep();
    void StartListeningGameEventsLoadingStep();
    void InitializeContentLoadingStep();
    void InitializeLocalizationLoadingStep();
    Task<> LoadContentFilesLoadingStep();
    static Task<> CheckTexts(std::shared_ptr<foundation::ILocaliser> localiser);
    void InitializeCustomContentLoadingStep();
    void InstallContentServicesLoadingStep();
    void LoadLocalPersistenceLoadingStep();
    Task<> InstallGameServicesLoadingStep();
    Task<> InitializeAssetRefsLoadingStep();
    void PreloadAssetsLoadingStep();
    Task<> WaitForUIServiceInitializationLoadingStep();
    Task<> ConsentFlowLoadingStep();

    // With the server: loading_steps_server.cpp.
    // False, with the error line, when the time ran out first. A method, so that it ends with the loading screen.
    Task<bool> WaitForServer(std::function<bool()> condition, const char* timeOutLine);
    Task<> WaitForReply(std::string actionName, const char* timeOutLine);
    void StopAtRefusedServer();
    void ShowLoginTimeOut();
    Task<> LoginLoadingStep();
    Task<> GameSessionLoadingStep();
    void ListeningServerRequestsLoadingStep();
    void SendBootstrapLoadingStep();
    Task<> WaitForBootstrapLoadingStep();
    void ProcessBootstrapLoadingStep();
    void SendGetCampaignLoopsLoadingStep();
    Task<> WaitForGetCampaignLoopsLoadingStep();
    void SendGetSecondaryLoopsLoadingStep();
    Task<> WaitForGetSecondaryLoopsLoadingStep();
    void SendGetHeroesLoadingStep();
    Task<> WaitForGetHeroesLoadingStep();
    void SendMainLoopRequestLoadingStep();
    void StopListeningServerResponsesLoadingStep();
    void RequestGearLoadingStep();
    void InitializeShopsLoadingStep();
    void InitializeMissionsLoadingStep();
    Task<> WaitForPreloadedAssetsLoadingStep();
    void InitializeCheatsLoadingStep();
    void InitializeMainLoopLoadingStep();
    void RestoreNetworkSettingsLoadingStep();

    // Handing over to the game: loading_steps_hand_over.cpp.
    void StartTutorialCinematicLoadingStep();
    Task<> LoadMainSceneLoadingStep();
    void InstallUIOverlayLoadingStep();
    Task<> LaunchTutorialLoadingStep();
    Task<> WaitForTutorialCinematicLoadingStep();
    Task<> OpenInitialScreenLoadingStep();
    void StopListeningGameEventsLoadingStep();
    void TrackingLoadingStep();
    void UloadInitSceneLoadingStep();

    engine::Ref<engine::Transform> m_loadingFillBar;
    engine::Ref<engine::Text> m_loadingText;
    engine::Ref<engine::Text> m_versionText;
    engine::Ref<engine::Text> m_userIdText;
    engine::Ref<engine::SceneObject> m_debugGroup;
    engine::Ref<engine::Text> m_debugText;
    engine::Ref<engine::Canvas> m_parentCanvas;
    engine::Ref<foundation::CameraReferences> m_cameraReferences;
    engine::Ref<ServiceInstaller> m_serviceInstaller;
    engine::Ref<LoadingScreenAssetsPreloader> m_assetsPreloader;
    std::string m_initialScreenId;

    engine::Ref<device::GameLoader> m_gameLoader;
    std::shared_ptr<ServiceDependencies> m_services;
    std::shared_ptr<OpeningCinematic> m_tutorialCinematic;
    // Whether this start-up began or resumed the main tutorial.
    bool m_isStartingTutorial = false;
    int m_currentStep = 0;
    int m_totalSteps = 1;
    std::optional<engine::Engine::LoadingHold> m_fastFrames;
    bool m_showsPlayerSomething = false;
    // The step that runs now, which tells whether the player watches something.
    LoadingStepId m_runningStep = LoadingStepId::Init;
    // Set by a step after which the start-up cannot go on, having told the player why.
    bool m_stopped = false;
    // By action name: whether the reply was a success.
    std::map<std::string, bool> m_actionResponseReceived;
    OrderedMap<std::string, StepTimeData> m_pendingLoadingStepReports;
};

}  // namespace kinfolds::app
