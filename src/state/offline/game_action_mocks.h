#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "network/response_status.h"
#include "protocol/fwd.h"
#include "state/state_fwd.h"

// The replies of the offline substitute, one builder for each family of actions. A builder that lacks what it needs
// throws. Each also has an error form, for trying out how the game takes a failure.
namespace kinfolds::state::GameActionMocks {

using network::ResponseStatus;
using network::StatusCode;

// What the builders ask of the main loop and the kinfold, which are built on top of the player's state.
class IOfflineGame {
public:
    struct MainLoopProgress {
        std::int64_t killCount = 0;
        std::int64_t waveCount = 0;
    };

    virtual ~IOfflineGame() = default;

    // Nothing while no main loop runs.
    virtual std::optional<MainLoopProgress> GetMainLoopProgress() const = 0;
    // Has the kinfold record parse the text into a new kinfold, which also takes over the text's applications and
    // invitations, and describes that kinfold as the server would.
    virtual rpc::dtos::kinfolds::KinfoldDTO ReadKinfold(const std::string& recordText) = 0;
};

struct ErrorMock {
    static ResponseStatus CreateGenericResponse(StatusCode code,
                                                const std::map<std::string, std::string>& errorInfo = {});
    static ResponseStatus CreateMockNotImplementedResponse(std::string_view actionName);
};

struct KinfoldDataMock {
    static rpc::dtos::kinfolds::KinfoldDTO GetJoinKinfoldMockData(const std::string& kinfoldId, IOfflineGame& game);
    static rpc::dtos::kinfolds::KinfoldDTO GetBoostrapKinfoldMockData(IOfflineGame& game);
};

struct BootstrapMock {
    static rpc::game::BootstrapResponse CreateSuccessResponse(const rpc::game::BootstrapRequest& request);
    static ResponseStatus CreateErrorResponse() {
        return {StatusCode::Unimplemented, "Bootstrap not yet implemented."};
    }
};

struct MainLoopSyncMock {
    static rpc::mainLoop::SyncResponse CreateSuccessResponse(const rpc::mainLoop::SyncRequest& request,
                                                             IOfflineGame& game);
    static ResponseStatus CreateErrorResponse() { return {StatusCode::Unimplemented, "Sync not yet implemented."}; }
};

// Refuses the join, with the kinfold attached all the same.
struct JoinMock {
    static rpc::kinfolds::JoinResponse CreateSuccessResponse(const rpc::kinfolds::JoinRequest& request,
                                                             IOfflineGame& game);
    static ResponseStatus CreateErrorResponse() {
        return {StatusCode::Unimplemented, "Join kinfold not yet implemented."};
    }
};

struct KinfoldChangeHeroMock {
    static rpc::kinfolds::heroes::ChangeResponse CreateSuccessResponse(
        const rpc::kinfolds::heroes::ChangeRequest& request);
    static ResponseStatus CreateErrorResponse() {
        return {StatusCode::Unimplemented, "Change hero not yet implemented."};
    }
};

struct KinfoldIncomingApplicationsMock {
    static rpc::kinfolds::applications::GetIncomingResponse CreateSuccessResponse(
        const rpc::kinfolds::applications::GetIncomingRequest& request);
};

struct KinfoldOutgoingApplicationsMock {
    static rpc::kinfolds::applications::GetOutgoingResponse CreateSuccessResponse(
        const rpc::kinfolds::applications::GetOutgoingRequest& request);
};

struct MatchmakingMock {
    static rpc::kinfolds::MatchmakingResponse CreateSuccessResponse(const rpc::kinfolds::MatchmakingRequest& request);
    static ResponseStatus CreateErrorResponse() {
        return {StatusCode::Unimplemented, "Matchmaking not yet implemented."};
    }
};

struct HeroesCollectionMock {
    // The live record, filled from the mock data when it is empty.
    static std::shared_ptr<PersistenceDataHeroes> GetHeroesFromPersistence();
    static rpc::heroes::GetResponse CreateSuccessResponse(const rpc::heroes::GetRequest& request);
    static rpc::heroes::GetWithGearResponse CreateSuccessWithGearResponse(
        const rpc::heroes::getWithGearRequest& request);
    static ResponseStatus CreateErrorResponse() {
        return {StatusCode::Unimplemented, "Get Heroes not yet implemented."};
    }
};

struct GearMock {
    static rpc::gear::GetAllResponse CreateSuccessResponse(const rpc::gear::GetAllRequest& request);
};

struct ShopMock {
    static rpc::shops::GetAllResponse CreateSuccessResponse(const rpc::shops::GetAllRequest& request);
};

struct EchoMock {
    static qs::Echo CreateSuccessResponse(const qs::Echo& request);
    static ResponseStatus CreateErrorResponse() { return {StatusCode::OutOfSync, "Simulated Out Of Sync"}; }
};

}  // namespace kinfolds::state::GameActionMocks
