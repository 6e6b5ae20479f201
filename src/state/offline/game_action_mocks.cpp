/*
 * Answers game actions without a server by building the protobuf responses locally. The data comes
 * from three places: JSON written into the code, resource files under one mock folder, and live
 * state from the offline game or the heroes record. Only the join and echo mocks read their
 * request; the others answer the same whatever was asked. Failures take two forms: the error mock
 * returns a status as a server would, while missing data or a missing main loop throws.
 */
#include "state/offline/game_action_mocks.h"

#include "base/format.h"
#include "base/resources.h"
#include "base/text.h"
#include "foundation/persistence/persistence_service.h"
#include "game/gameActions.pb.h"
#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "network/network_service.h"
#include "shops/shopActions.pb.h"
#include "state/records/persistence_data_heroes.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::state::GameActionMocks {
namespace {

using foundation::ServiceWrapper;
using protocol::ParseJson;
using protocol::ToTimestamp;
namespace applications = rpc::kinfolds::applications;

// Paths are relative to the mock folder and are passed without a file extension. A missing file
// throws at once, so a wrong name is reported with its path and does not turn up later as a parse
// error.
std::string LoadMockData(const std::string& path) {
    if (auto text = Resources::Load("GameActionsMockData/" + path)) return *text;
    throw IoException(Format("There is no mock data file '{0}'", path));
}

// Shared by both hero lists, so a hero reads the same in each. Worn gear is not copied; the list
// with gear adds it separately.
void FillHero(rpc::dtos::heroes::HeroDTO& dto, const foundation::HeroInstance& hero) {
    dto.set_contentid(hero.contentId);
    dto.set_instanceid(hero.instanceId);
    dto.set_level(hero.level);
    dto.set_rank(hero.rank);
}

// The last loot is set to the Unix epoch and not to a real time, so any time span measured from it
// is very long.
void FillMainLoop(rpc::dtos::mainLoop::MainLoopDTO& mainLoop, IOfflineGame::MainLoopProgress progress) {
    mainLoop.set_killcount(progress.killCount);
    mainLoop.set_wavecount(progress.waveCount);
    *mainLoop.mutable_lastloot() = ToTimestamp(DateTime::UnixEpoch());
}

}  // namespace

// The entries are copied in key order, the order in which std::map iterates, whatever the order in
// which the caller added them.
ResponseStatus ErrorMock::CreateGenericResponse(StatusCode code, const std::map<std::string, std::string>& errorInfo) {
    ResponseStatus status(code, Format("Simulated {0} error response.", code));
    status.ErrorInfo.assign(errorInfo.begin(), errorInfo.end());
    return status;
}

// Returned as a status and not thrown, so an action without a mock reaches the caller in the same
// form as the simulated errors above.
ResponseStatus ErrorMock::CreateMockNotImplementedResponse(std::string_view actionName) {
    return {StatusCode::Unimplemented, Format("No Mock implemented for game action {0}", actionName)};
}

rpc::dtos::kinfolds::KinfoldDTO KinfoldDataMock::GetJoinKinfoldMockData(const std::string& kinfoldId,
                                                                        IOfflineGame& game) {
    // The id becomes part of a resource path, so one with a slash, a backslash or two dots in a
    // row is refused before the path is built. The exception type is the same as for a missing
    // file, so callers have one case to handle. An id of 2 leads to
    // JoinMockData/kinfold_join_mock_data_2.
    if (kinfoldId.find_first_of("/\\") != std::string::npos || ContainsText(kinfoldId, "..")) {
        throw IoException(Format("There is no mock data file for the kinfold '{0}'", kinfoldId));
    }
    return game.ReadKinfold(LoadMockData("JoinMockData/kinfold_join_mock_data_" + kinfoldId));
}

rpc::dtos::kinfolds::KinfoldDTO KinfoldDataMock::GetBoostrapKinfoldMockData(IOfflineGame& game) {
    // The spelling of the folder is part of the lookup, so changing it here requires renaming the
    // resource folder as well.
    return game.ReadKinfold(LoadMockData("BoostrapMockData/bootstrap_kinfold_data"));
}

