/*
 * Runs a campaign stage from the server's list through start, battle end and collection, and
 * answers content questions about stages. A start writes the battle to the record and then queues
 * the request. ProcessCampaignLoopOnEnd judges the battle, stores the end state, draws the stage's
 * reward and moves the campaign on, and the later stop request reads that stored end state. The
 * rewards stream and m_shownVictories tie the last two steps together: the seed from before the
 * draws and the reward shown are kept until the stop is answered, so the payment can be compared
 * or the draws undone. Replies change the record again, so values needed afterwards are copied
 * before anything is sent or reset.
 */
#include "loops/secondary/modules/secondary_loops_campaign_module.h"

#include "base/text.h"
#include "battle/content_rows.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "campaigns/campaignActions.pb.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "device/prefs/player_prefs.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/secondary/modules/module_support.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/records/record_support.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/rules/power_rules.h"

namespace kinfolds::loops {
namespace {

using namespace secondary;
using namespace rpc::campaigns;
namespace Actions = NetworkActionsNames::Campaign;
namespace MessengerEvents = foundation::MessengerEvents;

// Returned by reference because callers set the seed of the very stream that rewards are drawn
// from; a copy would leave the real stream where it was.
foundation::RandomMD5& RewardsStream(const SecondaryLoopsDependencies& services) {
    return *services.random->Item(state::RandomService::CampaignLoopRewardsKey);
}
using battle::RequiredRow;
using foundation::LogChannels;
using state::ObjectiveSkus;

// Matches the -1 defaults of the stage and chapter parameters in the header. Real numbers count
// from 1, so the two cannot clash.
constexpr int kCurrent = -1;

// The registration check comes first because the port may be absent. Without it no tutorial counts
// as under way, and battles are judged by their waves alone.
bool IsTutorialUnderWay() {
    const auto& locator = foundation::ServiceLocator::Instance();
    return locator.IsRegistered<ITutorialProgress>() && !locator.Get<ITutorialProgress>()->IsInitialSequenceCompleted();
}

const char* GameType(bool isBossStage) {
    return isBossStage ? "Boss" : "Normal";
}

// Reads the end state at the moment of the call, so that state must be stored before and not yet
// be reset. Anything other than Victory is sent as no success.
StopRequest StopRequestFor(const CampaignLoopData& campaign) {
    StopRequest request;
    request.set_contentid(campaign.loopContentId);
    request.set_success(campaign.campaignLoopEndState == CampaignLoopEndState::Victory);
    return request;
}

}  // namespace

// The service and its dependencies are held by reference and must outlive this module; the managed
// content is shared.
SecondaryLoopsCampaignModule::SecondaryLoopsCampaignModule(
    SecondaryLoopsService& service, std::shared_ptr<battle::CampaignLoopManagedContent> managedContent)
    : m_secondaryLoopsService(service),
      m_services(service.dependencies()),
      m_campaignLoopManagedContent(std::move(managedContent)) {}

// The list.

void SecondaryLoopsCampaignModule::SendListCampaignLoopsRequest() {
    // Static storage lets the reply lambda use the name without capturing it, though the reply may
    // come after this method has returned.
    static constexpr auto name = Actions::GetAll.name;
    const auto onReply = [this](const GetAllResponse& reply) {
        for (const CampaignDTO& campaign : reply.campaigns()) {
            // Each campaign gets its own guard, so one that cannot be read does not keep the rest
            // of the list from being recorded.
            Guarded(name, [&] {
                const auto data = RecordFromDTO(campaign);
                m_services.record->AddSecondaryLoop(data);
                // Comes after the record is added, so a failure while closing old stories still
                // leaves the campaign in the list.
                RetireNarrativesBefore(data->currentStage);
            });
        }
        // One broadcast for the whole list, behind a separate guard, so listeners are told even if
        // some campaigns failed.
        Guarded(name, [&] { m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopStateChanged); });
    };
    m_services.network->SendGameAction(Actions::GetAll, GetAllRequest(), Bind(this, onReply),
                                       OnFailedExchange(this, name));
}

