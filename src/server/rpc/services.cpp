#include "server/rpc/services.h"

#include "base/clock.h"
#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/text.h"
#include "google/rpc/error_details.pb.h"
#include "google/rpc/status.pb.h"
#include "server/rpc/frame_relay.h"

namespace kinfolds::server {
namespace {

const grpc::Status kNotAuthenticated(grpc::StatusCode::UNAUTHENTICATED, "The credentials are not valid.");

// The words after the scheme, or none when the call bears another scheme.
std::vector<std::string> Credentials(const grpc::ServerContextBase& call, const std::string& scheme) {
    const auto found = call.client_metadata().find("authorization");
    if (found == call.client_metadata().end()) return {};
    const std::vector<std::string> words = Split({found->second.data(), found->second.size()}, ' ');
    return words[0] == scheme ? std::vector(words.begin() + 1, words.end()) : std::vector<std::string>();
}

grpc::Status WithDetail(grpc::StatusCode code, const std::string& message, const pb::Message& detail) {
    google::rpc::Status rich;
    rich.set_code(code);
    rich.set_message(message);
    *rich.add_details() = protocol::Pack(detail);
    return {code, message, rich.SerializeAsString()};
}

grpc::Status WrongPacketId() {
    google::rpc::BadRequest detail;
    auto& violation = *detail.add_field_violations();
    violation.set_field("packetId");
    violation.set_description("This is not the packet that the session expects.");
    return WithDetail(grpc::StatusCode::INVALID_ARGUMENT, violation.description(), detail);
}

// Said plainly, this would make the client open a new session and so evict whoever replaced its own.
grpc::Status SessionNotValid() {
    google::rpc::ErrorInfo detail;
    detail.set_reason("SESSION_NOT_VALID");
    return WithDetail(grpc::StatusCode::UNAUTHENTICATED, "The session is not valid.", detail);
}

grpc::Status StatusOf(const PacketResult& result) {
    switch (result.outcome) {
        case PacketResult::Outcome::Done: return grpc::Status::OK;
        case PacketResult::Outcome::Refused:
            return WithDetail(grpc::StatusCode::FAILED_PRECONDITION, result.reason, result.response);
        case PacketResult::Outcome::WrongPacketId: return WrongPacketId();
        case PacketResult::Outcome::Dropped:
            return {grpc::StatusCode::DEADLINE_EXCEEDED, "The packet was dropped on purpose."};
        // A status that the client sends the packet again after.
        case PacketResult::Outcome::Busy:
            return {grpc::StatusCode::RESOURCE_EXHAUSTED,
                    "The session's last packet is still at work; send this one again once it is answered."};
        // The client then logs in again, and so learns that its account is not known here.
        case PacketResult::Outcome::NoAccount: return kNotAuthenticated;
        case PacketResult::Outcome::NoSession: break;
    }
    return SessionNotValid();
}

}  // namespace

// The bytes stay alive for as long as the library sends them, and are never copied.
grpc::ByteBuffer Shared(std::shared_ptr<const std::string> bytes) {
    auto* held = new std::shared_ptr<const std::string>(std::move(bytes));
    grpc::Slice slice(
        const_cast<char*>((*held)->data()), (*held)->size(),
        [](void* holder) { delete static_cast<std::shared_ptr<const std::string>*>(holder); }, held);
    return {&slice, 1};
}

grpc::Status Answer(ConnectionUses& uses, const grpc::ServerContextBase& call,
                    const std::function<grpc::Status()>& work) {
    const ConnectionUses::Busy busy = uses.Enter(call.peer());
    grpc::Status status(grpc::StatusCode::INTERNAL, "The server failed.");
    try {
        status = work();
    } catch (const IoException& failure) {
        // A full or read-only disk is no fault of the program. The transaction has been undone, so the request may
        // be sent again once there is room.
        Console::Error(failure.what());
        status = {grpc::StatusCode::UNAVAILABLE, failure.what()};
    } catch (...) {
        Console::Failure(std::current_exception());
    }
    return status;
}

grpc::Status AnswerForAccount(GameServer& game, ConnectionUses& uses, const grpc::ServerContextBase& call,
                              const std::function<grpc::Status(const std::string&)>& work) {
    return Answer(uses, call, [&] {
        const auto words = Credentials(call, "Bearer");
        const auto accountId = words.size() == 1 ? game.AccountOf(words[0]) : std::nullopt;
        if (!accountId) return kNotAuthenticated;
        uses.LoggedIn(call.peer());
        return work(*accountId);
    });
}

namespace {

// A call whose answer the library holds until its client has taken it; the bytes count as waiting meanwhile.
class WaitedCall final : public grpc::ServerUnaryReactor {
public:
    WaitedCall(WaitingAnswers& waiting, std::string connection, std::string address)
        : m_waiting(waiting), m_connection(std::move(connection)), m_address(std::move(address)) {}

