#pragma once

#include <grpcpp/support/status.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "network/settings/environment_settings.h"
#include "protocol/fwd.h"
#include "support/platform/http_peer.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace grpc {
class Server;
class ServerContext;
class Service;
}  // namespace grpc

namespace kinfolds::test {

// A failed gRPC status with typed details.
grpc::Status RpcFailure(grpc::StatusCode code, std::initializer_list<const pb::Message*> details = {});

// The authentication, game and customizer services on loopback, over gRPC and over REST. Left alone it issues one
// account, numbers session N's packets from 100 N and echoes every action; Script makes it misbehave.
class GamePeer {
public:
    static constexpr char kAccountId[] = "player/1";
    static constexpr char kSecret[] = "the-secret";
    static constexpr char kLoginToken[] = "the-login-token";
    static constexpr char kSessionToken[] = "the-session-token";

    struct Call {
        std::string method;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        double at = 0;
        // Of a login, however it travelled.
        std::string accountId, secret;
        qs::PacketRequest packet;
    };

    // What to do in place of the proper answer, in the form for each transport.
    struct Fault {
        enum class Kind { Refuse, Stall, Die, Rubbish, ShortReply };

        grpc::Status rpcStatus;
        int httpStatus = 200;
        httplib::Headers httpHeaders;
        Kind kind = Kind::Refuse;
    };

    explicit GamePeer(const TestCertificate* tls = nullptr);
    ~GamePeer();

    int Port(network::NetworkProtocol protocol) const {
        return protocol == network::NetworkProtocol::Rpc ? m_rpcPort : m_http->Port();
    }
    void Script(const std::string& method, const Fault& fault, int times = 1);
    std::vector<Call> Calls(const std::string& method) const;
    // Without the time syncs, which come when they like.
    std::vector<std::string> Methods() const;
    void WaitUntilStalled();

    std::atomic<int> clockAheadSeconds = 0;

private:
    class AuthRpc;
    class GameRpc;
    class CustomizerRpc;

    std::optional<Fault> Record(Call call);
    grpc::Status AnswerRpc(grpc::ServerContext& context, Call call, const std::function<void()>& fillReply);
    void AnswerRest(const httplib::Request& request, httplib::Response& response);
    std::string RestBody(const Call& call, httplib::Response& response);
    void Stall();
    qs::SessionResponse NewSession();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_isStalling = false;
    bool m_isClosing = false;
    std::atomic<int> m_sessions = 0;
    std::vector<Call> m_calls;
    std::map<std::string, std::deque<Fault>> m_faults;
    std::vector<std::unique_ptr<grpc::Service>> m_services;
    std::unique_ptr<grpc::Server> m_rpc;
    int m_rpcPort = 0;
    std::unique_ptr<HttpPeer> m_http;
};

}  // namespace kinfolds::test
