/*
 * Ties the wire name of an action to its request and response types in compile-time constants,
 * grouped in nested namespaces. A sender or handler names a constant such as
 * NetworkActionsNames::Gear::Equip and takes from it the text, through the conversion to
 * string_view, and the types, through Request and Response or template deduction. No lookup
 * happens here: ActionTable lists the same constants with a kind, for code that has just the name,
 * so a new constant needs a row there too. The aliases at the end make the groups reachable
 * directly from kinfolds.
 */
#pragma once

#include <string_view>

#include "protocol/fwd.h"

namespace kinfolds::protocol {

// The wire name of a game action together with its two message types, so that the compiler checks
// what a sender passes and what a handler answers. It reads as its name wherever text is wanted.
template <class TRequest, class TResponse>
struct ActionName {
    using Request = TRequest;
    using Response = TResponse;

    // Views the literal given in the constant's initialiser, which outlives any use of it. A name
    // built at run time would have to be kept alive by whoever made it.
    std::string_view name;

    // Left implicit so that a constant can be passed straight to a function such as FindAction.
    // Template deduction ignores conversions, so Row still sees the full ActionName with its two
    // types.
    constexpr operator std::string_view() const { return name; }
};

namespace NetworkActionsNames::Game {
// Being inline, the constant is one object shared by the source files that include this header, so
// including it widely causes no duplicate definitions.
inline constexpr ActionName<rpc::game::BootstrapRequest, rpc::game::BootstrapResponse> Bootstrap{"game/bootstrap"};
}

namespace NetworkActionsNames::Player {
// Wire names are case-sensitive text, with the second part in camel case here. Renaming the C++
// constant leaves the wire name alone, while editing the string changes what is sent.
inline constexpr ActionName<rpc::player::ChangeNameRequest, rpc::player::ChangeNameResponse> ChangeName{
    "player/changeName"};
inline constexpr ActionName<rpc::player::SearchRequest, rpc::player::SearchResponse> Search{"player/search"};
// Player, Heroes and Gear each have a LevelUp. The namespaces keep the constants apart, and the
// prefix keeps the wire names apart: "player/levelUp", "heroes/levelUp", "gear/levelUp".
inline constexpr ActionName<rpc::player::LevelUpRequest, rpc::player::LevelUpResponse> LevelUp{"player/levelUp"};
}  // namespace NetworkActionsNames::Player

namespace NetworkActionsNames::Heroes {
inline constexpr ActionName<rpc::heroes::GetRequest, rpc::heroes::GetResponse> Get{"heroes/get"};
// The request type begins with a small letter, unlike its response. It has to match the generated
// class name exactly.
inline constexpr ActionName<rpc::heroes::getWithGearRequest, rpc::heroes::GetWithGearResponse> GetWithGear{
    "heroes/getWithGear"};
inline constexpr ActionName<rpc::heroes::LevelUpRequest, rpc::heroes::LevelUpResponse> LevelUp{"heroes/levelUp"};
inline constexpr ActionName<rpc::heroes::RankUpRequest, rpc::heroes::RankUpResponse> RankUp{"heroes/rankUp"};
inline constexpr ActionName<rpc::heroes::AddRequest, rpc::heroes::AddResponse> Add{"heroes/add"};
// The message types are named AddHeroes, not AddMultiple, so a search for the constant's name will
// not lead to the messages.
inline constexpr ActionName<rpc::heroes::AddHeroesRequest, rpc::heroes::AddHeroesResponse> AddMultiple{
    "heroes/addMultiple"};
}  // namespace NetworkActionsNames::Heroes

namespace NetworkActionsNames::Gear {
inline constexpr ActionName<rpc::gear::GetAllRequest, rpc::gear::GetAllResponse> GetAll{"gear/getAll"};
inline constexpr ActionName<rpc::gear::SetGearRequest, rpc::gear::SetGearResponse> SetGear{"gear/setGear"};
inline constexpr ActionName<rpc::gear::EquipRequest, rpc::gear::EquipResponse> Equip{"gear/equip"};
inline constexpr ActionName<rpc::gear::UnequipRequest, rpc::gear::UnequipResponse> Unequip{"gear/unequip"};
inline constexpr ActionName<rpc::gear::LevelUpRequest, rpc::gear::LevelUpResponse> LevelUp{"gear/levelUp"};
inline constexpr ActionName<rpc::gear::AddSubstatRequest, rpc::gear::AddSubstatResponse> AddSubstat{"gear/addSubstat"};
}  // namespace NetworkActionsNames::Gear

namespace NetworkActionsNames::MainLoop {
// The prefix is "mainloop" in small letters, although the namespaces of the constant and of its
// messages use a capital L. An exact lookup for "mainLoop/get" finds nothing.
inline constexpr ActionName<rpc::mainLoop::GetRequest, rpc::mainLoop::GetResponse> Get{"mainloop/get"};
inline constexpr ActionName<rpc::mainLoop::StartRequest, rpc::mainLoop::StartResponse> Start{"mainloop/start"};
// Three parts separated by slashes, so the subject and the verb cannot be found by splitting the
// name in two.
inline constexpr ActionName<rpc::mainLoop::ChangeRegionRequest, rpc::mainLoop::ChangeRegionResponse> ChangeRegion{
    "mainloop/change/region"};
inline constexpr ActionName<rpc::mainLoop::SyncRequest, rpc::mainLoop::SyncResponse> Sync{"mainloop/sync"};
// The messages come from the rewards package and not from mainLoop, unlike the other actions in
// this namespace.
inline constexpr ActionName<rpc::actions::rewards::CollectMainLoopRewardsRequest,
                            rpc::actions::rewards::CollectMainLoopRewardsResponse>
    CollectRewards{"mainloop/collectRewards"};
}  // namespace NetworkActionsNames::MainLoop

namespace NetworkActionsNames::SecondaryLoops {
// The prefix is one word in small letters, "secondaryloops", while the message package is
// secondaryLoops.
inline constexpr ActionName<rpc::secondaryLoops::ListRequest, rpc::secondaryLoops::ListResponse> List{
    "secondaryloops/list"};
inline constexpr ActionName<rpc::secondaryLoops::StartRequest, rpc::secondaryLoops::StartResponse> Start{
    "secondaryloops/start"};
inline constexpr ActionName<rpc::secondaryLoops::SaveSnapshotRequest, rpc::secondaryLoops::SaveSnapshotResponse>
    SaveSnapshot{"secondaryloops/saveSnapshot"};
inline constexpr ActionName<rpc::secondaryLoops::RankUpRequest, rpc::secondaryLoops::RankUpResponse> RankUp{
    "secondaryloops/rankUp"};
// Same constant name as MainLoop::CollectRewards but with different messages, so the compiler
// rejects a request of one type where the other is expected.
inline constexpr ActionName<rpc::secondaryLoops::CollectRewardsRequest, rpc::secondaryLoops::CollectRewardsResponse>
    CollectRewards{"secondaryloops/collectRewards"};
inline constexpr ActionName<rpc::secondaryLoops::CancelRequest, rpc::secondaryLoops::CancelResponse> Cancel{
    "secondaryloops/cancel"};
}  // namespace NetworkActionsNames::SecondaryLoops

namespace NetworkActionsNames::Campaign {
// The namespace and the wire prefix are singular, the message package is plural.
inline constexpr ActionName<rpc::campaigns::GetAllRequest, rpc::campaigns::GetAllResponse> GetAll{"campaign/getAll"};
inline constexpr ActionName<rpc::campaigns::StartRequest, rpc::campaigns::StartResponse> Start{"campaign/start"};
inline constexpr ActionName<rpc::campaigns::StopRequest, rpc::campaigns::StopResponse> Stop{"campaign/stop"};
// The wire name puts "afk" in a part of its own, so it cannot be derived from the constant's name.
inline constexpr ActionName<rpc::campaigns::AFKCollectRequest, rpc::campaigns::AFKCollectResponse> AFKCollect{
    "campaign/afk/collect"};
}  // namespace NetworkActionsNames::Campaign

namespace NetworkActionsNames::Shops {
inline constexpr ActionName<rpc::shops::GetAllRequest, rpc::shops::GetAllResponse> GetAll{"shops/getAll"};
inline constexpr ActionName<rpc::shops::GetRequest, rpc::shops::GetResponse> Get{"shops/get"};
inline constexpr ActionName<rpc::shops::RefreshRequest, rpc::shops::RefreshResponse> Refresh{"shops/refresh"};
// Uses the plain PurchaseItem messages. The random and whole-shop purchases below have message
// types of their own.
inline constexpr ActionName<rpc::shops::PurchaseItemRequest, rpc::shops::PurchaseItemResponse> PurchaseNormalItem{
    "shops/purchaseNormalItem"};
inline constexpr ActionName<rpc::shops::PurchaseRandomItemRequest, rpc::shops::PurchaseRandomItemResponse>
    PurchaseRandomItem{"shops/purchaseRandomItem"};
inline constexpr ActionName<rpc::shops::PurchaseAllItemsRequest, rpc::shops::PurchaseAllItemsResponse> PurchaseAllItems{
    "shops/purchaseAllItems"};
}  // namespace NetworkActionsNames::Shops

namespace NetworkActionsNames::Mission {
// Shares its message types with Cheat::Currencies::Add, so a change to those messages reaches both
// actions. Their names and their kinds in ActionTable differ.
inline constexpr ActionName<rpc::cheats::AddCurrenciesCheatRequest, rpc::cheats::AddCurrenciesCheatResponse> Collect{
    "mission/collect"};
}

namespace NetworkActionsNames::Tutorial {
// The response has its own type, so a handler must answer with a StepCompletedResponse and not
// with an empty message.
inline constexpr ActionName<rpc::tutorial::StepCompletedRequest, rpc::tutorial::StepCompletedResponse> StepCompleted{
    "tutorial/stepCompleted"};
}

namespace NetworkActionsNames::Kinfolds {
inline constexpr ActionName<rpc::kinfolds::MatchmakingRequest, rpc::kinfolds::MatchmakingResponse> Matchmaking{
    "kinfolds/matchmaking"};
inline constexpr ActionName<rpc::kinfolds::JoinRequest, rpc::kinfolds::JoinResponse> Join{"kinfolds/join"};
inline constexpr ActionName<rpc::kinfolds::CreateRequest, rpc::kinfolds::CreateResponse> Create{"kinfolds/create"};
// The wire name ends in what is searched by: "kinfolds/search/name".
inline constexpr ActionName<rpc::kinfolds::SearchKinfoldByNameRequest, rpc::kinfolds::SearchKinfoldByNameResponse>
    SearchByName{"kinfolds/search/name"};
// Constant, messages and wire name differ in wording: CheckName, Namecheck and
// "kinfolds/checks/name", with "checks" in the plural.
inline constexpr ActionName<rpc::kinfolds::NamecheckRequest, rpc::kinfolds::NamecheckResponse> CheckName{
    "kinfolds/checks/name"};
}  // namespace NetworkActionsNames::Kinfolds

namespace NetworkActionsNames::Kinfolds::Update {
// Update is a nested namespace, so this constant is written Kinfolds::Update::Name. Its
// string_view member called name is a separate thing, told apart by case.
inline constexpr ActionName<rpc::kinfolds::update::NameRequest, rpc::kinfolds::update::NameResponse> Name{
    "kinfolds/update/name"};
inline constexpr ActionName<rpc::kinfolds::update::PrivacyRequest, rpc::kinfolds::update::PrivacyResponse> Privacy{
    "kinfolds/update/privacy"};
inline constexpr ActionName<rpc::kinfolds::update::RoleRequest, rpc::kinfolds::update::RoleResponse> Role{
    "kinfolds/update/role"};
}  // namespace NetworkActionsNames::Kinfolds::Update

namespace NetworkActionsNames::Kinfolds::Members {
inline constexpr ActionName<rpc::kinfolds::members::PromoteRequest, rpc::kinfolds::members::PromoteResponse> Promote{
    "kinfolds/members/promote"};
inline constexpr ActionName<rpc::kinfolds::members::DemoteRequest, rpc::kinfolds::members::DemoteResponse> Demote{
    "kinfolds/members/demote"};
inline constexpr ActionName<rpc::kinfolds::members::KickRequest, rpc::kinfolds::members::KickResponse> Kick{
    "kinfolds/members/kick"};
}  // namespace NetworkActionsNames::Kinfolds::Members

namespace NetworkActionsNames::Kinfolds::Applications {
// The messages are called GetIncoming and GetOutgoing, while the constants and wire names leave
// out the "Get".
inline constexpr ActionName<rpc::kinfolds::applications::GetIncomingRequest,
                            rpc::kinfolds::applications::GetIncomingResponse>
    Incoming{"kinfolds/applications/incoming"};
inline constexpr ActionName<rpc::kinfolds::applications::GetOutgoingRequest,
                            rpc::kinfolds::applications::GetOutgoingResponse>
    Outgoing{"kinfolds/applications/outgoing"};
inline constexpr ActionName<rpc::kinfolds::applications::ApplyRequest, rpc::kinfolds::applications::ApplyResponse>
    Apply{"kinfolds/applications/apply"};
inline constexpr ActionName<rpc::kinfolds::applications::AcceptRequest, rpc::kinfolds::applications::AcceptResponse>
    Accept{"kinfolds/applications/accept"};
inline constexpr ActionName<rpc::kinfolds::applications::RejectRequest, rpc::kinfolds::applications::RejectResponse>
    Reject{"kinfolds/applications/reject"};
inline constexpr ActionName<rpc::kinfolds::applications::CancelRequest, rpc::kinfolds::applications::CancelResponse>
    Cancel{"kinfolds/applications/cancel"};
// Clear has no counterpart among the invitations below, although the other verbs largely match.
inline constexpr ActionName<rpc::kinfolds::applications::ClearRequest, rpc::kinfolds::applications::ClearResponse>
    Clear{"kinfolds/applications/clear"};
}  // namespace NetworkActionsNames::Kinfolds::Applications

namespace NetworkActionsNames::Kinfolds::Invitations {
// Applications and Invitations share names such as Incoming, Accept and Reject. Their messages
// live in separate packages, so mixing up the two namespaces normally shows up as a type error.
inline constexpr ActionName<rpc::kinfolds::invitations::GetIncomingRequest,
                            rpc::kinfolds::invitations::GetIncomingResponse>
    Incoming{"kinfolds/invitations/incoming"};
inline constexpr ActionName<rpc::kinfolds::invitations::GetOutgoingRequest,
                            rpc::kinfolds::invitations::GetOutgoingResponse>
    Outgoing{"kinfolds/invitations/outgoing"};
inline constexpr ActionName<rpc::kinfolds::invitations::InviteRequest, rpc::kinfolds::invitations::InviteResponse>
    Invite{"kinfolds/invitations/invite"};
inline constexpr ActionName<rpc::kinfolds::invitations::AcceptRequest, rpc::kinfolds::invitations::AcceptResponse>
    Accept{"kinfolds/invitations/accept"};
inline constexpr ActionName<rpc::kinfolds::invitations::CancelRequest, rpc::kinfolds::invitations::CancelResponse>
    Cancel{"kinfolds/invitations/cancel"};
inline constexpr ActionName<rpc::kinfolds::invitations::RejectRequest, rpc::kinfolds::invitations::RejectResponse>
    Reject{"kinfolds/invitations/reject"};
}  // namespace NetworkActionsNames::Kinfolds::Invitations

namespace NetworkActionsNames::Kinfolds::Heroes {
inline constexpr ActionName<rpc::kinfolds::heroes::AddRequest, rpc::kinfolds::heroes::AddResponse> Add{
    "kinfolds/heroes/add"};
inline constexpr ActionName<rpc::kinfolds::heroes::ChangeRequest, rpc::kinfolds::heroes::ChangeResponse> Change{
    "kinfolds/heroes/change"};
// Remove uses RemoveHero messages, whereas Add and Change use messages named after the verb alone.
inline constexpr ActionName<rpc::kinfolds::heroes::RemoveHeroRequest, rpc::kinfolds::heroes::RemoveHeroResponse> Remove{
    "kinfolds/heroes/remove"};
// The wire name ends in "positions", not in a form of SetBattlePosition.
inline constexpr ActionName<rpc::kinfolds::heroes::SetBattlePositionRequest,
                            rpc::kinfolds::heroes::SetBattlePositionResponse>
    SetBattlePosition{"kinfolds/heroes/positions"};
}  // namespace NetworkActionsNames::Kinfolds::Heroes

namespace NetworkActionsCheatNames::Cheat::Currencies {
// Cheat names start with "cheat/" in the singular here; the Kinfolds cheats further down start
// with "cheats/". Code that sorts actions by prefix would miss one group, while the kind in
// ActionTable covers both.
inline constexpr ActionName<rpc::cheats::AddCurrenciesCheatRequest, rpc::cheats::AddCurrenciesCheatResponse> Add{
    "cheat/currencies/add"};
inline constexpr ActionName<rpc::cheats::SubtractCurrenciesCheatRequest, rpc::cheats::SubtractCurrenciesCheatResponse>
    Subtract{"cheat/currencies/subtract"};
}  // namespace NetworkActionsCheatNames::Cheat::Currencies

namespace NetworkActionsCheatNames::Cheat::Change {
inline constexpr ActionName<rpc::cheats::ChangeRegionCheatRequest, rpc::cheats::ChangeRegionCheatResponse> Region{
    "cheat/change/region"};
}

namespace NetworkActionsCheatNames::Cheat::Hero {
inline constexpr ActionName<rpc::cheats::UpdateHeroCheatRequest, rpc::cheats::UpdateHeroCheatResponse> Update{
    "cheat/hero/update"};
}

namespace NetworkActionsCheatNames::Cheat::CampaignLoops {
// The namespace is CampaignLoops, but the wire names use "campaign", and the verb "change" is left
// out of them.
inline constexpr ActionName<rpc::cheats::ChangeCampaignStageRequest, rpc::cheats::ChangeCampaignStageResponse>
    ChangeStage{"cheat/campaign/stage"};
inline constexpr ActionName<rpc::cheats::ChangeCampaignChapterRequest, rpc::cheats::ChangeCampaignChapterResponse>
    ChangeChapter{"cheat/campaign/chapter"};
// The constant and the message order their words differently: LastTimeAFKCollected against
// AFKLastTimeCollected. The wire name follows the constant.
inline constexpr ActionName<rpc::cheats::ChangeCampaignAFKLastTimeCollectedRequest,
                            rpc::cheats::ChangeCampaignAFKLastTimeCollectedResponse>
    ChangeLastTimeAFKCollected{"cheat/campaign/lastTimeAFKCollected"};
}  // namespace NetworkActionsCheatNames::Cheat::CampaignLoops

namespace NetworkActionsCheatNames::Cheat::Player {
// The response is protobuf's Empty message, so an answer carries no fields for the sender to read.
inline constexpr ActionName<rpc::cheats::SetLastSessionTimeRequest, pb::Empty> SetLastSessionTime{
    "cheat/player/setLastSessionTime"};
// Empty in both directions: the name alone says what is asked for, and the request has no fields
// to fill.
inline constexpr ActionName<pb::Empty, pb::Empty> Reset{"cheat/player/reset"};
}  // namespace NetworkActionsCheatNames::Cheat::Player

namespace NetworkActionsCheatNames::Cheat::MainLoop {
// Here the middle part is "mainLoop" with a capital L, unlike "mainloop/start" of the game action.
// The two are different names to an exact lookup.
inline constexpr ActionName<rpc::cheats::StartMainLoopRequest, pb::Empty> Start{"cheat/mainLoop/start"};
}

namespace NetworkActionsCheatNames::Cheat::Kinfolds::Members {
// The wire name drops "Member" from the constant's name and ends in "resetDemoteCooldown".
inline constexpr ActionName<rpc::cheats::kinfolds::members::ResetDemoteMemberCooldownRequest,
                            rpc::cheats::kinfolds::members::ResetDemoteMemberCooldownResponse>
    ResetDemoteMemberCooldown{"cheats/kinfolds/members/resetDemoteCooldown"};
}

namespace NetworkActionsCheatNames::Cheat::Kinfolds::Heroes {
// Three wordings meet here: ChangeHero in the constant, ChangeHeroes in the messages and
// ChangeMainHero in the wire name. Copy the string rather than deriving it.
inline constexpr ActionName<rpc::cheats::kinfolds::heroes::ResetChangeHeroesCooldownRequest,
                            rpc::cheats::kinfolds::heroes::ResetChangeHeroesCooldownResponse>
    ResetChangeHeroCooldown{"cheats/kinfolds/heroes/resetChangeMainHeroCooldown"};
}

namespace NetworkActionsUnitTestNames::Test::Heroes {
// The leading blank is part of the name.
inline constexpr ActionName<rpc::testing::kinfolds::heroes::TestGetLevelUpCostRequest,
                            rpc::testing::kinfolds::heroes::TestGetLevelUpCostResponse>
    TestGetLevelUpCost{" testing/kinfolds/heroes/levelUpCost"};
// Has no leading blank, unlike the name above, so the two do not share a common prefix.
inline constexpr ActionName<rpc::testing::kinfolds::heroes::TestIsValidRankUpRequest,
                            rpc::testing::kinfolds::heroes::TestIsValidRankUpResponse>
    TestIsValidRankUp{"testing/kinfolds/heroes/validRankUp"};
}  // namespace NetworkActionsUnitTestNames::Test::Heroes

namespace NetworkActionsUnitTestNames::Test::Rewards {
// Test messages have their own package and type names, so they cannot be exchanged with those of
// the game's reward actions.
inline constexpr ActionName<rpc::testing::rewards::TestParseRequest, rpc::testing::rewards::TestParseResponse>
    ParseRewards{"testing/rewards/parse"};
inline constexpr ActionName<rpc::testing::rewards::TestCollectCustomRewardRequest,
                            rpc::testing::rewards::TestCollectCustomRewardResponse>
    CollectCustom{"testing/rewards/collectCustom"};
}  // namespace NetworkActionsUnitTestNames::Test::Rewards

namespace FrameworkActionsNames::Customizer {
// Framework actions take their messages from the qs namespace or from Empty, not from rpc. Their
// wire names carry no common prefix that would mark them as framework actions.
inline constexpr ActionName<qs::ApplyCustomizerRequest, pb::Empty> Apply{"customizer/apply"};
inline constexpr ActionName<pb::Empty, pb::Empty> Unapply{"customizer/unapply"};
}  // namespace FrameworkActionsNames::Customizer

namespace FrameworkActionsNames::Reward {
// Customizer and Reward both have an Apply, with different request types; this one also returns
// data, where the customizer's answer is empty.
inline constexpr ActionName<qs::ApplyRewardRequest, qs::ApplyRewardResponse> Apply{"reward/apply"};
}

namespace FrameworkActionsNames::Settings {
// The request is empty and the data travels in the response. The name "settings/mainLoop" has a
// capital L, like the cheat and unlike the game's own "mainloop" actions.
inline constexpr ActionName<pb::Empty, qs::SettingsMainLoopResponse> MainLoop{"settings/mainLoop"};
}

namespace FrameworkActionsNames::Test {
// Request and response are the same type, so Request and Response name one class here. The wire
// name has no slash, so code that splits names must cope with a single part.
inline constexpr ActionName<qs::Echo, qs::Echo> Echo{"echo"};
// The wire name starts with the verb, the reverse of the subject-first order used by names such as
// "heroes/add".
inline constexpr ActionName<qs::GenerateCreaturesRequest, qs::GenerateCreaturesResponse> GenerateCreatures{
    "generate/creatures"};
}  // namespace FrameworkActionsNames::Test

}  // namespace kinfolds::protocol

namespace kinfolds {
namespace NetworkActionsNames = protocol::NetworkActionsNames;
namespace NetworkActionsCheatNames = protocol::NetworkActionsCheatNames;
namespace NetworkActionsUnitTestNames = protocol::NetworkActionsUnitTestNames;
namespace FrameworkActionsNames = protocol::FrameworkActionsNames;
}  // namespace kinfolds
