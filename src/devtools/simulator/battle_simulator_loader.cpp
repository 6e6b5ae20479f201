/*
 * Brings up the simulator's battle scene and takes it down again. Service installation comes
 * first, with the environment scene loading alongside the content; then hero and effect pools are
 * filled, the loop view is created and the controller is built around it. Two flags, one for the
 * controller's set-up and one for the environment scene, let these branches finish in either
 * order, and a waiting routine starts the battle when both are set. UnloadScene and Dispose handle
 * the way out, the first for the environment and the second for the controller and the services.
 */
#include "devtools/simulator/battle_simulator_loader.h"

#include <set>

#include "app/composition/service_installer.h"
#include "app/content/localisation_setup.h"
#include "base/dispatcher.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/stats/stats_calculators.h"
#include "content/content_set.h"
#include "content/localiser/localiser.h"
#include "content/tables/hero.h"
#include "device/assets/asset_refs_service.h"
#include "device/scenes/scene_loader_service.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_controller.h"
#include "devtools/simulator/battle_simulator_ui.h"
#include "engine/render/light.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/persistence/persistence_service.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/hero/hero_anim_event.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_snapshots_module.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "presentation/abilities/ability_factory_client.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/audio/play_audio.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/config/battle_visuals.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/environment_service.h"
#include "presentation/loop/grid_visuals.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"
#include "state/heroes/stats_service.h"
#include "state/rewards/random_service.h"
#include "state/settings/game_settings_service.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/screens/battle/battle_screens.h"
#include "ui/screens/main_loop/main_loop_screen.h"
#include "ui/text/qs_text.h"

namespace kinfolds::devtools {

using engine::AssetReference;
using engine::Ref;
using foundation::LogChannels;
using foundation::ServiceLocator;
using state::RandomService;

namespace {

// Laser and projectile events keep their effects in a data object, which may be null and then
// yields an empty list. Other events yield their single reference as it is, even if it points to
// nothing, so the caller has to check it.
std::vector<AssetReference> EffectsOf(const loops::HeroAnimEvent& event) {
    if (event.type == loops::AnimEventType::Laser)
        return event.laserData ? event.laserData->GetAssetRefsList() : std::vector<AssetReference>();
    if (event.type == loops::AnimEventType::Projectile)
        return event.projectileData ? event.projectileData->GetAssetRefsList() : std::vector<AssetReference>();
    return {event.addressable};
}

void Append(std::vector<AssetReference>& all, const std::vector<AssetReference>& more) {
    all.insert(all.end(), more.begin(), more.end());
}

// Compares without regard to case. The sizes are compared first because this form of std::equal
// reads as many characters from b as a has. The casts are needed because std::tolower is undefined
// for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The overlay, the frame rate counter, the simulator UI and the music may be left unset, and the
// code tests each of them before using it. The config and the service installer are used without a
// test, so they have to be required.
void BattleSimulatorLoader::Describe(engine::Fields<BattleSimulatorLoader>& fields) {
    fields.Optional("m_loadingOverlay", &BattleSimulatorLoader::m_loadingOverlay);
    fields.Optional("m_frameRateCounter", &BattleSimulatorLoader::m_frameRateCounter);
    fields.Required("m_mainLoopViewTemplate", &BattleSimulatorLoader::m_mainLoopViewTemplate);
    fields.Required("m_secondaryLoopViewTemplate", &BattleSimulatorLoader::m_secondaryLoopViewTemplate);
    fields.Required("m_config", &BattleSimulatorLoader::m_config);
    fields.Required("m_cameraReferences", &BattleSimulatorLoader::m_cameraReferences);
    fields.Required("m_serviceInstaller", &BattleSimulatorLoader::m_serviceInstaller);
    fields.Optional("m_battleSimulatorUI", &BattleSimulatorLoader::m_battleSimulatorUI);
    fields.Optional("m_music", &BattleSimulatorLoader::m_music);
    fields.Optional("m_battleCameraSelector", &BattleSimulatorLoader::m_battleCameraSelector);
}

BattleSimulatorLoader::~BattleSimulatorLoader() = default;

// The overlay stays up until RegisterHeroes hides it, and the frame rate counter stays hidden
// until the environment scene has loaded. Installation is started but not waited for, so no
// service can be relied on when this returns.
void BattleSimulatorLoader::Awake() {
    if (m_loadingOverlay) m_loadingOverlay->SetActive(true);
    if (m_frameRateCounter) m_frameRateCounter->SetActive(false);
    InstallServicesAsync().Forget();
}

// Runs from the first frame on, long before the view and the controller exist, so both tests are
// needed.
void BattleSimulatorLoader::Update() {
    if (m_loopView) m_loopView->UpdateUI();
    if (m_loopController) m_loopController->Update();
}

// Listens for one broadcast only. Removing the listener before starting the routine keeps a second
// broadcast from registering the heroes twice.
void BattleSimulatorLoader::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName != foundation::MessengerEvents::HeroViewPoolCreated) return;
    m_messengerService->RemoveListener(foundation::MessengerEvents::HeroViewPoolCreated, this);
    StartRoutine(WaitUntilSetupFinished());
}