// Builds the record in two steps: first what holds for any campaign, as a Runnable loop, then the
// battle if one is under way. A stopped campaign at stage 4 gives currentStage 5, while a started
// one at stage 4 stays at 4, since that stage is still being fought.
std::shared_ptr<CampaignLoopData> SecondaryLoopsCampaignModule::RecordFromDTO(const CampaignDTO& campaign) const {
    const bool started = campaign.status() == CampaignDTO::STARTED;
    auto data = std::make_shared<CampaignLoopData>();
    data->loopTypeId = kCampaignLoop;
    data->loopContentId = campaign.contentid();
    data->state = SecondaryLoopState::Runnable;
    // A stopped campaign names the stage before the one to fight.
    data->currentStage = {campaign.chapter(), SaturatingAdd(campaign.stage(), started ? 0 : 1)};
    // MinValue stands for a campaign from which nothing has been collected yet.
    data->lastTimeAFKCollected =
        campaign.has_lastafkcollectedat() ? protocol::ToDateTime(campaign.lastafkcollectedat()) : DateTime::MinValue();
    if (!started) return data;

    // A battle that cannot be rebuilt is dropped, and the player starts its stage anew.
    Guarded(Actions::GetAll.name, [&] {
        // Checked before the battle is built, because both timestamps below depend on it.
        protocol::Require(campaign.has_stagestartedat(), "stageStartedAt");
        data->battleSnapshot = BattleFromDTO(campaign);
        // The snapshot describes the battle's opening, so its time and the loop's start are the
        // same moment.
        data->loopStartedAt = data->battleSnapshotStoredAt = protocol::ToDateTime(campaign.stagestartedat());
        // The flag and the Running state are set last. If anything above throws, the record stays
        // Runnable with no battle data, which is what lets the player start the stage anew.
        data->hasBattleData = true;
        data->state = SecondaryLoopState::Running;
    });
    return data;
}

// Rebuilds the opening position of a battle: wave count 1 and the allies, with no progress made.
// The message carries only hero instance ids by slot, so models and stats are taken from the
// heroes as they are now. A hero that cannot be found ends the rebuild through the guard in
// RecordFromDTO.
battle::LoopRawState SecondaryLoopsCampaignModule::BattleFromDTO(const CampaignDTO& campaign) const {
    battle::LoopRawState snapshot;
    snapshot.waveCount = 1;
    // A protobuf map has no defined iteration order; sorting by slot gives the allies the same
    // order each time.
    for (const auto& [slot, heroInstanceId] : protocol::SortedByKey(campaign.heroes())) {
        battle::LoopMemberRawData& ally = snapshot.alliesMembers.emplace_back();
        ally.battleSlot = slot;
        ally.heroBattleDTO.heroModel = battle::LoopDataParser::GetHeroDataFromModel(
            *m_services.heroes->heroesPersistenceData()->RequireHero(heroInstanceId));
        ally.heroBattleDTO.battleStatus.heroType = battle::BattleStatusData::HeroTypePlayer;
        ally.heroBattleDTO.battleStatus.stats = m_services.stats->GetPlayerHeroStats(heroInstanceId);
    }
    return snapshot;
}

// A player on a new device is not told the story of stages already behind them.
void SecondaryLoopsCampaignModule::RetireNarrativesBefore(CampaignLoopStageData position) const {
    const battle::CampaignLoopManagedContent& rules = *m_campaignLoopManagedContent;
    // Narratives point to a stage row, and the row to its chapter, so both are looked up to get a
    // comparable position. The comparison is strict: the story of the stage the player is about to
    // fight is not passed.
    const auto isPassed = [&](const Narrative* narrative) {
        const auto& stage = RequiredRow(rules.campaignLoopStageTable, narrative->CampaignLoopStageId());
        const auto& chapter = RequiredRow(rules.campaignLoopChapterTable, stage.CampaignLoopChapterId());
        return CampaignLoopStageData{chapter.Index(), stage.Order()} < position;
    };
    const auto tutorial = NotNull(m_services.persistence->GetPersistence<state::PersistenceDataTutorial>(), "tutorial");
    const auto* table = m_services.content->catalog()->CampaignNarrativeTable();
    for (const Narrative* narrative : table->GetDefinitions()) {
        const std::string& sku = narrative->NarrativeSku();
        if (!narrative->Enabled() || tutorial->IsSequenceCompleted(sku)) continue;
        // Several narratives can share one sequence, and finishing it silences them all. It is
        // closed only when each of its stages is passed: with one narrative on stage 3 and another
        // on stage 8, a player at stage 5 keeps it open.
        if (!std::ranges::all_of(*table->GetNarrativesForSequence(sku), isPassed)) continue;
        const auto sequence = tutorial->GetOrCreateSequenceData(sku);
        sequence->SetState(state::PersistenceDataTutorialSequence::State::Finished);
        tutorial->SetSequenceData(sku, sequence);
    }
}

