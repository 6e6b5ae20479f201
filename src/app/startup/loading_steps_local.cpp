/*
 * Takes the start-up from bare services to a ready interface and a settled consent. The steps pass
 * their results on through m_services: one step resolves or sets a handle there, and later ones
 * read it without checking, so they depend on running in the order of LoadingStepId. The content
 * set comes first, then the localiser, then the loading of both, and the services built on them
 * follow. Steps that return a Task hold the start-up until their wait ends, while the others may
 * merely set work going that a later step waits for.
 */
#include "analytics/privacy/privacy_manager.h"
#include "app/application/launch_options.h"
#include "app/composition/service_installer.h"
#include "app/content/localisation_setup.h"
#include "app/startup/assets_preloader.h"
#include "app/startup/content_updater_callback.h"
#include "app/startup/loading_screen.h"
#include "app/startup/service_dependencies.h"
#include "content/localiser/localiser.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "device/assets/address_references.h"
#include "engine/assets/assets.h"
#include "engine/assets/text_id.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/effects/pool_service.h"
#include "state/content/content_service.h"
#include "state/privacy/privacy_service.h"
#include "ui/screens/consent/popup_consent_controller.h"
#include "ui/text/qs_text.h"

namespace kinfolds::app {

using foundation::ServiceWrapper;

// A desktop has no screen time-out to lift and only one pointer.
void LoadingScreen::InitLoadingStep() {
    // Canvases with a higher order draw over this one until WaitForTutorialCinematicLoadingStep
    // raises it to 100.
    m_parentCanvas->sortingOrder = 0;
}

Task<> LoadingScreen::InstallCoreServicesLoadingStep() {
    // The handles below are resolved after this wait because the services they stand for come from
    // the installer.
    co_await m_serviceInstaller->InstallCoreServicesAsync(m_cameraReferences);
    m_services->playerPrefsService.Resolve();
    m_services->analyticsService.Resolve();
    m_services->networkService.Resolve();
    // Needs the preferences and the network service, so both are resolved above it.
    m_services->analyticsService->Init(m_services->playerPrefsService->analyticsRemote(),
                                       m_services->networkService.Get());
    m_services->messengerService.Resolve();
    m_services->errorDispatcherService.Resolve();
}

void LoadingScreen::RetrieveGameVersionLoadingStep() {
    auto& settings = m_services->gameSettingsService;
    settings.Resolve();
    // With version 1.2, a type that prints as Dev, and a job for branch main with build 57, the
    // line reads 1.2(Dev)_main(57). Without a job it stops at 1.2(Dev).
    std::string text = Format("{0}({1})", settings->GetGameVersion(), settings->GetNetworkEnvironment().Type);
    if (const auto job = settings->GetPipelineJob()) text += Format("_{0}({1})", job->BranchName, job->BuildNumber);
    m_versionText->SetText(text);
    RefreshUserId();
}

// A restart that the player did not ask for comes back to where they stood; a tutorial may still say otherwise.
void LoadingScreen::StartListeningGameEventsLoadingStep() {
    // OpenInitialScreenLoadingStep clears this option once the screen is up, so a start-up that
    // ends earlier leaves it set.
    if (const auto& screen = LaunchOptions::Current().screen) m_initialScreenId = *screen;
    m_services->messengerService->AddListener(foundation::MessengerEvents::SetInitialScreen, this);
}

void LoadingScreen::InitializeContentLoadingStep() {
    // Set before the environment is looked at, since later steps use the content set whether or
    // not there is an updater. Both early returns below leave contentUpdater unset.
    m_services->contentSet.Set(content::ContentSet::Create(nullptr, ContentLoadStrategy));
    const auto environment = m_services->gameSettingsService->GetNetworkEnvironment().Type;
    if (!ServiceDependencies::ShouldUseContentUpdater(environment)) return;
    const auto syncHandler =
        std::make_shared<content_delivery::ContentSyncHandler>(environment == network::Environment::EType::Dev);
    // A missing service is logged rather than thrown, so the step still counts as completed and
    // the start-up goes on without an updater.
    if (!m_services->networkService->GetNetworkContentService()) {
        return foundation::LogChannels::Loading().LogError(
            "NetworkContentService is null, ContentUpdater will not be initialized.");
    }
    m_services->contentUpdater.Set(std::make_shared<content_delivery::ContentUpdater>(
        m_services->contentSet->BareCatalog(), syncHandler, std::make_shared<content_delivery::TargetingHandler>(),
        std::make_shared<ConsumerContentUpdaterCallback>(), nullptr, true, false));
}

void LoadingScreen::InitializeLocalizationLoadingStep() {
    content::LocaliserConfig config;
    config.SetAllLanguagesAsUnsupportedExcept({foundation::ELanguageId::English});
    m_services->localiser.Set(std::make_shared<content::Localiser>(config, ContentLoadStrategy,
                                                                   m_services->GetContentUpdater(), nullptr, nullptr,
                                                                   std::make_shared<LocaliserDevice>()));
    // Started here and not waited for. CheckTexts awaits LoadAsync itself before it looks at any
    // text.
    m_services->localiser->LoadAsync().Forget();
    ui::QsText::Setup(m_services->localiser.Get(), &foundation::LogChannels::Localization());
}

Task<> LoadingScreen::LoadContentFilesLoadingStep() {
    co_await m_services->contentSet->CreateService(m_services->GetContentUpdater(), m_services->localiser.Get())
        .LoadAsync();
    co_await CheckTexts(m_services->localiser.Get());
}

// The texts are content files too: one that the game cannot show, and a template that names a text there is not, are
// told before the player meets them. A load that fails leaves the texts as their ids, and is logged where it fails.
Task<> LoadingScreen::CheckTexts(std::shared_ptr<foundation::ILocaliser> localiser) {
    // The localiser is held by value, so it stays alive across this wait even if its handle is
    // changed meanwhile.
    co_await localiser->LoadAsync();
    if (!localiser->IsLoaded()) co_return;
    content::RequireUsableTexts(*localiser);
    // The engine keeps this check after the step has ended, so it holds the localiser weakly and
    // does not prolong its life. Once texts are read, an id that is not among them is rejected.
    engine::SetTextIdCheck([known = std::weak_ptr(localiser)](const std::string& tid) {
        const auto texts = known.lock();
        // Until its texts are read, and after it is gone, the localiser knows none: then any id is taken.
        return !texts || texts->GetTids().empty() || texts->ContainsTid(tid);
    });
}

void LoadingScreen::InitializeCustomContentLoadingStep() {
    content::ContentUtils::InitializeCustomContentTables(*m_services->contentSet->Catalog(),
                                                         m_services->contentSet->DataProvider());
}

void LoadingScreen::InstallContentServicesLoadingStep() {
    // Takes the same catalog that InitializeCustomContentLoadingStep has just worked on, so that
    // step has to come first.
    m_serviceInstaller->InstallContentServices(m_services->contentSet->Catalog(), m_services->GetContentUpdater(),
                                               m_services->localiser.Get());
}

void LoadingScreen::LoadLocalPersistenceLoadingStep() {
    m_services->persistenceService.Resolve();
    // TrackingLoadingStep later reads the hero record from this service for its inventory report.
    m_services->persistenceService->LoadAllPersistence();
}

Task<> LoadingScreen::InstallGameServicesLoadingStep() {
    // The limit is 30 seconds, but it moves while the server is away: if that lasts from second 20
    // to second 50, the wait can run to about second 80. A refused server also returns true, so
    // the time-out popup does not cover the message about the refusal. The services below are
    // installed in either case.
    if (!co_await WaitForServer([this] { return m_services->networkService->IsInitialised(); }, "LOGIN TIMEOUT! >_<"))
        ShowLoginTimeOut();
    m_serviceInstaller->InstallGameServices();
}

Task<> LoadingScreen::InitializeAssetRefsLoadingStep() {
    m_services->assetRefsService.Resolve();
    // Kept in a local because its failure is read after the wait. Rethrowing it fails this step,
    // so preloading does not start without the asset references.
    const auto initialisation = m_services->assetRefsService->InitializeAsync();
    co_await initialisation;
    if (initialisation.Failure()) std::rethrow_exception(initialisation.Failure());
}

void LoadingScreen::PreloadAssetsLoadingStep() {
    m_assetsPreloader->Initialize(m_services->assetRefsService.Get(),
                                  ServiceWrapper<presentation::IPoolService>().service(),
                                  ServiceWrapper<presentation::GameVisualsService>().service(),
                                  ServiceWrapper<state::IContentService>().service());
    // Loading goes on behind the following steps; WaitForPreloadedAssetsLoadingStep waits for the
    // required assets.
    m_assetsPreloader->StartLoading({});
}

Task<> LoadingScreen::WaitForUIServiceInitializationLoadingStep() {
    m_services->uiService.Resolve();
    const auto ui = m_services->uiService.Get();
    // WaitForLoads rather than a plain wait, as an interface whose asset failed to load would keep
    // the start-up here for good.
    co_await WaitForLoads([ui] { return ui->isInitialized(); });
    // The tutorial's layer is the tutorial's own, so the interface's root does not name it: it joins the overlay here,
    // before the overlay's elements, which keep it beneath the input blocker.
    m_services->uiService->InstallTutorialUI(engine::Assets::Load<engine::SceneObject>(
        device::AddressReferences::Moulds::UI::Tutorial::PF_TutorialUIRoot.Reference));
}

Task<> LoadingScreen::ConsentFlowLoadingStep() {
    const auto privacy = NotNull(ServiceWrapper<state::IPrivacyService>().service(), "privacyService");
    privacy->Initialize();
    co_await WaitUntil([&] { return privacy->isInitialized(); });
    const auto manager = privacy->provider();
    // A player who has been through the flow gets no popup.
    if (manager->GetPrivacyFlowCompleted()) co_return;

    manager->SetUserAge(privacy->GetAdultAge());
    const analytics::FeaturesInformation features = manager->GetFeaturesInformation();
    // With no choice to offer, the default consents are stored and the flow is marked as
    // completed, without asking the player.
    if (!features.CanUserChangeConsent()) {
        manager->SetCheckboxStatus(analytics::PrivacyCheckboxType::AnalyticsTracking,
                                   features.GetDefaultAnalyticsConsent());
        manager->SetCheckboxStatus(analytics::PrivacyCheckboxType::MarketingTracking,
                                   features.GetDefaultMarketingConsent());
        manager->SetPrivacyFlowCompleted(true);
        co_return;
    }
    ui::PopupConsentController::OpenPopupFromLoading(privacy);
    // Asked anew on each call, because the popup opens over some frames and another screen may be
    // current until then.
    const auto popup = [this] { return m_services->uiService->GetCurrentScreen().As<ui::IPopupConsent>(); };
    co_await WaitUntil([&] { return static_cast<bool>(popup()); });
    // The controller is held on its own, so the wait for the answer does not depend on the popup
    // still being the current screen. That wait has no time limit.
    const auto controller = popup()->controller();
    co_await WaitUntil([&] { return controller->isAccepted(); });
}

}  // namespace kinfolds::app
