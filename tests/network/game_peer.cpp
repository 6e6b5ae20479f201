#include "game_peer.h"

#include <grpcpp/grpcpp.h>

#include "base/clock.h"
#include "base/json.h"
#include "base/text.h"
#include "google/rpc/status.pb.h"
#include "network/transport/crypto_tools.h"
#include "protocol/messages.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/customizer.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::test {
namespace {

using grpc::ServerContext;
using grpc::Status;
using network::CryptoTools;
using Kind = GamePeer::Fault::Kind;

// gRPC's default resolver, c-ares, leaks a few bytes at each lookup of "localhost".
[[maybe_unused]] const int s_usesSystemResolver = setenv("GRPC_DNS_RESOLVER", "native", 1);

qs::PacketResponse EchoOf(const qs::PacketRequest& packet) {
    qs::PacketResponse reply;
    reply.set_nextpacketid(packet.packetid() + 1);
    for (const auto& action : packet.actions()) {
        if (action.name() == "delay") continue;
        qs::ActionResponse& entry = *reply.add_actions();
        entry.set_name(action.name());
        *entry.mutable_response() = action.args();
    }
    return reply;
}

std::string PacketDocument(const qs::PacketResponse& reply) {
    Json actions = Json::array();
    for (const auto& action : reply.actions()) {
        Json message = ParseJson(protocol::ToJsonText(action.response()));
        message.erase("@type");
        actions.push_back({{"name", action.name()}, {"RESPONSE", message}});
    }
    return JsonText({{"NextPacketId", reply.nextpacketid()}, {"Actions", actions}});
}

}  // namespace

Status RpcFailure(grpc::StatusCode code, std::initializer_list<const pb::Message*> details) {
    google::rpc::Status status;
    for (const pb::Message* detail : details)
        status.add_details()->PackFrom(*detail);
    return {code, "scripted", status.SerializeAsString()};
}

class GamePeer::AuthRpc : public qs::AuthService::Service {
public:
    explicit AuthRpc(GamePeer& peer) : m_peer(peer) {}

    Status init(ServerContext* context, const pb::Empty*, qs::AccountCredentials* reply) override {
        return m_peer.AnswerRpc(*context, {"init"}, [&] {
            reply->set_id(kAccountId);
            reply->set_secret(kSecret);
        });
    }

    Status login(ServerContext* context, const qs::AccountCredentials* request, qs::LoginResponse* reply) override {
        return m_peer.AnswerRpc(*context, {.method = "login", .accountId = request->id(), .secret = request->secret()},
                                [&] { reply->set_token(kLoginToken); });
    }

private:
    GamePeer& m_peer;
};

class GamePeer::GameRpc : public qs::GameService::Service {
public:
    explicit GameRpc(GamePeer& peer) : m_peer(peer) {}

    Status startSession(ServerContext* context, const pb::Empty*, qs::SessionResponse* reply) override {
        return m_peer.AnswerRpc(*context, {"startSession"}, [&] { *reply = m_peer.NewSession(); });
    }

    Status execute(ServerContext* context, const qs::PacketRequest* packet, qs::PacketResponse* reply) override {
        // An entry of field 2 whose content is cut short; a proper answer replaces it.
        reply->GetReflection()->MutableUnknownFields(reply)->AddLengthDelimited(2, "\x0A\x7F");
        const Status status =
            m_peer.AnswerRpc(*context, {.method = "execute", .packet = *packet}, [&] { *reply = EchoOf(*packet); });
        if (status.error_message() != "short") return status;
        *reply = EchoOf(*packet);
        reply->mutable_actions()->RemoveLast();
        return Status::OK;
    }

    Status timeSync(ServerContext* context, const pb::Timestamp*, pb::Timestamp* reply) override {
        return m_peer.AnswerRpc(*context, {"timeSync"}, [&] {
            *reply = protocol::ToTimestamp(DateTime::UtcNow().AddSeconds(m_peer.clockAheadSeconds));
        });
    }

private:
    GamePeer& m_peer;
};

class GamePeer::CustomizerRpc : public qs::CustomizerService::Service {
public:
    explicit CustomizerRpc(GamePeer& peer) : m_peer(peer) {}

    // Hands the caller's fingerprint back, if it sent one.
    Status customizer(ServerContext* context, const qs::CustomizerRequest*, qs::CustomizerResponse*) override {
        return m_peer.AnswerRpc(*context, {"customizer"}, [&] {
            const auto sent = m_peer.Calls("customizer").back().headers;
            if (sent.contains("cache-bin")) context->AddTrailingMetadata("cache-bin", sent.at("cache-bin"));
        });
    }

private:
    GamePeer& m_peer;
};

