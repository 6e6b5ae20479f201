/*
 * Answers the game's gRPC calls through the library's callback interface, from admission until the
 * client has taken the reply. Endpoint methods go through Start or StartDeferred to StartCall,
 * which makes a self-owning WaitedCall, asks whether its connection may have another answer
 * waiting, and posts the work to a thread. The work ends in a FinishCall, mostly with a status
 * from Answer, which turns exceptions into statuses. Connections are tracked by the library's peer
 * name, while quotas and bounds go by the client's own address and prefix, taken from that name.
 */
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
    // The metadata value is a view that need not end in a null, so its size goes along. For the
    // scheme "Session", the value "Session a b" gives {"a", "b"}; callers check the number of
    // words themselves.
    const std::vector<std::string> words = Split({found->second.data(), found->second.size()}, ' ');
    return words[0] == scheme ? std::vector(words.begin() + 1, words.end()) : std::vector<std::string>();
}

// The third part of the status is sent as the binary details trailer, which clients read as a
// google.rpc.Status. It has to repeat the code and the message, because such clients take them
// from there.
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

// A status that the client sends the start again after, as it does for a packet while its last is at work.
const grpc::Status kSessionStarting(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                    "The account's last session start is still at work; send this again once it is "
                                    "answered.");

const grpc::Status kLoginUnderWay(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                  "The account's last login is still at work; send this again once it is answered.");

grpc::Status StatusOf(const PacketResult& result) {
    switch (result.outcome) {
        case PacketResult::Outcome::Done: return grpc::Status::OK;
        case PacketResult::Outcome::Refused:
            // A failed unary call carries no reply message, so the response travels as the
            // status's detail.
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
    // NoSession ends here. The switch has no default, so that a compiler that checks enum switches
    // can point out a new outcome that has no case.
    return SessionNotValid();
}

}  // namespace

// The bytes stay alive for as long as the library sends them, and are never copied.
grpc::ByteBuffer Shared(std::shared_ptr<const std::string> bytes) {
    // The slice's holder is a plain pointer, so the shared ownership is put on the heap and
    // deleted by the slice's own callback once the last reference to the slice goes. The buffer
    // returned takes a reference of its own, so the local slice may go first. The bytes must not
    // be null, as they are read here.
    auto* held = new std::shared_ptr<const std::string>(std::move(bytes));
    grpc::Slice slice(
        const_cast<char*>((*held)->data()), (*held)->size(),
        [](void* holder) { delete static_cast<std::shared_ptr<const std::string>*>(holder); }, held);
    return {&slice, 1};
}

// Runs the work on the calling thread with the connection marked busy until it returns. The status
// starts as INTERNAL, so the catch-all below has nothing to set. Work that finishes in a callback
// must rethrow its failure inside here to have it sorted into UNAVAILABLE or INTERNAL.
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

// The token is looked up inside Answer, so a failure of the lookup becomes a status too. A header
// with no token, or with more than one word after the scheme, is refused without a lookup, and the
// connection counts as logged in only after the token has named an account.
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

// The library's call, for as long as it is under way, so that another thread may end it. The call may end on the
// thread that ends it, so the mutex is one that that thread may take again.
struct LiveCall {
    explicit LiveCall(grpc::CallbackServerContext& call) : call(&call) {}

    std::recursive_mutex mutex;
    grpc::CallbackServerContext* call;

    void End() {
        // The lock is held through TryCancel, so Gone cannot return, and the library cannot free
        // the context, while it is in use. Once Gone has run, this does nothing.
        const std::scoped_lock lock(mutex);
        if (call) call->TryCancel();
    }
    void Gone() {
        const std::scoped_lock lock(mutex);
        call = nullptr;
    }
};

// A call whose answer the library holds until its client has taken it; the bytes count as waiting meanwhile. It is
// finished once: a later status, as a failure after the answer, changes nothing.
class WaitedCall final : public grpc::ServerUnaryReactor {
public:
    // The client's name is worked out once for both prefix and address, while the connection keeps
    // the library's name for the peer, the same one that ConnectionUses is given.
    WaitedCall(WaitingAnswers& waiting, grpc::CallbackServerContext& call)
        : WaitedCall(waiting, call, FrameRelay::ClientOf(call.peer())) {}

