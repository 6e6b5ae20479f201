/*
 * Checks which stage a campaign victory tells of, and what the track popup shows for its rewards,
 * a refused claim and the best wave. The victory controller reads a campaign put on the test
 * record. The track popup reads a mock model instead, which the tests change through a static
 * pointer before calling DoRefresh, so the popup has to be opened first.
 */
#include <gtest/gtest.h>

#include "battle/secondary_loops/campaign_loop_content.h"
#include "engine/assets/fields.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "support/engine/test_interface.h"
#include "support/loops/test_secondary_loops.h"
#include "support/loops/test_stage.h"
#include "support/ui/inert_badges.h"
#include "support/ui/test_ui.h"
#include "ui/screens/battle/results/campaign_end_controllers.h"
#include "ui/screens/battle/results/track_popup_controller.h"
#include "ui/screens/battle/results/track_popups.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/reward_pill.h"

namespace kinfolds::ui {
namespace {

using loops::SecondaryLoopState;

class ResultPopupsTest : public testing::Test {
protected:
    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::SceneObject::Find(path)); }

    test::TestInterface game;
    test::TestState state;
    test::TestStage stage{game, state};
    test::TestSecondaryLoops secondary{game, state};
    std::shared_ptr<state::IUIBadgeService> badges =
        state.Add<state::IUIBadgeService>(std::make_shared<test::InertBadges>());
    test::TestUi ui{game};
};

TEST_F(ResultPopupsTest, AVictorySpeaksOfTheStageThatWasWon) {
    const auto campaign = std::make_shared<loops::CampaignLoopData>();
    campaign->loopContentId = test::TestSecondaryLoops::kCampaign;
    campaign->loopTypeId = 1130003;
    campaign->state = SecondaryLoopState::Runnable;
    secondary.record->AddSecondaryLoop(campaign);
    CampaignLoopsVictoryPopupScreenController controller;
    controller.ConfigureWithLoop(campaign->loopContentId);
    const int lastOfFirstChapter =
        secondary.service->GetCampaignModule().GetCampaignLoopManagedContent().GetMaxStageOfChapter(
            campaign->loopContentId, 1);

    // Without wonLastStage the current stage is already the one after the win, so the controller
    // steps back: 1-4 tells of 1-3, and 2-1 of the last stage of chapter 1. 1-1 has nothing before
    // it and stays. With wonLastStage set the current stage is the won one, so 2-5 stays 2-5.
    const struct {
        std::pair<int, int> current;
        bool wonLastStage;
        std::pair<int, int> shown;
    } cases[] = {
        {{1, 1}, false, {1, 1}}, {{1, 4}, false, {1, 3}}, {{2, 1}, false, {1, lastOfFirstChapter}},
        {{2, 5}, false, {2, 4}}, {{2, 5}, true, {2, 5}},
    };
    // The controller is configured once; writing to the campaign object already on the record is
    // enough for it to see each case.
    for (const auto& [current, wonLastStage, shown] : cases) {
        std::tie(campaign->currentStage.chapterIdx, campaign->currentStage.stageIdx) = current;
        campaign->wonLastStage = wonLastStage;
        EXPECT_EQ(std::pair(controller.GetChapterIdx(), controller.GetStageIdx()), shown);
    }
}

// A completed loop whose claim the server refuses, which resets it.
class RefusedLoop : public engine::Asset, public SecondaryLoopsTrackPopupScreenController {
public:
    // Set when the asset loads, so a test has to open the popup before it reaches the model
    // through this pointer.
    static inline RefusedLoop* s_loaded = nullptr;

    void OnLoaded() override {
        s_loaded = this;
        loop->state = SecondaryLoopState::Completed;
    }
    // The id is ignored and the one loop is handed out by pointer, so a test's change to it is
    // there at the next refresh.
    std::shared_ptr<UIRegularLoopDTO> GetSecondaryLoopData(int) override { return loop; }
    battle::RewardPackResult GetFinalRewardsToCollect(int) override { return rewards; }
    // The state changes before the callback, so a popup that reads the loop again on the error
    // finds it no longer completed. The two unnamed actions are never called.
    void CollectReward(int, Action, Action, ErrorCallback onError) override {
        loop->state = SecondaryLoopState::Runnable;
        onError("Refused");
    }

