/*
 * Answers the track popups from the secondary loops service and passes their requests on to it.
 * The callbacks for a sent request and for success are forwarded as they are, while the error
 * callback is wrapped so that the service's error value reaches the popup as a localised sentence.
 * No loop data is kept here; each call looks the loop up again by its id.
 */
#include "ui/screens/battle/results/track_popup_controller.h"

#include "battle/loops/loop_model.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "content/tables/secondary_loops.h"
#include "foundation/localization/localization_service.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "ui/screens/battle/results/loop_error_texts.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using Controller = SecondaryLoopsTrackPopupScreenController;

std::shared_ptr<UIRegularLoopDTO> Controller::GetSecondaryLoopData(int loopId) {
    return BuildRegularLoopViewModel(*m_secondaryLoopsService.service(), loopId);
}

bool Controller::DoesLoopHaveMoreThanOneRank(int loopId) {
    return m_secondaryLoopsService->GetSecondaryModule().DoesLoopHaveMoreThanOneRank(loopId);
}

std::shared_ptr<UISecondaryLoopRankDTO> Controller::GetRankInfo(int loopId, int rank) {
    return UISecondaryLoopRankDTO::CreateFromLoopAndRank(loopId, rank);
}

battle::RewardPackResult Controller::GetFinalRewardsToCollect(int loopId) {
    const auto loop = m_secondaryLoopsService->GetLoopById(loopId);
    // An unknown loop gives an empty pack, which callers can treat like a loop that has earned
    // nothing.
    return loop ? loop->GetLoopModel()->GetRewardsInLoop() : battle::RewardPackResult();
}

std::string Controller::GetLoopNameLocalized(int loopId) const {
    const auto& content = m_secondaryLoopsService->GetSecondaryModule().GetRegularLoopManagedContent();
    const auto* row = content.secondaryLoopsTable->GetDefinition(loopId);
    // Without a table row the name is empty, and an error sentence is then worded without it.
    return row ? foundation::Localise(row->Name()) : "";
}

// The error type is deduced from the wording function: passing CollectErrorText yields a callback
// that takes a CollectRewardError.
template <class Error>
std::function<void(Error)> Controller::AsText(int loopId, Wording<Error> wording, ErrorCallback onError) {
    return Bind(this, [this, loopId, wording, onError](Error error) {
        const auto data = m_secondaryLoopsService->GetSecondaryLoopData(loopId);
        // The service may have no record of the loop by now, for instance when the error is that
        // it was not found. Hidden then stands in, so the wording still gets a state.
        const auto state = data ? data->state : loops::SecondaryLoopState::Hidden;
        InvokeIfSet(onError, wording(error, GetLoopNameLocalized(loopId), state));
    });
}

void Controller::CollectReward(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) {
    m_secondaryLoopsService->CollectLoopReward(loopId, std::move(onRequestSent), std::move(onSuccess),
                                               AsText(loopId, CollectErrorText, std::move(onError)));
}

// Differs from CollectReward in calling the module directly, with true as the second argument. It
// reports the same type of error, so both share one wording.
void Controller::CollectRewardAndStartAgain(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) {
    m_secondaryLoopsService->GetSecondaryModule().CollectAdventureLoopRewards(
        loopId, true, std::move(onRequestSent), std::move(onSuccess),
        AsText(loopId, CollectErrorText, std::move(onError)));
}

void Controller::CancelLoop(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) {
    m_secondaryLoopsService->GetSecondaryModule().CancelLoop(loopId, std::move(onRequestSent), std::move(onSuccess),
                                                             AsText(loopId, CancelErrorText, std::move(onError)));
}

}  // namespace kinfolds::ui
