/*
 * Builds the services of play on top of the two earlier stages. InstallGameServices runs four
 * helpers, for the player, the loops, the tutorial and the presentation, and each leaves its
 * results in the service locator for the later ones to look up. The order is fixed, because a
 * lookup throws when the service has not been registered yet. Where two services need each other,
 * one is made first and given the other later through InjectDependencies, as happens with the
 * loops mediator, the shop and the gear.
 */
#include "analytics/analytics_service.h"
#include "app/application/bootstrap_service.h"
#include "app/composition/bridges.h"
#include "app/composition/installing.h"
#include "app/composition/service_installer.h"
#include "app/reporting/game_reporters.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/consumer_content_catalog.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/player_prefs.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/vitals/vitals_service.h"
#include "kinfold/kinfold_service.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/main_loop/loops_mediator.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_service.h"
#include "loops/tasks/behavior_service.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "missions/records/mission_records.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/environment_service.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_gear.h"
#include "state/records/persistence_data_heroes.h"
#include "state/records/persistence_data_social.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/rewards/afk_reward_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/shops/shop_service.h"
#include "state/survey/in_game_survey_service.h"
#include "state/wallet/currency_service.h"
#include "state/wallet/transactions_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/badges/ui_badge_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::app {
namespace {

using namespace foundation;
using namespace loops;
using namespace presentation;
using namespace state;

// What nearly every service of this stage is built on.
struct Basics {
    // Each of these lookups throws when its service is missing, so making a Basics also checks
    // that the earlier stages have run.
    std::shared_ptr<state::IContentService> content = Installed<state::IContentService>();
    // Must stay below content, since members are initialised in the order of their declaration. It
    // is a plain reference and relies on the content service to keep the catalog alive.
    const content::IConsumerContentCatalog& catalog = *content->catalog();
    std::shared_ptr<network::INetworkService> network = Installed<network::INetworkService>();
    std::shared_ptr<ui::IUIService> ui = Installed<ui::IUIService>();
    std::shared_ptr<ICurrencyService> currency = Installed<ICurrencyService>();
    std::shared_ptr<IMessengerService> messenger = Installed<IMessengerService>();
    std::shared_ptr<analytics::IAnalyticsService> analytics = Installed<analytics::IAnalyticsService>();
    std::shared_ptr<IEngineEventsService> events = Installed<IEngineEventsService>();
    std::shared_ptr<IProgressRecorderService> recorder = Installed<IProgressRecorderService>();
    std::shared_ptr<device::IPlayerPrefsService> prefs = Installed<device::IPlayerPrefsService>();
    std::shared_ptr<FeatureService> features = Installed<FeatureService>();
    std::shared_ptr<GameVisualsService> visuals = Installed<GameVisualsService>();
};

// Handed to the feature service as a function, so the stage is looked up at the time of the call
// and follows the player's progress. The result is empty when there is no campaign data for that
// loop, which keeps "no campaign" apart from any real stage.
std::optional<CampaignLoopStageData> CurrentCampaignStage(int loopContentId) {
    const auto campaign = Installed<ISecondaryLoopsService>()->GetSecondaryLoopData<CampaignLoopData>(loopContentId);
    return campaign ? std::optional(campaign->currentStage) : std::nullopt;
}

}  // namespace

void ServiceInstaller::InstallGameServices() {
    LogChannels::Loading().LogInformation("Installing Game Services");
    // Comes first because the loop services look up the random, rewards and profile services made
    // here.
    InstallPlayerServices();
    InstallLoopServices();

    const Basics with;
    Install<QualitySettingsService>(with.prefs->qualitySettingsLocal(), with.analytics, m_gameQualityDatabase,
                                    &QsLogger::Instance(), with.messenger);
    InstallTutorial();
    // The last entry is a function, so the tutorial is asked for its state at the time of each
    // call. A plain value would be fixed here, before the player has done anything.
    Install<IBootstrapService, BootstrapService>(BootstrapService::Dependencies{
        with.network, with.ui, Installed<kinfold::IKinfoldService>(), Installed<ISocialService>(),
        Installed<RandomService>(), with.currency, Installed<IPlayerProfileService>(),
        [] { return Installed<ITutorialProgress>()->IsInitialSequenceCompleted(); }});
    // Comes after the loops, because the badge service needs the heroes, the missions and both
    // loop services.
    InstallPresentationServices();

    // These depend on each other in a circle.
    with.features->InjectDependencies(CurrentCampaignStage, with.content, Installed<ILocalizationService>());
    // The badge service takes the shop in its constructor, so the shop has to exist first and gets
    // the badges only now.
    Installed<ShopService>()->InjectDependencies(Installed<IUIBadgeService>());
    // The stats and heroes services both take the gear service when they are made, so gear
    // receives them afterwards.
    Installed<GearService>()->InjectDependencies(Installed<StatsService>(), Installed<IHeroesService>());
    Install<BehaviorService>();
    // Set last, so it stays false when any install step above throws.
    gameServicesInstalled = true;
}