// A stage from start to collection.

void SecondaryLoopsCampaignModule::SendStartCampaignLoopRequest(int loopContentId, const HeroesBySlot& heroes,
                                                                const battle::LoopRawState& snapshot,
                                                                DateTime snapshotTime, Action onSuccess,
                                                                StartFailure /*onFailure*/, int stage, int chapter) {
    StartRequest request;
    request.set_contentid(loopContentId);
    request.set_stage(stage);
    request.set_chapter(chapter);
    request.mutable_heroes()->insert(heroes.begin(), heroes.end());
    // The record is written before the request goes out, so the battle can run on the client's
    // clock without waiting for the server.
    m_services.record->SetLoopStartTimestamp(loopContentId, snapshotTime);
    m_services.record->SetBattleSnapshot(loopContentId, snapshot, snapshotTime);

    const auto onReply = [this, loopContentId, onSuccess](const StartResponse& reply) {
        Guarded(Actions::Start.name, [&] {
            // Recorded ahead of the check below, so a reply without a start time still counts
            // towards the objective but skips the time correction, the broadcast and onSuccess.
            m_services.progress->RecordProgress(
                ObjectiveSkus::LoopCampaignStart,
                state::LoopCampaignStartProgressData(m_secondaryLoopsService.GetLoopSku(loopContentId)));
            protocol::Require(reply.campaign().has_stagestartedat(), "stageStartedAt");
            // Replaces the client's start time with the server's. The stored snapshot keeps the
            // time it was given above.
            m_services.record->SetLoopStartTimestamp(loopContentId,
                                                     protocol::ToDateTime(reply.campaign().stagestartedat()));
            m_services.messenger->Broadcast(MessengerEvents::CampaignLoopStartServerSuccess);
            InvokeIfSet(onSuccess);
        });
    };
    m_services.network->SendGameAction(Actions::Start, request, Bind(this, onReply),
                                       OnFailedExchange(this, Actions::Start.name));
    // Runs when the request is handed over, not when it is answered, so a start the server fails
    // still counts as a try.
    TrackCampaignLoopRequest(loopContentId, {chapter, stage}, heroes);
}

// Every check runs before the first write, so a stage missing from the content leaves the end
// state, the reward and the position untouched. After that the order matters: store the end state,
// draw the reward, advance, then report on the stage that was fought.
void SecondaryLoopsCampaignModule::ProcessCampaignLoopOnEnd(int loopContentId) {
    const LoopClientControllerBase& controller = m_secondaryLoopsService.RequireController(loopContentId);
    // The cast is to a reference, so a controller holding another kind of model throws
    // std::bad_cast here instead of going on with null.
    auto& model = dynamic_cast<battle::CampaignLoopModel&>(*controller.GetLoopModel());
    // While the initial tutorial sequence is incomplete, the battle counts as won whatever the
    // waves say.
    const bool victory = model.HasCompletedEnoughWaveForVictory() || IsTutorialUnderWay();

    // A copy, not a reference: Advance changes the record, and the report further down still needs
    // the stage that was fought.
    const CampaignLoopStageData position = m_services.record->RequireCampaign(loopContentId).currentStage;
    const auto [chapter, stage] = position;
    if (!m_campaignLoopManagedContent->GetChapterDefinitionByCampaignChapter(loopContentId, chapter)) {
        Log().LogErrorFormat(
            "Could not find chapter definition for loop content id {0} and chapter number {1}. Aborting processing of "
            "campaign loop end.",
            loopContentId, chapter);
        return;
    }
    if (!m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage)) {
        Log().LogErrorFormat(
            "Could not find stage definition for loop content id {0}, chapter number {1} and stage number {2}. "
            "Aborting processing of campaign loop end.",
            loopContentId, chapter, stage);
        return;
    }

    m_services.record->SetCampaignLoopEndState(loopContentId,
                                               victory ? CampaignLoopEndState::Victory : CampaignLoopEndState::Defeat);
    if (victory) {
        auto& rewards = dynamic_cast<battle::CampaignLoopStageRewardProvider&>(*controller.rewardProvider());
        // Must be read before GetStageReward draws, since this is the seed TakeBackVictoryDraws
        // returns to.
        const std::int64_t streamBefore = RewardsStream(m_services).GetSeed();
        battle::RewardPackResult reward = rewards.GetStageReward(loopContentId, chapter, stage);
        // Stored before the reward is moved into the model on the next line; swapped, the
        // comparison with the payment would work on a moved-from value. An earlier entry for the
        // same campaign is overwritten.
        m_shownVictories[loopContentId] = {streamBefore, reward};
        model.AddReward(std::move(reward));
        const bool advanced = Advance(loopContentId, position);
        m_services.record->RequireCampaign(loopContentId).wonLastStage = !advanced;
        if (!advanced) return;
    }
    // Takes the saved position, because after a victory the record already names the next stage.
    TrackCoreLoopEnded(loopContentId, position, victory,
                       m_secondaryLoopsService.IsBossStage(loopContentId, chapter, stage));
    // Reset after the report, which reads the counter; done earlier, a victory would be reported
    // with 0 tries.
    if (victory) m_services.prefs->analyticsRemote()->SetInt(CampaignLoopNumberOfTriesKey, 0);
}