    std::shared_ptr<UIRegularLoopDTO> loop = std::make_shared<UIRegularLoopDTO>();
    battle::RewardPackResult rewards;
};

class TrackPopupTest : public ResultPopupsTest {
protected:
    engine::Ref<SecondaryLoopsTrackPopupScreen> OpenPopup() {
        // The text below names RefusedLoop as the mock model, so the type has to be registered
        // before that text is loaded.
        engine::RegisterTypes<RefusedLoop>();
        const auto popup = game.ShowCanvas(R"(
  Track:
    use: Assets/Moulds/UI/Screens/SecondaryLoops/PF_SecondaryLoopsTrackPopup.mould
    SecondaryLoopsTrackPopupScreen: {m_useMockData: true, m_mockModel: {type: RefusedLoop}}
    override: {Currencies: {active: false}})")
                               ->GetComponentInChildren<SecondaryLoopsTrackPopupScreen>();
        popup->Initialize();
        popup->ConfigureWithParams(std::make_shared<LoopResultParams>(test::TestSecondaryLoops::kCoinsLoop, false));
        popup->Open();
        popup->GetFocus();
        game.Step();
        return popup;
    }
};

TEST_F(TrackPopupTest, TheButtonsFollowTheRewardsAndSurviveARefusal) {
    const auto popup = OpenPopup();
    // There are no rewards yet, so the main button only closes, and the separate close button
    // stays away.
    EXPECT_EQ(game.Get<QsText>("ClaimButton/Label")->Tid, "TID_UI_CLOSE");
    EXPECT_FALSE(IsShown("CloseButton"));

    // Three rewards and then one: a pill left from the first refresh would break the count in the
    // second.
    for (const auto& skus : {std::vector{"sc", "xp", "hc"}, std::vector{"xp"}}) {
        RefusedLoop::s_loaded->rewards.Clear();
        for (const char* sku : skus)
            RefusedLoop::s_loaded->rewards.Add(sku, 5);
        popup->DoRefresh();
        const auto pills = popup->GetComponentsInChildren<RewardPill>();
        ASSERT_EQ(pills.size(), skus.size());
        EXPECT_EQ(pills[0]->data()->Sku(), skus[0]);
    }
    EXPECT_EQ(game.Get<QsText>("ClaimButton/Label")->Tid, "TID_UI_RESULT_CLAIM");

    game.Step();
    game.Tap("ClaimButton");
    game.Step();
    // The refusal made the loop Runnable, so the claim button goes, and the close button has to
    // appear as the way out.
    EXPECT_FALSE(IsShown("ClaimButton"));
    EXPECT_TRUE(IsShown("Track/Window/CloseButton"));
}

// A run that beats the best wave is the best one now: its star stands beside its own wave, not the one it beat.
TEST_F(TrackPopupTest, AFirstRunTellsOfItsRecordAndNotOfABestWaveOfNone) {
    const auto popup = OpenPopup();
    const auto loop = RefusedLoop::s_loaded->loop;
    // The wave told is the higher of best and reached: 5 and 3 tell 5 without a record, 5 and 8
    // tell 8 with one. A best of 0 hides the line, so the last 0 in that row is never compared.
    const struct {
        int best;
        int reached;
        bool bestShown;
        bool record;
        int bestTold;
    } cases[] = {{0, 3, false, true, 0}, {5, 3, true, false, 5}, {5, 8, true, true, 8}, {11, 19, true, true, 19}};
    for (const auto& each : cases) {
        loop->maxWaveReached = each.best;
        loop->currentWave = each.reached;
        popup->DoRefresh();
        EXPECT_EQ(IsShown("Record/BestWave"), each.bestShown) << each.best << " " << each.reached;
        EXPECT_EQ(IsShown("Record/NewRecord"), each.record) << each.best << " " << each.reached;
        if (each.bestShown) {
            EXPECT_EQ(game.Get<QsText>("Record/BestWave")->Replacements, std::vector{std::to_string(each.bestTold)})
                << each.best << " " << each.reached;
        }
    }
}

}  // namespace
}  // namespace kinfolds::ui