Task<> BattleSimulatorLoader::InstallServicesAsync() {
    // Each installation stage has its own flag, so services that are already in place are not
    // installed again.
    if (!m_serviceInstaller->coreServicesInstalled)
        co_await m_serviceInstaller->InstallCoreServicesAsync(m_cameraReferences);
    // The scene loader is registered by the core stage, whether or not it had to wait for a network.
    LoadEnvironmentScene();

    content::LocaliserConfig localiserConfig;
    localiserConfig.SetAllLanguagesAsUnsupportedExcept({foundation::ELanguageId::English});
    const auto localiser =
        std::make_shared<content::Localiser>(localiserConfig, content::ELoadStrategy::OnDemand, nullptr, nullptr,
                                             nullptr, std::make_shared<app::LocaliserDevice>());
    // Not awaited: the steps below continue while the texts are loading.
    localiser->LoadAsync().Forget();
    ui::QsText::Setup(localiser, &LogChannels::Localization());

    // Only the tables that ship with the game: no updater, no revision sync, no cached patch.
    const auto contentSet = content::ContentSet::Create();
    // This load is awaited because everything after it, from the custom tables to the services and
    // the hero pools, reads the catalogue.
    co_await contentSet->CreateService(nullptr, localiser).LoadAsync();
    content::ContentUtils::InitializeCustomContentTables(*contentSet->Catalog(), contentSet->DataProvider());

    if (!m_serviceInstaller->contentServicesInstalled)
        m_serviceInstaller->InstallContentServices(contentSet->Catalog(), nullptr, localiser);
    if (!m_serviceInstaller->gameServicesInstalled) m_serviceInstaller->InstallGameServices();
    m_servicesInstalled = true;
    InitServicesAndControllers();
}

// Must run after all three installation stages, since it fetches services from each of them and
// uses them at once.
void BattleSimulatorLoader::InitServicesAndControllers() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    m_contentService = locator.Get<state::IContentService>();
    m_assetRefsService = locator.Get<device::IAssetRefsService>();
    m_randomService = locator.Get<RandomService>();
    m_uiService = locator.Get<ui::IUIService>();
    m_statsService = locator.Get<state::StatsService>();
    m_gameSettingsService = locator.Get<state::IGameSettingsService>();
    m_messengerService = locator.Get<foundation::IMessengerService>();

    for (const char* stream : {RandomService::MainLoopRewardsKey, RandomService::SecLoopRewardsKey,
                               RandomService::MainLoopEnemiesKey, RandomService::SecLoopEnemiesKey}) {
        // All four streams get the one configured seed, before any of them is handed out below.
        // Two runs with the same seed therefore begin with the reward and enemy streams in the
        // same state.
        m_randomService->InitializeSeed(stream, m_config->seed);
    }
    LogChannels::ToDo().LogInformation("[Battle Simulator Region] Add user input to choose the starting region");

    const auto& catalog = *m_contentService->catalog();
    // The battle always starts in the first region.
    m_parts =
        std::make_shared<BattleSimulatorLoopParts>(catalog, 1, m_randomService->Item(RandomService::MainLoopRewardsKey),
                                                   &m_gameSettingsService->GetSettingsMainLoop());
    m_enemiesGenerator = std::make_shared<BattleSimulatorEnemiesGenerator>(
        m_parts->heroTable(), m_parts->rankTable(), m_statsService->contentStatsCalculator(),
        m_statsService->baseStatsCalculator(), m_statsService->regionStatsCalculator(), m_config,
        m_randomService->Item(RandomService::MainLoopEnemiesKey));
    m_abilityFactory = std::make_shared<loops::AbilityFactoryClient>(catalog);
    m_mainLoopSnapshotsModule =
        std::make_shared<loops::MainLoopSnapshotsModule>(locator.Get<network::INetworkService>(), catalog);

    // Has to be registered before the preload starts, because the end of the preload sends this
    // very message and a listener added later would miss it.
    m_messengerService->AddListener(foundation::MessengerEvents::HeroViewPoolCreated, this);
    StartRoutine(PreloadHeroesAndVFX());
}