// Decides from the position passed in but moves the record, so the two must agree on entry. Take 5
// chapters with 10 stages in each: {2, 9} goes to the next stage since 9 < 10, {2, 10} goes to the
// next chapter since 2 < 5, and {5, 10} changes nothing and returns false.
bool SecondaryLoopsCampaignModule::Advance(int loopContentId, CampaignLoopStageData position) {
    if (position.stageIdx < m_campaignLoopManagedContent->GetMaxStageOfChapter(loopContentId, position.chapterIdx)) {
        m_services.record->AdvanceLoopStage(loopContentId);
        return true;
    }
    if (position.chapterIdx >= m_campaignLoopManagedContent->GetAmountOfChapters(loopContentId)) return false;
    m_services.record->AdvanceLoopChapter(loopContentId);
    AddPendingUnlockChapterAnimation(loopContentId);
    return true;
}

// Closes the stage on the server and pays what the reply says. Success or failure, the loop's
// local data is reset once the answer is in, so the same battle cannot be collected from this
// record again.
void SecondaryLoopsCampaignModule::SendCollectCampaignLoopRequest(int loopContentId, Action onSuccess,
                                                                  CollectFailure onFailure) {
    StopRequest request = StopRequestFor(m_services.record->RequireCampaign(loopContentId));
    // The outcome is captured as it was sent; by the time the reply arrives the record may have
    // changed.
    const auto onReply = [this, loopContentId, onSuccess, victory = request.success()](const StopResponse& reply) {
        // Done for a defeat as well as a victory, and outside the guard, so a failure while
        // granting cannot leave the stream behind the server's.
        FollowServersStream(reply);
        // Guarded so that a failed grant still lets the cleanup, the broadcast and onSuccess below
        // run.
        if (victory) Guarded(Actions::Stop.name, [&] { GrantStageRewards(loopContentId, reply); });
        // Has to follow the grant, which looks this entry up to compare the payment with it.
        m_shownVictories.erase(loopContentId);
        m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId);
        m_services.messenger->Broadcast(MessengerEvents::SecondaryLoopRewardsProcessed, loopContentId);
        InvokeIfSet(onSuccess);
    };
    const auto onError = [this, loopContentId, onFailure](const network::ResponseStatus& status) {
        LogChannels::ServerActions().LogErrorFormat("Collect Campaign Loop Reward error: {0}", status.ErrorDetail);
        // Puts the stream back before the reset, so the next victory draws from the same seed as
        // this one did.
        TakeBackVictoryDraws(loopContentId);
        m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId);
        // A claim that the server turned down finds no stage under way there; one lost on the way tells nothing.
        using Error = ISecondaryLoopsService::CollectRewardError;
        const bool refused = status.StatusCode == network::StatusCode::BadRequest;
        InvokeIfSet(onFailure, refused ? Error::PlayerHasNoActiveSloop : Error::Unknown);
    };
    m_services.network->SendGameAction(Actions::Stop, request, Bind(this, onReply), Bind(this, onError));
}

