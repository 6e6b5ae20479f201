/*
 * Shared helpers that turn loop data into view models and put loop times, numbers and rewards on
 * screen. The builders replace a loop the player doesn't have with an empty one, so callers can
 * read the result without a null check. The time helpers feed into each other: a limit becomes a
 * time left, and a finite time left becomes a duration.
 */
#include "ui/screens/loops/loop_screen_utils.h"

#include <cmath>
#include <limits>

#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "foundation/time/time_utils.h"
#include "loops/secondary/secondary_loops_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/reward_pill.h"

namespace kinfolds::ui {

UISecondaryLoopDTOPtr BuildLoopViewModel(const loops::ISecondaryLoopsService& service, int loopContentId,
                                         int stageLevel) {
    const loops::SecondaryLoopDataPtr data = service.GetSecondaryLoopData(loopContentId);
    return data ? UISecondaryLoopDTO::CreateFromLoopData(*data, stageLevel) : std::make_shared<UIRegularLoopDTO>();
}

// A loop of another kind fails the cast and is replaced by an empty regular loop too, so the
// result is never null.
std::shared_ptr<UIRegularLoopDTO> BuildRegularLoopViewModel(const loops::ISecondaryLoopsService& service,
                                                            int loopContentId) {
    const auto loop = std::dynamic_pointer_cast<UIRegularLoopDTO>(BuildLoopViewModel(service, loopContentId));
    return loop ? loop : std::make_shared<UIRegularLoopDTO>();
}

std::vector<UISecondaryLoopDTOPtr> BuildLoopViewModels(const loops::ISecondaryLoopsService& service) {
    std::vector<UISecondaryLoopDTOPtr> loops;
    for (const loops::SecondaryLoopDataPtr& data : service.GetAllEnabledSecondaryLoops()) {
        loops.push_back(UISecondaryLoopDTO::CreateFromLoopData(*data));
    }
    // The sort is stable, so loops with the same display order keep the order in which the service
    // listed them.
    std::ranges::stable_sort(loops, {}, &UISecondaryLoopDTO::displayOrder);
    return loops;
}

std::shared_ptr<UISecondaryLoopRankDTO> NextRankOf(const UISecondaryLoopRankUpDTO& rankUp) {
    // Ranks are looked up by number, not by position: at rank 3 this asks for rank 4.
    return ValueOr(rankUp.ranksByRank, rankUp.currentRank + 1);
}

void OpenBattleScreen(IUIService& uiService, const std::string& screenId, int loopContentId,
                      bool launchLoopTitleAnimation) {
    const auto parameters = std::make_shared<SecLoopsBattleScreenParameters>();
    parameters->loopContentId = loopContentId;
    parameters->launchLoopTitleAnimation = launchLoopTitleAnimation;
    uiService.OpenScreen(screenId, parameters);
}

std::string FormatDuration(double seconds, int numFields) {
    return foundation::TimeUtils::FormatTime(seconds, foundation::EFormat::AbbreviationsWithoutZeroValues, numFields);
}

std::string FormatTimeLimit(double seconds, int numFields) {
    // Zero means "no limit" for a limit but "time is up" for a time left, so it is turned into
    // infinity before FormatTimeLeft sees it. A limit of 90 passes through unchanged.
    return FormatTimeLeft(seconds == 0 ? std::numeric_limits<double>::infinity() : seconds, numFields);
}

std::string FormatTimeLeft(double seconds, int numFields) {
    if (std::isfinite(seconds)) return FormatDuration(seconds, numFields);
    return foundation::CurrentLocaliser()->Localise("TID_LOOP_NO_TIME_LIMIT");
}

void ShowNumberIn(QsText& text, int number, bool show) {
    // The sentence is set just when it will be visible; a hidden text keeps its previous one.
    if (show) text.Localise(text.Tid, {foundation::StringUtils::FormatNumber(number)});
    text.SetObjectActive(show);
}

// Adds one pill and clears nothing, so a caller that refills a container has to empty it first.
// The returned pill is already initialised.
engine::Ref<RewardPill> AddRewardPill(const engine::Ref<RewardPill>& pillTemplate, engine::Transform& container,
                                      UIRewardDTOPtr reward) {
    const engine::Ref<RewardPill> pill = engine::Instantiate(pillTemplate, &container);
    pill->Init(std::move(reward));
    return pill;
}

}  // namespace kinfolds::ui
