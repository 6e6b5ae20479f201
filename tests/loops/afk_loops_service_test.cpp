/*
 * Puts an AFKLoopsService beside a running main loop and checks which team it sends into the idle
 * battle, which loop view it uses and what is left after it is cleared or disposed. The fixture
 * builds the service from the same state, stage and secondary loops that the tests change, so an
 * edit to campaign data or heroes shows in the next battle. ShowTeam makes the idle loop live and
 * then runs frames, because the battle is ready only some time after the call.
 */
#include "loops/idle/afk_loops_service.h"

#include <gtest/gtest.h>

#include "campaigns/campaignActions.pb.h"
#include "foundation/state_machine/fsm.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_events.h"
#include "loops/idle/afk_loop_controller.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "presentation/loop/loop_view.h"
#include "support/base/log_capture.h"
#include "support/loops/test_main_loop.h"
#include "support/loops/test_secondary_loops.h"

namespace kinfolds::loops {
namespace {

// The main loop runs in the background, as it does behind the campaign screen.
class AFKLoopsServiceTest : public testing::Test, protected test::LogCapture, protected test::TestMainLoop {
protected:
    AFKLoopsServiceTest() {
        // Secondary comes before the service, which takes both its record and its service.
        Start();
        secondary.emplace(game, state);
        idle = state.Add<IAFKLoopsService>(std::make_shared<AFKLoopsService>(
            secondary->record, state.contentService, state.heroes, stage.cameras, state.engineEvents, stage.visuals,
            stage.environments, secondary->service));
        game.engine.On(engine::Phase::Update).Add(idle.get(), [this] {
            state.engineEvents->ApplicationUpdate.Invoke();
        });
    }

    // The exchange has to come between request and read, since the data is filled from the reply.
    // The result is a reference, so tests edit the campaign in place.
    CampaignLoopData& ListCampaign() {
        secondary->service->GetCampaignModule().SendListCampaignLoopsRequest();
        Exchange();
        return *NotNull(secondary->service->GetCampaignLoopData(), "campaign");
    }

    // Maps battle slot to hero id. An empty map means that no controller reached EndlessFighting
    // within 5 seconds.
    std::map<int, std::string> ShowTeam() {
        idle->SetAFKLoopAsLive();
        std::map<int, std::string> team;
        if (!game.RunUntil(
                [this] { return idle->controller() && idle->controller()->CurrentStateName() == "EndlessFighting"; },
                5))
            return team;
        for (const battle::HeroPtr& ally : idle->controller()->GetAlliedHeroes()) {
            team[ally->battleSlot] = ally->model()->instanceId;
        }
        return team;
    }

    std::optional<test::TestSecondaryLoops> secondary;
    std::shared_ptr<AFKLoopsService> idle;
};

TEST_F(AFKLoopsServiceTest, TheLastTeamFightsOnTheSecondaryViewOnceThereIsACampaign) {
    using Team = std::map<int, std::string>;
    EXPECT_EQ(ShowTeam(), Team());
    CampaignLoopData& campaign = ListCampaign();
    EXPECT_EQ(ShowTeam(), (Team{{1, heroIds[0]}}));
    // The id in slot 2 yields no ally, so slot 4 fights alone; the first hero does not step in at
    // slot 1 as before.
    campaign.lastUsedHeroes = {{2, "sacrificed"}, {4, heroIds[1]}};
    EXPECT_EQ(ShowTeam(), (Team{{4, heroIds[1]}}));

    EXPECT_NE(idle->GetLoopView(), controller->loopView());
    EXPECT_EQ(idle->GetLoopView(), secondary->loader->liveLoopView());
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

// A battle screen that redirects to the campaign screen has made its loop live there without ever opening.
TEST_F(AFKLoopsServiceTest, ALoopLeftLiveInTheViewGivesItUpToTheIdleBattleAndIsBuiltAgainAfterIt) {
    constexpr int kCampaign = test::TestSecondaryLoops::kCampaign;
    ListCampaign();
    secondary->Show(kCampaign);
    EXPECT_FALSE(ShowTeam().empty());
    EXPECT_EQ(secondary->service->GetLiveLoopContentId(), ISecondaryLoopsService::NonLiveLoopContentID);
    idle->ClearDataFromLoopController();

    LoopClientControllerBase& campaign = secondary->Show(kCampaign);
    EXPECT_EQ(secondary->loader->liveLoopView()->loopController(), &campaign);
    campaign.battleCommander().fsm->SendEvent(LoopEvents::LoopPrepareBattle);
    secondary->service->AddHeroToLoop(kCampaign, 1, heroIds[0]);
    EXPECT_EQ(campaign.GetAlliedHeroes().size(), 1U);
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(AFKLoopsServiceTest, APlayerWithoutHeroesGetsNoBattleAndADisposedServiceNoFrames) {
    ListCampaign();
    for (const std::string& id : heroIds) {
        state.heroes->heroesPersistenceData()->RemoveHero(id);
    }
    idle->SetAFKLoopAsLive();
    game.Run(2);
    EXPECT_EQ(idle->controller(), nullptr);

    // Taken just before Dispose, so the difference of one is the service's own listener.
    const int listeners = state.engineEvents->ApplicationUpdate.Count();
    idle->Dispose();
    EXPECT_EQ(state.engineEvents->ApplicationUpdate.Count(), listeners - 1);
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(AFKLoopsServiceTest, AnEnvironmentThatArrivesAfterTheScreenHasLeftBuildsNothing) {
    ListCampaign().currentStage = {3, 1};
    idle->SetAFKLoopAsLive();
    // No frame runs between the two calls, so the battle is given up before it is built; the 2
    // seconds leave time for a late arrival to show.
    idle->ClearDataFromLoopController();
    game.Run(2);
    EXPECT_EQ(idle->controller(), nullptr);
}

}  // namespace
}  // namespace kinfolds::loops
