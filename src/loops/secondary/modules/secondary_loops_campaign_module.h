#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "content/tables/campaign_narrative.h"
#include "loops/secondary/secondary_loops_service.h"
#include "protocol/fwd.h"

namespace kinfolds::loops {

// What is particular to campaigns: the server's list of them, starting and closing a stage, deciding who won and moving
// on, and what the content says about a stage. Chapters and stages count from 1.
class SecondaryLoopsCampaignModule : public Owner {
public:
    using StartFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::StartLoopError>;
    using CollectFailure = ISecondaryLoopsService::OnFailure<ISecondaryLoopsService::CollectRewardError>;
    using Narrative = content::ICampaignNarrativeDefinition;
    using TriggerType = Narrative::TriggerType;

    static constexpr const char* PendingUnlockedChapter = "UnlockedChapter";
    static constexpr const char* CampaignLoopNumberOfTriesKey = "SecondaryLoopsService.CampaignLoopNumberOfTries";

    SecondaryLoopsCampaignModule(SecondaryLoopsService& service,
                                 std::shared_ptr<battle::CampaignLoopManagedContent> managedContent);

    // These four leave flushing to the caller.
    void SendListCampaignLoopsRequest();
    // When the request fails the battle goes on, and neither action runs.
    void SendStartCampaignLoopRequest(int loopContentId, const HeroesBySlot& heroes,
                                      const battle::LoopRawState& snapshot, DateTime snapshotTime, Action onSuccess,
                                      StartFailure onFailure, int stage, int chapter);
    // The server decides what a won stage gives.
    void SendCollectCampaignLoopRequest(int loopContentId, Action onSuccess, CollectFailure onFailure);
    void SendCampaignLoopStopRequest(int loopContentId);

    // Decides the battle; a victory adds the stage's reward and moves the campaign on.
    void ProcessCampaignLoopOnEnd(int loopContentId);
    // Starts the stage again with the same heroes.
    void RetryCampaignLoop(int loopContentId, Action onRequestSent = {}, Action onSuccess = {},
                           StartFailure onFailure = {});

    // A stage or chapter of -1 is the current one.
    std::vector<int> GetPossibleEnemies(int loopContentId, int stage = -1, int chapter = -1) const;
    std::string GetPotentialRewards(int loopContentId, int stage = -1, int chapter = -1) const;
    const battle::CampaignLoopManagedContent& GetCampaignLoopManagedContent() const {
        return *m_campaignLoopManagedContent;
    }
    int GetEnemiesPowerFromCampaignStage(int stageContentId, int waveNumber) const;
    std::string GetCurrentEnvironmentSku(int loopContentId) const;
    bool CanHeroBeAssignedToLoop(const std::string& heroInstanceId, int loopContentId) const;
    int GetAdventureLoopsRunningCount() const;

    void AddPendingUnlockChapterAnimation(int loopContentId);
    // True once for each chapter reached.
    bool ConsumeUnlockedChapterAnimPending(int loopContentId);

    // Null when the stage tells no story at that moment.
    const Narrative* GetNarrativeForCurrentStage(int loopContentId, TriggerType trigger) const;
    const Narrative* GetNarrativeForStage(int loopContentId, int chapter, int stage, TriggerType trigger) const;
    bool StageHasNarrative(int loopContentId, int chapter, int stage, const std::vector<TriggerType>& triggers) const;

    // Accepted and ignored: the client does not move a campaign on request.
    void CHEAT_ChangeCampignLoopStage(int /*loopContentId*/, int /*stage*/, const Action& /*onSuccess*/) {}
    void CHEAT_ChangeCampignLoopChapter(int /*loopContentId*/, int /*chapter*/, const Action& /*onSuccess*/) {}

    // Counts the try and reports the start.
    void TrackCampaignLoopRequest(int loopContentId, CampaignLoopStageData position, const HeroesBySlot& heroes);
    void TrackCoreLoopStarted(int loopContentId, CampaignLoopStageData position, const HeroesBySlot& heroes, int tries,
                              bool isBossStage) const;
    void TrackCoreLoopEnded(int loopContentId, CampaignLoopStageData position, bool victory, bool isBossStage) const;

private:
    using CampaignDTO = rpc::dtos::campaigns::CampaignDTO;

    std::shared_ptr<CampaignLoopData> RecordFromDTO(const CampaignDTO& campaign) const;
    battle::LoopRawState BattleFromDTO(const CampaignDTO& campaign) const;
    void RetireNarrativesBefore(CampaignLoopStageData position) const;
    void GrantStageRewards(int loopContentId, const rpc::campaigns::StopResponse& reply);
    // The server's picks are drawn from its stream, which the game follows from every stop it answers; one that it does
    // not answer drew nothing there, so the game takes back the victory's draws.
    void FollowServersStream(const rpc::campaigns::StopResponse& reply) const;
    void TakeBackVictoryDraws(int loopContentId);
    // A paid reward that is not the one the victory showed is logged and told.
    void CompareWithShown(int loopContentId, const state::CurrenciesCollection& paid);
    // False after the last stage of the last chapter.
    bool Advance(int loopContentId, CampaignLoopStageData position);
    CampaignLoopStageData OrCurrent(int loopContentId, int chapter, int stage) const;
    std::vector<std::string> PendingUnlocks() const;
    int Tries() const;

    SecondaryLoopsService& m_secondaryLoopsService;
    const SecondaryLoopsDependencies& m_services;
    std::shared_ptr<battle::CampaignLoopManagedContent> m_campaignLoopManagedContent;
    // Of each campaign's last victory this run, until its stop is answered: the rewards stream's state before its
    // draws, and the reward it showed.
    struct ShownVictory {
        std::int64_t streamBefore = 0;
        battle::RewardPackResult reward;
    };
    std::map<int, ShownVictory> m_shownVictories;
};

}  // namespace kinfolds::loops
