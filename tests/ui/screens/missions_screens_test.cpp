/*
 * Shows one milestone button for each case and checks that its horizontal anchor equals its points
 * divided by the highest milestone's points.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "ui/screens/missions/missions_milestones.h"
#include "ui/view_models/mission_dtos.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

class MissionsMilestonesTest : public WidgetsTest {};

// A milestone stands on the gauge at its share of the highest milestone's points, also when that needs none.
TEST_F(MissionsMilestonesTest, AButtonStandsAtItsShareOfTheHighestMilestone) {
    // 30 of 100 gives 0.3 and the highest itself gives 1. The last case would divide zero by zero,
    // so it needs an answer of its own, the start of the gauge.
    const struct {
        int points;
        int highest;
        float place;
    } cases[] = {{30, 100, 0.3f}, {100, 100, 1}, {0, 100, 0}, {0, 0, 0}};
    // Gives each canvas object its own name, Milestone1 to Milestone4.
    int shown = 0;
    for (const auto& each : cases) {
        const auto button = game.ShowCanvas("  Milestone" + std::to_string(++shown) +
                                            ": {use: Assets/Moulds/UI/Screens/Missions/PF_MilestoneButton.mould}")
                                ->GetComponentInChildren<MissionsMilestoneButton>(true);
        auto milestone = std::make_shared<UIMissionMilestoneRewardDTO>();
        milestone->sku = "daily_milestone_1";
        milestone->contextId = 1090003;
        milestone->pointsRequiredToComplete = each.points;
        button->Init(milestone, each.highest, badges, {}, {});

        const engine::Vector2 anchor = button->GetComponent<engine::RectTransform>()->AnchorMin();
        // Checked apart from the place so that a failure names the division by zero and not just a
        // wrong position.
        EXPECT_FALSE(std::isnan(anchor.x)) << each.points << " of " << each.highest;
        EXPECT_FLOAT_EQ(anchor.x, each.place) << each.points << " of " << each.highest;
    }
}

}  // namespace
}  // namespace kinfolds::ui