    const CallWork::Caller& Caller() const { return m_caller; }
    const std::string& Connection() const { return m_caller.connection; }
    const std::string& Address() const { return m_caller.address; }
    // Drops the answer that the library holds, as when its connection gives way to others.
    std::function<void()> Ender() const {
        // This holds the shared LiveCall and not the reactor, since it may be called after the
        // reactor has deleted itself.
        return [live = m_live] { live->End(); };
    }

    // The first caller wins, whichever thread it is on. One that comes later with a ticket gives
    // it back at once, since OnDone returns just the winner's and the bytes would otherwise count
    // as waiting for good.
    void Finish(const grpc::Status& status, std::optional<WaitingAnswers::Ticket> held = std::nullopt) {
        if (m_finished.exchange(true)) {
            if (held) m_waiting.Taken(*held);
            return;
        }
        // The ticket must be stored before the library is told: OnDone may run on another thread
        // straight after, read it and delete this object. Nothing here may touch a member after
        // the call below.
        m_held = held;
        ServerUnaryReactor::Finish(status);
    }

    // The library's last call on the reactor. The context is cut off first, so that an Ender still
    // held elsewhere finds nothing to cancel; then the ticket goes back, and the deletion comes
    // last.
    void OnDone() override {
        m_live->Gone();
        if (m_held) m_waiting.Taken(*m_held);
        delete this;
    }

private:
    WaitedCall(WaitingAnswers& waiting, grpc::CallbackServerContext& call, const std::string& client)
        : m_waiting(waiting),
          m_caller{PrefixOf(client), AddressOf(client), call.peer()},
          m_live(std::make_shared<LiveCall>(call)) {}

    WaitingAnswers& m_waiting;
    CallWork::Caller m_caller;
    std::shared_ptr<LiveCall> m_live;
    std::atomic<bool> m_finished = false;
    // Written only by the call of Finish that won, and empty when the answer went out without
    // being counted.
    std::optional<WaitingAnswers::Ticket> m_held;
};

const grpc::Status kAnswersNotTaken(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                    "The answers sent before have not been taken yet; send this again once they are.");
const grpc::Status kTooManyWaiting(grpc::StatusCode::RESOURCE_EXHAUSTED,
                                   "The server has too many calls waiting; send this again in a moment.");
const grpc::Status kFailed(grpc::StatusCode::INTERNAL, "The server failed.");

// Both the request and the reply belong to the library and live until the call is done, so the
// callbacks may refer to them until they have finished it. The reply's size is asked for through a
// function because the reply is still empty when the call starts.
grpc::ServerUnaryReactor* StartCall(Calls& calls, grpc::CallbackServerContext& call, std::size_t requestBytes,
                                    std::function<std::size_t()> replyBytes, std::function<void(FinishCall)> work) {
    // A plain pointer, since the reactor frees itself in OnDone. That needs a Finish first, so
    // each way out of this function and of the posted work must lead to one.
    auto* reactor = new WaitedCall(calls.waiting, call);
    if (!calls.waiting.Admits(reactor->Connection(), reactor->Address())) {
        reactor->Finish(kAnswersNotTaken);
        return reactor;
    }
    // A call that waits for a thread is as much under way as one at work, so its connection does not look idle to the
    // gate while it waits; and every step that may answer it holds what finishes it, so the connection stays busy
    // until it is answered, as a packet once it is on the disk.
    auto waits = std::make_shared<ConnectionUses::Busy>(calls.uses, call.peer());
    const FinishCall finish([&calls, reactor, replyBytes = std::move(replyBytes), waits](
                                const grpc::Status& status, std::shared_ptr<const void> shared) {
        try {
            // An error sends no reply message, so it counts as zero bytes and needs no ticket;
            // neither does an empty reply. The size is read here, after the work has filled in the
            // reply.
            const WaitingAnswers::Bytes bytes{status.ok() ? replyBytes() : 0, std::move(shared)};
            if (bytes.size == 0) return reactor->Finish(status);
            calls.work.Carried(reactor->Caller(), bytes.size);
            const auto held = calls.waiting.Hold(reactor->Connection(), reactor->Address(), bytes, reactor->Ender());
            // Without a ticket the reply is not sent, and the client gets kAnswersNotTaken in
            // place of the status, although the work has run.
            reactor->Finish(held ? status : kAnswersNotTaken, held);
        } catch (...) {
            Console::Failure(std::current_exception());
            reactor->Finish(kFailed);
        }
    });
    // The work, the callback after it and a refusal by Post may each try to finish the call; the
    // reactor takes the first and ignores the rest, so they need not know of one another. The
    // context that the work refers to stays valid until the call is finished.
    const bool posted = calls.work.Post(
        reactor->Caller(), requestBytes,
        [&call, reactor, finish, work = std::move(work)] {
            // A call that its client gave up while it waited costs nothing more.
            if (call.IsCancelled()) return reactor->Finish(grpc::Status::CANCELLED);
            try {
                work(finish);
            } catch (...) {
                // Nothing when it was answered already; a call answered later then stays as it was.
                Console::Failure(std::current_exception());
                reactor->Finish(kFailed);
            }
        },
        [reactor] { reactor->Finish(kTooManyWaiting); });
    if (!posted) reactor->Finish(kTooManyWaiting);
    // The work may have answered on another thread by now. The library keeps a Finish that comes
    // before it has been given the reactor and runs OnDone only afterwards, so the pointer is
    // still good.
    return reactor;
}

}  // namespace

