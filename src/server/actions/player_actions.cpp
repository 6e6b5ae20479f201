/*
 * Answers what a player asks on their own account: opening the game, renaming, searching for
 * others, levelling, finishing tutorial steps and receiving currencies. Bootstrap hands out the
 * profile, fresh random seeds and the kinfold; the other handlers then change or read single parts
 * of the same player record, which context.Caller() gives them. Gains and costs go through
 * Inventory instead of being written to the record here. AddPlayerActions ties the handlers to
 * their action names.
 */
#include "base/numbers.h"
#include "base/text.h"
#include "cheats/cheats.pb.h"
#include "game/gameActions.pb.h"
#include "player/playerActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/names.h"
#include "server/game/roster.h"
#include "state/rules/player_level_curve.h"
#include "tutorial/tutorialActions.pb.h"
#include "velmora/quastel/protobuf/gameActions.pb.h"

namespace kinfolds::server {
namespace {

constexpr int kLongestName = 64;
// Far more than the tutorials have; they keep the record of one player from growing without end.
constexpr int kMostTutorialSteps = 1000;
// Measured in bytes, as std::string counts them. With the bound above, one player's record holds
// at most 1000 * 128 = 128,000 bytes of step names.
constexpr size_t kLongestStepSku = 128;

// More than a read: it stamps the time of play and reseeds the campaign stream, so calling it
// again starts that stream over on both sides.
rpc::game::BootstrapResponse Bootstrap(ActionContext& context, const rpc::game::BootstrapRequest&) {
    records::Player& player = context.Caller();
    *player.mutable_last_played_at() = context.Timestamp();
    rpc::game::BootstrapResponse reply;
    rpc::dtos::player::ProfileDTO& profile = *reply.mutable_profile();
    profile.set_uid(player.id());
    profile.set_name(player.name());
    profile.set_level(player.level());
    // Narrowed through Saturate because a plain cast to a 32-bit int would wrap: 3,000,000,000
    // would be shown as -1,294,967,296.
    for (const auto& [currencyId, amount] : player.fungibles()) {
        (*profile.mutable_fungibles())[currencyId] = Saturate<int>(amount);
    }
    // The seeds of these three go out in the profile without being noted in the player's
    // random_streams, unlike the campaign one below.
    for (const char* stream : {"MAIN_LOOP_REWARDS", "SECONDARY_LOOP_REWARDS", "GEAR"}) {
        (*profile.mutable_seeds())[stream] = static_cast<std::int64_t>(Clock::Current().NextSeed());
    }
    // The game starts this stream again from its seed, and the server follows it from the same.
    const auto campaignRewards = static_cast<std::int64_t>(Clock::Current().NextSeed());
    (*profile.mutable_seeds())[kCampaignRewardsStream] = campaignRewards;
    (*player.mutable_random_streams())[kCampaignRewardsStream] = campaignRewards;
    *reply.mutable_kinfold() = Roster(context).Whole();
    return reply;
}

// The name is judged before it is stored, so a refused one leaves the old name in place. It is
// kept exactly as sent, without trimming.
rpc::player::ChangeNameResponse ChangeName(ActionContext& context, const rpc::player::ChangeNameRequest& request) {
    RefuseUnless(names::Judge(request.name(), 1, kLongestName) == names::Verdict::Usable, "That name cannot be used.");
    context.Caller().set_name(request.name());
    return {};
}

rpc::player::SearchResponse Search(ActionContext& context, const rpc::player::SearchRequest& request) {
    rpc::player::SearchResponse reply;
    for (const std::string& id : context.store.SearchPlayers(Trim(request.searchstring()))) {
        const records::Player& player = context.store.GetPlayer(id);
        // Bots and the caller are dropped here, so the reply can be shorter than what the store
        // found, or empty.
        if (player.is_bot() || id == context.callerId) continue;
        rpc::dtos::player::ProfileDTO& found = *reply.add_results();
        found.set_uid(id);
        found.set_name(player.name());
    }
    return reply;
}

// The experience can be ahead of the wallet here, since a tutorial step reports its gains only when it ends.
rpc::player::LevelUpResponse LevelUp(ActionContext& context, const rpc::player::LevelUpRequest& request) {
    const int reached = state::PlayerLevelCurve::FromContent(context.catalog).GetLevelForXp(request.playerxp());
    // The client's level counts only as far as the experience bears it out. A claim of 12 with
    // experience for 9 stores 9, and a claim of 0 stores 1. The reply carries the stored level, so
    // the client learns of the cut.
    context.Caller().set_level(std::max(std::min(request.level(), reached), 1));
    rpc::player::LevelUpResponse reply;
    reply.set_level(context.Caller().level());
    return reply;
}

// A step is reported again when the client did not hear the answer; only its first report counts.
rpc::tutorial::StepCompletedResponse CompleteStep(ActionContext& context,
                                                  const rpc::tutorial::StepCompletedRequest& request) {
    // Looked up before the limits are checked, so that a repeated step is still answered normally
    // when the record is already full.
    if (Contains(context.Caller().tutorial_steps(), request.tutorialstepsku())) return {};
    RefuseUnless(context.Caller().tutorial_steps_size() < kMostTutorialSteps &&
                     request.tutorialstepsku().size() <= kLongestStepSku,
                 "That tutorial step cannot be kept.");
    context.Caller().add_tutorial_steps(request.tutorialstepsku());
    // Gains go in before costs come out, so that a step can use up what it has itself given.
    Inventory(context).Adopt(request.rewardsobtained());
    Inventory(context).Take(request.rewardsconsumed());
    return {};
}

}  // namespace

// Grants what the request lists and answers with what Inventory recorded as granted, not with the
// request's own figures. It stands outside the anonymous namespace, so other source files can link
// to it.
rpc::cheats::AddCurrenciesCheatResponse GiveCurrencies(ActionContext& context,
                                                       const rpc::cheats::AddCurrenciesCheatRequest& request) {
    constexpr int kNoCurrency = -1;
    RewardsDTO granted;
    Inventory inventory(context);
    // A protobuf map has no defined order of iteration; sorting by key makes equal requests grant
    // in the same order.
    for (const auto& [currencyId, amount] : protocol::SortedByKey(request.currencies())) {
        if (currencyId != kNoCurrency) inventory.Grant(currencyId, amount, granted);
    }
    rpc::cheats::AddCurrenciesCheatResponse reply;
    *reply.mutable_givencurrencies() = Inventory::ToPack(granted);
    return reply;
}

void AddPlayerActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::Game::Bootstrap, Bootstrap);
    handlers.Add(NetworkActionsNames::Player::ChangeName, ChangeName);
    handlers.Add(NetworkActionsNames::Player::Search, Search);
    handlers.Add(NetworkActionsNames::Player::LevelUp, LevelUp);
    handlers.Add(NetworkActionsNames::Mission::Collect, GiveCurrencies);
    handlers.Add(NetworkActionsNames::Tutorial::StepCompleted, CompleteStep);
    // The rules here stay those of the shipped content, whatever a client lays over its own.
    const auto agree = [](ActionContext&, const pb::Message&) { return pb::Empty(); };
    handlers.Add(FrameworkActionsNames::Customizer::Apply, agree);
    handlers.Add(FrameworkActionsNames::Customizer::Unapply, agree);
}

}  // namespace kinfolds::server