void ServiceInstaller::InstallPlayerServices() {
    const Basics with;
    const auto random = Install<RandomService>();
    // Offline the registered vitals service is the mock, and no reporter is made for it.
    if (m_installNetworking) Install<GameVitalsReporter>(Installed<IVitalsService>(), with.analytics, with.ui);
    Install<RewardsService>(random, with.content, with.network, with.currency, Installed<IPersistenceService>(),
                            with.recorder);
    Install<TransactionsService>(with.currency, with.ui);
    // The profile is made before the shop, which takes it as an argument.
    const auto profile = Install<IPlayerProfileService, PlayerProfileService>(
        with.currency, with.content, with.messenger, with.network, with.analytics, with.events,
        with.prefs->playerProfileLocal(), Installed<device::IAppTimeTrackerService>(), QsLogger::Instance());
    Install<ShopService>(with.content, with.currency, with.network, with.analytics, profile, with.messenger,
                         with.prefs->shopRemote(), with.recorder);
    Install<ISocialService, SocialServiceGRPC>(with.network, with.messenger, Record<PersistenceDataSocial>());
}

// Heroes, gear, missions and the kinfold stand between the loops, since each side tells the other of its changes.
void ServiceInstaller::InstallLoopServices() {
    const Basics with;
    const auto profile = Installed<IPlayerProfileService>();
    // Starts out empty, because the kinfold and heroes services take it in their constructors
    // while it needs those same services. It is not registered in the locator, so it reaches only
    // the services it is passed to here.
    const auto mediator = std::make_shared<LoopsMediator>();
    // The first service of this helper, since the kinfold and stats services take the main loop
    // and the mediator needs it at the end.
    const auto mainLoop = Install<IMainLoopService, MainLoopService>(with.network, with.events, with.messenger,
                                                                     Installed<RewardsService>(), with.catalog,
                                                                     with.recorder, profile, with.features);
    // Takes the heroes record directly, since the heroes service does not exist yet. It cannot be
    // moved below that service without also checking the stats service, which needs both.
    const auto kinfold = Install<kinfold::IKinfoldService, kinfold::KinfoldService>(
        Record<kinfold::PersistenceDataKinfold>(), mediator, with.network, with.messenger,
        std::make_shared<InterfaceBridge>(with.ui), Installed<IGameSettingsService>(), mainLoop,
        Record<PersistenceDataHeroes>(), with.content, Installed<ILocalizationService>());
    // Made before the heroes service, which takes it. Its own link to heroes and stats follows in
    // InstallGameServices.
    const auto gear = Install<GearService>(with.content, Record<PersistenceDataGear>(), Installed<RandomService>(),
                                           profile, with.analytics, with.recorder, with.messenger, with.network);
    const auto heroes = Install<IHeroesService, HeroesService>(
        Installed<IHeroContentService>(), Record<PersistenceDataHeroes>(), gear, with.catalog.RankTable(),
        with.catalog.RankUpRequirementsTable(), with.currency, mediator, with.recorder, with.messenger, with.analytics,
        profile);
    Install<GameCrashReporter>(with.analytics, profile, with.messenger);
    // Needs the kinfold, heroes, gear and main loop, so it comes after all of them. Each
    // calculator reads the same catalog.
    Install<StatsService>(with.content, kinfold, heroes, gear, mainLoop,
                          std::make_shared<battle::ContentStatsCalculator>(with.catalog),
                          std::make_shared<battle::BaseStatsCalculator>(with.catalog),
                          std::make_shared<battle::GearStatsCalculator>(with.catalog),
                          std::make_shared<battle::RegionStatsCalculator>(with.catalog));

    // Both mission services get the same set of dependencies, collected once. The call can find
    // only what has been registered by this line, so moving it up may leave it without a service
    // it needs.
    const auto missionDependencies = missions::MissionDependencies::FromLocator();
    Install<missions::IMissionContextService, missions::MissionContextService>(
        Record<missions::PersistenceDataMissionContexts>(), *with.events, missionDependencies);
    Install<missions::IMissionService, missions::MissionService>(Record<missions::PersistenceDataMissions>(),
                                                                 missionDependencies);

    // The AFK reward and AFK loop services share this one record object, so a change made through
    // one is seen by the other.
    const auto loopsRecord = Record<PersistenceDataSecondaryLoops>();
    // Must come before the AFK loops and the mediator, which both take it.
    const auto secondaryLoops =
        Install<ISecondaryLoopsService, SecondaryLoopsService>(SecondaryLoopsDependencies::FromLocator());
    Install<IAFKRewardService, AFKRewardService>(with.catalog, loopsRecord, with.network, with.messenger, with.currency,
                                                 with.recorder);
    Install<IAFKLoopsService, AFKLoopsService>(loopsRecord, with.content, heroes, Installed<ICameraKinfoldsService>(),
                                               with.events, with.visuals, Installed<IEnvironmentService>(),
                                               secondaryLoops);
    // Closes the circle opened above. Until this line the mediator has no service to pass a change
    // on to, so nothing before it may count on one loop hearing of the other.
    mediator->InjectDependencies(kinfold, heroes, mainLoop, secondaryLoops, with.messenger);
}