// A reply without a stream state leaves the local stream where the victory's draws put it.
void SecondaryLoopsCampaignModule::FollowServersStream(const StopResponse& reply) const {
    if (reply.has_rewardsstream()) RewardsStream(m_services).SetSeed(reply.rewardsstream());
}

// If the seed was 500 before the victory drew its reward, it becomes 500 again however many draws
// were made. After a defeat there is usually no entry, and nothing changes.
void SecondaryLoopsCampaignModule::TakeBackVictoryDraws(int loopContentId) {
    const auto shown = m_shownVictories.find(loopContentId);
    if (shown == m_shownVictories.end()) return;
    RewardsStream(m_services).SetSeed(shown->second.streamBefore);
    m_shownVictories.erase(shown);
}

// Brings both rewards to the same shape, a total for each content id, and compares the totals. It
// only reports; the caller pays either way. With no victory remembered for this campaign there is
// nothing to compare.
void SecondaryLoopsCampaignModule::CompareWithShown(int loopContentId, const state::CurrenciesCollection& paid) {
    const auto shown = m_shownVictories.find(loopContentId);
    if (shown == m_shownVictories.end()) return;
    std::map<int, std::uint64_t> expected;
    for (const auto& [contentId, amount] :
         m_services.rewards->GetRewardsDictionaryFromRewardPackResult(shown->second.reward)) {
        // Entries of zero are left out on both sides, so a currency listed with 0 equals one that
        // is not listed. Repeated ids are added up.
        if (amount > 0) expected[contentId] += amount;
    }
    std::map<int, std::uint64_t> given;
    for (const auto& [contentId, amount] : paid.fungibles()) {
        if (amount > 0) given[contentId] += amount;
    }
    for (const auto& [contentId, items] : paid.nonFungibles()) {
        // Items without amounts are compared by how many there are. A shown reward of {7: 100, 9:
        // 1} matches a payment of 100 of currency 7 and one item of id 9.
        if (!items.empty()) given[contentId] += items.size();
    }
    if (expected == given) return;
    // The maps are sorted by content id, so both lists in the log come out in the same order, as
    // in "7:100, 9:1".
    const auto describe = [](const std::map<int, std::uint64_t>& amounts) {
        std::vector<std::string> entries;
        for (const auto& [contentId, amount] : amounts)
            entries.push_back(Format("{0}:{1}", contentId, amount));
        return Join(entries, ", ");
    };
    LogChannels::ServerActions().LogWarningFormat(
        "The stage paid another reward than its victory showed: shown {0}; paid {1}. The wallet holds what was paid.",
        describe(expected), describe(given));
    m_services.messenger->Broadcast(MessengerEvents::StageRewardDiffered, loopContentId);
}

// Pays first and records progress second. A reply without its campaign is still paid in full, and
// only the objectives below are skipped when the check throws.
void SecondaryLoopsCampaignModule::GrantStageRewards(int loopContentId, const StopResponse& reply) {
    using Tracker = state::CurrencyServiceTracker;
    const auto paid = state::CurrenciesCollection::CreateFromCurrenciesPackDTO(reply.givencurrencies());
    CompareWithShown(loopContentId, paid);
    m_services.rewards->ApplyLoopRewards(paid, Tracker::Source::CampaignLoopCollect, Tracker::Location::CampaignLoop,
                                         state::CurrencySourceType::campaign_loop);
    protocol::Require(reply.has_campaign(), "campaign");
    const std::string sku = m_secondaryLoopsService.GetLoopSku(reply.campaign().contentid());
    m_services.progress->RecordProgress(ObjectiveSkus::LoopCampaignProgress,
                                        state::LoopCampaignProgressProgressData(sku));
    // Uses the stage the server names, not the local record, which moved on when the battle was
    // won.
    m_services.progress->RecordProgress(ObjectiveSkus::LoopCampaignReachStage,
                                        state::LoopCampaignReachStageProgressData(sku, reply.campaign().stage()));
}

