#pragma once

#include <grpcpp/server_context.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/server_callback.h>

#include <deque>
#include <map>
#include <mutex>

#include "server/game_server.h"
#include "server/rpc/call_work.h"
#include "server/rpc/connection_gate.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {

// What every endpoint answers its calls with.
struct Calls {
    ConnectionUses& uses;
    CallWork& work;
    WaitingAnswers& waiting;
};

// Runs a call's work, holding its connection busy meanwhile. A failure inside becomes a status.
grpc::Status Answer(ConnectionUses& uses, const grpc::ServerContextBase& call,
                    const std::function<grpc::Status()>& work);
// The same, for the account whose login token the call bears.
grpc::Status AnswerForAccount(GameServer& game, ConnectionUses& uses, const grpc::ServerContextBase& call,
                              const std::function<grpc::Status(const std::string& accountId)>& work);

// Answers a call on the server's own threads: the work runs there and its status finishes the call; the reply's bytes
// then count as waiting on the client until the library has sent them. A call is refused with RESOURCE_EXHAUSTED,
// which clients send again after, and no work done, when too many of its address's, its prefix's or all calls wait for
// a thread, or when too many of its connection's or address's answers wait on their client. Work that throws fails its
// own call alone, with INTERNAL. The call is weighed by the bytes of its request and of its reply, beside its work.
grpc::ServerUnaryReactor* Start(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                const pb::Message& reply, std::function<grpc::Status()> work);
// Finishes a call with its status; once, from any thread. `shared` is what the reply's bytes belong to when other
// calls send the same bytes, so that they count as waiting once.
class FinishCall {
public:
    using Finish = std::function<void(const grpc::Status& status, std::shared_ptr<const void> shared)>;
    explicit FinishCall(Finish finish) : m_finish(std::move(finish)) {}

    void operator()(const grpc::Status& status, std::shared_ptr<const void> shared = {}) const {
        m_finish(status, std::move(shared));
    }

private:
    Finish m_finish;
};
// The same for work that finishes the call itself, at once or later from another thread, as a packet does once it is
// on the disk, so that no thread waits for that.
grpc::ServerUnaryReactor* StartDeferred(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                        const grpc::ByteBuffer& reply, std::function<void(FinishCall finish)> work);
grpc::ServerUnaryReactor* StartDeferred(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                        const pb::Message& reply, std::function<void(FinishCall finish)> work);

// How many accounts each address may make: a few at once, then one every few minutes, so that no client fills the
// disk with them; and each prefix, which a host that takes many addresses may spread over, ten times as many, so that
// a house or a campus behind it still makes its own.
class AccountQuota {
public:
    static constexpr double kAtOnce = 20;
    static constexpr double kSecondsEach = 180;
    static constexpr double kAtOnceForPrefix = 10 * kAtOnce;
    static constexpr double kSecondsEachForPrefix = kSecondsEach / 10;

    // Answers false, and counts nothing, when the address or its prefix has used up its quota.
    bool Take(const std::string& address, const std::string& prefix);

private:
    struct Left {
        double accounts;
        DateTime at;
    };

    std::mutex m_mutex;
    std::map<std::string, Left> m_left;
    std::map<std::string, Left> m_leftOfPrefixes;
};

// The client that a call's peer stands for, without its port: as in "ipv4:10.0.0.7", or the /64 network of an IPv6
// address, as in "ipv6:[2001:db8::]/64", of which one host may take any address.
std::string AddressOf(const std::string& peer);
// The prefix that a call's peer is held by with its neighbours, as in "ipv4:10.0.0.0/24" or
// "ipv6:[2001:db8:1::]/48"; a peer that is not numeric stands for itself.
std::string PrefixOf(const std::string& peer);

// Accounts and logins over gRPC.
class AuthEndpoint final : public qs::AuthService::CallbackService {
public:
    AuthEndpoint(GameServer& game, Calls& calls) : m_game(game), m_calls(calls) {}

    grpc::ServerUnaryReactor* init(grpc::CallbackServerContext* call, const pb::Empty* request,
                                   qs::AccountCredentials* reply) override;
    grpc::ServerUnaryReactor* login(grpc::CallbackServerContext* call, const qs::AccountCredentials* request,
                                    qs::LoginResponse* reply) override;

private:
    GameServer& m_game;
    Calls& m_calls;
    AccountQuota m_quota;
};

// Sessions, packets and the time over gRPC. A packet's reply goes out as the bytes that were stored for it, which every
// call that sends it shares, rather than as a message that each call would copy and write out again.
class GameEndpoint final : public grpc::Service {
public:
    GameEndpoint(GameServer& game, Calls& calls);

    grpc::ServerUnaryReactor* startSession(grpc::CallbackServerContext* call, const pb::Empty* request,
                                           qs::SessionResponse* reply);
    grpc::ServerUnaryReactor* execute(grpc::CallbackServerContext* call, const qs::PacketRequest* request,
                                      grpc::ByteBuffer* reply);
    grpc::ServerUnaryReactor* timeSync(grpc::CallbackServerContext* call, const pb::Timestamp* request,
                                       pb::Timestamp* reply);

private:
    template <class Request, class Reply>
    void Add(const char* name,
             grpc::ServerUnaryReactor* (GameEndpoint::*method)(grpc::CallbackServerContext*, const Request*, Reply*));

    GameServer& m_game;
    Calls& m_calls;
    // The library keeps pointers to them.
    std::deque<std::string> m_methodNames;
};

}  // namespace kinfolds::server
