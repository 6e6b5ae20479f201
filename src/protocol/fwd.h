/*
 * Declares the generated message classes without defining them, and gives their packages the short
 * names pb, qs and rpc inside namespace kinfolds. A header can then use a class through pointers,
 * references and function declarations, while code that creates a message, reads a field or names
 * a nested constant needs the generated header as well. Each namespace has to match that of the
 * generated class, because the same name elsewhere is a different type that stays incomplete. The
 * aliases begin with :: so that lookup starts at the global namespace and not at the kinfolds
 * around them.
 */
#pragma once

// Short names for the schema packages, and a declaration of every message, so that a header can
// name one without including generated code:
//
//   rpc::heroes::LevelUpRequest     #include "heroes/heroesActions.pb.h"
//   rpc::dtos::rewards::RewardsDTO  #include "dtos/rewardsDTOs.pb.h"
//   qs::PacketRequest               #include "velmora/quastel/protobuf/gameService.pb.h"

namespace google::protobuf {
// Carries a serialized message together with its type URL. Action handlers take and return this
// one type, which lets a single map hold handlers for different requests.
class Any;
// HasTypeUrlOf takes this by pointer, so its signature needs no definition.
class Descriptor;
class Empty;
// SchemaName looks a value up in this by its number.
class EnumDescriptor;
// Base class of the generated messages, which lets Pack and UnpackInto be plain functions. Passing
// a generated message to them still needs its own header, since the compiler can't see the base of
// a class that is only declared.
class Message;
// Holds whole seconds from the Unix epoch and a nanosecond part. ToTimestamp and ToDateTime
// convert it.
class Timestamp;
}  // namespace google::protobuf

namespace velmora::kinfolds::rpc {
// A different type from qs::Echo, although both packages end in rpc.
class Echo;
class UniverseResponse;
class TimeResponse;
}  // namespace velmora::kinfolds::rpc

namespace velmora::kinfolds::rpc::actions::rewards {
class CollectMainLoopRewardsRequest;
class CollectMainLoopRewardsResponse;
}  // namespace velmora::kinfolds::rpc::actions::rewards

namespace velmora::kinfolds::rpc::campaigns {
// Names such as GetAllRequest, GetRequest and StartRequest recur in other packages below. A source
// file that opens two of those packages with using directives makes the shared names ambiguous, so
// qualify them there.
class GetAllRequest;
class GetAllResponse;
class GetRequest;
class GetResponse;
// Names the campaign, chapter and stage, and maps battle positions to hero ids. The server refuses
// it unless chapter and stage are the ones the caller has reached.
class StartRequest;
class StartResponse;
// Says which campaign and whether the stage was won. The handler takes the chapter and stage from
// its own state, not from here.
class StopRequest;
// Returns the campaign after the move, what a win paid and, when one is kept, the state of the
// reward stream.
class StopResponse;
// The handler reads the campaign id from this and works out the idle time from the stored
// collection time.
class AFKCollectRequest;
class AFKCollectResponse;
}  // namespace velmora::kinfolds::rpc::campaigns

namespace velmora::kinfolds::rpc::cheats {
// GiveCurrencies takes this by reference and returns the response below by value. A declaration of
// that function needs neither definition, but a call needs the response's.
class AddCurrenciesCheatRequest;
class AddCurrenciesCheatResponse;
class SubtractCurrenciesCheatRequest;
class SubtractCurrenciesCheatResponse;
class ChangeRegionCheatRequest;
class ChangeRegionCheatResponse;
class UpdateHeroCheatRequest;
class UpdateHeroCheatResponse;
class ChangeCampaignStageRequest;
class ChangeCampaignStageResponse;
class ChangeCampaignChapterRequest;
class ChangeCampaignChapterResponse;
class ChangeCampaignAFKLastTimeCollectedRequest;
class ChangeCampaignAFKLastTimeCollectedResponse;
// This request and the next have no response of a matching name in this namespace, unlike the
// pairs above.
class SetLastSessionTimeRequest;
class StartMainLoopRequest;
}  // namespace velmora::kinfolds::rpc::cheats

namespace velmora::kinfolds::rpc::cheats::kinfolds::heroes {
// Inside rpc::cheats, an unqualified kinfolds:: finds this nested namespace before any outer one.
// Write rpc::kinfolds:: there to reach the game's own package.
class ResetChangeHeroesCooldownRequest;
class ResetChangeHeroesCooldownResponse;
}  // namespace velmora::kinfolds::rpc::cheats::kinfolds::heroes

namespace velmora::kinfolds::rpc::cheats::kinfolds::members {
class ResetDemoteMemberCooldownRequest;
class ResetDemoteMemberCooldownResponse;
}  // namespace velmora::kinfolds::rpc::cheats::kinfolds::members

namespace velmora::kinfolds::rpc::dtos::campaigns {
// Its status decides how its stage number reads: a started campaign holds the stage being fought,
// a stopped one the number before it. STARTED and STOPPED are nested in the class, so using them
// needs the generated header.
class CampaignDTO;
}