// A script that cannot be read leaves the game without its tutorial rather than without a start.
void ServiceInstaller::InstallTutorial() {
    using namespace tutorial;
    const Basics with;
    std::shared_ptr<ITutorialService> service;
    // With the feature off, the pointer stays null and the dummy is used below.
    if (with.features->tutorialEnabled()) {
        try {
            // The lookup of the record is inside the try as well, so a failure there also ends in
            // the dummy and not in a failed start. Only exceptions derived from std::exception are
            // caught.
            service = std::make_shared<TutorialService>(m_tutorialServiceSettings, with.content, with.messenger,
                                                        with.network, with.ui, Record<PersistenceDataTutorial>(),
                                                        with.analytics, with.events, with.prefs->tutorialRemote());
        } catch (const std::exception& error) {
            LogChannels::Tutorial().LogErrorFormat("The tutorial could not be built, so it is switched off: {0}",
                                                   error.what());
        }
    }
    // A switched-off feature and a failed build both arrive here with a null pointer. The dummy is
    // registered under the same interfaces, so a lookup such as the one for ITutorialProgress in
    // the bootstrap callback still finds a service.
    if (!service) service = std::make_shared<TutorialServiceDummy>(m_tutorialServiceSettings);
    auto& locator = ServiceLocator::Instance();
    // One object under four interfaces, so the steps, the progress, the interface elements and the
    // narrative sequences all share the same state.
    locator.Register<ITutorialService>(service);
    locator.Register<ITutorialProgress>(service);
    locator.Register<ui::ITutorialUIElementRegistry>(service);
    locator.Register<ui::INarrativeSequences>(service);
    // The cast gives null unless the core stage chose the tutorial's network service, and then
    // there is nothing to connect.
    if (const auto tutorialNetwork = std::dynamic_pointer_cast<NetworkServiceTutorial>(with.network)) {
        // A weak pointer, because the tutorial service is itself given the network service. Two
        // shared pointers facing each other would keep both objects alive for good. The network
        // service must therefore expect the tutorial to be gone.
        tutorialNetwork->InjectDependencies(std::weak_ptr<ITutorialSteps>(service));
    }
}

void ServiceInstaller::InstallPresentationServices() {
    const Basics with;
    const auto assets = Installed<device::IAssetRefsService>();
    // Learns about open screens through the IScreenStates bridge of the core stage, without being
    // given the interface service itself.
    Install<AudioService>(m_audioServiceSettings, assets, with.events, Installed<IScreenStates>(),
                          with.prefs->audioLocal());
    // Made before the cutscene service, which takes the pools.
    const auto pools = Install<IPoolService, PoolService>(with.content, assets, with.visuals, with.features);
    // Takes the persistence service as a whole and not a single record. The shop it receives here
    // does not know the badges until InstallGameServices connects them.
    Install<IUIBadgeService, ui::UIBadgeService>(
        Installed<IPersistenceService>(), Installed<ShopService>(), with.messenger, Installed<IHeroesService>(),
        Installed<missions::IMissionService>(), Installed<missions::IMissionContextService>(), with.content,
        Installed<IMainLoopService>(), Installed<ISecondaryLoopsService>());
    Install<CutsceneService>(with.visuals->GetVictoryCutsceneDatabase(), Installed<ISecondaryLoopsService>(), pools,
                             with.messenger);
    // The interface is registered in both cases, so code that looks it up need not test the
    // feature first.
    if (with.features->inGameSurveyEnabled()) {
        // Uses the same preferences group as the player profile service, so the keys of the two
        // must not clash.
        Install<IInGameSurveyService, InGameSurveyService>(m_inGameSurveySettings, with.prefs->playerProfileLocal(),
                                                           with.analytics);
    } else {
        Install<IInGameSurveyService, InGameSurveyService_FeatureDisabled>();
    }
}

}  // namespace kinfolds::app
