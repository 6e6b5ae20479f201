/*
 * Turns a loaded content catalog into the services that read it, and creates the store of saved
 * records that the later services draw on. InstallContentServices looks up the messenger, network,
 * analytics, scene loader and interface in the locator, so it throws if the core stage has not
 * registered them. The records are created part of the way through: the hero and gear records need
 * the content services registered just before, while the progress recorder and the currency
 * service need the records. The visuals are read once here, so ApplyVisualConfig has to come
 * first.
 */
#include "analytics/analytics_service.h"
#include "app/composition/installing.h"
#include "app/composition/service_installer.h"
#include "content/catalog/consumer_content_catalog.h"
#include "device/prefs/player_prefs.h"
#include "device/scenes/scene_loader_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/drivers/disk_driver.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/persistence/persistence_service_local.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "missions/progress/progress_recorder_service.h"
#include "missions/records/mission_records.h"
#include "missions/records/persistence_data_progress_recorder.h"
#include "network/network_service.h"
#include "platform/folders.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/loop/environment_service.h"
#include "state/content/content_service.h"
#include "state/records/persistence_data_badges.h"
#include "state/records/persistence_data_currencies.h"
#include "state/records/persistence_data_gear.h"
#include "state/records/persistence_data_heroes.h"
#include "state/records/persistence_data_rewards.h"
#include "state/records/persistence_data_social.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/wallet/currency_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/framework/root/ui_root_service.h"

namespace kinfolds::app {

using namespace foundation;
using namespace presentation;
using namespace state;

// Only part of the argument is used: its environments and icons are overwritten with those of the
// current set, which is the shipped one until something has been applied. A second call therefore
// builds on the first.
void ServiceInstaller::ApplyVisualConfig(VisualsConfig config) {
    const VisualsConfig current = m_visuals ? *m_visuals : VisualsConfig::LoadShipped();
    config.environments = current.environments;
    config.icons = current.icons;
    m_visuals = std::move(config);
}

// The catalog must not be null, since its currency table is read at the end. The flag is set last,
// so it stays false when a step throws.
void ServiceInstaller::InstallContentServices(const std::shared_ptr<content::IConsumerContentCatalog>& catalog,
                                              const std::shared_ptr<content::IContentUpdater>& updater,
                                              const std::shared_ptr<ILocaliser>& localiser) {
    LogChannels::Loading().LogInformation("Installing Content Services");
    const auto messenger = Installed<IMessengerService>();
    const auto content = Install<state::IContentService, state::ContentService>(catalog, updater);
    Install<IHeroContentService, HeroContentService>(catalog);
    // Has to follow the two content services, which the hero and gear records fetch from the
    // locator, and come before the first use of Record below.
    InstallPersistence();

    Install<IProgressRecorderService, missions::ProgressRecorderService>(
        Record<missions::PersistenceDataProgressRecorder>(), messenger, content);
    Install<ILocalizationService, LocalizationService>(localiser, messenger);
    Install<ICurrencyService, CurrencyService>(Installed<IPersistenceService>(), Record<PersistenceDataCurrencies>(),
                                               messenger, Installed<network::INetworkService>(), content,
                                               Installed<analytics::IAnalyticsService>());
    const auto visuals = Install<GameVisualsService>(content, m_visuals ? *m_visuals : VisualsConfig::LoadShipped());
    // The scene limit comes from the low profile, whichever profile is in use. If that profile
    // allows 2 scenes the environment service gets 2, and if the database has no such profile it
    // gets 1.
    const auto lowQuality = m_gameQualityDatabase->GetQualitySettings(QualityProfile::Low);
    Install<IEnvironmentService, EnvironmentService>(Installed<device::ISceneLoaderService>(), visuals,
                                                     lowQuality ? lowQuality->maxScenesLoaded : 1);
    // The interface was made in the core stage, before there was a catalog, so its currency table
    // arrives only now. A cast to a reference throws std::bad_cast when the registered service is
    // not a ui::UIService.
    dynamic_cast<ui::UIService&>(*Installed<ui::IUIService>()).InjectAdditionalDependencies(catalog->CurrencyTable());
    contentServicesInstalled = true;
}

// The records stay empty until a later step loads them.
void ServiceInstaller::InstallPersistence() {
    constexpr float kAutoSaveSeconds = 5;
    // The events service goes in as a bare pointer and must outlive the store. It is registered in
    // the core stage, so disposal in reverse order reaches the store first.
    const auto persistence = Install<IPersistenceService, PersistenceServiceLocal>(
        std::make_shared<ProductionDiskDriver>(),
        PersistenceServiceLocal::Configuration{platform::Folders::PersistentData() / m_persistenceFolder,
                                               kAutoSaveSeconds},
        Installed<IMessengerService>(), QsLogger::Instance(), false, Installed<IEngineEventsService>().get());
    // Record finds these by type, so a record that a service takes that way belongs in this list.
    persistence->CreatePersistence<PersistenceDataCurrencies>();
    persistence->CreatePersistence<PersistenceDataHeroes>()->InjectDependencies(Installed<IHeroContentService>());
    persistence->CreatePersistence<kinfold::PersistenceDataKinfold>();
    persistence->CreatePersistence<loops::PersistenceDataSecondaryLoops>();
    persistence->CreatePersistence<PersistenceDataSocial>();
    persistence->CreatePersistence<missions::PersistenceDataMissionContexts>();
    persistence->CreatePersistence<missions::PersistenceDataMissions>();
    persistence->CreatePersistence<missions::PersistenceDataProgressRecorder>();
    persistence->CreatePersistence<PersistenceDataGear>()->InjectDependencies(Installed<state::IContentService>());
    persistence->CreatePersistence<state::PersistenceDataBadges>();
    persistence->CreatePersistence<PersistenceDataRewards>();
    MarkMainTutorialCompleted(*persistence->CreatePersistence<PersistenceDataTutorial>());
}

// A player who finished the main tutorial on this device does not play it again when the saved records are lost. A
// saved record read back later replaces this.
void ServiceInstaller::MarkMainTutorialCompleted(PersistenceDataTutorial& record) const {
    const auto prefs = Installed<device::IPlayerPrefsService>()->tutorialRemote();
    // A preference that was never written reads as false, and the record is then left as it was
    // created.
    if (!prefs || !prefs->GetBool(tutorial::TutorialService::Prefs::MainTutorialCompletedKey, false)) return;
    // Only the initial sequence is marked. The record is new at this point, so the entry may have
    // to be created first.
    record.GetOrCreateSequenceData(m_tutorialServiceSettings->initialSequenceSku)
        ->SetState(PersistenceDataTutorialSequence::State::Finished);
}

}  // namespace kinfolds::app