void SecondaryLoopsCampaignModule::RetryCampaignLoop(int loopContentId, Action onRequestSent, Action onSuccess,
                                                     StartFailure onFailure) {
    // Taken before the reset, which clears the loop's data, so the same line-up can be put back
    // slot by slot below.
    const HeroesBySlot heroes = AlliesBySlot(m_secondaryLoopsService.RequireController(loopContentId));
    m_secondaryLoopsService.ResetLoopDataCompletely(loopContentId);
    for (const auto& [slot, heroInstanceId] : heroes) {
        m_secondaryLoopsService.AddHeroToLoop(loopContentId, slot, heroInstanceId);
    }
    InvokeIfSet(onRequestSent);
    SendCampaignLoopStopRequest(loopContentId);
    m_secondaryLoopsService.StartLoop(loopContentId, std::move(onRequestSent), std::move(onSuccess),
                                      std::move(onFailure));
}

// For callers that need no answer: there is no reply handler, and a failure is only logged. That
// handler captures nothing, so it is passed without Bind.
void SecondaryLoopsCampaignModule::SendCampaignLoopStopRequest(int loopContentId) {
    m_services.network->SendGameAction(Actions::Stop, StopRequestFor(m_services.record->RequireCampaign(loopContentId)),
                                       {}, [](const network::ResponseStatus& status) {
                                           LogChannels::ServerActions().LogErrorFormat(
                                               "SendCampaignLoopStopRequest Error: {0}", status.ErrorDetail);
                                       });
}

// What the content says about a stage.

CampaignLoopStageData SecondaryLoopsCampaignModule::OrCurrent(int loopContentId, int chapter, int stage) const {
    // Chapter and stage are resolved separately, so chapter -1 with stage 3 means stage 3 of the
    // current chapter.
    return {chapter == kCurrent ? m_services.record->GetCurrentLoopChapter(loopContentId) : chapter,
            stage == kCurrent ? m_services.record->GetCurrentLoopStage(loopContentId) : stage};
}

// Takes the stage before the chapter, while OrCurrent and the narrative queries take the chapter
// first. All are plain ints, so the compiler will not notice a swap.
std::vector<int> SecondaryLoopsCampaignModule::GetPossibleEnemies(int loopContentId, int stage, int chapter) const {
    const CampaignLoopStageData position = OrCurrent(loopContentId, chapter, stage);
    return m_campaignLoopManagedContent->GetAllPossibleEnemies(loopContentId, position.chapterIdx, position.stageIdx);
}

std::string SecondaryLoopsCampaignModule::GetPotentialRewards(int loopContentId, int stage, int chapter) const {
    const CampaignLoopStageData position = OrCurrent(loopContentId, chapter, stage);
    return m_campaignLoopManagedContent->GetPotentialRewards(loopContentId, position.chapterIdx, position.stageIdx);
}

std::string SecondaryLoopsCampaignModule::GetCurrentEnvironmentSku(int loopContentId) const {
    const CampaignLoopStageData position = OrCurrent(loopContentId, kCurrent, kCurrent);
    const auto* stage = m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(
        loopContentId, position.chapterIdx, position.stageIdx);
    // The lookup can return null for a position the content lacks, so the row goes through
    // Required before it is used.
    return battle::Required(stage, position).EnvironmentSku();
}

// Expects the id of a stage row, not the stage's number in its chapter. The row leads to its
// chapter, and the chapter to the campaign, which gives the numbers the power rules ask for.
int SecondaryLoopsCampaignModule::GetEnemiesPowerFromCampaignStage(int stageContentId, int waveNumber) const {
    const auto& catalog = *m_services.content->catalog();
    const auto& stage = RequiredRow(catalog.CampaignLoopStageTable(), stageContentId);
    const auto& chapter = RequiredRow(catalog.CampaignLoopChapterTable(), stage.CampaignLoopChapterId());
    LogChannels::Loops().LogInformationFormat("Getting enemies power for stage {0}. Chp {1}. Stage {2}", stageContentId,
                                              chapter.Index(), stage.Order());
    return state::PowerRules(catalog).GetCampaignEnemiesPower(chapter.CampaignId(), chapter.Index(), stage.Order(),
                                                              waveNumber);
}

