#pragma once

#include <grpcpp/server_context.h>
#include <grpcpp/support/byte_buffer.h>

#include <deque>

#include <map>
#include <mutex>

#include "server/game_server.h"
#include "server/rpc/connection_gate.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {

// Runs a call's work, holding its connection busy meanwhile. A failure inside becomes a status.
grpc::Status Answer(ConnectionUses& uses, const grpc::ServerContext& call, const std::function<grpc::Status()>& work);
// The same, for the account whose login token the call bears.
grpc::Status AnswerForAccount(GameServer& game, ConnectionUses& uses, const grpc::ServerContext& call,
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
    AuthEndpoint(GameServer& game, ConnectionUses& uses) : m_game(game), m_uses(uses) {}

    grpc::Status init(grpc::ServerContext* call, const pb::Empty* request, qs::AccountCredentials* reply) override;
    grpc::Status login(grpc::ServerContext* call, const qs::AccountCredentials* request,
                       qs::LoginResponse* reply) override;

private:
    GameServer& m_game;
    ConnectionUses& m_uses;
    AccountQuota m_quota;
};

// Sessions, packets and the time over gRPC. A packet's reply goes out as the bytes that were stored for it, which every
// call that sends it shares, rather than as a message that each call would copy and write out again.
class GameEndpoint final : public grpc::Service {
public:
    GameEndpoint(GameServer& game, ConnectionUses& uses);

    grpc::Status startSession(grpc::ServerContext* call, const pb::Empty* request, qs::SessionResponse* reply);
    grpc::Status execute(grpc::ServerContext* call, const qs::PacketRequest* request, grpc::ByteBuffer* reply);
    grpc::Status timeSync(grpc::ServerContext* call, const pb::Timestamp* request, pb::Timestamp* reply);

private:
    template <class Request, class Reply>
    void Add(const char* name, grpc::Status (GameEndpoint::*method)(grpc::ServerContext*, const Request*, Reply*));

    GameServer& m_game;
    ConnectionUses& m_uses;
    // The library keeps pointers to them.
    std::deque<std::string> m_methodNames;
};

}  // namespace kinfolds::server
