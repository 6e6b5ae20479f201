#pragma once

#include <optional>

#include "loops/secondary/secondary_loops_service.h"
#include "protocol/fwd.h"
#include "state/rules/price.h"

namespace kinfolds::loops {

// What is particular to regular loops: the server's list of them, their unlock triggers, and starting, collecting,
// cancelling and ranking up. A request that is lost on the way reaches the caller's failure action as Unknown.
class SecondaryLoopsSecondaryModule : public Owner {
public:
    using ListFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::ListError>;
    using StartFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::StartLoopError>;
    using CollectFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::CollectRewardError>;
    using CancelFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::CancelLoopError>;
    using RankUpFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::RankUpError>;

    static constexpr const char* AdventureLoopCountKey = "SecondaryLoopsService.AdventureLoopCount";
    static constexpr int LowestSecondaryLoopRankNumber = 0;

    // What analytics is told about a run that was collected or cancelled.
    struct LoopCollectTrackingData {
        static constexpr const char* EndReasonNotSet = "not_set";
        static constexpr const char* EndReasonCancelled = "loop_cancelled";
        static constexpr const char* EndReasonTimer = "timer_stops";

        int completedWaves = -1;
        int loopRank = -1;
        std::int64_t killCount = -1;
        double secondsPlayed = -1;
        std::string endReason = EndReasonNotSet;
        int spellTapCount = -1;
        bool autoSpell = false;
    };

    SecondaryLoopsSecondaryModule(SecondaryLoopsService& service,
                                  std::shared_ptr<battle::RegularLoopManagedContent> managedContent);

    // These two leave flushing to the caller.
    void SendListSecondaryLoopsRequest(ListFailure onFailure = {});
    void SendStartSecondaryLoopRequest(int loopContentId, const HeroesBySlot& heroes,
                                       const battle::LoopRawState& snapshot, DateTime snapshotTime, Action onSuccess,
                                       StartFailure onFailure);

    // With `relaunch`, a confirmed collection starts the loop again with the same heroes.
    void CollectAdventureLoopRewards(int loopContentId, bool relaunch, Action onRequestSent = {}, Action onSuccess = {},
                                     CollectFailure onFailure = {});
    // Pays what the loop has earned so far.
    void CancelLoop(int loopContentId, Action onRequestSent = {}, Action onSuccess = {}, CancelFailure onFailure = {});
    void RankUpLoop(int loopContentId, Action onRequestSent = {}, Action onSuccess = {}, RankUpFailure onFailure = {});
    void ProcessRegularLoopOnEnd(int loopContentId);

    // The price of the next rank; none, and a wave of -1, when there is no next rank.
    std::optional<state::Price> GetRankUpRequirements(int loopContentId, int& waveRequired) const;
    // -1, with error lines, unless the price is in "loopUpgrade" alone.
    static std::int64_t GetRankUpCost(const state::Price& price);
    bool DoesLoopHaveMoreThanOneRank(int loopContentId) const;
    std::vector<int> GetPossibleEnemies(int loopContentId) const;
    // All that the loop's milestones pay at any rank, and the end reward of its rank; empty when it pays nothing.
    std::string GetPotentialRewards(int loopContentId) const;
    const battle::RegularLoopManagedContent& GetRegularLoopManagedContent() const {
        return *m_regularLoopRankedContent;
    }
    bool CanHeroBeAssignedToLoop(const std::string& heroInstanceId, int loopContentId) const;
    int GetTotalAdventureLoopsStartedCount() const;
    int GetAdventureLoopsRunningCount() const;

    void TrackingAdventureLoopStarted(int loopContentId, const HeroesBySlot& heroes) const;
    void TrackingAdventureLoopRewardClaimed(const std::string& loopSku, const LoopCollectTrackingData& run,
                                            const HeroesBySlot& heroes) const;
    // After the rank has been raised.
    void TrackingAdventureLoopRankUp(int loopContentId, const state::Price& price, int waveRequired) const;

private:
    struct RunSummary;
    using LoopDTO = rpc::dtos::secondaryLoops::SecondaryLoopsDTO;

    void OnListResponse(const rpc::secondaryLoops::ListResponse& reply, const ListFailure& onFailure);
    bool AddListedLoop(const LoopDTO& entry);
    void RestoreListedLoop(const LoopDTO& entry);
    void ApplyServerBattle(int loopContentId, const LoopDTO& entry);
    void OnStartSecondaryLoopResponse(int loopContentId, const rpc::secondaryLoops::StartResponse& reply,
                                      const Action& onSuccess, const StartFailure& onFailure);
    RunSummary Summarize(int loopContentId, const char* endReason) const;
    template <class Request>
    std::shared_ptr<Request> MakePayoutRequest(const RunSummary& run) const;
    void Pay(const RunSummary& run, const rpc::dtos::rewards::RewardsDTO& rewards);
    void Relaunch(const RunSummary& run);
    void PayForNextRank(int loopContentId);
    void OnRankUpResponse(int loopContentId, const rpc::secondaryLoops::RankUpResponse& reply, const Action& onSuccess,
                          const RankUpFailure& onFailure);
    std::string PlayerLevelText() const;

    SecondaryLoopsService& m_secondaryLoopsService;
    const SecondaryLoopsDependencies& m_services;
    std::shared_ptr<battle::RegularLoopManagedContent> m_regularLoopRankedContent;
};

}  // namespace kinfolds::loops
