/*
 * Assembles a player, a stage, loops, badges and an interface for each widget test, so that
 * widgets run against real state. The members are built from top to bottom and several take those
 * above them, so their order must be kept. Show puts a template on the canvas, TextOf and IsShown
 * read the result by path, and TearDown fails a test that leaves an error in the log.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/catalog/consumer_content_catalog.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "state/records/persistence_data_badges.h"
#include "support/base/log_capture.h"
#include "support/loops/test_secondary_loops.h"
#include "support/loops/test_stage.h"
#include "support/missions/test_missions.h"
#include "support/ui/test_ui.h"
#include "ui/badges/ui_badge_service.h"

namespace kinfolds::ui {

// The real interface over a new player's state and the shipped visuals. A test that logs an error must clear the log.
class WidgetsTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(log.Errors(), testing::IsEmpty()); }

    // Shows a shared widget's template as the object "It". `more` adds keys to it.
    template <class T>
    engine::Ref<T> Show(const std::string& name, const std::string& more = "") {
        return game.ShowCanvas("  It: {use: Assets/Moulds/UI/Widgets/PF_" + name + ".mould, " + more + "}")
            ->GetComponentInChildren<T>(true);
    }
    static std::string TextOf(std::string_view path) { return test::TestInterface::Get<engine::Text>(path)->GetText(); }
    // False says only that the lookup found nothing, so a misspelt path also satisfies an
    // EXPECT_FALSE.
    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::SceneObject::Find(path)); }

    void Earn(const std::string& sku, uint64_t amount) { player.wallet->Add(sku, amount, {}, {}, "test"); }

    // The badge record has to exist before the service is made over it. `badges` calls this while
    // the fixture is being built, so `player` and `loops` must be declared above it.
    std::shared_ptr<UIBadgeService> MakeBadges(std::shared_ptr<loops::IMainLoopService> mainLoop = nullptr) {
        player.persistence->CreatePersistence<state::PersistenceDataBadges>();
        return std::make_shared<UIBadgeService>(player.persistence, player.shops, player.messenger, player.heroes,
                                                player.missions, player.contexts, player.contentService,
                                                std::move(mainLoop), loops.service);
    }

    test::TestInterface game;
    test::TestMissions player;
    test::TestStage stage{game, player};
    test::TestSecondaryLoops loops{game, player};
    std::shared_ptr<UIBadgeService> badges = player.Add<state::IUIBadgeService>(MakeBadges());
    test::TestUi ui{game};
    test::LogCapture log;
};

}  // namespace kinfolds::ui
