#pragma once

#include "loops/secondary/fwd.h"
#include "ui/framework/screens/screen.h"
#include "ui/view_models/fwd.h"

// What the briefings, the loop lists and the pre-battle screens have in common.
namespace kinfolds::ui {

class QsText;
class RewardPill;

// Such a loop is shown on a battle screen.
inline bool IsActiveLoopState(loops::SecondaryLoopState state) {
    return state == loops::SecondaryLoopState::Running || state == loops::SecondaryLoopState::Completed;
}

// An empty regular loop when the player has no such loop.
UISecondaryLoopDTOPtr BuildLoopViewModel(const loops::ISecondaryLoopsService& service, int loopContentId,
                                         int stageLevel = -1);
std::shared_ptr<UIRegularLoopDTO> BuildRegularLoopViewModel(const loops::ISecondaryLoopsService& service,
                                                            int loopContentId);
// The enabled loops, in display order.
std::vector<UISecondaryLoopDTOPtr> BuildLoopViewModels(const loops::ISecondaryLoopsService& service);

// Null at the top rank.
std::shared_ptr<UISecondaryLoopRankDTO> NextRankOf(const UISecondaryLoopRankUpDTO& rankUp);

void OpenBattleScreen(IUIService& uiService, const std::string& screenId, int loopContentId,
                      bool launchLoopTitleAnimation = false);

// Such as "1h 5m".
std::string FormatDuration(double seconds, int numFields);
// A loop's time limit, which 0 leaves out: "No limit".
std::string FormatTimeLimit(double seconds, int numFields);
// The time left of a loop, which is infinite where the loop has no time limit.
std::string FormatTimeLeft(double seconds, int numFields);

// Shows the text's own sentence with the number as its parameter, or hides the text.
void ShowNumberIn(QsText& text, int number, bool show = true);

engine::Ref<RewardPill> AddRewardPill(const engine::Ref<RewardPill>& pillTemplate, engine::Transform& container,
                                      UIRewardDTOPtr reward);

}  // namespace kinfolds::ui