    const std::string& Connection() const { return m_connection; }
    const std::string& Address() const { return m_address; }

    void Finish(const grpc::Status& status, std::size_t heldBytes = 0) {
        m_heldBytes = heldBytes;
        ServerUnaryReactor::Finish(status);
    }

    void OnDone() override {
        if (m_heldBytes > 0) m_waiting.Taken(m_connection, m_address, m_heldBytes);
        delete this;
    }

private:
    WaitingAnswers& m_waiting;
    std::string m_connection;
    std::string m_address;
    std::size_t m_heldBytes = 0;
};

const grpc::Status kAnswersNotTaken(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                    "The answers sent before have not been taken yet; send this again once they are.");
const grpc::Status kTooManyWaiting(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                   "The server has too many calls waiting; send this again in a moment.");

grpc::ServerUnaryReactor* StartCall(Calls& calls, grpc::CallbackServerContext& call,
                                    std::function<std::size_t()> replyBytes, std::function<void(FinishCall)> work) {
    auto* reactor = new WaitedCall(calls.waiting, call.peer(), AddressOf(FrameRelay::ClientOf(call.peer())));
    if (!calls.waiting.Admits(reactor->Connection(), reactor->Address())) {
        reactor->Finish(kAnswersNotTaken);
        return reactor;
    }
    // A call that waits for a thread is as much under way as one at work, so its connection does not look idle to the
    // gate while it waits.
    auto waits = std::make_shared<ConnectionUses::Busy>(calls.uses, call.peer());
    const auto finish = [&calls, reactor, replyBytes = std::move(replyBytes), waits](const grpc::Status& status) {
        const std::size_t bytes = status.ok() ? replyBytes() : 0;
        if (bytes > 0 && !calls.waiting.Hold(reactor->Connection(), reactor->Address(), bytes))
            return reactor->Finish(kAnswersNotTaken);
        reactor->Finish(status, bytes);
    };
    const bool posted =
        calls.work.Post(reactor->Address(), reactor->Connection(), [&call, reactor, finish, work = std::move(work)] {
            // A call that its client gave up while it waited costs nothing more.
            if (call.IsCancelled()) return reactor->Finish(grpc::Status::CANCELLED);
            work(finish);
        });
    if (!posted) reactor->Finish(kTooManyWaiting);
    return reactor;
}

}  // namespace

grpc::ServerUnaryReactor* Start(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& reply,
                                std::function<grpc::Status()> work) {
    return StartCall(
        calls, call, [&reply] { return reply.ByteSizeLong(); },
        [work = std::move(work)](const FinishCall& finish) { finish(work()); });
}

grpc::ServerUnaryReactor* StartDeferred(Calls& calls, grpc::CallbackServerContext& call, const grpc::ByteBuffer& reply,
                                        std::function<void(FinishCall)> work) {
    return StartCall(calls, call, [&reply] { return reply.Length(); }, std::move(work));
}

bool AccountQuota::Take(const std::string& address) {
    const DateTime now = Clock::Current().UtcNow();
    const auto refilled = [&](const Left& left) {
        return std::min(kAtOnce, left.accounts + std::max(0.0, (now - left.at).TotalSeconds()) / kSecondsEach);
    };
    const std::scoped_lock lock(m_mutex);
    // Addresses that have their whole quota again need no entry.
    constexpr size_t kMostRemembered = 10'000;
    if (m_left.size() >= kMostRemembered) {
        std::erase_if(m_left, [&](const auto& entry) { return refilled(entry.second) >= kAtOnce; });
    }
    const auto found = m_left.find(address);
    const double left = found == m_left.end() ? kAtOnce : refilled(found->second);
    if (left < 1) return false;
    m_left.insert_or_assign(address, Left{left - 1, now});
    return true;
}

std::string AddressOf(const std::string& peer) {
    const size_t port = peer.rfind(':');
    const bool hasPort = port != std::string::npos &&
                         peer.find_first_not_of("0123456789", port + 1) == std::string::npos && peer.find(':') != port;
    const std::string address = hasPort ? peer.substr(0, port) : peer;
    if (!address.starts_with("ipv4:") && !address.starts_with("ipv6:")) return address;
    // The library writes the brackets of an IPv6 address percent-encoded.
    std::string numeric = address.substr(5);
    for (const std::string bracket : {"[", "]", "%5B", "%5D"}) {
        for (size_t at = numeric.find(bracket); at != std::string::npos; at = numeric.find(bracket))
            numeric.erase(at, bracket.size());
    }
    const std::string network = ClientNetwork(numeric);
    return network == numeric ? address : network;
}

grpc::ServerUnaryReactor* AuthEndpoint::init(grpc::CallbackServerContext* call, const pb::Empty*,
                                             qs::AccountCredentials* reply) {
    return Start(m_calls, *call, *reply, [this, call, reply] {
        return Answer(m_calls.uses, *call, [&] {
            if (!m_quota.Take(AddressOf(FrameRelay::ClientOf(call->peer())))) {
                return grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                    "Too many accounts were made from this address. Try again in a few minutes.");
            }
            *reply = m_game.CreateAccount();
            return grpc::Status::OK;
        });
    });
}

