/*
 * Separates the track popups from the loops service, so that they can also run on a mock. The
 * interface offers lookups by loop id and three requests, each with one callback for the moment it
 * is sent and one for each outcome. The class below it implements this on the real service and
 * turns error values into text before they reach the popup.
 */
#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "loops/secondary/secondary_loops_service.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::ui {

// What the track popups ask of a regular loop. Callbacks may be empty; bind them.
class ISecondaryLoopsTrackPopupScreenController {
public:
    using ErrorCallback = std::function<void(const std::string& text)>;

    virtual ~ISecondaryLoopsTrackPopupScreenController() = default;

    // An empty one when there is no record.
    virtual std::shared_ptr<UIRegularLoopDTO> GetSecondaryLoopData(int loopId) = 0;
    virtual bool DoesLoopHaveMoreThanOneRank(int loopId) = 0;
    // Null for a rank that the loop lacks.
    virtual std::shared_ptr<UISecondaryLoopRankDTO> GetRankInfo(int loopId, int rank) = 0;
    // Returned by value, so a caller can keep the pack after the loop has been settled. Read it
    // before sending a request, since the loop may no longer have it when the answer comes.
    virtual battle::RewardPackResult GetFinalRewardsToCollect(int loopId) = 0;
    // The text given to onError is already localised and ready to show. The popups use
    // onRequestSent to put up the loading overlay, which their success and error handlers must
    // take away again.
    virtual void CollectReward(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) = 0;
    virtual void CollectRewardAndStartAgain(int loopId, Action onRequestSent, Action onSuccess,
                                            ErrorCallback onError) = 0;
    virtual void CancelLoop(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) = 0;
    // Called when the popup at the end of a loop closes, but not by the one shown over a battle
    // that goes on.
    virtual void ClearSecondaryLoopsView() = 0;
};

class SecondaryLoopsTrackPopupScreenController : public ISecondaryLoopsTrackPopupScreenController,
                                                 public virtual Owner {
public:
    std::shared_ptr<UIRegularLoopDTO> GetSecondaryLoopData(int loopId) override;
    bool DoesLoopHaveMoreThanOneRank(int loopId) override;
    std::shared_ptr<UISecondaryLoopRankDTO> GetRankInfo(int loopId, int rank) override;
    battle::RewardPackResult GetFinalRewardsToCollect(int loopId) override;
    void CollectReward(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) override;
    void CollectRewardAndStartAgain(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) override;
    void CancelLoop(int loopId, Action onRequestSent, Action onSuccess, ErrorCallback onError) override;
    void ClearSecondaryLoopsView() override { m_secondaryLoopsService->ClearLoopView(); }

    // Not part of the interface, as the popups localise the name from their loop data. Here it
    // fills the error sentences.
    std::string GetLoopNameLocalized(int loopId) const;

private:
    // The signature that CollectErrorText and CancelErrorText share. A change to their parameters
    // has to be made here too.
    template <class Error>
    using Wording = std::string (*)(Error, const std::string& loopName, loops::SecondaryLoopState);

    // Words the error with the state that the loop has when it arrives.
    template <class Error>
    std::function<void(Error)> AsText(int loopId, Wording<Error> wording, ErrorCallback onError);

    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
};

}  // namespace kinfolds::ui