namespace velmora::kinfolds::rpc::dtos::cheats {
class CurrenciesPackDTO;
class NonFungibleArrayDTO;
// Not interchangeable with rpc::dtos::rewards::NonFungibleDTO, which is a separate class.
class NonFungibleDTO;
}  // namespace velmora::kinfolds::rpc::dtos::cheats

namespace velmora::kinfolds::rpc::dtos::gear {
class GearDTO;
class SubstatDTO;
}  // namespace velmora::kinfolds::rpc::dtos::gear

namespace velmora::kinfolds::rpc::dtos::heroes {
// The content id and rank in this are what a hero contributes to the reward modifiers of a won
// campaign stage.
class HeroDTO;
class HeroWithGearDTO;
class HeroStatsDTO;
class HeroAbilitiesStatusEffectDTO;
class SourceDataDTO;
class HeroBattleStatusDTO;
class MartyrDTO;
}  // namespace velmora::kinfolds::rpc::dtos::heroes

namespace velmora::kinfolds::rpc::dtos::kinfolds {
class KinfoldDTO;
class KinfoldPublicInfoDTO;
class KinfoldPrivateInfoDTO;
class KinfoldMemberDTO;
class KinfoldSlotDTO;
class MatchmakingResultsDTO;
class KinfoldApplicationDTO;
class KinfoldInvitationDTO;
}  // namespace velmora::kinfolds::rpc::dtos::kinfolds

namespace velmora::kinfolds::rpc::dtos::mainLoop {
class MainLoopDTO;
}

namespace velmora::kinfolds::rpc::dtos::player {
class ProfileDTO;
}

namespace velmora::kinfolds::rpc::dtos::rewards {
class RewardsDTO;
class ArrayNonFungibleDTO;
class NonFungibleDTO;
class RewardsMap;
}  // namespace velmora::kinfolds::rpc::dtos::rewards

namespace velmora::kinfolds::rpc::dtos::secondaryLoops {
class SecondaryLoopsDTO;
}

namespace velmora::kinfolds::rpc::dtos::shops {
class ShopDTO;
class ShopItemDTO;
class PriceDTO;
}  // namespace velmora::kinfolds::rpc::dtos::shops

namespace velmora::kinfolds::rpc::game {
class BootstrapRequest;
class BootstrapResponse;
}  // namespace velmora::kinfolds::rpc::game

namespace velmora::kinfolds::rpc::gear {
// AddRequest also exists in rpc::heroes and rpc::kinfolds::heroes. The three are unrelated types,
// so a mix-up fails to compile as soon as one is passed for another.
class AddRequest;
class AddResponse;
class GetAllRequest;
class GetAllResponse;
class GetGearsRequest;
class GetGearsResponse;
class LevelUpRequest;
class LevelUpResponse;
class SetGearRequest;
class SetGearResponse;
class EquipRequest;
class EquipResponse;
class UnequipRequest;
class UnequipResponse;
class AddSubstatRequest;
class AddSubstatResponse;
}  // namespace velmora::kinfolds::rpc::gear

namespace velmora::kinfolds::rpc::heroes {
class GetRequest;
class GetResponse;
// The lower-case first letter is part of the name. C++ names are case-sensitive, so a capital here
// would declare another class.
class getWithGearRequest;
class GetWithGearResponse;
class AddRequest;
class AddResponse;
class AddHeroesRequest;
class AddHeroesResponse;
class RankUpRequest;
class RankUpResponse;
class LevelUpRequest;
class LevelUpResponse;
}  // namespace velmora::kinfolds::rpc::heroes

