/*
 * Puts together what is needed to show a battle in a test, and registers it in the service
 * locator. The constructor registers types first, then makes the services in an order where each
 * finds the earlier ones it takes. FillPools gathers effects from the visuals and the content
 * tables and waits for their pools. SpawnLoopView and ShowEnvironment then provide a view and its
 * surroundings. The waiting is done by running frames of the test engine, which must therefore
 * outlive the stage.
 */
#include "support/loops/test_stage.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/hero_ability.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/qs_player_prefs.h"
#include "device/register_types.h"
#include "device/scenes/scene_loader_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/register_types.h"
#include "loops/register_types.h"
#include "loops/tasks/behavior_service.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/audio/audio_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::test {

using engine::AssetReference;
using engine::Assets;
using std::make_shared;
using namespace presentation;

namespace {

void Append(std::vector<AssetReference>& effects, const std::vector<AssetReference>& more) {
    effects.insert(effects.end(), more.begin(), more.end());
}

// Adds the effects of the hero's blood and of its animation events. One event can carry an effect,
// a projectile and a laser together, so the three are checked separately. Repeats are left in,
// since FillPools removes them.
void AppendEffectsOf(const HeroVisualsConfig& hero, std::vector<AssetReference>& effects) {
    if (hero.bloodSettings) Append(effects, hero.bloodSettings->GetAssetsToPreload());
    for (const HeroAnimationInfo& animation : hero.heroBattleAnimations.animations) {
        for (const HeroAnimEvent& event : animation.animEvents) {
            if (event.addressable.RuntimeKeyIsValid()) effects.push_back(event.addressable);
            if (event.projectileData) Append(effects, event.projectileData->GetAssetRefsList());
            if (event.laserData) Append(effects, event.laserData->GetAssetRefsList());
        }
    }
}

}  // namespace

// The order of the statements matters: visuals go into the environments, and assets, visuals and
// features into the pools, so each of these has to exist before the service that takes it.
TestStage::TestStage(TestEngine& game, TestState& state) : m_game(game), m_state(state) {
    foundation::RegisterFoundationTypes();
    device::RegisterDeviceTypes();
    loops::RegisterLoopsTypes();
    foundation::QsLogger& logger = foundation::QsLogger::Instance();
    // Quality settings and audio share this one store, which is given to them directly and not
    // registered in the locator.
    const auto prefs = make_shared<device::QsPlayerPrefs_Memory>("stage");
    const auto assets = state.Add<device::IAssetRefsService>(make_shared<device::QsAssetRefsService>(logger));
    const auto scenes = state.Add<device::ISceneLoaderService>(make_shared<device::SceneLoaderService>(logger, assets));
    const auto cameraRig =
        engine::Instantiate(Assets::Load<foundation::CameraReferences>(CameraKinfoldsService::kCamerasAddress));

    features = state.Add<state::FeatureService>(
        make_shared<state::FeatureService>(make_shared<state::FeatureServiceSettings>()));
    screens = state.Add<loops::IScreenStates>(make_shared<FakeScreenStates>());
    cameras = state.Add<ICameraKinfoldsService>(make_shared<CameraKinfoldsService>(cameraRig, state.engineEvents));
    // The same object is registered under a second interface, so a lookup by either one reaches
    // the same cameras.
    state.Add<foundation::ICameraService>(cameras);
    visuals = state.Add<GameVisualsService>(
        make_shared<GameVisualsService>(state.contentService, GameVisualsService::Databases::LoadShipped()));
    environments = state.Add<IEnvironmentService>(make_shared<EnvironmentService>(scenes, visuals, 2));
    state.Add<QualitySettingsService>(make_shared<QualitySettingsService>(
        prefs, state.analytics, Assets::Load<GameQualityDatabase>(GameQualityDatabase::kAddress), &logger,
        state.messenger));
    state.Add<AudioService>(
        make_shared<AudioService>(Assets::Load<AudioServiceSettings>(AudioServiceSettings::kAddress), assets,
                                  state.engineEvents, screens, prefs));
    pools = state.Add<IPoolService>(make_shared<PoolService>(state.contentService, assets, visuals, features));
    state.Add<loops::BehaviorService>(make_shared<loops::BehaviorService>());
}

TestStage::~TestStage() {
    // The loader is looked up in the locator, so the registrations must still be there when the
    // stage is destroyed. That is why a fixture declares the stage after the engine and the state.
    foundation::ServiceLocator::Instance().Get<device::ISceneLoaderService>()->UnloadAllScenes();
    // These frames run while the stage's members still exist, because members are destroyed only
    // after this body ends.
    m_game.Step(2);
}

void TestStage::FillPools(const std::set<std::string>& leftOut) {
    std::vector<std::string> skus;
    std::vector<AssetReference> effects = visuals->globalVisualsDatabase()->GetAllAssetReferences();
    Append(effects, visuals->GetAllStatusEffectsAssetReferences());
    // Each hero gives its sku for the hero pools and its effects for the effect pools.
    for (const auto* hero : m_state.catalog->HeroTable()->GetDefinitions()) {
        skus.emplace_back(hero->Sku());
        AppendEffectsOf(*visuals->GetHeroVisualsConfig(skus.back()), effects);
    }
    for (const auto* ability : m_state.catalog->HeroAbilityTable()->GetDefinitions()) {
        visuals->GetAbilityVisualsConfig(std::string(ability->Sku()))->FillVfxAssetReferencesNeeded(effects);
    }

    // Heroes share effects; each is asked for once, as the game's preloading asks.
    std::set<std::string> seen;
    // The insertion reports false in `second` for an address that was met before, so the first
    // reference to each address stays. With A, B, A and B left out, the first A is kept, B is
    // dropped before it reaches `seen`, and the second A is dropped as a repeat.
    std::erase_if(effects, [&](const AssetReference& effect) {
        return leftOut.contains(effect.Address()) || !seen.insert(effect.Address()).second;
    });

    // Counts the two requests below: it goes from 2 to 1 to 0 as they finish, in either order. The
    // callbacks share ownership of the counter, so one that comes after the wait has failed still
    // has a valid number to lower.
    const auto pending = make_shared<int>(2);
    pools->CreateHeroPools(skus, [pending] { --*pending; });
    pools->CreateVFXPools(effects, [pending] { --*pending; });
    if (!m_game.RunUntil([&] { return *pending == 0; })) throw InvalidOperationException("The pools were not made.");
}

// Each call makes a new view from the asset that the visuals name.
engine::Ref<LoopView> TestStage::SpawnLoopView() {
    return engine::Instantiate(Assets::Load<LoopView>(visuals->GetLoopView().Address()));
}

void TestStage::ShowEnvironment(LoopView& view, const std::string& sku) {
    // The callback owns a share of this holder, so it can still write there if the environment
    // arrives after the wait below has given up.
    const auto environment = make_shared<engine::Ref<LoopEnvironment>>();
    environments->ActivateEnvironment(
        sku, [environment](engine::Ref<LoopEnvironment> ready) { *environment = ready; }, true);
    // The holder starts out empty and converts to true once the callback has put a live
    // environment in it.
    if (!m_game.RunUntil([&] { return static_cast<bool>(*environment); }))
        throw InvalidOperationException(sku + " did not load.");
    view.SetEnvironment(sku, *environment);
    // The grid comes from the visuals' entry for the same sku, not from the loaded scene. Both
    // pointers are followed unchecked, so the sku needs an entry with grid data.
    view.SetNavigationGrid(**environment, *visuals->GetEnvironmentBySku(sku)->gridData);
}

}  // namespace kinfolds::test