rpc::game::BootstrapResponse BootstrapMock::CreateSuccessResponse(const rpc::game::BootstrapRequest&) {
    auto response = ParseJson<rpc::game::BootstrapResponse>(
        R"({"profile": {"name": "%me%", "fungibles": {"160001": 8425, "160002": 5000, "160003": 3350}}})");
    // The uid is the one value that is not fixed: it comes from the network service at the time of
    // the call, so the profile carries the id that the client is using.
    response.mutable_profile()->set_uid(ServiceWrapper<network::INetworkService>()->GetUUID());
    return response;
}

rpc::mainLoop::SyncResponse MainLoopSyncMock::CreateSuccessResponse(const rpc::mainLoop::SyncRequest&,
                                                                    IOfflineGame& game) {
    const auto progress = game.GetMainLoopProgress();
    // The progress is optional and is dereferenced below, so the case without a running loop has
    // to leave here.
    if (!progress) throw InvalidOperationException("No main loop is running");
    rpc::mainLoop::SyncResponse response;
    FillMainLoop(*response.mutable_mainloop(), *progress);
    return response;
}

rpc::kinfolds::JoinResponse JoinMock::CreateSuccessResponse(const rpc::kinfolds::JoinRequest& request,
                                                            IOfflineGame& game) {
    rpc::kinfolds::JoinResponse response;
    *response.mutable_kinfold() = KinfoldDataMock::GetJoinKinfoldMockData(request.kinfoldid(), game);
    // Joining reports fixed progress of 700 kills and wave 1, whereas the sync mock reports the
    // offline game's own numbers.
    FillMainLoop(*response.mutable_mainloop(), {.killCount = 700, .waveCount = 1});
    response.set_status(rpc::kinfolds::JoinResponse::ERROR_DO_NOT_EXISTS);
    return response;
}

// The next change is allowed one hour after this response is built, counted in UTC, so each call
// moves the time forward.
rpc::kinfolds::heroes::ChangeResponse KinfoldChangeHeroMock::CreateSuccessResponse(
    const rpc::kinfolds::heroes::ChangeRequest&) {
    rpc::kinfolds::heroes::ChangeResponse response;
    response.set_status(rpc::kinfolds::heroes::ChangeResponse::SUCCESS);
    *response.mutable_abletochangeagainat() = ToTimestamp(DateTime::UtcNow().AddHours(1));
    return response;
}

applications::GetIncomingResponse KinfoldIncomingApplicationsMock::CreateSuccessResponse(
    const applications::GetIncomingRequest&) {
    // Enum values are written by name, as protobuf's JSON form allows, so renaming one in the
    // schema breaks this text only when it is parsed and not when it is compiled.
    return ParseJson<applications::GetIncomingResponse>(R"({"incomingApplications": [
        {"player": {"uid": "1111", "name": "Maren"}, "status": "PENDING"},
        {"player": {"uid": "222", "name": "Osric"}, "status": "PENDING"}]})");
}

applications::GetOutgoingResponse KinfoldOutgoingApplicationsMock::CreateSuccessResponse(
    const applications::GetOutgoingRequest&) {
    // Holds one pending and one rejected application, so a screen has both states to display.
    return ParseJson<applications::GetOutgoingResponse>(R"({"outgoingApplications": [
        {"kinfold": {"id": "1111", "name": "Tide Wardens"}, "status": "PENDING"},
        {"kinfold": {"id": "1111", "name": "Old Tide Wardens"}, "status": "REJECTED"}]})");
}

rpc::kinfolds::MatchmakingResponse MatchmakingMock::CreateSuccessResponse(const rpc::kinfolds::MatchmakingRequest&) {
    // The member counts of 0, 4 and 3 include a kinfold with nobody in it, which exercises the
    // empty case in the list.
    return ParseJson<rpc::kinfolds::MatchmakingResponse>(R"({"results": {"oneMemberR1": [
        {"id": "1", "name": "Empty Quay", "isPublic": true, "memberCount": 0},
        {"id": "2", "name": "Lantern Keepers", "isPublic": true, "memberCount": 4},
        {"id": "3", "name": "Hedge Watch", "isPublic": true, "memberCount": 3}]}})");
}