grpc::ServerUnaryReactor* AuthEndpoint::login(grpc::CallbackServerContext* call, const qs::AccountCredentials* request,
                                              qs::LoginResponse* reply) {
    return Start(m_calls, *call, *reply, [this, call, request, reply] {
        return Answer(m_calls.uses, *call, [&] {
            const auto token = m_game.LogIn(*request);
            reply->set_token(token.value_or(""));
            if (!token) return kNotAuthenticated;
            m_calls.uses.LoggedIn(call->peer());
            return grpc::Status::OK;
        });
    });
}

GameEndpoint::GameEndpoint(GameServer& game, Calls& calls) : m_game(game), m_calls(calls) {
    Add("startSession", &GameEndpoint::startSession);
    Add("execute", &GameEndpoint::execute);
    Add("timeSync", &GameEndpoint::timeSync);
}

template <class Request, class Reply>
void GameEndpoint::Add(const char* name, grpc::ServerUnaryReactor* (GameEndpoint::*method)(grpc::CallbackServerContext*,
                                                                                           const Request*, Reply*)) {
    const std::string& path =
        m_methodNames.emplace_back(Format("/{0}/{1}", qs::GameService::service_full_name(), name));
    AddMethod(new grpc::internal::RpcServiceMethod(path.c_str(), grpc::internal::RpcMethod::NORMAL_RPC, nullptr));
    MarkMethodCallback(static_cast<int>(m_methodNames.size()) - 1,
                       new grpc::internal::CallbackUnaryHandler<Request, Reply>(
                           [this, method](grpc::CallbackServerContext* call, const Request* request, Reply* reply) {
                               return (this->*method)(call, request, reply);
                           }));
}

grpc::ServerUnaryReactor* GameEndpoint::startSession(grpc::CallbackServerContext* call, const pb::Empty*,
                                                     qs::SessionResponse* reply) {
    return Start(m_calls, *call, *reply, [this, call, reply] {
        return AnswerForAccount(m_game, m_calls.uses, *call, [&](const std::string& accountId) {
            *reply = m_game.StartSession(accountId);
            return grpc::Status::OK;
        });
    });
}

grpc::ServerUnaryReactor* GameEndpoint::execute(grpc::CallbackServerContext* call, const qs::PacketRequest* request,
                                                grpc::ByteBuffer* reply) {
    return StartDeferred(m_calls, *call, *reply, [this, call, request, reply](const FinishCall& finish) {
        const auto words = Credentials(*call, "Session");
        if (words.size() != 2) return finish(kNotAuthenticated);
        // The connection stays busy until the packet is on the disk and answered.
        auto busy = std::make_shared<ConnectionUses::Busy>(m_calls.uses, call->peer());
        m_game.Execute(words[0], words[1], *request,
                       [this, call, reply, busy, finish](PacketResult result, std::exception_ptr failure) {
                           finish(Answer(m_calls.uses, *call, [&] {
                               if (failure) std::rethrow_exception(failure);
                               using enum PacketResult::Outcome;
                               if (result.outcome != NoSession && result.outcome != NoAccount)
                                   m_calls.uses.LoggedIn(call->peer());
                               if (result.bytes) *reply = Shared(result.bytes);
                               return StatusOf(result);
                           }));
                       });
    });
}

grpc::ServerUnaryReactor* GameEndpoint::timeSync(grpc::CallbackServerContext* call, const pb::Timestamp*,
                                                 pb::Timestamp* reply) {
    return Start(m_calls, *call, *reply, [this, call, reply] {
        return AnswerForAccount(m_game, m_calls.uses, *call, [&](const std::string&) {
            *reply = protocol::ToTimestamp(DateTime::UtcNow());
            return grpc::Status::OK;
        });
    });
}

}  // namespace kinfolds::server