// For work whose answer is ready when it returns. Work that must wait for something else goes
// through StartDeferred, keeps the FinishCall and calls it later, from whatever thread has the
// result.
grpc::ServerUnaryReactor* Start(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                const pb::Message& reply, std::function<grpc::Status()> work) {
    return StartCall(
        calls, call, request.ByteSizeLong(), [&reply] { return reply.ByteSizeLong(); },
        [work = std::move(work)](const FinishCall& finish) { finish(work()); });
}

// The reply is already in its wire form here, so its length is the size to count and nothing is
// serialized for it.
grpc::ServerUnaryReactor* StartDeferred(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                        const grpc::ByteBuffer& reply, std::function<void(FinishCall)> work) {
    return StartCall(calls, call, request.ByteSizeLong(), [&reply] { return reply.Length(); }, std::move(work));
}

grpc::ServerUnaryReactor* StartDeferred(Calls& calls, grpc::CallbackServerContext& call, const pb::Message& request,
                                        const pb::Message& reply, std::function<void(FinishCall)> work) {
    return StartCall(calls, call, request.ByteSizeLong(), [&reply] { return reply.ByteSizeLong(); }, std::move(work));
}

// Each address and each prefix has an allowance that refills with time, and an account takes one
// from both. Only the amount left and its time are stored; the refill is worked out when it is
// next read. If kAtOnce were 5 and kSecondsEach 60, an address left with 2 would have 3.5 after 90
// s, and never more than 5.
bool AccountQuota::Take(const std::string& address, const std::string& prefix) {
    const DateTime now = Clock::Current().UtcNow();
    const auto refilled = [&](const Left& left, double atOnce, double secondsEach) {
        // The time comes from the wall clock, which can be set back; the lower bound of zero keeps
        // that from taking away what is left.
        return std::min(atOnce, left.accounts + std::max(0.0, (now - left.at).TotalSeconds()) / secondsEach);
    };
    const std::scoped_lock lock(m_mutex);
    // Those that have their whole quota again need no entry.
    constexpr size_t kMostRemembered = 10'000;
    // Dropping a full entry changes no answer, since a name without one is taken to have its whole
    // quota. The sweep waits for this many entries so that an ordinary call does not walk the map.
    if (m_left.size() >= kMostRemembered)
        std::erase_if(m_left,
                      [&](const auto& entry) { return refilled(entry.second, kAtOnce, kSecondsEach) >= kAtOnce; });
    if (m_leftOfPrefixes.size() >= kMostRemembered) {
        std::erase_if(m_leftOfPrefixes, [&](const auto& entry) {
            return refilled(entry.second, kAtOnceForPrefix, kSecondsEachForPrefix) >= kAtOnceForPrefix;
        });
    }
    const auto left = [&](const std::map<std::string, Left>& lefts, const std::string& name, double atOnce,
                          double secondsEach) {
        const auto found = lefts.find(name);
        return found == lefts.end() ? atOnce : refilled(found->second, atOnce, secondsEach);
    };
    const double ofAddress = left(m_left, address, kAtOnce, kSecondsEach);
    const double ofPrefix = left(m_leftOfPrefixes, prefix, kAtOnceForPrefix, kSecondsEachForPrefix);
    // Both amounts are read before either is written, so a refusal costs neither the address nor
    // the prefix anything. Part of an account is not enough: 0.9 is refused, while 1.4 passes and
    // leaves 0.4, so that the fraction already refilled is kept.
    if (ofAddress < 1 || ofPrefix < 1) return false;
    m_left.insert_or_assign(address, Left{ofAddress - 1, now});
    m_leftOfPrefixes.insert_or_assign(prefix, Left{ofPrefix - 1, now});
    return true;
}