// Reads the heroes from the record itself, so the lists built from it reflect the heroes it holds
// at that moment, not a fixed sample.
std::shared_ptr<PersistenceDataHeroes> HeroesCollectionMock::GetHeroesFromPersistence() {
    const auto record = NotNull(
        ServiceWrapper<foundation::IPersistenceService>()->GetPersistence<PersistenceDataHeroes>(), "heroes record");
    // The sample is loaded only into a record without heroes; otherwise it would replace existing
    // progress. The load fills the record itself, so the next call finds heroes there and skips
    // this step.
    if (record->GetHeroInstanceIds().empty())
        record->ReadFromText(LoadMockData("HeroesCollectionMockData/get_heroes_data"));
    return record;
}

rpc::heroes::GetResponse HeroesCollectionMock::CreateSuccessResponse(const rpc::heroes::GetRequest&) {
    rpc::heroes::GetResponse response;
    for (const auto& hero : GetHeroesFromPersistence()->GetAllHeroes())
        FillHero(*response.add_heroes(), *hero);
    return response;
}

rpc::heroes::GetWithGearResponse HeroesCollectionMock::CreateSuccessWithGearResponse(
    const rpc::heroes::getWithGearRequest&) {
    rpc::heroes::GetWithGearResponse response;
    for (const auto& hero : GetHeroesFromPersistence()->GetAllHeroes()) {
        // The response owns the new entry and the reference points into it, so filling it needs no
        // copy back.
        rpc::dtos::heroes::HeroWithGearDTO& entry = *response.add_heroes();
        FillHero(*entry.mutable_hero(), *hero);
        // Gear is attached to this one hero, and only if the record contains it; every other entry
        // goes out with an empty gear list. The gear's instance id also occurs in GearMock, so a
        // change to it concerns both places.
        if (hero->instanceId == "1592034278") {
            protocol::ParseJsonInto(R"({"contentId": 200001, "instanceId": "blablablaequipped", "level": 4})",
                                    *entry.add_gear());
        }
    }
    return response;
}

// Only the last piece has sub-stats, so the list covers gear with and without them.
rpc::gear::GetAllResponse GearMock::CreateSuccessResponse(const rpc::gear::GetAllRequest&) {
    return ParseJson<rpc::gear::GetAllResponse>(R"({"gear": [
        {"contentId": 200001, "instanceId": "blablablabla1", "level": 1},
        {"contentId": 200002, "instanceId": "blablabla2", "level": 3},
        {"contentId": 200003, "instanceId": "blablabla3", "level": 5},
        {"contentId": 200004, "instanceId": "blablasblas4", "level": 6},
        {"contentId": 200049, "instanceId": "blablablaequipped", "level": 1,
         "substats": [{"id": 210001, "level": 3}, {"id": 210002, "level": 1}]}]})");
}

rpc::shops::GetAllResponse ShopMock::CreateSuccessResponse(const rpc::shops::GetAllRequest&) {
    // An item that leaves out soldOut gets protobuf's default of false, so four of the six are for
    // sale. The refresh times are set below on shop 0, so the text must keep at least one shop.
    auto response = ParseJson<rpc::shops::GetAllResponse>(R"({"shops": [{
        "contentId": 500001, "refreshPrice": {"currency": {"160002": 20}}, "items": [
            {"contentId": 520001, "currencyContentId": 20001},
            {"contentId": 520002, "currencyContentId": 20007},
            {"contentId": 520001, "currencyContentId": 20003, "soldOut": true},
            {"contentId": 520001, "currencyContentId": 20007, "soldOut": true},
            {"contentId": 520002, "currencyContentId": 20006},
            {"contentId": 520001, "currencyContentId": 20005}]}]})");
    // Computed at each call because a date fixed in the JSON would end up in the past. One value
    // serves both refresh times, so they agree exactly.
    const pb::Timestamp tomorrow = ToTimestamp(DateTime::UtcNow().AddDays(1));
    *response.mutable_shops(0)->mutable_nextrefreshtimestamp() = tomorrow;
    *response.mutable_shops(0)->mutable_nextfreerefreshresettimestamp() = tomorrow;
    return response;
}

// Gives back a copy of the request, so the caller can compare what it sent with what arrived.
qs::Echo EchoMock::CreateSuccessResponse(const qs::Echo& request) {
    return request;
}

}  // namespace kinfolds::state::GameActionMocks