// The two pool requests report back independently and may finish in either order; the view is
// requested once both have. If one never reports back, the routine keeps waiting and the loading
// overlay stays up.
engine::Routine BattleSimulatorLoader::PreloadHeroesAndVFX() {
    const auto pools = ServiceLocator::Instance().Get<presentation::IPoolService>();
    // Pools are made for every hero in the content, not just for the configured ones, so loading
    // takes longer as the hero table grows but does not depend on the chosen teams.
    pools->CreateHeroPools(m_contentService->catalog()->HeroTable()->GetDefinitionSkus(),
                           Bind(this, [this] { m_heroesPreloaded = true; }));
    pools->CreateVFXPools(CollectEffects(), Bind(this, [this] { m_effectsPreloaded = true; }));
    co_await WaitUntil([this] { return m_heroesPreloaded && m_effectsPreloaded; });
    const AssetReference& view = m_config->isMainLoop ? m_mainLoopViewTemplate : m_secondaryLoopViewTemplate;
    m_assetRefsService->LoadAssetAsync<engine::SceneObject>(
        view, Bind(this, [this](const Ref<engine::SceneObject>& loaded) { InstantiateViewAndSetUp(loaded); }));
}

// Gathers the effects of all heroes' animations, abilities and blood, then the status effects and
// the global ones. Duplicates and empty references are let in along the way and removed in one
// pass at the end.
std::vector<AssetReference> BattleSimulatorLoader::CollectEffects() const {
    const auto visuals = ServiceLocator::Instance().Get<presentation::GameVisualsService>();
    const auto* heroes = m_contentService->catalog()->HeroTable();
    std::vector<AssetReference> effects;
    for (const std::string& sku : heroes->GetDefinitionSkus()) {
        const auto config = visuals->GetHeroVisualsConfig(sku);
        // Skips the rest of the loop body, so a hero without visuals adds no ability effects
        // either.
        if (!config) continue;
        for (const auto& animation : config->heroBattleAnimations.animations) {
            for (const loops::HeroAnimEvent& event : animation.animEvents) {
                for (AssetReference& effect : EffectsOf(event)) {
                    const bool isEventOwn =
                        event.type != loops::AnimEventType::Laser && event.type != loops::AnimEventType::Projectile;
                    if (isEventOwn && !effect.RuntimeKeyIsValid()) continue;
                    // EffectsOf returns a temporary list that lives as long as this loop, so
                    // moving out of it leaves the hero's own configuration untouched.
                    effects.push_back(std::move(effect));
                }
            }
        }
        if (const auto ability = visuals->GetAbilityVisualsConfig(heroes->GetDefinitionBySku(sku)->AbilitySku()))
            ability->FillVfxAssetReferencesNeeded(effects);
        if (config->bloodSettings) Append(effects, config->bloodSettings->GetAssetsToPreload());
    }
    Append(effects, visuals->GetAllStatusEffectsAssetReferences());
    Append(effects, visuals->globalVisualsDatabase()->GetAllAssetReferences());
    std::set<std::string> seen;
    std::erase_if(effects, [&](const AssetReference& effect) {
        // The order of the two tests matters: a reference with an invalid key is dropped before
        // its address is looked at. Of several references with one address the first stays, so A,
        // B, A and an invalid one become A, B.
        return !effect.RuntimeKeyIsValid() || !seen.insert(effect.Address()).second;
    });
    return effects;
}

