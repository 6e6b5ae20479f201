#include "app/composition/service_installer.h"
#include "app/startup/assets_preloader.h"
#include "app/startup/loading_screen.h"
#include "app/startup/service_dependencies.h"
#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/shops/shop_service.h"

namespace kinfolds::app {
namespace {

using foundation::LogChannels;
using foundation::ServiceWrapper;
namespace Events = foundation::MessengerEvents;

// The loop's loader lives in the game scene, which a later step loads, so this outlasts the loading screen. It ends
// with the service, as a restart before the loop came would leave it waiting for nothing.
Task<> BringToForeground(std::weak_ptr<loops::IMainLoopService> mainLoop) {
    co_await WaitUntil([mainLoop] {
        const auto service = mainLoop.lock();
        return !service || service->HasMainLoopController();
    });
    if (const auto service = mainLoop.lock()) service->GetMainLoopController()->SetRunOnBackGround(false);
}

}  // namespace

// The time runs only while the server is there: while it is away the player is told so, and the wait goes on until it
// is back, rather than ending in a message that the game cannot go on over a game that then goes on. A server that
// refuses the account or is not trusted ends the start-up here, under the message that says so.
Task<bool> LoadingScreen::WaitForServer(std::function<bool()> condition, const char* timeOutLine) {
    double deadline = Time::RealtimeSinceStartup() + ActionsRequestTimeout;
    while (Time::RealtimeSinceStartup() <= deadline) {
        if (condition()) co_return true;
        if (m_services->networkService->IsRefused()) {
            StopAtRefusedServer();
            co_return true;
        }
        co_await NextFrame();
        if (m_services->networkService->IsServerAway())
            deadline = std::max(deadline, Time::RealtimeSinceStartup() + ActionsRequestTimeout);
    }
    LogChannels::Loading().LogError(timeOutLine);
    co_return false;
}

Task<> LoadingScreen::WaitForReply(std::string actionName, const char* timeOutLine) {
    co_await WaitForServer([&] { return m_actionResponseReceived.contains(actionName); }, timeOutLine);
}

// What comes after needs the server, and the player has been told why it cannot be played on.
void LoadingScreen::StopAtRefusedServer() {
    ShowsPlayerSomething();
    m_stopped = true;
    LogChannels::Loading().LogInformation("The start-up stopped at a server that cannot be played on as things stand.");
}

void LoadingScreen::ShowLoginTimeOut() {
    ShowsPlayerSomething();
    m_services->errorDispatcherService->ShowErrorPopup(
        "Login timed out",
        "Login service unreachable, unable to continue. Make sure you have internet access and the time and date on "
        "the device are set correctly, then restart the app.",
        ButtonFlags::RestartWithOptions);
}

Task<> LoadingScreen::LoginLoadingStep() {
    if (!co_await WaitForServer([this] { return m_services->networkService->IsLogged(); }, "LOGIN TIMEOUT! >_<"))
        ShowLoginTimeOut();
    RefreshUserId();
}

Task<> LoadingScreen::GameSessionLoadingStep() {
    if (!co_await WaitForServer([this] { return m_services->networkService->HasGameSessionStarted(); },
                                "GAME SESSION TIMEOUT! >_<")) {
        ShowsPlayerSomething();
        m_services->errorDispatcherService->ShowErrorPopup(
            "Session start timed out", "Game Session service unreachable, unable to continue.\nPlease restart the app.",
            ButtonFlags::RestartWithOptions);
    }
    RefreshUserId();
}

void LoadingScreen::ListeningServerRequestsLoadingStep() {
    m_services->messengerService->AddListener(Events::NetworkActionSuccess, this);
    m_services->messengerService->AddListener(Events::NetworkActionError, this);
    LogChannels::ToDo().LogInformation("[Loading] Send initial server requests as 1 packet instead of individually");
    m_services->networkService->RequestExplicitTimeSync();
}

void LoadingScreen::SendBootstrapLoadingStep() {
    m_services->bootstrapService.Resolve();
    m_services->bootstrapService->SendBootstrapRequest();
    m_services->networkService->FlushGameActions();
}

Task<> LoadingScreen::WaitForBootstrapLoadingStep() {
    return WaitForReply(std::string(NetworkActionsNames::Game::Bootstrap.name), "BOOTSTRAP TIMEOUT");
}

void LoadingScreen::ProcessBootstrapLoadingStep() {
    m_services->bootstrapService->ProcessBootstrapResponse();
    // Without a profile there are no random streams, so nothing can be played. An error reply has said so already.
    const auto& reply = m_services->bootstrapService->bootstrapResponse();
    const bool failed = m_services->bootstrapService->bootstrapRequestState() == IBootstrapService::RequestState::Error;
    if (!failed && !(reply && reply->has_profile())) ShowNetworkError();
}

void LoadingScreen::SendGetCampaignLoopsLoadingStep() {
    m_services->secondaryLoopsService.Resolve();
    m_services->secondaryLoopsService->GetCampaignModule().SendListCampaignLoopsRequest();
    m_services->networkService->FlushGameActions();
}

Task<> LoadingScreen::WaitForGetCampaignLoopsLoadingStep() {
    return WaitForReply(std::string(NetworkActionsNames::Campaign::GetAll.name), "GET CAMPAIGN LOOPS TIMEOUT");
}

void LoadingScreen::SendGetSecondaryLoopsLoadingStep() {
    m_services->secondaryLoopsService->GetSecondaryModule().SendListSecondaryLoopsRequest();
    m_services->networkService->FlushGameActions();
}

Task<> LoadingScreen::WaitForGetSecondaryLoopsLoadingStep() {
    return WaitForReply(std::string(NetworkActionsNames::SecondaryLoops::List.name), "GET SECONDARY LOOPS TIMEOUT");
}

void LoadingScreen::SendGetHeroesLoadingStep() {
    ServiceWrapper<state::IHeroesService>()->SendGetHeroesWithGearRequest();
    m_services->networkService->FlushGameActions();
}

Task<> LoadingScreen::WaitForGetHeroesLoadingStep() {
    return WaitForReply(std::string(NetworkActionsNames::Heroes::GetWithGear.name), "GET HEROES TIMEOUT");
}

void LoadingScreen::SendMainLoopRequestLoadingStep() {
    m_services->networkService->FlushGameActions();
    m_services->mainLoopService.Resolve();
    m_services->mainLoopService->InjectDependencies(ServiceWrapper<kinfold::IKinfoldService>().service());
    m_services->mainLoopService->SendGetMainLoopRequest();
    m_services->networkService->FlushGameActions();
}

void LoadingScreen::StopListeningServerResponsesLoadingStep() {
    m_services->messengerService->RemoveListener(Events::NetworkActionSuccess, this);
    m_services->messengerService->RemoveListener(Events::NetworkActionError, this);
}

void LoadingScreen::RequestGearLoadingStep() {
    ServiceWrapper<state::GearService>()->SendGetAllGearRequest();
}

void LoadingScreen::InitializeShopsLoadingStep() {
    ServiceWrapper<state::ShopService>()->InitializeAllShops();
}

void LoadingScreen::InitializeMissionsLoadingStep() {
    ServiceWrapper<missions::IMissionService>()->SendGetAllMissionsRequest();
    ServiceWrapper<missions::IMissionContextService>()->SendGetMissionContextsRequest();
}

Task<> LoadingScreen::WaitForPreloadedAssetsLoadingStep() {
    co_await WaitForLoads([this] { return m_assetsPreloader->isRequiredAssetsCompleted(); });
}

void LoadingScreen::InitializeCheatsLoadingStep() {
    m_serviceInstaller->InstallCheatsServices();
}

void LoadingScreen::InitializeMainLoopLoadingStep() {
    if (m_initialScreenId == "MainLoopScreen") BringToForeground(m_services->mainLoopService.Get()).Forget();
}

void LoadingScreen::RestoreNetworkSettingsLoadingStep() {
    m_services->networkService->SetDispatchFrequency(2000);
    m_services->networkService->SetGameActionsPackFrequency(5000);
}

}  // namespace kinfolds::app