namespace velmora::kinfolds::rpc::kinfolds {
class MatchmakingRequest;
class MatchmakingResponse;
class JoinRequest;
class JoinResponse;
class CreateRequest;
class CreateResponse;
class NamecheckRequest;
class NamecheckResponse;
class SearchKinfoldByNameRequest;
class SearchKinfoldByNameResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds

namespace velmora::kinfolds::rpc::kinfolds::applications {
// The incoming, outgoing, accept, cancel and reject names appear again under invitations, as
// separate types.
class GetIncomingRequest;
class GetIncomingResponse;
class GetOutgoingRequest;
class GetOutgoingResponse;
class ApplyRequest;
class ApplyResponse;
class AcceptRequest;
class AcceptResponse;
class CancelRequest;
class CancelResponse;
class RejectRequest;
class RejectResponse;
class ClearRequest;
class ClearResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::applications

namespace velmora::kinfolds::rpc::kinfolds::bots {
class ChangeRequest;
class ChangeResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::bots

namespace velmora::kinfolds::rpc::kinfolds::heroes {
// Inside rpc::kinfolds, heroes::AddRequest means this class. The one in rpc::heroes has to be
// written with its rpc:: prefix there.
class AddRequest;
class AddResponse;
class ChangeRequest;
class ChangeResponse;
class SetBattlePositionRequest;
class SetBattlePositionResponse;
class RemoveHeroRequest;
class RemoveHeroResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::heroes

namespace velmora::kinfolds::rpc::kinfolds::invitations {
class GetIncomingRequest;
class GetIncomingResponse;
class GetOutgoingRequest;
class GetOutgoingResponse;
class InviteRequest;
class InviteResponse;
class AcceptRequest;
class AcceptResponse;
class CancelRequest;
class CancelResponse;
class RejectRequest;
class RejectResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::invitations

namespace velmora::kinfolds::rpc::kinfolds::members {
class PromoteRequest;
class PromoteResponse;
class DemoteRequest;
class DemoteResponse;
class KickRequest;
class KickResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::members

namespace velmora::kinfolds::rpc::kinfolds::update {
class NameRequest;
class NameResponse;
class PrivacyRequest;
class PrivacyResponse;
class RoleRequest;
class RoleResponse;
}  // namespace velmora::kinfolds::rpc::kinfolds::update

namespace velmora::kinfolds::rpc::mainLoop {
class SyncRequest;
class SyncResponse;
class ChangeRegionRequest;
class ChangeRegionResponse;
class GetRequest;
class GetResponse;
class StartRequest;
class StartResponse;
}  // namespace velmora::kinfolds::rpc::mainLoop

namespace velmora::kinfolds::rpc::player {
class ChangeNameRequest;
class ChangeNameResponse;
class SearchRequest;
class SearchResponse;
class LevelUpRequest;
class LevelUpResponse;
}  // namespace velmora::kinfolds::rpc::player

namespace velmora::kinfolds::rpc::secondaryLoops {
class GetRequest;
class GetResponse;
class ListRequest;
class ListResponse;
class StartRequest;
class StartResponse;
class SaveSnapshotRequest;
class SaveSnapshotResponse;
class RankUpRequest;
class RankUpResponse;
class CollectRewardsRequest;
class CollectRewardsResponse;
class CancelRequest;
class CancelResponse;
}  // namespace velmora::kinfolds::rpc::secondaryLoops

namespace velmora::kinfolds::rpc::shops {
class GetAllRequest;
class GetAllResponse;
class GetRequest;
class GetResponse;
class RefreshRequest;
class RefreshResponse;
class PurchaseItemRequest;
class PurchaseItemResponse;
class PurchaseRandomItemRequest;
class PurchaseRandomItemResponse;
class PurchaseAllItemsRequest;
class PurchaseAllItemsResponse;
}  // namespace velmora::kinfolds::rpc::shops

namespace velmora::kinfolds::rpc::testing::kinfolds::heroes {
class TestGetLevelUpCostRequest;
class TestGetLevelUpCostResponse;
class TestIsValidRankUpRequest;
class TestIsValidRankUpResponse;
}  // namespace velmora::kinfolds::rpc::testing::kinfolds::heroes

namespace velmora::kinfolds::rpc::testing::rewards {
class TestCollectCustomRewardRequest;
class TestCollectCustomRewardResponse;
class TestParseRequest;
class TestParseResponse;
}  // namespace velmora::kinfolds::rpc::testing::rewards

namespace velmora::kinfolds::rpc::tutorial {
class StepCompletedRequest;
class StepCompletedResponse;
}  // namespace velmora::kinfolds::rpc::tutorial

namespace velmora::quastel::rpc {
// This package is also called rpc, but within namespace kinfolds that name stands for the game's
// package, so these classes are reached through qs.
class Platform;
class ClientBuild;
class AuthOption;
class RestOption;
class StreamOption;
class UpgradeRequired;
class GamePublicVersion;
class JsonMessage;
class ApplyCustomizerRequest;
class AppliedExperiment;
class SessionResponse;
class PacketRequest;
class PacketResponse;
class ActionRequest;
class ActionResponse;
class AccountCredentials;
class AccountSummary;
class LoginResponse;
class CachedRequest;
class CacheableResponse;
class CachedMetadata;
class CachedHeader;
class Cacheable;
class BoolOption;
class RegisterPlatform;
class RegisterResponse;
class AccountConflict;
class PlatformRequest;
class PlatformMappings;
class AllPlatformMappings;
class HealthResponse;
class RestRequest;
class RestResponse;
class FileRequest;
class FileSaveRequest;
class SaveParams;
class TestArgs;
class TestResponse;
class Echo;
class ApplyRewardRequest;
class ApplyRewardResponse;
class SettingsMainLoopResponse;
class GenerateCreaturesRequest;
class Creature;
class GenerateCreaturesResponse;
class DelayNextPackets;
class Delay;
class DeltaPatch;
class ContentFile;
class ContentRow;
class ContentValue;
class DeltaRequest;
class DeltaResponse;
class ContentVersionRequest;
class ContentResponse;
class ContentRevisionsResponse;
class ContentSyncRequest;
class ContentSyncResponse;
class CustomizerRequest;
class CustomizerResponse;
class PlayerCampaign;
class PlayerExperiment;
class CampaignSchedule;
class GroupDefinition;
class Group;
class PlayerCustomization;
}  // namespace velmora::quastel::rpc

namespace kinfolds {
namespace pb = ::google::protobuf;
namespace qs = ::velmora::quastel::rpc;
namespace rpc = ::velmora::kinfolds::rpc;
}  // namespace kinfolds
