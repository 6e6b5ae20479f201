/*
 * Runs the game's start-up as a table of steps, one after another, while the player sees a bar and
 * a step counter. LoadAsync waits for a connection, then takes each step id through RunStep, and
 * callbacks around the step feed the bar, the debug text, the log and analytics. The run ends
 * early when m_stopped is set, when unusable files were noted or when a step throws, and the last
 * two tell the player why. Meanwhile Update moves the bar and picks the frame pacing, and
 * broadcasts record which network actions were answered.
 */
#include "app/startup/loading_screen.h"

#include "analytics/reporters/game_analytics_reporter.h"
#include "app/application/application_service.h"
#include "app/application/launch_options.h"
#include "app/application/unusable_content.h"
#include "app/composition/service_installer.h"
#include "app/startup/assets_preloader.h"
#include "app/startup/opening_cinematic.h"
#include "app/startup/service_dependencies.h"
#include "base/unusable_files.h"
#include "content/framework/content_exceptions.h"
#include "device/assets/asset_refs_service.h"
#include "device/scenes/game_loader.h"
#include "engine/assets/node.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "platform/reachability.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/framework/panels/system_popup.h"

namespace kinfolds::app {
namespace {

using foundation::LogChannels;
using foundation::ServiceLocator;
namespace Events = foundation::MessengerEvents;

// The popup is handed a factory rather than a service, so an ApplicationService is made only when
// the popup calls for one.
engine::Ref<ui::SystemPopupNoInternet> OpenRestartPopup() {
    const auto popup = engine::Instantiate(
        engine::Assets::LoadResource<ui::SystemPopupNoInternet>(ui::SystemPopupNoInternet::kResource));
    popup->createApplicationService = [] { return std::make_shared<ApplicationService>(); };
    return popup;
}

}  // namespace

void LoadingScreen::Describe(engine::Fields<LoadingScreen>& fields) {
    fields.Required("m_loadingFillBar", &LoadingScreen::m_loadingFillBar);
    fields.Required("m_loadingText", &LoadingScreen::m_loadingText);
    fields.Required("m_versionText", &LoadingScreen::m_versionText);
    fields.Required("m_userIdText", &LoadingScreen::m_userIdText);
    fields.Required("m_debugGroup", &LoadingScreen::m_debugGroup);
    fields.Required("m_debugText", &LoadingScreen::m_debugText);
    fields.Required("m_parentCanvas", &LoadingScreen::m_parentCanvas);
    fields.Required("m_cameraReferences", &LoadingScreen::m_cameraReferences);
    fields.Required("m_serviceInstaller", &LoadingScreen::m_serviceInstaller);
    fields.Required("m_assetsPreloader", &LoadingScreen::m_assetsPreloader);
    // A starting value: a SetInitialScreen broadcast during the start-up replaces it.
    fields.Required("m_initialScreenId", &LoadingScreen::m_initialScreenId);
}

// The position in the table is the id's value, so the entries must stand in the order of
// LoadingStepId. The assertion catches a missing or extra entry, but two swapped ones would
// compile and then run under each other's name.
LoadingScreen::Step LoadingScreen::StepFor(LoadingStepId id) {
    static constexpr auto kSteps = std::to_array<Step>({
        &LoadingScreen::InitLoadingStep,
        &LoadingScreen::InstallCoreServicesLoadingStep,
        &LoadingScreen::RetrieveGameVersionLoadingStep,
        &LoadingScreen::StartListeningGameEventsLoadingStep,
        &LoadingScreen::InitializeContentLoadingStep,
        &LoadingScreen::InitializeLocalizationLoadingStep,
        &LoadingScreen::LoadContentFilesLoadingStep,
        &LoadingScreen::InitializeCustomContentLoadingStep,
        &LoadingScreen::InstallContentServicesLoadingStep,
        &LoadingScreen::LoadLocalPersistenceLoadingStep,
        &LoadingScreen::InstallGameServicesLoadingStep,
        &LoadingScreen::InitializeAssetRefsLoadingStep,
        &LoadingScreen::PreloadAssetsLoadingStep,
        &LoadingScreen::WaitForUIServiceInitializationLoadingStep,
        &LoadingScreen::ConsentFlowLoadingStep,
        &LoadingScreen::StartTutorialCinematicLoadingStep,
        &LoadingScreen::LoginLoadingStep,
        &LoadingScreen::GameSessionLoadingStep,
        &LoadingScreen::ListeningServerRequestsLoadingStep,
        &LoadingScreen::SendBootstrapLoadingStep,
        &LoadingScreen::WaitForBootstrapLoadingStep,
        &LoadingScreen::ProcessBootstrapLoadingStep,
        &LoadingScreen::SendGetCampaignLoopsLoadingStep,
        &LoadingScreen::WaitForGetCampaignLoopsLoadingStep,
        &LoadingScreen::SendGetSecondaryLoopsLoadingStep,
        &LoadingScreen::WaitForGetSecondaryLoopsLoadingStep,
        &LoadingScreen::SendGetHeroesLoadingStep,
        &LoadingScreen::WaitForGetHeroesLoadingStep,
        &LoadingScreen::SendMainLoopRequestLoadingStep,
        &LoadingScreen::StopListeningServerResponsesLoadingStep,
        &LoadingScreen::RequestGearLoadingStep,
        &LoadingScreen::InitializeShopsLoadingStep,
        &LoadingScreen::InitializeMissionsLoadingStep,
        &LoadingScreen::WaitForPreloadedAssetsLoadingStep,
        &LoadingScreen::InitializeCheatsLoadingStep,
        &LoadingScreen::InitializeMainLoopLoadingStep,
        &LoadingScreen::RestoreNetworkSettingsLoadingStep,
        &LoadingScreen::LoadMainSceneLoadingStep,
        &LoadingScreen::InstallUIOverlayLoadingStep,
        &LoadingScreen::LaunchTutorialLoadingStep,
        &LoadingScreen::WaitForTutorialCinematicLoadingStep,
        &LoadingScreen::OpenInitialScreenLoadingStep,
        &LoadingScreen::StopListeningGameEventsLoadingStep,
        &LoadingScreen::TrackingLoadingStep,
        &LoadingScreen::UloadInitSceneLoadingStep,
    });
    static_assert(kSteps.size() == static_cast<size_t>(LoadingStepId::Count));
    return kSteps.at(static_cast<size_t>(id));
}

void LoadingScreen::Awake() {
    m_debugGroup->SetActive(false);
    // Its pictures are decoded side by side on workers while the rest of the first frame is made, rather than one
    // after another as that frame draws them.
    for (const auto& image : GetComponentsInChildren<engine::Image>()) {
        if (image->GetSprite()) image->GetSprite()->texture->DecodeAhead();
    }
    // The content stage reads every visual database; workers parse them while the first steps and pictures run.
    presentation::GameVisualsService::Databases::ReadAheadShipped();
    if (const auto object = engine::SceneObject::Find("GameLoader"))
        m_gameLoader = object->GetComponent<device::GameLoader>();
    if (!m_gameLoader)
        LogChannels::Loading().LogWarning("Game Loader not found, this scene will be unloaded through Scene Manager.");
}

void LoadingScreen::OnDestroy() {
    ReleasePictures();
}

// Its pictures are needed no more once it goes; a restart or the tutorial that shows them again makes them anew. So
// their copies on the graphics card go with it, rather than stand beside the first screen's.
void LoadingScreen::ReleasePictures() {
    for (const auto& image : GetComponentsInChildren<engine::Image>(true)) {
        if (image->GetSprite()) image->GetSprite()->texture->ReleaseCopy();
    }
}

Task<> LoadingScreen::LoadAsync() {
    m_services = std::make_shared<ServiceDependencies>();
    m_totalSteps = static_cast<int>(LoadingStepId::UloadInitScene);
    m_loadingFillBar->SetLocalScale({0, 1, 1});
    m_debugText->SetText("");
    // This record and the next live outside this object, so an earlier start-up may have left
    // something in them. An old load failure would make WaitForLoads throw although nothing of
    // this run had failed.
    LaunchOptions::Current().unusableContent.reset();
    device::IAssetRefs::ForgetLoadFailures();
    if (!co_await WaitForInternet()) co_return;

    // The bound is the id of the last step, not a count, so it is included: with a last id of 9,
    // ten steps run and the counter goes from (0/9) to (9/9).
    for (int number = 0; number <= m_totalSteps; ++number) {
        const auto id = static_cast<LoadingStepId>(number);
        try {
            co_await RunStep(id);
            if (m_stopped) co_return;
        } catch (const content::ContentException& failure) {
            // Not rethrown: the failure joins what the step noted itself, and the check below
            // stops the start-up for all of it together.
            UnusableFiles::Tell(failure.what());
        } catch (const engine::AssetException& failure) {
            // The assets are the game's own files, so one that cannot be read was damaged or changed.
            UnusableFiles::Tell(failure.what());
        } catch (...) {
            // Anything else is unexpected, so the player is told and whoever awaits LoadAsync
            // still gets the exception.
            OnStepFailed(id);
            throw;
        }
        // A step tells all it met and goes on where it can; the start-up stops after it, telling all at once.
        if (UnusableFiles::Any()) {
            StopForUnusableContent(UnusableFiles::Take());
            co_return;
        }
    }
}

Task<bool> LoadingScreen::WaitForInternet() {
    if (platform::Reachability::IsReachable()) co_return true;
    const auto popup = OpenRestartPopup();
    co_await WaitUntil(platform::Reachability::IsReachable);
    // If the popup has gone in the meantime, this run gives up: false makes LoadAsync end before
    // its first step.
    if (!popup) co_return false;
    popup->SetObjectActive(false);
    engine::Destroy(popup->GetSceneObject());
    co_return true;
}

Task<> LoadingScreen::RunStep(LoadingStepId id) {
    m_runningStep = id;
    // The step id is set first, because the pacing depends on it: the consent step must not begin
    // with fast frames.
    PaceFrames();
    const auto onStarted = Bind(this, &LoadingScreen::OnStepStarted);
    const auto onCompleted = Bind(this, &LoadingScreen::OnStepCompleted);
    const Step step = StepFor(id);
    // A Step holds one of two kinds of method. The second kind returns a task, which is passed on
    // for LoadAsync to await; the first runs as a plain action, so a completed task is returned in
    // its place.
    if (step.index() == 1) return LoadingStep::Execute(id, (this->*std::get<1>(step))(), onStarted, onCompleted);
    LoadingStep::Execute(id, Action(Bind(this, std::get<0>(step))), onStarted, onCompleted);
    return CompletedTask();
}

// Polls until done() holds. The failure test ends the wait when an asset never arrives, and within
// a step its ContentException makes LoadAsync stop for unusable content. It looks at the first
// failure on record, whether or not the caller waits for that asset. The function is taken by
// value so that the coroutine keeps its own copy across the pauses.
Task<> LoadingScreen::WaitForLoads(std::function<bool()> done) {
    while (!done()) {
        if (const auto& failure = device::IAssetRefs::FirstLoadFailure())
            throw content::ContentException("An asset could not be loaded: " + *failure);
        co_await Delay(10);
    }
}

// Setting m_currentStep gives the bar its new target, which Update then approaches. The debug text
// gets one line per step: this adds the counter and the id, and OnStepCompleted puts the seconds
// at the end of it.
void LoadingScreen::OnStepStarted(LoadingStepId id) {
    m_currentStep = static_cast<int>(id);
    const std::string counter = Format("({0}/{1})", m_currentStep, m_totalSteps);
    m_loadingText->SetText(LoadingText + counter);
    m_debugText->SetText(m_debugText->GetText() + Format("\n{0}\t{1}...", counter, id));
}

void LoadingScreen::OnStepCompleted(LoadingStepId id, float duration) {
    const std::string seconds = ToText(duration, "0.###");
    LogChannels::Loading().LogInformationFormat("Step Completed in {0} seconds ({1})", seconds, id);
    m_debugText->SetText(m_debugText->GetText() + " " + seconds + "s");
    TrackStepDuration(EnumName(id), duration);
}

// The opening cinematic is watched only while it plays: while it loads the player sees the loading screen, and once
// skipped or over, the player waits for the loading again.
void LoadingScreen::PaceFrames() {
    const bool cinematicShows = m_tutorialCinematic && m_tutorialCinematic->isPlaying();
    const bool playerWatches = m_showsPlayerSomething || cinematicShows || m_runningStep == LoadingStepId::ConsentFlow;
    // Fast frames last as long as m_fastFrames holds its object. It is made only when absent, so
    // calling this every frame does not begin them anew.
    if (playerWatches) {
        m_fastFrames.reset();
    } else if (!m_fastFrames) {
        m_fastFrames.emplace();
    }
}

// The flag keeps PaceFrames from starting fast frames again; the reset ends them now instead of at
// the next Update.
void LoadingScreen::ShowsPlayerSomething() {
    m_showsPlayerSomething = true;
    m_fastFrames.reset();
}

// Only informs the player, as LoadAsync passes the exception on. With the error dispatcher and the
// interface ready, the regular error popup is used; otherwise the text goes on the loading screen
// and into the start-up's own popup.
void LoadingScreen::OnStepFailed(LoadingStepId id) {
    ShowsPlayerSomething();
    const std::string title = "The game could not start";
    const std::string text = Format("Something went wrong in the step {0}.", id);
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (m_services->errorDispatcherService.IsSet() && locator.Get<ui::IUIService>()->isInitialized()) {
        m_parentCanvas->sortingOrder = 0;
        return m_services->errorDispatcherService->ShowErrorPopup(title, text, ButtonFlags::RestartWithOptions);
    }
    m_loadingText->SetText(text);
    const auto popup = OpenRestartPopup();
    popup->SetTitleText(title);
    popup->SetMessageText(text);
}

// Takes one of three ways after logging the problems: the error dispatcher shows them if the
// interface is up, the start-up's own popup does if it is not, and in that second case no popup
// opens when Note() returns false.
void LoadingScreen::StopForUnusableContent(const std::vector<std::string>& problems) {
    ShowsPlayerSomething();
    for (const std::string& problem : problems) {
        LogChannels::Loading().LogInformation("The start-up stopped at content that it cannot use: " + problem);
    }
    m_loadingText->SetText(UnusableContent::Title);
    if (m_services->errorDispatcherService.IsSet() && m_services->uiService.IsSet() &&
        m_services->uiService->isInitialized()) {
        m_parentCanvas->sortingOrder = 0;
        return m_services->errorDispatcherService->ShowUnusableContent(problems);
    }
    if (!UnusableContent::Note(problems)) return;
    // Before the interface is up, the start-up's own popup tells it; a restart would only meet the same data again.
    const auto popup = OpenRestartPopup();
    popup->SetTitleText(UnusableContent::Title);
    popup->SetMessageText(UnusableContent::Message(problems));
    popup->SetButtonText(UnusableContent::ButtonText);
    // Emptied first, so that the button does nothing but quit.
    popup->onClick.Clear();
    popup->onClick.Add(this, [] { UnusableContent::Quit(); });
}

// Steps may finish before analytics is registered, so reports wait in the map under their step
// name until a reporter is there, and the next step to finish sends them all.
void LoadingScreen::TrackStepDuration(const std::string& stepName, float seconds) {
    // The second value is the time since the app started, taken now, so that a report sent late
    // still tells when its step ended.
    m_pendingLoadingStepReports[stepName] = {seconds, static_cast<float>(Time::RealtimeSinceStartup())};
    const ServiceLocator& locator = ServiceLocator::Instance();
    const auto analytics =
        locator.IsRegistered<analytics::IAnalyticsService>() ? locator.Get<analytics::IAnalyticsService>() : nullptr;
    if (!analytics || !analytics->reporter()) return;
    // The exchange empties the map before the sending begins, so each report goes out once.
    // Seconds become milliseconds here: 0.25 is sent as 250.
    for (const auto& [name, times] : std::exchange(m_pendingLoadingStepReports, {})) {
        analytics->reporter()->SendGameLoadingTime(name, times.stepDuration * 1000, analytics->GetQualitySetting(),
                                                   analytics->GetDeviceScore(), times.cumulated * 1000);
    }
}

void LoadingScreen::Update() {
    UpdateLoadingBar();
    PaceFrames();
}

void LoadingScreen::UpdateLoadingBar() {
    const float target = static_cast<float>(m_currentStep) / static_cast<float>(m_totalSteps);
    // Each frame covers half of the remaining way, so the bar slows down towards its target: from
    // 0 towards 0.5 it stands at 0.25, then at 0.375. Being per frame, it moves faster at a higher
    // frame rate.
    m_loadingFillBar->SetLocalScale({engine::Lerp(m_loadingFillBar->LocalScale().x, target, 0.5f), 1, 1});
}

// May be called before the network service is registered; then, as with an empty cached id, the
// text shows a dash.
void LoadingScreen::RefreshUserId() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    const std::string id = locator.IsRegistered<network::INetworkService>()
                               ? locator.Get<network::INetworkService>()->GetCachedUUID()
                               : "";
    m_userIdText->SetText("User Id: " + (id.empty() ? "-" : id));
}

// Keeps the last answer to each action by name: true for a success, false for an error. A name
// without an entry has had no answer yet. An error also opens the popup at once, whatever step is
// running.
void LoadingScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::NetworkActionSuccess) {
        m_actionResponseReceived[data.As<network::NetworkActionSuccessData>().actionName] = true;
    } else if (eventName == Events::NetworkActionError) {
        m_actionResponseReceived[data.As<network::NetworkActionErrorData>().actionName] = false;
        ShowNetworkError();
    } else if (eventName == Events::SetInitialScreen) {
        m_initialScreenId = data.HasValue() ? data.As<std::string>() : "";
    }
}

void LoadingScreen::ShowNetworkError() {
    ShowsPlayerSomething();
    m_services->errorDispatcherService->ShowErrorPopup(
        "Network Error", "Something went wrong in the communication with the server. Please restart the app.",
        ButtonFlags::RestartWithOptions);
}

}  // namespace kinfolds::app