namespace {

// What a peer is named as without its port.
std::string WithoutPort(const std::string& peer) {
    const size_t port = peer.rfind(':');
    const bool hasPort = port != std::string::npos &&
                         peer.find_first_not_of("0123456789", port + 1) == std::string::npos && peer.find(':') != port;
    return hasPort ? peer.substr(0, port) : peer;
}

// The address of a call's peer without its port, and the numbers of it alone; nothing for a peer that is not an IPv4
// or IPv6 address.
std::optional<std::pair<std::string, std::string>> NumericOf(const std::string& peer) {
    const std::string address = WithoutPort(peer);
    if (!address.starts_with("ipv4:") && !address.starts_with("ipv6:")) return std::nullopt;
    // The library writes the brackets of an IPv6 address percent-encoded.
    std::string numeric = address.substr(5);
    // "ipv6:%5B::1%5D" gives "::1". Just the numbers lose their brackets; the address returned
    // beside them keeps its scheme and its brackets as they came.
    for (const std::string bracket : {"[", "]", "%5B", "%5D"}) {
        for (size_t at = numeric.find(bracket); at != std::string::npos; at = numeric.find(bracket))
            numeric.erase(at, bracket.size());
    }
    return std::pair(address, numeric);
}

}  // namespace

// The result is a key that quotas and bounds are counted under, so it must come out the same for
// each connection of one client. If ClientNetwork returns the numbers unchanged, the name with its
// scheme is used; otherwise the network stands alone. A peer that is no IP address goes by its own
// name.
std::string AddressOf(const std::string& peer) {
    const auto numeric = NumericOf(peer);
    if (!numeric) return WithoutPort(peer);
    const std::string network = ClientNetwork(numeric->second);
    return network == numeric->second ? numeric->first : network;
}

// Built as AddressOf is, but for the wider prefix; the two keys go together into AccountQuota and
// into the caller that the work is posted for.
std::string PrefixOf(const std::string& peer) {
    const auto numeric = NumericOf(peer);
    if (!numeric) return WithoutPort(peer);
    const std::string prefix = ClientPrefix(numeric->second);
    return prefix == numeric->second ? numeric->first : prefix;
}

grpc::ServerUnaryReactor* AuthEndpoint::init(grpc::CallbackServerContext* call, const pb::Empty* request,
                                             qs::AccountCredentials* reply) {
    return StartDeferred(m_calls, *call, *request, *reply, [this, call, reply](const FinishCall& finish) {
        // The library sees the relay's name for the peer, so the client's own has to be recovered
        // before its address is charged.
        const std::string client = FrameRelay::ClientOf(call->peer());
        // The quota is charged before the account is made, and is not given back if making it
        // fails.
        if (!m_quota.Take(AddressOf(client), PrefixOf(client))) {
            return finish({grpc::StatusCode::RESOURCE_EXHAUSTED,
                           "Too many accounts were made from this address. Try again in a few minutes."});
        }
        m_game.CreateAccount(
            [this, call, reply, finish](qs::AccountCredentials credentials, std::exception_ptr failure) {
                finish(Answer(m_calls.uses, *call, [&] {
                    // Rethrown inside Answer, so that a failure from the other thread is logged
                    // and turned into a status just as one thrown here would be.
                    if (failure) std::rethrow_exception(failure);
                    *reply = std::move(credentials);
                    return grpc::Status::OK;
                }));
            });
    });
}