// Without a view there is no controller, so a failed load ends here with a log entry and the
// battle does not start.
void BattleSimulatorLoader::InstantiateViewAndSetUp(const Ref<engine::SceneObject>& viewTemplate) {
    if (!viewTemplate) return LogChannels::Loading().LogError("The simulator's loop view could not be loaded.");
    // Sent before Setup has run. The listener only starts a routine that waits for the set-up
    // flag, so it does not need the controller yet.
    m_messengerService->Broadcast(foundation::MessengerEvents::HeroViewPoolCreated);
    m_loopView = engine::Instantiate(viewTemplate, &GetTransform())->GetComponent<loops::LoopView>();
    // The environment scene loads on its own schedule and may not have arrived; the view then
    // keeps the position it was created with.
    if (m_loopEnvironment) m_loopView->GetTransform().SetPosition(m_loopEnvironment->GetTransform().Position());
    Setup();
}

void BattleSimulatorLoader::Setup() {
    const auto& catalog = *m_contentService->catalog();
    const auto model = std::make_shared<battle::MainLoopModel>();
    // Seeded from the clock: critical hits do not repeat from one run to the next.
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<battle::RandomMD5>());
    // The targeting system and the controller must share this one model, or targets would be
    // sought among heroes that are not in the battle.
    const auto targeting = std::make_shared<loops::LoopClientTargetingSystem>(model);
    m_loopController = battle::LoopControllerBase::Create<BattleSimulatorController>(
        model, catalog, healthProcessor, m_loopView, m_enemiesGenerator, m_parts->allies(), m_abilityFactory,
        m_parts->passives(), m_parts->statusEffects(), targeting, m_parts->rewards(), m_parts->regions(), m_config);
    // The two settings are opposites: main-loop mode turns team revival off, and the other mode
    // turns it on.
    m_loopController->SetMainLoop(m_config->isMainLoop);
    m_loopController->SetTeamRevive(!m_config->isMainLoop);
    m_setupCompleted = true;
    if (!m_config->isMainLoop) {
        // The id must be the one OpenBattleScreen puts into the screen's parameters, as the two
        // are tied together by nothing else here. Main-loop mode opens a screen without parameters
        // and needs no registration.
        ServiceLocator::Instance().Get<loops::ISecondaryLoopsService>()->RegisterSecondaryLoop(kSimulatorLoopId,
                                                                                               m_loopController);
    }
}

engine::Routine BattleSimulatorLoader::WaitUntilSetupFinished() {
    // Both flags are needed: the heroes go into the controller that Setup creates, and the view is
    // given the scene name and environment that OnSceneLoaded stores.
    co_await WaitUntil([this] { return m_setupCompleted && m_environmentSceneCompleted; });
    if (const auto tutorialRoot = engine::FindObjectOfType<tutorial::TutorialUIRoot>(true))
        engine::Destroy(tutorialRoot->GetSceneObject());
    RegisterHeroes();
    if (m_music) m_music->Play();
    m_battleStarted = true;
    // Pausing comes last, so a battle that starts paused already has its heroes, its screen and
    // its grid in place.
    if (m_config->isPauseOnStart && m_battleSimulatorUI) m_battleSimulatorUI->TogglePause();
}

// Puts the configured allies into the loop first, then opens the screen and gives the view its
// environment and grid. Needs the controller, the view and the scene name, so it may run only
// after both waiting flags are set.
void BattleSimulatorLoader::RegisterHeroes() {
    if (m_loadingOverlay) m_loadingOverlay->SetActive(false);
    const auto& allies = m_config->GetAllies();
    for (std::size_t i = 0; i < allies.size(); ++i) {
        const BattleSimulatorHeroData& ally = allies[i];
        const int slot = ally.GetSlot();
        const int contentId = BattleSimulatorEnemiesGenerator::ContentIdOf(
            *m_parts->heroTable(), ally.GetSku(),
            "Sku {0} not found in content. Setting the contentId for this sku to {1}");
        const battle::StatsData stats = m_parts->baseStats()->ModifyStats(
            m_parts->contentStats()->GetHeroContentStats(contentId), contentId, ally.GetLevel(), ally.GetRank());
        const auto hero = std::make_shared<foundation::HeroInstance>(std::to_string(i), contentId, ally.GetSku(),
                                                                     ally.GetLevel(), ally.GetRank());
        RecordInKinfold(hero, slot);
        // A fallen ally is still added and takes up its slot, with a health percentage of 0. The
        // cooldown percentage comes from the config, where it is 1 unless changed.
        const auto battleHero = m_loopController->GenerateHeroBattleInstance(
            hero, {.hpPercentage = ally.IsAlive() ? 1.0f : 0.0f,
                   .abilityCooldownPercentage = m_config->initialAbilityCooldownPercentage,
                   .heroType = battle::BattleStatusData::HeroTypeAlly,
                   .stats = stats});
        m_loopController->AddHeroToLoop(battleHero, slot);
    }
    OpenBattleScreen();
    m_loopView->SetEnvironment(m_sceneName, m_loopEnvironment);
    SetUpNavigationGrid();
    // Written into the shared feature settings, so it reaches whatever reads them and not just
    // this battle.
    ServiceLocator::Instance().Get<state::FeatureService>()->settings->blood = m_config->showBlood;
}