auto SecondaryLoopsCampaignModule::GetNarrativeForCurrentStage(int loopContentId, TriggerType trigger) const
    -> const Narrative* {
    // Checked first because the chapter and stage lookups below are meant for campaign loops.
    if (!m_secondaryLoopsService.IsCampaignLoop(loopContentId)) return nullptr;
    const auto [chapter, stage] = OrCurrent(loopContentId, kCurrent, kCurrent);
    return GetNarrativeForStage(loopContentId, chapter, stage, trigger);
}

// A stage unknown to the content gives null, the same answer as a stage without a story, so
// callers cannot tell the two apart.
auto SecondaryLoopsCampaignModule::GetNarrativeForStage(int loopContentId, int chapter, int stage,
                                                        TriggerType trigger) const -> const Narrative* {
    const auto* row =
        m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage);
    return row ? m_services.content->catalog()->CampaignNarrativeTable()->GetNarrativeForStage(row->Id(), trigger)
               : nullptr;
}

bool SecondaryLoopsCampaignModule::StageHasNarrative(int loopContentId, int chapter, int stage,
                                                     const std::vector<TriggerType>& triggers) const {
    const auto* row =
        m_campaignLoopManagedContent->GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage);
    return row && m_services.content->catalog()->CampaignNarrativeTable()->StageHasNarrative(row->Id(), triggers);
}

// The loop id plays no part: a hero already in a campaign is refused for every loop asked about
// here.
bool SecondaryLoopsCampaignModule::CanHeroBeAssignedToLoop(const std::string& heroInstanceId,
                                                           int /*loopContentId*/) const {
    return !m_secondaryLoopsService.IsHeroInACampaignLoop(heroInstanceId);
}

int SecondaryLoopsCampaignModule::GetAdventureLoopsRunningCount() const {
    return m_secondaryLoopsService.GetSecondaryModule().GetAdventureLoopsRunningCount();
}

// Chapter-unlock animations.

std::vector<std::string> SecondaryLoopsCampaignModule::PendingUnlocks() const {
    // All waiting campaigns share one string of content ids, such as "12;15".
    return Split(m_services.prefs->playerProfileLocal()->GetString(PendingUnlockedChapter), ';', true);
}

void SecondaryLoopsCampaignModule::AddPendingUnlockChapterAnimation(int loopContentId) {
    std::vector<std::string> pending = PendingUnlocks();
    // An id already waiting is not added again, so two chapters reached before the animation is
    // consumed leave a single entry.
    if (!Contains(pending, std::to_string(loopContentId))) pending.push_back(std::to_string(loopContentId));
    m_services.prefs->playerProfileLocal()->SetString(PendingUnlockedChapter, Join(pending, ";"));
}

// Removes the entry as it reports it: with "12;15" stored, asking for 12 returns true and leaves
// "15", and asking again returns false without writing.
bool SecondaryLoopsCampaignModule::ConsumeUnlockedChapterAnimPending(int loopContentId) {
    std::vector<std::string> pending = PendingUnlocks();
    if (!RemoveFirst(pending, std::to_string(loopContentId))) return false;
    m_services.prefs->playerProfileLocal()->SetString(PendingUnlockedChapter, Join(pending, ";"));
    return true;
}

// Analytics.

int SecondaryLoopsCampaignModule::Tries() const {
    // The key holds no loop id, so all campaigns share this one counter.
    return m_services.prefs->analyticsRemote()->GetInt(CampaignLoopNumberOfTriesKey);
}

// Raises the counter before reporting, so the first try is sent as 1. After two defeats and a
// victory that moves the campaign on, the starts were reported as 1, 2 and 3, and the next one is
// 1 again.
void SecondaryLoopsCampaignModule::TrackCampaignLoopRequest(int loopContentId, CampaignLoopStageData position,
                                                            const HeroesBySlot& heroes) {
    const int tries = Tries() + 1;
    m_services.prefs->analyticsRemote()->SetInt(CampaignLoopNumberOfTriesKey, tries);
    TrackCoreLoopStarted(loopContentId, position, heroes, tries,
                         m_secondaryLoopsService.IsBossStage(loopContentId, position.chapterIdx, position.stageIdx));
}

