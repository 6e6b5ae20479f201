/*
 * Runs the loading screen's asset preloader against shipped visuals that lack a hero's entry, and
 * waits for it to complete. The engine, state and stage are built first, then the visuals, and the
 * preloader receives them all through Initialize before StartLoading.
 */
#include "app/startup/assets_preloader.h"

#include <gtest/gtest.h>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "device/assets/asset_refs_service.h"
#include "presentation/config/currency_visuals.h"
#include "support/base/log_capture.h"
#include "support/loops/test_stage.h"

namespace kinfolds::app {
namespace {

// The start-up waits for the preloader, so a hero whose looks are missing must not stop it.
TEST(StartUpPreloader, HeroesWithoutTheirLooksAreLeftOutOfTheEffectsAndTheStartUpGoesOn) {
    test::TestEngine game;
    test::TestState state;
    test::TestStage stage{game, state};
    auto databases = presentation::GameVisualsService::Databases::LoadShipped();
    // Replaces the shipped currency visuals with an empty database, so the preloader has none of
    // those to work from.
    databases.currency = std::make_shared<presentation::CurrencyVisualsDatabase>();
    const auto visuals = std::make_shared<presentation::GameVisualsService>(state.contentService, databases);
    // The premise of the test: if the first hero had visuals, the rest would pass without proving
    // anything.
    ASSERT_FALSE(visuals->GetHeroVisualsConfig(state.catalog->HeroTable()->GetDefinitionSkus().front()));

    // Capturing starts after the setup, so the errors checked at the end come from the preloader's
    // run.
    const test::LogCapture log;
    const auto preloader = engine::SceneObject::Create("Preloader")->AddComponent<LoadingScreenAssetsPreloader>();
    preloader->Initialize(foundation::ServiceLocator::Instance().Get<device::IAssetRefsService>(), stage.pools, visuals,
                          state.contentService);
    preloader->StartLoading({});
    EXPECT_TRUE(game.RunUntil([&] { return preloader->isRequiredAssetsCompleted(); }));
    EXPECT_TRUE(preloader->isCompleted());
    EXPECT_EQ(log.Errors(), std::vector<std::string>());
}

}  // namespace
}  // namespace kinfolds::app