// Stores the ally as a kinfold member as well. The slot refers to the same hero object that the
// battle instance is made from, not to a copy. Without a kinfold record nothing is stored and the
// battle goes on.
void BattleSimulatorLoader::RecordInKinfold(const std::shared_ptr<foundation::HeroInstance>& hero, int slot) const {
    // The scene's installer keeps these records in the simulator's own folder.
    const auto persistence = ServiceLocator::Instance().Get<foundation::IPersistenceService>();
    const auto record = persistence->GetPersistence<kinfold::PersistenceDataKinfold>();
    if (!record) return;
    const auto member = std::make_shared<kinfold::KinfoldMemberInstance>();
    // One member per ally: members are told apart by their id.
    member->uuid = hero->instanceId;
    member->name = hero->sku;
    const auto kinfoldSlot = std::make_shared<kinfold::KinfoldSlotInstance>();
    kinfoldSlot->heroInstance = hero;
    // Keeps the battle's own number: an ally in slot 3 has battlePosition 3 but is stored under
    // kinfold index 2.
    kinfoldSlot->battlePosition = slot;
    // The kinfold counts its slots from 0, the battle its positions from 1.
    record->Change().SetKinfoldMemberInSlot(slot - 1, member, kinfoldSlot);
    persistence->SaveAllPersistence();
}

void BattleSimulatorLoader::OpenBattleScreen() const {
    if (m_config->isMainLoop) return m_uiService->OpenScreen<ui::MainLoopScreen>();
    const auto parameters = std::make_shared<ui::SecLoopsBattleScreenParameters>();
    parameters->loopContentId = kSimulatorLoopId;
    m_uiService->OpenScreen<ui::SimulatorBattleScreen>(parameters);
}

// Finds the environment entry whose scene name matches the loaded scene, ignoring case and
// skipping null entries. Without a match it logs an error and sets no grid at all, even if a
// formation was chosen.
void BattleSimulatorLoader::SetUpNavigationGrid() const {
    const auto environments = m_config->environmentVisualsDatabase()->GetAllEnvVisualsConfig();
    const auto found = std::ranges::find_if(
        environments, [&](const auto& config) { return config && SameText(config->scene, m_sceneName); });
    if (found == environments.end()) {
        return LogChannels::Loading().LogError("Scene " + m_sceneName + " not declared in simulator config");
    }
    std::shared_ptr<presentation::GridData> grid = (*found)->gridData;
    // A stored formation that this build no longer has falls back to the environment's own grid.
    const auto& formations = m_config->formations();
    // Formations are chosen from 1 but stored from 0. With three formations, 3 picks
    // formations[2], while 0 and 4 keep the environment's grid.
    if (m_config->formation >= 1 && m_config->formation <= static_cast<int>(formations.size()))
        grid = formations[m_config->formation - 1];
    if (grid && m_loopEnvironment) m_loopView->SetNavigationGrid(*m_loopEnvironment, *grid);
}

void BattleSimulatorLoader::LoadEnvironmentScene() {
    LoadEnvironmentSceneAsync();
}

