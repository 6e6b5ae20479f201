#pragma once

#include <grpcpp/server_context.h>

#include <map>
#include <mutex>

#include "server/game_server.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {

// Runs a call's work. A failure inside becomes a status.
grpc::Status Answer(const std::function<grpc::Status()>& work);
// The same, for the account whose login token the call bears.
grpc::Status AnswerForAccount(GameServer& game, const grpc::ServerContext& call,
                              const std::function<grpc::Status(const std::string& accountId)>& work);

// How many accounts each address may make: a few at once, then one every few minutes, so that no client fills the
// disk with them.
class AccountQuota {
public:
    static constexpr double kAtOnce = 20;
    static constexpr double kSecondsEach = 180;

    // Answers false, and counts nothing, when the address has used up its quota.
    bool Take(const std::string& address);

private:
    struct Left {
        double accounts;
        DateTime at;
    };

    std::mutex m_mutex;
    std::map<std::string, Left> m_left;
};

// The address of a call's peer without its port, as in "ipv4:10.0.0.7".
std::string AddressOf(const std::string& peer);

// Accounts and logins over gRPC.
class AuthEndpoint final : public qs::AuthService::Service {
public:
    explicit AuthEndpoint(GameServer& game) : m_game(game) {}

    grpc::Status init(grpc::ServerContext* call, const pb::Empty* request, qs::AccountCredentials* reply) override;
    grpc::Status login(grpc::ServerContext* call, const qs::AccountCredentials* request,
                       qs::LoginResponse* reply) override;

private:
    GameServer& m_game;
    AccountQuota m_quota;
};

// Sessions, packets and the time over gRPC.
class GameEndpoint final : public qs::GameService::Service {
public:
    explicit GameEndpoint(GameServer& game) : m_game(game) {}

    grpc::Status startSession(grpc::ServerContext* call, const pb::Empty* request, qs::SessionResponse* reply) override;
    grpc::Status execute(grpc::ServerContext* call, const qs::PacketRequest* request,
                         qs::PacketResponse* reply) override;
    grpc::Status timeSync(grpc::ServerContext* call, const pb::Timestamp* request, pb::Timestamp* reply) override;

private:
    GameServer& m_game;
};

}  // namespace kinfolds::server
