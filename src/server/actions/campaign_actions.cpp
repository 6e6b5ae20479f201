/*
 * Answers the campaign actions: listing campaigns, starting and stopping a stage, and collecting
 * idle rewards. The handlers get the caller's stored campaign by reference from CallersCampaign,
 * which sets up a new one at chapter 1, stage 1, and they change it in place. Start records the
 * team, and Stop uses that record to pay for a win before the campaign moves on. The stored stage
 * number depends on the status, so read it through CurrentStage and write a stopped one through
 * StopAt.
 */
#include "base/numbers.h"
#include "battle/passives/passive_factory.h"
#include "battle/passives/team_reward_modifiers.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "campaigns/campaignActions.pb.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"
#include "state/rules/idle_rules.h"

namespace kinfolds::server {
namespace {

using namespace rpc::campaigns;
using CampaignDTO = rpc::dtos::campaigns::CampaignDTO;

// A stopped campaign holds the number before that of the stage to fight.
int CurrentStage(const CampaignDTO& campaign) {
    // Stage 3 is stored as 3 while it is fought and as 2 while stopped, and both give 3 here.
    return campaign.stage() + (campaign.status() == CampaignDTO::STARTED ? 0 : 1);
}

const content::ICampaignLoopStageDefinition* FindStage(const ActionContext& context, int campaignId, int chapter,
                                                       int stage) {
    // Stages are keyed by the chapter row's id, not by its order in the campaign, hence the two
    // lookups. Stop relies on null to learn that a chapter or stage does not exist.
    const auto* row =
        context.catalog.CampaignLoopChapterTable()->GetDefinitionByCampaignAndChapterOrder(campaignId, chapter);
    return row ? context.catalog.CampaignLoopStageTable()->GetDefinitionByChapterAndStageOrder(row->Id(), stage)
               : nullptr;
}

// What a won stage pays: its reward scaled, as the battle scaled it, by the reward modifiers of the team that fought.
battle::RewardPackResult StageReward(ActionContext& context, const CampaignDTO& fought,
                                     const content::ICampaignLoopStageDefinition& won, int chapter, int stage) {
    // Leaving here means that a stage without rewards neither reads nor advances the reward
    // stream.
    if (won.Rewards().empty()) return {};
    const auto rules = std::make_shared<battle::CampaignLoopManagedContent>(context.catalog);
    battle::TeamRewardModifiers team(context.catalog, std::make_shared<battle::PassiveFactory>(context.catalog));
    Inventory inventory(context);
    std::vector<battle::TeamRewardModifiers::Member> allies;
    // Sorted by position, so the team is listed in the same order in every run.
    for (const auto& [position, heroId] : protocol::SortedByKey(fought.heroes())) {
        // The heroes count at the ranks they have now; one given up since the start counts for nothing.
        if (const HeroDTO* hero = inventory.FindHero(heroId)) allies.push_back({hero->contentid(), hero->rank(), true});
    }
    std::vector<battle::TeamRewardModifiers::Member> foes;
    // Foes enter at rank 1, and the last value tells them from the allies.
    for (const int enemy : rules->GetEnemiesOfAVictory(fought.contentid(), chapter, stage)) {
        foes.push_back({enemy, 1, false});
    }
    // The reward's random picks are drawn as the game drew them for the victory: from the same stream, in step with it.
    const auto draws = std::make_shared<foundation::RandomMD5>(context.Stream(kCampaignRewardsStream));
    // The provider shares this generator by pointer, so its picks advance the same object that is
    // kept below.
    battle::CampaignLoopStageRewardProvider provider(fought.contentid(), chapter, stage, draws, rules);
    for (auto& modifier : team.AtTheEnd(allies, foes)) {
        provider.AddRewardModifier(std::move(modifier));
    }
    // The modifiers have to be in place before this call, and the stream may be kept only after
    // it. Kept earlier, it would repeat the same draws for the next win.
    battle::RewardPackResult reward = provider.GetStageReward(fought.contentid(), chapter, stage);
    context.KeepStream(kCampaignRewardsStream, *draws);
    return reward;
}

void StopAt(CampaignDTO& campaign, int chapter, int nextStage) {
    campaign.set_status(CampaignDTO::STOPPED);
    campaign.set_chapter(chapter);
    // For stage 1 this stores 0, which CurrentStage turns back into 1.
    campaign.set_stage(nextStage - 1);
    campaign.clear_heroes();
    campaign.clear_stagestartedat();
}

GetAllResponse GetAll(ActionContext& context, const GetAllRequest&) {
    GetAllResponse reply;
    // Listing has a side effect: CallersCampaign creates the entries the caller does not have yet,
    // which also starts their idle time.
    for (const int campaignId : context.catalog.CampaignLoopTable()->GetDefinitionIds()) {
        *reply.add_campaigns() = CallersCampaign(context, campaignId);
    }
    return reply;
}

StartResponse Start(ActionContext& context, const StartRequest& request) {
    CampaignDTO& campaign = CallersCampaign(context, request.contentid());
    // The refusals come before the writes below, so a refused start leaves the team and status as
    // they were. Starting the stage that is already being fought passes, and replaces its team and
    // start time.
    RefuseUnless(request.chapter() == campaign.chapter() && request.stage() == CurrentStage(campaign),
                 "That is not the stage to fight.");
    RefuseUnless(!request.heroes().empty(), "A stage needs a hero.");
    for (const auto& [position, heroId] : request.heroes()) {
        RefuseUnless(position >= 1 && position <= Roster::kSlotCount, "There is no such battle position.");
        Known(Inventory(context).FindHero(heroId), "hero");
    }
    campaign.set_status(CampaignDTO::STARTED);
    // Stored without the shift by one, because the status is now STARTED.
    campaign.set_stage(request.stage());
    *campaign.mutable_heroes() = request.heroes();
    *campaign.mutable_stagestartedat() = context.Timestamp();
    StartResponse reply;
    *reply.mutable_campaign() = campaign;
    return reply;
}

StopResponse Stop(ActionContext& context, const StopRequest& request) {
    CampaignDTO& campaign = CallersCampaign(context, request.contentid());
    // Reporting a loss is accepted even when nothing was started. The campaign is then written
    // back at the place it already had.
    RefuseUnless(campaign.status() == CampaignDTO::STARTED || !request.success(), "No stage is being fought.");
    const int chapter = campaign.chapter();
    const int stage = CurrentStage(campaign);
    // A copy and not a reference, because StopAt clears the heroes that StageReward needs.
    const CampaignDTO fought = campaign;
    // Without a win the campaign stays at the same stage, ready to be fought again. A win
    // overwrites this place below.
    StopAt(campaign, chapter, stage);

    StopResponse reply;
    if (request.success()) {
        const auto& won = Known(FindStage(context, request.contentid(), chapter, stage), "stage");
        *reply.mutable_givencurrencies() =
            Inventory::ToPack(Inventory(context).Grant(StageReward(context, fought, won, chapter, stage)));
        // A win leads to the next stage, or else to the first stage of the next chapter. If
        // chapter 1 ends at stage 10, winning it finds no stage 11 and moves to chapter 2, stage
        // 1. After the last stage of the last chapter neither exists, and the campaign stays where
        // it is.
        if (FindStage(context, request.contentid(), chapter, stage + 1)) {
            StopAt(campaign, chapter, stage + 1);
        } else if (FindStage(context, request.contentid(), chapter + 1, 1)) {
            StopAt(campaign, chapter + 1, 1);
        }
    }
    *reply.mutable_campaign() = campaign;
    // Whatever the game drew for this stage, it follows the server's stream from here.
    if (const auto stream = context.KeptStream(kCampaignRewardsStream)) reply.set_rewardsstream(*stream);
    return reply;
}

AFKCollectResponse CollectIdleRewards(ActionContext& context, const AFKCollectRequest& request) {
    CampaignDTO& campaign = CallersCampaign(context, request.contentid());
    const state::IdleRules rules(context.catalog);
    // Read before the collection time is overwritten below, since the reward depends on the old
    // one.
    const auto idleSeconds =
        ToInt<std::uint32_t>((context.now - protocol::ToDateTime(campaign.lastafkcollectedat())).TotalSeconds());
    // Idle time beyond the maximum is lost, because the collection time restarts at the present
    // and not at the end of the paid span.
    const auto earned =
        rules.GetRewards(std::min(idleSeconds, rules.GetMaxSecondsPerCollection()), CurrentStage(campaign));
    *campaign.mutable_lastafkcollectedat() = context.Timestamp();
    AFKCollectResponse reply;
    *reply.mutable_givencurrencies() = Inventory::ToPack(Inventory(context).Grant(earned));
    return reply;
}

}  // namespace

CampaignDTO& CallersCampaign(ActionContext& context, int campaignId) {
    // Checked first, because the map access below inserts an entry for an id it does not hold.
    Known(context.catalog.CampaignLoopTable()->GetDefinition(campaignId), "campaign");
    CampaignDTO& campaign = (*context.Caller().mutable_campaigns())[campaignId];
    // A content id of 0 marks an entry that the map has just created. Its idle time starts now, so
    // the first collection pays nothing for the time before.
    if (campaign.contentid() == 0) {
        campaign.set_contentid(campaignId);
        *campaign.mutable_lastafkcollectedat() = context.Timestamp();
        StopAt(campaign, 1, 1);
    }
    return campaign;
}

void AddCampaignActions(ActionHandlers& handlers) {
    // The action name carries the request and response types, so a handler with another signature
    // does not fit it.
    handlers.Add(NetworkActionsNames::Campaign::GetAll, GetAll);
    handlers.Add(NetworkActionsNames::Campaign::Start, Start);
    handlers.Add(NetworkActionsNames::Campaign::Stop, Stop);
    handlers.Add(NetworkActionsNames::Campaign::AFKCollect, CollectIdleRewards);
}

}  // namespace kinfolds::server