void BattleSimulatorLoader::LoadEnvironmentSceneAsync() {
    // Remembered apart from the config, so that UnloadScene releases the scene that was loaded
    // even if the selection has changed since.
    m_loadedEnvConfig = m_config->selectedEnvConfig;
    if (!m_loadedEnvConfig) {
        LogChannels::Loading().LogError("Battle simulator configuration does not define a scene. Using default.");
        m_loadedEnvConfig = m_config->environmentVisualsDatabase()->GetDefaultEnvironmentConfig();
    }
    const device::AddressReference* address = m_loadedEnvConfig->GetAddressReference();
    // No scene is requested in this case, so the environment flag stays false and the battle keeps
    // waiting behind the overlay.
    if (!address) return LogChannels::Loading().LogError("Scene " + m_loadedEnvConfig->scene + " has no address");
    ServiceLocator::Instance().Get<device::ISceneLoaderService>()->LoadSceneAsync(
        *address, Bind(this, [this](const Ref<engine::Scene>& scene) { OnSceneLoaded(scene); }),
        engine::LoadSceneMode::Additive, true);
}

void BattleSimulatorLoader::OnSceneLoaded(const Ref<engine::Scene>& scene) {
    if (!scene) return;
    // The search is not limited to the new scene, so the owner of each environment is compared. If
    // the scene holds several, the last one found is used.
    for (const auto& environment : engine::FindObjectsOfType<presentation::LoopEnvironment>(true)) {
        if (environment->GetSceneObject().GetScene() == scene) m_loopEnvironment = environment;
    }
    m_sceneName = scene->Name();
    for (const Ref<engine::SceneObject>& root : scene->RootObjects()) {
        root->SetActive(true);
    }
    engine::SceneManager::SetActiveScene(scene);
    // Set after the environment and the scene name are stored, because the waiting routine reads
    // both as soon as it goes on.
    m_environmentSceneCompleted = true;
    if (m_frameRateCounter) m_frameRateCounter->SetActive(true);
}

// Calls onUnloaded at once if no environment was chosen, it has no address or the scene loader is
// not registered; otherwise the scene loader receives the callback. The listener may still be
// registered if the battle is left during the preload, and the messenger is null if the services
// were not ready yet.
void BattleSimulatorLoader::UnloadScene(Action onUnloaded) {
    SetEnabled(false);
    if (m_messengerService) m_messengerService->RemoveListener(foundation::MessengerEvents::HeroViewPoolCreated, this);
    const device::AddressReference* address = m_loadedEnvConfig ? m_loadedEnvConfig->GetAddressReference() : nullptr;
    if (!address || !ServiceLocator::Instance().IsRegistered<device::ISceneLoaderService>()) return onUnloaded();
    ServiceLocator::Instance().Get<device::ISceneLoaderService>()->UnloadSceneAsync(*address, std::move(onUnloaded));
}

void BattleSimulatorLoader::Dispose() {
    // The exchange makes a second call return without effect.
    if (std::exchange(m_disposed, true)) return;
    // The scene takes the loop's view and hero views with it.
    m_loopController.reset();
    // The battle's other objects may still need the services as they end with the scene, so they go at the start of
    // the next frame, and only if they are still the ones installed here.
    const std::weak_ptr<foundation::IMessengerService> installed = m_messengerService;
    m_messengerService.reset();
    Dispatcher::Main()->Post([installed] {
        ServiceLocator& locator = ServiceLocator::Instance();
        const auto messenger = installed.lock();
        // If the messenger is gone, or another one is registered by then, the locator belongs to
        // someone else and is left alone. Registration is tested before Get is called.
        if (!messenger || !locator.IsRegistered<foundation::IMessengerService>() ||
            locator.Get<foundation::IMessengerService>() != messenger)
            return;
        locator.Clear();
        locator.Destroy();
    });
}

void BattleSimulatorLoader::ApplyDeathToHeroes(std::vector<std::shared_ptr<loops::HeroBattleInstanceClient>> allies) {
    StartRoutine(DeathRoutine(std::move(allies)));
}

// The list is taken by value so that the heroes stay alive while the routine waits for the next
// frame. Health is set directly, without going through damage, so the model has to be told of each
// death separately. Entries must not be null.
engine::Routine BattleSimulatorLoader::DeathRoutine(
    std::vector<std::shared_ptr<loops::HeroBattleInstanceClient>> allies) {
    co_await NextFrame();
    for (const auto& ally : allies) {
        ally->hp = 0;
        m_loopController->GetLoopModel()->AllyKilled(*ally);
    }
}

// The light keeps the component's default settings, and no handle to it is kept here.
void BattleSimulatorLoader::CreateDirectionalLight() {
    const auto light = engine::SceneObject::Create("Light");
    light->AddComponent<engine::Light>();
}

}  // namespace kinfolds::devtools