void SecondaryLoopsCampaignModule::TrackCoreLoopStarted(int loopContentId, CampaignLoopStageData position,
                                                        const HeroesBySlot& heroes, int tries, bool isBossStage) const {
    const battle::CampaignLoopManagedContent& rules = *m_campaignLoopManagedContent;
    const auto* campaign = rules.campaignLoopTable->GetDefinition(loopContentId);
    const auto* chapter = rules.GetChapterDefinitionByCampaignChapter(loopContentId, position.chapterIdx);
    const auto* stage =
        rules.GetStageDefinitionByCampaignChapterAndStage(loopContentId, position.chapterIdx, position.stageIdx);
    // Logs just the first missing definition, from campaign down to stage, since a missing parent
    // usually explains the rest.
    if (!campaign) {
        Log().LogErrorFormat(
            "Could not find deinfiition for campaign loop with id \"{0}\". Aborting tracking of core loop start.",
            loopContentId);
    } else if (!chapter) {
        Log().LogErrorFormat(
            "Could not find deinfiition for campaign chapter number \"{0}\". Aborting tracking of core loop start.",
            position.chapterIdx);
    } else if (!stage) {
        Log().LogErrorFormat(
            "Could not find deinfiition for campaign stage number \"{0}\". Aborting tracking of core loop start.",
            position.stageIdx);
    }
    auto* reporter = m_services.analytics->reporter();
    // Without a reporter the method ends silently; only missing definitions are logged.
    if (!campaign || !chapter || !stage || !reporter) return;
    reporter->SendGameplayCoreLoopStarted(std::to_string(loopContentId), GameType(isBossStage), campaign->Sku(),
                                          std::to_string(m_services.profile->GetPlayerLevel()), chapter->Sku(),
                                          position.stageIdx, stage->Sku(), tries, GetAdventureLoopsRunningCount(),
                                          m_secondaryLoopsService.GetPlayerHeroesPower(state::ValuesOf(heroes)),
                                          m_secondaryLoopsService.GetEnemiesPowerFromCampaignStage(stage->Id()),
                                          Count(heroes), LineupOf(m_secondaryLoopsService, heroes));
}

// The position must be the stage that was fought, not the record's current one. Needs the loop's
// controller and record still in place, so it has to run before the loop's data is reset.
void SecondaryLoopsCampaignModule::TrackCoreLoopEnded(int loopContentId, CampaignLoopStageData position, bool victory,
                                                      bool isBossStage) const {
    const battle::CampaignLoopManagedContent& rules = *m_campaignLoopManagedContent;
    const auto* campaign = rules.campaignLoopTable->GetDefinition(loopContentId);
    const auto* chapter = rules.GetChapterDefinitionByCampaignChapter(loopContentId, position.chapterIdx);
    const auto* stage =
        rules.GetStageDefinitionByCampaignChapterAndStage(loopContentId, position.chapterIdx, position.stageIdx);
    if (!campaign || !chapter || !stage) {
        Log().LogErrorFormat(
            "Could not find definition for stage {0} of campaign loop {1}. Aborting tracking of core loop end.",
            position, loopContentId);
        return;
    }
    auto* reporter = m_services.analytics->reporter();
    if (!reporter) return;
    // Duration, ability taps and the auto setting live only in the battle's model, not in the
    // record.
    const battle::LoopModel& model = *m_secondaryLoopsService.RequireController(loopContentId).GetLoopModel();
    const HeroesBySlot& heroes = m_services.record->RequireLoop(loopContentId).lastUsedHeroes;
    reporter->SendGameplayCoreLoopEnded(
        std::to_string(loopContentId), victory, RoundToInt(static_cast<float>(model.currentTimeStamp)),
        victory ? "Victory" : "Defeat", GameType(isBossStage), campaign->Sku(),
        std::to_string(m_services.profile->GetPlayerLevel()), chapter->Sku(), position.stageIdx, stage->Sku(), Tries(),
        GetAdventureLoopsRunningCount(), m_secondaryLoopsService.GetPlayerHeroesPower(state::ValuesOf(heroes)),
        model.abilityTapCount, model.autoAbilities, Count(heroes), LineupOf(m_secondaryLoopsService, heroes));
}

}  // namespace kinfolds::loops