grpc::ServerUnaryReactor* AuthEndpoint::login(grpc::CallbackServerContext* call, const qs::AccountCredentials* request,
                                              qs::LoginResponse* reply) {
    return StartDeferred(m_calls, *call, *request, *reply, [this, call, request, reply](const FinishCall& finish) {
        m_game.LogIn(*request, [this, call, reply, finish](GameServer::Login outcome, std::string token,
                                                           std::exception_ptr failure) {
            finish(Answer(m_calls.uses, *call, [&] {
                if (failure) std::rethrow_exception(failure);
                if (outcome == GameServer::Login::Busy) return kLoginUnderWay;
                if (outcome == GameServer::Login::NotKnown) return kNotAuthenticated;
                reply->set_token(std::move(token));
                // Reached only with a token to give; a busy or unknown login leaves the connection
                // not marked as logged in.
                m_calls.uses.LoggedIn(call->peer());
                return grpc::Status::OK;
            }));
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
    // The library's method object keeps this pointer and not a copy of the text, so the string
    // must neither move nor go while the service lives. The service takes ownership of the method
    // object itself.
    const std::string& path =
        m_methodNames.emplace_back(Format("/{0}/{1}", qs::GameService::service_full_name(), name));
    AddMethod(new grpc::internal::RpcServiceMethod(path.c_str(), grpc::internal::RpcMethod::NORMAL_RPC, nullptr));
    // The library finds a method by its position in the order of AddMethod calls. One name is
    // stored for each method, so the first gets 1 - 1 = 0; a method added without a name would
    // shift the numbers that follow.
    MarkMethodCallback(static_cast<int>(m_methodNames.size()) - 1,
                       new grpc::internal::CallbackUnaryHandler<Request, Reply>(
                           [this, method](grpc::CallbackServerContext* call, const Request* request, Reply* reply) {
                               return (this->*method)(call, request, reply);
                           }));
}

grpc::ServerUnaryReactor* GameEndpoint::startSession(grpc::CallbackServerContext* call, const pb::Empty* request,
                                                     qs::SessionResponse* reply) {
    return StartDeferred(m_calls, *call, *request, *reply, [this, call, reply](const FinishCall& finish) {
        std::optional<std::string> accountId;
        // Used here just to check the token and bring out the account's id; the session is started
        // after it has returned, and its outcome goes through an Answer of its own.
        const grpc::Status known = AnswerForAccount(m_game, m_calls.uses, *call, [&](const std::string& id) {
            accountId = id;
            return grpc::Status::OK;
        });
        // No id means that the token was refused or its lookup failed, and the status says which.
        if (!accountId) return finish(known);
        m_game.StartSession(*accountId, [this, call, reply, finish](std::optional<qs::SessionResponse> session,
                                                                    std::exception_ptr failure) {
            finish(Answer(m_calls.uses, *call, [&] {
                if (failure) std::rethrow_exception(failure);
                if (!session) return kSessionStarting;
                *reply = std::move(*session);
                return grpc::Status::OK;
            }));
        });
    });
}

grpc::ServerUnaryReactor* GameEndpoint::execute(grpc::CallbackServerContext* call, const qs::PacketRequest* request,
                                                grpc::ByteBuffer* reply) {
    return StartDeferred(m_calls, *call, *request, *reply, [this, call, request, reply](const FinishCall& finish) {
        const auto words = Credentials(*call, "Session");
        // The two words are passed on in the order that the client sent them; any other number is
        // refused before the game is asked.
        if (words.size() != 2) return finish(kNotAuthenticated);
        m_game.Execute(words[0], words[1], *request,
                       [this, call, reply, finish](PacketResult result, std::exception_ptr failure) {
                           finish(Answer(m_calls.uses, *call,
                                         [&] {
                                             if (failure) std::rethrow_exception(failure);
                                             using enum PacketResult::Outcome;
                                             // The other outcomes, even a refused or wrongly
                                             // numbered packet, count as a login for the
                                             // connection.
                                             if (result.outcome != NoSession && result.outcome != NoAccount)
                                                 m_calls.uses.LoggedIn(call->peer());
                                             // The pointer is copied, not moved: the same one goes
                                             // to finish as its second argument, and the order in
                                             // which the two arguments are worked out is not
                                             // fixed.
                                             if (result.bytes) *reply = Shared(result.bytes);
                                             return StatusOf(result);
                                         }),
                                  result.bytes);
                       });
    });
}

grpc::ServerUnaryReactor* GameEndpoint::timeSync(grpc::CallbackServerContext* call, const pb::Timestamp* request,
                                                 pb::Timestamp* reply) {
    return Start(m_calls, *call, *request, *reply, [this, call, reply] {
        // The time is given only to a caller with a valid token, though the account's id and the
        // request's own timestamp play no part in the reply.
        return AnswerForAccount(m_game, m_calls.uses, *call, [&](const std::string&) {
            *reply = protocol::ToTimestamp(DateTime::UtcNow());
            return grpc::Status::OK;
        });
    });
}

}  // namespace kinfolds::server