GamePeer::GamePeer(const TestCertificate* tls) {
    grpc::SslServerCredentialsOptions secure;
    if (tls) secure.pem_key_cert_pairs.push_back({tls->key, tls->certificate});
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:0",
                             tls ? grpc::SslServerCredentials(secure) : grpc::InsecureServerCredentials(), &m_rpcPort);
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    m_services.push_back(std::make_unique<AuthRpc>(*this));
    m_services.push_back(std::make_unique<GameRpc>(*this));
    m_services.push_back(std::make_unique<CustomizerRpc>(*this));
    for (const auto& service : m_services)
        builder.RegisterService(service.get());
    m_rpc = builder.BuildAndStart();
    m_http = std::make_unique<HttpPeer>(std::bind_front(&GamePeer::AnswerRest, this), tls);
}

GamePeer::~GamePeer() {
    {
        const std::scoped_lock lock(m_mutex);
        m_isClosing = true;
    }
    m_changed.notify_all();
    m_rpc->Shutdown(std::chrono::system_clock::now());
}

void GamePeer::Script(const std::string& method, const Fault& fault, int times) {
    const std::scoped_lock lock(m_mutex);
    m_faults[method].insert(m_faults[method].end(), times, fault);
}

std::vector<GamePeer::Call> GamePeer::Calls(const std::string& method) const {
    const std::scoped_lock lock(m_mutex);
    std::vector<Call> calls;
    std::ranges::copy_if(m_calls, std::back_inserter(calls), [&](const Call& call) { return call.method == method; });
    return calls;
}

std::vector<std::string> GamePeer::Methods() const {
    const std::scoped_lock lock(m_mutex);
    std::vector<std::string> methods;
    for (const Call& call : m_calls)
        methods.push_back(call.method);
    std::erase(methods, "timeSync");
    return methods;
}

void GamePeer::WaitUntilStalled() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_isStalling; });
}

void GamePeer::Stall() {
    std::unique_lock lock(m_mutex);
    m_isStalling = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_isClosing; });
}

std::optional<GamePeer::Fault> GamePeer::Record(Call call) {
    const std::scoped_lock lock(m_mutex);
    call.at = Clock::Current().Realtime();
    m_calls.push_back(call);
    auto& faults = m_faults[call.method];
    if (faults.empty()) return std::nullopt;
    const Fault fault = faults.front();
    faults.pop_front();
    return fault;
}

qs::SessionResponse GamePeer::NewSession() {
    qs::SessionResponse session;
    session.set_sessionid(++m_sessions);
    session.set_sessiontoken(kSessionToken + std::to_string(session.sessionid()));
    session.set_nextpacketid(100 * session.sessionid());
    return session;
}

Status GamePeer::AnswerRpc(ServerContext& context, Call call, const std::function<void()>& fillReply) {
    for (const auto& [name, value] : context.client_metadata())
        call.headers[{name.begin(), name.end()}] = {value.begin(), value.end()};
    const auto fault = Record(call);
    if (!fault) {
        fillReply();
        return Status::OK;
    }
    if (fault->kind == Kind::Stall) Stall();
    if (fault->kind == Kind::Die) context.TryCancel();
    return fault->kind == Kind::ShortReply ? Status(grpc::UNKNOWN, "short") : fault->rpcStatus;
}

void GamePeer::AnswerRest(const httplib::Request& request, httplib::Response& response) {
    Call call{request.path.substr(request.path.rfind('/') + 1)};
    for (const auto& [name, value] : request.headers)
        call.headers[ToLower(name)] = value;
    if (request.path.starts_with("/auth/login/")) {
        call.method = "login";
        call.accountId = httplib::detail::decode_url(request.target.substr(request.target.rfind('/') + 1), false);
        call.secret = call.headers["content-encoding"] == "encrypted" ? CryptoTools::Base64Decrypt(request.body)
                                                                      : "(in the clear)";
    }
    if (call.method == "execute") protocol::ParseJsonInto(request.body, call.packet);

    const auto fault = Record(call);
    if (fault && fault->kind == Kind::ShortReply) call.packet.mutable_actions()->RemoveLast();
    if (!fault || fault->kind == Kind::ShortReply) return response.set_content(RestBody(call, response), "text/plain");
    response.status = fault->httpStatus;
    response.headers = fault->httpHeaders;
    if (fault->kind == Kind::Stall) Stall();
    if (fault->kind == Kind::Rubbish)
        response.set_content(R"({"id": "a", "secret": )" + std::string(kSecret) + "}", "text/plain");
    if (fault->kind == Kind::Die)
        response.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
}

std::string GamePeer::RestBody(const Call& call, httplib::Response& response) {
    if (call.method == "startSession") return protocol::ToJsonText(NewSession());
    if (call.method == "execute") return PacketDocument(EchoOf(call.packet));
    if (call.method == "timeSync")
        return std::to_string(DateTime::UtcNow().AddSeconds(clockAheadSeconds).ToUnixMilliseconds());
    if (call.method == "sync") return R"({"status": "UPDATE", "addedLater": 1})";
    response.set_header("Content-Encoding", "encrypted");
    return CryptoTools::Base64Encrypt(
        call.method == "login" ? kLoginToken : JsonText({{"id", kAccountId}, {"secret", kSecret}, {"extra", 1}}));
}

}  // namespace kinfolds::test
