#include "server/rpc/frame_relay.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <unordered_set>

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "server/rpc/frame_guard.h"

namespace kinfolds::server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kChunk = 64 << 10;
// How long a connection told to go away may take to read it.
constexpr auto kGoingAwayWithin = 1s;
// From the moment it is taken, waiting for its turn included.
constexpr auto kHandshakeWithin = 10s;
// The handshake thread gives way to those that carry bytes.
constexpr int kHandshakeNiceness = 10;
constexpr auto kLookEvery = 250ms;
// How long a client may take nothing of what the server has for it before its connection is ended: the library
// would hold the answers, and the memory, for as long as the connection lasts.
constexpr auto kTakesNothingWithin = 5s;
constexpr std::string_view kLibraryScheme = "unix-abstract:";
constexpr std::string_view kNamePrefix = "kinfolds-relay-";
// Addresses whose allowance of resets is whole again are forgotten past this many.
constexpr std::size_t kMostAddressesRemembered = 10'000;

// The library writes the brackets of an IPv6 peer percent-encoded.
std::string Unescaped(std::string peer) {
    for (const auto& [from, to] : {std::pair{"%5B", "["}, {"%5D", "]"}}) {
        for (size_t at = peer.find(from); at != std::string::npos; at = peer.find(from, at))
            peer.replace(at, 3, to);
    }
    return peer;
}

int SelectHttp2(SSL*, const unsigned char** chosen, unsigned char* chosenLength, const unsigned char* offered,
                unsigned int offeredLength, void*) {
    static constexpr unsigned char kOurs[] = {2, 'h', '2'};
    unsigned char* out = nullptr;
    if (SSL_select_next_proto(&out, chosenLength, kOurs, sizeof kOurs, offered, offeredLength) !=
        OPENSSL_NPN_NEGOTIATED)
        return SSL_TLSEXT_ERR_NOACK;
    *chosen = out;
    return SSL_TLSEXT_ERR_OK;
}

std::string OpenSslError() {
    std::array<char, 256> text{};
    ERR_error_string_n(ERR_get_error(), text.data(), text.size());
    ERR_clear_error();
    return text.data();
}

SSL_CTX* MakeTlsContext(const FrameRelay::Tls& tls) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) throw IoException("The server cannot start TLS: " + OpenSslError() + ".");
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_mode(context,
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    // Clients open one connection and keep it, so tickets to resume sessions would only cost.
    SSL_CTX_set_num_tickets(context, 0);
    SSL_CTX_set_alpn_select_cb(context, SelectHttp2, nullptr);
    BIO* chain = BIO_new_mem_buf(tls.certificateChain.data(), static_cast<int>(tls.certificateChain.size()));
    BIO* key = BIO_new_mem_buf(tls.privateKey.data(), static_cast<int>(tls.privateKey.size()));
    bool usable = false;
    if (X509* head = PEM_read_bio_X509(chain, nullptr, nullptr, nullptr)) {
        usable = SSL_CTX_use_certificate(context, head) == 1;
        X509_free(head);
        while (X509* link = PEM_read_bio_X509(chain, nullptr, nullptr, nullptr)) {
            if (SSL_CTX_add0_chain_cert(context, link) != 1) X509_free(link);
        }
    }
    const auto noPassphrase = [](char*, int, int, void*) { return 0; };
    if (EVP_PKEY* privateKey = PEM_read_bio_PrivateKey(key, nullptr, noPassphrase, nullptr)) {
        usable = usable && SSL_CTX_use_PrivateKey(context, privateKey) == 1 && SSL_CTX_check_private_key(context) == 1;
        EVP_PKEY_free(privateKey);
    } else {
        usable = false;
    }
    BIO_free(chain);
    BIO_free(key);
    if (!usable) {
        const std::string why = OpenSslError();
        SSL_CTX_free(context);
        throw IoException("The server cannot use its TLS certificate and key: " + why + ".");
    }
    ERR_clear_error();
    return context;
}

}  // namespace

struct FrameRelay::Link {
    // Where a connection is on its way through the relay; it only moves on.
    enum class Stage {
        // Waits for its turn at a TLS handshake, watched only for its client's end.
        Queued,
        Shaking,
        // Its handshake is done, and it waits to be handed on.
        Established,
        // Handed to the library, and carried both ways.
        Carrying,
        // The guard has given a verdict, or the library has ended its side: it ends by endBy at the latest.
        Ending,
        // A GOAWAY, the relay's or the library's, is on its way to the client.
        GoneAway,
        // Everything is written and the library's end closed; what the client still sends is read and refused.
        Lingering,
        Closed,
    };

    struct Tag {
        Link* link;
        bool client;
    };

    Link(int clientFd, int innerFd, int libraryFd, SSL* tls, std::string from, std::string ofPrefix, std::string name,
         std::shared_ptr<Allowance> resets, std::shared_ptr<Allowance> allResets, std::function<void(int)> handOnTo)
        : client(clientFd),
          inner(innerFd),
          library(libraryFd),
          handOn(std::move(handOnTo)),
          ssl(tls),
          address(std::move(from)),
          prefix(std::move(ofPrefix)),
          named(std::move(name)),
          guard(std::move(resets), std::move(allResets)),
          stage(tls ? Stage::Queued : Stage::Carrying),
          handshakeBy(Clock::now() + kHandshakeWithin) {}

    bool Ending() const { return stage >= Stage::Ending; }
    bool Closed() const { return stage == Stage::Closed; }

    int client;
    int inner;
    // The library's end, until it is handed on.
    int library;
    std::function<void(int)> handOn;
    SSL* ssl;
    std::string address;
    // The prefix that a storm spread over many addresses is held by.
    std::string prefix;
    // As the library knows it.
    std::string named;
    FrameGuard guard;
    Stage stage;
    // What could not be written yet; while either holds bytes, its source is not read.
    std::string toInner;
    std::string toClient;
    Tag clientTag{this, true};
    Tag innerTag{this, false};
    std::uint32_t clientEvents = 0;
    std::uint32_t innerEvents = 0;
    // The relay's end of the pair is in the thread's set, and the library has not written its last yet.
    bool innerWatched = true;
    bool innerEnded = false;
    // TLS needs to write to the client before it can go on.
    bool tlsWantsWrite = false;
    Clock::time_point arrivedAt = Clock::now();
    Clock::time_point handshakeBy;
    // When its turn at a handshake came.
    Clock::time_point startedAt;
    // The bytes written to the client, and when it last took any or had nothing waiting for it.
    std::uint64_t sentToClient = 0;
    std::uint64_t sentAtLook = 0;
    Clock::time_point tookAt = Clock::now();
    Clock::time_point endBy;
    std::uint32_t error = 0;
};

namespace {

using Stage = FrameRelay::Link::Stage;

// A thread of the relay's: its epoll set, the eventfd that wakes it, which the set reports with no tag, and the
// connections that other threads queue for it, which it owns once it has taken them.
struct Loop {
    int epoll = -1;
    int wake = -1;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::vector<FrameRelay::Link*> arriving;
    std::thread thread;
};

// Bytes read, 0 at the end, -1 on a failure, or -2 when none are there yet.
constexpr ssize_t kNoneYet = -2;

ssize_t ReadClient(FrameRelay::Link& link, char* into, std::size_t size) {
    if (!link.ssl) {
        const ssize_t got = recv(link.client, into, size, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return kNoneYet;
        return got;
    }
    const int got = SSL_read(link.ssl, into, static_cast<int>(size));
    if (got > 0) return got;
    switch (SSL_get_error(link.ssl, got)) {
        case SSL_ERROR_WANT_READ: return kNoneYet;
        case SSL_ERROR_WANT_WRITE: link.tlsWantsWrite = true; return kNoneYet;
        case SSL_ERROR_ZERO_RETURN: return 0;
        default: ERR_clear_error(); return -1;
    }
}

// Bytes written, or -1 on a failure.
ssize_t WriteClient(FrameRelay::Link& link, const char* bytes, std::size_t size) {
    if (size == 0) return 0;
    if (!link.ssl) {
        const ssize_t put = send(link.client, bytes, size, MSG_NOSIGNAL);
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        if (put > 0) link.sentToClient += static_cast<std::uint64_t>(put);
        return put;
    }
    const int put = SSL_write(link.ssl, bytes, static_cast<int>(size));
    if (put > 0) link.sentToClient += static_cast<std::uint64_t>(put);
    if (put > 0) return put;
    switch (SSL_get_error(link.ssl, put)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE: return 0;
        default: ERR_clear_error(); return -1;
    }
}

ssize_t WriteInner(FrameRelay::Link& link, const char* bytes, std::size_t size) {
    if (size == 0) return 0;
    const ssize_t put = send(link.inner, bytes, size, MSG_NOSIGNAL);
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return put;
}

// Writes what waits; false on a failure.
template <class Write>
bool Flush(FrameRelay::Link& link, std::string& waiting, Write&& write) {
    while (!waiting.empty()) {
        const ssize_t put = write(link, waiting.data(), waiting.size());
        if (put < 0) return false;
        if (put == 0) break;
        waiting.erase(0, static_cast<std::size_t>(put));
    }
    return true;
}

// Writes the bytes, keeping what does not fit; false on a failure.
template <class Write>
bool Pass(FrameRelay::Link& link, std::string& waiting, const char* bytes, std::size_t size, Write&& write) {
    const ssize_t put = write(link, bytes, size);
    if (put < 0) return false;
    waiting.append(bytes + put, size - static_cast<std::size_t>(put));
    return true;
}

void Watch(int epoll, int fd, std::uint32_t& watched, std::uint32_t wanted, FrameRelay::Link::Tag& tag) {
    if (watched == wanted) return;
    epoll_event event{wanted, {.ptr = &tag}};
    epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &event);
    watched = wanted;
}

void Open(Loop& loop) {
    loop.epoll = epoll_create1(EPOLL_CLOEXEC);
    loop.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (loop.epoll < 0 || loop.wake < 0) {
        const int error = errno;
        if (loop.epoll >= 0) close(loop.epoll);
        if (loop.wake >= 0) close(loop.wake);
        throw IoException(Format("The server cannot start: {0}.", std::strerror(error)));
    }
    epoll_event event{EPOLLIN, {.ptr = nullptr}};
    epoll_ctl(loop.epoll, EPOLL_CTL_ADD, loop.wake, &event);
}

void Wake(Loop& loop) {
    const std::uint64_t one = 1;
    if (write(loop.wake, &one, sizeof one) < 0) {
        // The counter is full, so the thread wakes anyway.
    }
}

void Queue(Loop& loop, FrameRelay::Link* link) {
    {
        const std::scoped_lock lock(loop.mutex);
        loop.arriving.push_back(link);
    }
    Wake(loop);
}

// Takes what other threads queued.
std::vector<FrameRelay::Link*> Arrived(Loop& loop) {
    std::uint64_t count = 0;
    if (read(loop.wake, &count, sizeof count) < 0) {
        // Nothing was counted.
    }
    const std::scoped_lock lock(loop.mutex);
    return std::exchange(loop.arriving, {});
}

// Runs a thread's loop until it is stopped: each connection queued for it goes to Arrive, each event of one not
// closed to OnEvent, every so often Look is called with the time, and after each wait, Afterwards.
template <class Thread>
void Run(Thread& thread) {
    std::array<epoll_event, 256> events{};
    auto lookedAt = Clock::now();
    while (!thread.stop) {
        const int count = epoll_wait(thread.epoll, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::chrono::milliseconds(kLookEvery).count()));
        for (int i = 0; i < count; ++i) {
            auto* tag = static_cast<FrameRelay::Link::Tag*>(events[i].data.ptr);
            if (!tag) {
                for (FrameRelay::Link* link : Arrived(thread))
                    thread.Arrive(link);
            } else if (!tag->link->Closed()) {
                thread.OnEvent(*tag, events[i].events);
            }
        }
        if (Clock::now() - lookedAt >= kLookEvery) {
            lookedAt = Clock::now();
            thread.Look(lookedAt);
        }
        thread.Afterwards();
    }
}

// Whether the client has closed its side of the connection, or it has failed.
bool HungUp(int fd) {
    pollfd event{fd, POLLRDHUP, 0};
    return poll(&event, 1, 0) > 0 && (event.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

// Whether the client has taken nothing for long of what waits for it: bytes that the relay holds, or an answer that
// the library has begun and keeps back while the client's flow-control window stays shut.
bool TakesNothing(FrameRelay::Link& link, Clock::time_point now) {
    const bool owed = !link.toClient.empty() || link.guard.Answering();
    if (!owed || link.sentToClient != link.sentAtLook) {
        link.sentAtLook = link.sentToClient;
        link.tookAt = now;
        return false;
    }
    return now - link.tookAt >= kTakesNothingWithin;
}

}  // namespace

// A thread that carries the bytes of its connections both ways, each pass over a connection a few steps in turn:
// what the client sent goes to the library through the guard, what the library sent goes to the client, then, once
// the connection ends, a GOAWAY and a linger that reads what the client still sends.
struct FrameRelay::Worker : Loop {
    explicit Worker(FrameRelay& relay) : relay(relay) {}

    void Arrive(Link* link);
    void OnEvent(Link::Tag& tag, std::uint32_t events);
    // A connection told to go away, or whose library end has closed, that its client does not read; and one whose
    // client takes nothing of what waits for it.
    void Look(Clock::time_point now);
    void Afterwards();

    FrameRelay& relay;
    std::unordered_set<Link*> links;
    std::vector<char> buffer = std::vector<char>(kChunk);

private:
    void Pump(Link& link);
    // Each false on a failure of the connection, which then ends.
    bool ClientToLibrary(Link& link);
    bool LibraryToClient(Link& link);
    bool GoAway(Link& link);
    void Linger(Link& link);
    void Drain(Link& link);
    bool Refuse(Link& link, std::size_t size);
    void EndsBy(Link& link);
    void End(Link& link);
    void WatchFor(Link& link);

    // Ended during a wait, and freed after it, since the events already taken may name them.
    std::vector<Link*> m_ended;
};

void FrameRelay::Worker::Arrive(Link* link) {
    {
        const std::scoped_lock lock(mutex);
        links.insert(link);
    }
    link->clientEvents = EPOLLIN;
    link->innerEvents = EPOLLIN;
    epoll_event clientEvent{EPOLLIN, {.ptr = &link->clientTag}};
    epoll_event innerEvent{EPOLLIN, {.ptr = &link->innerTag}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, link->inner, &innerEvent);
    epoll_ctl(epoll, EPOLL_CTL_ADD, link->client, &clientEvent);
    Pump(*link);
}

void FrameRelay::Worker::OnEvent(Link::Tag& tag, std::uint32_t events) {
    Link& link = *tag.link;
    const bool failed = events & (EPOLLHUP | EPOLLERR);
    if (failed && tag.client) return End(link);
    if (failed && !tag.client && link.innerWatched) {
        // The library has closed its end; what it wrote before is still read, as the client takes it.
        epoll_ctl(epoll, EPOLL_CTL_DEL, link.inner, nullptr);
        link.innerWatched = false;
        EndsBy(link);
    }
    Pump(link);
}

void FrameRelay::Worker::Look(Clock::time_point now) {
    relay.m_stormLines.Summarize(now);
    const std::scoped_lock lock(mutex);
    for (Link* link : links) {
        if (link->Closed()) continue;
        if (link->Ending() && now >= link->endBy) {
            End(*link);
        } else if (!link->Ending() && TakesNothing(*link, now)) {
            ++relay.m_ended;
            relay.m_stormLines.Warning(link->prefix,
                                       Format("The client at {0} took nothing of what was sent to it for {1} s, so "
                                              "its connection was closed.",
                                              link->address, std::chrono::seconds(kTakesNothingWithin).count()));
            End(*link);
        }
    }
}

void FrameRelay::Worker::Afterwards() {
    if (m_ended.empty()) return;
    const std::scoped_lock lock(mutex);
    for (Link* link : m_ended) {
        links.erase(link);
        delete link;
    }
    m_ended.clear();
}

void FrameRelay::Worker::Pump(Link& link) {
    if (link.stage == Stage::Lingering) return Drain(link);
    link.tlsWantsWrite = false;
    if (!ClientToLibrary(link) || !LibraryToClient(link) || !GoAway(link)) return End(link);
    if (link.stage == Stage::Lingering) return Drain(link);
    // The library ended mid-frame, so nothing of the relay's own can follow.
    if (link.innerEnded && link.guard.ServerBytesToFrameEnd() > 0 && link.toClient.empty()) return End(link);
    WatchFor(link);
}

// The client is read while its bytes go through, the library while the client takes them, and either is written to
// while bytes wait for it.
void FrameRelay::Worker::WatchFor(Link& link) {
    const bool readsClient = !link.Ending() && link.toInner.empty();
    const bool writesClient = !link.toClient.empty() || link.tlsWantsWrite;
    Watch(epoll, link.client, link.clientEvents, (readsClient ? EPOLLIN : 0u) | (writesClient ? EPOLLOUT : 0u),
          link.clientTag);
    if (!link.innerWatched) return;
    const bool readsLibrary = link.toClient.empty() && !link.innerEnded;
    Watch(epoll, link.inner, link.innerEvents, (readsLibrary ? EPOLLIN : 0u) | (!link.toInner.empty() ? EPOLLOUT : 0u),
          link.innerTag);
}

bool FrameRelay::Worker::ClientToLibrary(Link& link) {
    char* const bytes = buffer.data();
    for (;;) {
        if (!Flush(link, link.toInner, WriteInner)) return false;
        if (!link.toInner.empty() || link.Ending()) return true;
        const ssize_t got = ReadClient(link, bytes, kChunk);
        if (got == kNoneYet) return true;
        if (got <= 0) return false;
        if (const FrameGuard::Verdict verdict = link.guard.FromClient(bytes, static_cast<std::size_t>(got))) {
            // The library hears that the client is done, and lets go of its calls.
            link.error = verdict.error;
            EndsBy(link);
            shutdown(link.inner, SHUT_WR);
            ++relay.m_ended;
            relay.m_stormLines.Warning(link.prefix, Format("The client at {0} {1}, so its connection was closed.",
                                                           link.address, verdict.reason));
            return true;
        }
        if (!Pass(link, link.toInner, bytes, static_cast<std::size_t>(got), WriteInner)) return false;
    }
}

bool FrameRelay::Worker::LibraryToClient(Link& link) {
    char* const bytes = buffer.data();
    for (;;) {
        if (!Flush(link, link.toClient, WriteClient)) return false;
        if (!link.toClient.empty() || link.innerEnded) return true;
        std::size_t most = kChunk;
        // After a verdict, only the rest of the library's frame under way goes before the GOAWAY.
        if (link.error) {
            most = std::min(most, link.guard.ServerBytesToFrameEnd());
            if (most == 0) return true;
        }
        const ssize_t got = recv(link.inner, bytes, most, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        if (got <= 0) {
            link.innerEnded = true;
            EndsBy(link);
            return true;
        }
        link.guard.FromServer(bytes, static_cast<std::size_t>(got));
        if (!Pass(link, link.toClient, bytes, static_cast<std::size_t>(got), WriteClient)) return false;
    }
}

// Once the guard has given a verdict, after the library's frame under way, or once the library has ended its side
// and everything it wrote has gone: a GOAWAY, unless the library sent its own, tells the client which of its calls
// were never taken up, so that it makes them again on a new connection. It names the last stream that the client
// opened before the relay stopped reading it, since the library may have taken up any of those, as a new account's,
// and have ended before it answered: a call named as not taken up would be made a second time.
bool FrameRelay::Worker::GoAway(Link& link) {
    if (!link.Ending() || !link.toClient.empty() || link.guard.ServerBytesToFrameEnd() > 0) return true;
    if (!link.error && !link.innerEnded) return true;
    // A client that has not begun to speak HTTP/2 has no calls to be told of.
    if (!link.error && !link.guard.ClientSpoke()) return false;
    if (link.stage == Stage::Ending) {
        link.stage = Stage::GoneAway;
        if (link.error || !link.guard.ServerWentAway()) {
            const std::string frame =
                FrameGuard::GoAway(link.guard.LastClientStream(), link.error ? link.error : FrameGuard::kNoError);
            if (!Pass(link, link.toClient, frame.data(), frame.size(), WriteClient)) return false;
        }
    }
    if (link.toClient.empty()) Linger(link);
    return true;
}

// Once everything is written, what the client still sends is read, rather than left to reset the connection when its
// socket closes, which might keep the last frames from the client: after a verdict, with the client's side half
// closed; once the library has gone, each call that the client began meanwhile is refused, so that it makes it again
// on a new connection, until the client closes or the time runs out.
void FrameRelay::Worker::Linger(Link& link) {
    if (link.error) {
        if (link.ssl) {
            SSL_shutdown(link.ssl);
            ERR_clear_error();
        }
        shutdown(link.client, SHUT_WR);
    } else {
        link.guard.NoteNewStreams();
    }
    if (link.innerWatched) epoll_ctl(epoll, EPOLL_CTL_DEL, link.inner, nullptr);
    link.innerWatched = false;
    close(link.inner);
    link.inner = -1;
    link.stage = Stage::Lingering;
    link.endBy = Clock::now() + kGoingAwayWithin;
}

void FrameRelay::Worker::Drain(Link& link) {
    if (!Flush(link, link.toClient, WriteClient)) return End(link);
    for (;;) {
        const ssize_t got = ReadClient(link, buffer.data(), kChunk);
        if (got == kNoneYet) break;
        if (got <= 0 || !Refuse(link, static_cast<std::size_t>(got))) return End(link);
    }
    Watch(epoll, link.client, link.clientEvents,
          EPOLLIN | (!link.toClient.empty() || link.tlsWantsWrite ? EPOLLOUT : 0u), link.clientTag);
}

bool FrameRelay::Worker::Refuse(Link& link, std::size_t size) {
    if (link.error || link.guard.FromClient(buffer.data(), size)) {
        link.error = link.error ? link.error : FrameGuard::kEnhanceYourCalm;
        return true;
    }
    for (const std::uint32_t stream : link.guard.TakeNewStreams()) {
        const std::string frame = FrameGuard::Reset(stream, FrameGuard::kRefusedStream);
        if (!Pass(link, link.toClient, frame.data(), frame.size(), WriteClient)) return false;
    }
    return true;
}

void FrameRelay::Worker::EndsBy(Link& link) {
    if (link.Ending()) return;
    link.stage = Stage::Ending;
    link.endBy = Clock::now() + kGoingAwayWithin;
}

void FrameRelay::Worker::End(Link& link) {
    if (link.Closed()) return;
    // Streams that the client leaves as it goes cost the server as much as streams that it resets; those that the
    // relay or the library ended are not the client's to count.
    if (!link.Ending()) link.guard.Abandoned();
    link.stage = Stage::Closed;
    epoll_ctl(epoll, EPOLL_CTL_DEL, link.client, nullptr);
    if (link.innerWatched) epoll_ctl(epoll, EPOLL_CTL_DEL, link.inner, nullptr);
    if (link.inner >= 0) close(link.inner);
    link.inner = -1;
    if (link.ssl) SSL_free(link.ssl);
    link.ssl = nullptr;
    relay.CloseClient(link);
    --relay.m_connections;
    m_ended.push_back(&link);
}

namespace {

// Whether a connection has sent its first bytes: TLS has read some of them, or, before its turn, some wait in its
// socket.
bool Heard(const FrameRelay::Link& link) {
    if (link.stage == Stage::Shaking) return BIO_number_read(SSL_get_rbio(link.ssl)) > 0;
    char first = 0;
    return recv(link.client, &first, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// Which handshake under way gives its place to a newcomer, once every place is taken: the least by this order, of
// those that may give way to it at all.
struct GivingWay {
    // Whether it has heard from its client, which a slow link's client may take long to be: those that have not go
    // first, and one that has never gives way to a newcomer that has sent nothing either.
    bool heard = false;
    // The handshakes under way of its prefix, less: the prefix that holds the most gives way first, so that a storm
    // spread thinly over its addresses keeps nobody else waiting.
    int ofPrefix = 0;
    // And of its address, less, so that within a prefix the address that holds the most gives way first.
    int ofAddress = 0;
    // When its turn came: the one longest under way goes first, whenever it arrived.
    Clock::time_point startedAt;
    // Of two whose turns came together, the one that arrived last, so that one that waited for its turn does not also
    // lose it first.
    Clock::rep arrivedBefore = 0;

    auto operator<=>(const GivingWay&) const = default;
};

}  // namespace

// The TLS handshakes, on a thread of their own. Each address with handshakes waiting starts one in turn, while it is
// within its share and all within theirs; once all places are taken, a newcomer takes the place of the handshake that
// GivingWay ranks first, of a prefix that holds more than the newcomer's does, so that no few addresses or prefixes
// keep everybody else waiting, and none that has heard from its client is closed for one that has sent nothing.
struct FrameRelay::Handshakes : Loop {
    // The handshakes of one address: those under way, oldest first, and those that wait in the order they came.
    struct Turns {
        std::deque<Link*> shaking;
        std::deque<Link*> waiting;
    };

    Handshakes(FrameRelay& relay, int placesAtOnce) : relay(relay), placesAtOnce(placesAtOnce) {}

    // Until its turn comes, a connection is watched only for the client's end. The library has not heard of it yet.
    void Arrive(Link* link);
    void OnEvent(Link::Tag& tag, std::uint32_t events);
    // Handshakes past their time.
    void Look(Clock::time_point now);
    void Afterwards();

    FrameRelay& relay;
    const int placesAtOnce;
    // The handshake thread's alone.
    std::unordered_set<Link*> links;

private:
    void StartTurns();
    void Start(Turns& turns);
    // Closes the handshake that gives way to the newcomer, of a prefix that holds two more than the newcomer's does,
    // or any when that holds none; false when none may.
    bool MakeRoomFor(const Link& newcomer);
    int UnderWayOf(const std::string& prefix) const;
    void Step(Link& link);
    void Forget(Link& link);
    void End(Link& link);

    std::unordered_map<std::string, Turns> m_addresses;
    // The handshakes under way of each prefix that has any, kept as they start and end.
    std::unordered_map<std::string, int> m_underWayOfPrefix;
    // Addresses with handshakes waiting, taken in turn.
    std::deque<std::string> m_queue;
    int m_underWay = 0;
    // When a handshake last gave up its place to a newcomer.
    Clock::time_point m_lastShed;
    // Ended, and handed on, once the events already taken are done with, since they may name them.
    std::vector<Link*> m_ended;
    std::vector<Link*> m_established;
};

void FrameRelay::Handshakes::Arrive(Link* link) {
    links.insert(link);
    link->clientEvents = EPOLLRDHUP;
    epoll_event clientEvent{EPOLLRDHUP, {.ptr = &link->clientTag}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, link->client, &clientEvent);
    Turns& turns = m_addresses[link->address];
    if (turns.waiting.empty()) m_queue.push_back(link->address);
    turns.waiting.push_back(link);
}

void FrameRelay::Handshakes::OnEvent(Link::Tag& tag, std::uint32_t events) {
    Link& link = *tag.link;
    if (link.stage == Stage::Established) return;
    // The client gone, or half gone, which leaves its handshake nobody to finish with: the keys are not worked out
    // for it.
    if (events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP) || link.stage != Stage::Shaking) return End(link);
    Step(link);
}

void FrameRelay::Handshakes::Look(Clock::time_point now) {
    std::vector<Link*> late;
    for (Link* link : links) {
        if (now >= link->handshakeBy) late.push_back(link);
    }
    for (Link* link : late)
        End(*link);
}

void FrameRelay::Handshakes::Afterwards() {
    StartTurns();
    for (Link* link : m_ended)
        relay.Free(link);
    m_ended.clear();
    for (Link* link : m_established) {
        link->stage = Stage::Carrying;
        relay.Carry(link);
    }
    m_established.clear();
}

// A prefix that holds fewer handshakes under way than one address's share starts its turns ahead of those that hold
// more, as a newcomer beside a storm does; and only a few start at once, since each first step costs as much as any,
// so that the handshakes under way, a newcomer's among them, take their next steps between them. An address past its
// share starts more only into places still free once every address within its own has had its turn, so that a proxy
// in front of many players is not held to a few at once while nobody else wants the places; once they are all taken,
// it starts no more until it is within its share, and its handshakes past it are those that give way first.
void FrameRelay::Handshakes::StartTurns() {
    constexpr int kStartsAtOnce = 16;
    int started = 0;
    // Prefixes with few first, then every address within its share, then past it into the places still free.
    enum class Pass { FewFirst, WithinShare, IntoFreePlaces };
    for (const Pass pass : {Pass::FewFirst, Pass::WithinShare, Pass::IntoFreePlaces}) {
        for (bool any = true; any && started < kStartsAtOnce;) {
            any = false;
            for (std::size_t left = m_queue.size(); left > 0 && started < kStartsAtOnce; --left) {
                const std::string address = std::move(m_queue.front());
                m_queue.pop_front();
                const auto turns = m_addresses.find(address);
                if (turns == m_addresses.end() || turns->second.waiting.empty()) continue;
                const Link& next = *turns->second.waiting.front();
                const bool withinShare = turns->second.shaking.size() < kHandshakesPerAddress;
                const bool turn =
                    pass == Pass::IntoFreePlaces
                        ? m_underWay < placesAtOnce
                        : withinShare && (pass == Pass::WithinShare || UnderWayOf(next.prefix) < kHandshakesPerAddress);
                if (turn && (m_underWay < placesAtOnce || MakeRoomFor(next))) {
                    Start(turns->second);
                    ++started;
                    any = true;
                }
                if (const auto still = m_addresses.find(address);
                    still != m_addresses.end() && !still->second.waiting.empty())
                    m_queue.push_back(address);
            }
        }
    }
    // More may start: the thread comes back for them at once.
    if (started == kStartsAtOnce) Wake(*this);
}

int FrameRelay::Handshakes::UnderWayOf(const std::string& prefix) const {
    const auto found = m_underWayOfPrefix.find(prefix);
    return found == m_underWayOfPrefix.end() ? 0 : found->second;
}

void FrameRelay::Handshakes::Start(Turns& turns) {
    Link& link = *turns.waiting.front();
    turns.waiting.pop_front();
    turns.shaking.push_back(&link);
    link.stage = Stage::Shaking;
    link.startedAt = Clock::now();
    ++m_underWay;
    ++m_underWayOfPrefix[link.prefix];
    relay.m_handshakesFull = m_underWay >= placesAtOnce;
    // Its end may not have been seen yet, and its first message would cost as much as any.
    if (HungUp(link.client)) return End(link);
    Step(link);
}

bool FrameRelay::Handshakes::MakeRoomFor(const Link& newcomer) {
    // Between prefixes that hold some, only a difference of two moves a place, so that places do not pass back and
    // forth between them as their clients connect again; a prefix that holds none always takes one.
    const int heldByNewcomer = UnderWayOf(newcomer.prefix);
    const int enough = heldByNewcomer == 0 ? 1 : heldByNewcomer + 2;
    if (std::ranges::none_of(m_underWayOfPrefix, [&](const auto& each) { return each.second >= enough; })) return false;
    const bool newcomerHeard = Heard(newcomer);
    Link* givesWay = nullptr;
    GivingWay first;
    for (const auto& [address, turns] : m_addresses) {
        for (Link* each : turns.shaking) {
            const int ofPrefix = UnderWayOf(each->prefix);
            if (ofPrefix < enough) break;
            const bool heard = Heard(*each);
            if (heard && !newcomerHeard) continue;
            const GivingWay rank{heard, -ofPrefix, -static_cast<int>(turns.shaking.size()), each->startedAt,
                                 -each->arrivedAt.time_since_epoch().count()};
            if (!givesWay || rank < first) {
                givesWay = each;
                first = rank;
            }
        }
    }
    if (!givesWay) return false;
    // Said once for a storm: again only after a spell as long as a handshake may take without any place given up.
    const auto now = Clock::now();
    if (now - std::exchange(m_lastShed, now) >= kHandshakeWithin) {
        Console::Warning(
            Format("All {0} TLS handshakes that the server takes at once are under way: those that have heard least "
                   "from the prefixes that hold the most, {1} first, give way to newcomers.",
                   placesAtOnce, givesWay->prefix));
    }
    End(*givesWay);
    return true;
}

void FrameRelay::Handshakes::Step(Link& link) {
    const int done = SSL_accept(link.ssl);
    if (done == 1) {
        Forget(link);
        link.stage = Stage::Established;
        m_established.push_back(&link);
        return;
    }
    const int why = SSL_get_error(link.ssl, done);
    if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) {
        ERR_clear_error();
        return End(link);
    }
    Watch(epoll, link.client, link.clientEvents, EPOLLRDHUP | (why == SSL_ERROR_WANT_WRITE ? EPOLLOUT : EPOLLIN),
          link.clientTag);
}

void FrameRelay::Handshakes::Forget(Link& link) {
    epoll_ctl(epoll, EPOLL_CTL_DEL, link.client, nullptr);
    links.erase(&link);
    const auto turns = m_addresses.find(link.address);
    if (link.stage == Stage::Shaking) {
        std::erase(turns->second.shaking, &link);
        --m_underWay;
        relay.m_handshakesFull = m_underWay >= placesAtOnce;
        if (const auto ofPrefix = m_underWayOfPrefix.find(link.prefix); --ofPrefix->second == 0)
            m_underWayOfPrefix.erase(ofPrefix);
    } else {
        std::erase(turns->second.waiting, &link);
    }
    if (turns->second.shaking.empty() && turns->second.waiting.empty()) m_addresses.erase(turns);
}

void FrameRelay::Handshakes::End(Link& link) {
    if (link.Closed() || link.stage == Stage::Established) return;
    Forget(link);
    link.stage = Stage::Closed;
    m_ended.push_back(&link);
    --relay.m_connections;
}

FrameRelay::FrameRelay(std::optional<Tls> tls, int threads, int handshakesAtOnce)
    : m_handshakesAtOnce(std::max(1, handshakesAtOnce)),
      m_allResets(std::make_shared<Allowance>(FrameGuard::kAllResetsAtOnce, FrameGuard::kAllResetsPerSecond)) {
    if (tls) {
        m_tls = MakeTlsContext(*tls);
        // TLS writes to the socket without asking the kernel to spare the process a signal.
        std::signal(SIGPIPE, SIG_IGN);
    }
    if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 8);
    for (int i = 0; i < threads; ++i) {
        m_workers.push_back(std::make_unique<Worker>(*this));
        Open(*m_workers.back());
    }
    if (m_tls) {
        m_handshakes = std::make_unique<Handshakes>(*this, m_handshakesAtOnce);
        Open(*m_handshakes);
        m_handshakes->thread = std::thread([this] { Shake(*m_handshakes); });
    }
    for (auto& worker : m_workers)
        worker->thread = std::thread([this, &worker = *worker] { Work(worker); });
}

FrameRelay::~FrameRelay() {
    // The handshakes first, since a handshake done goes on to a worker.
    if (m_handshakes) Stop(*m_handshakes);
    for (auto& worker : m_workers)
        Stop(*worker);
    if (m_tls) SSL_CTX_free(m_tls);
}

template <class Thread>
void FrameRelay::Stop(Thread& thread) {
    thread.stop = true;
    Wake(thread);
    thread.thread.join();
    for (Link* link : thread.links)
        Free(link);
    for (Link* link : thread.arriving)
        Free(link);
    close(thread.epoll);
    close(thread.wake);
}

void FrameRelay::Free(Link* link) {
    if (link->library >= 0) close(link->library);
    if (link->inner >= 0) close(link->inner);
    if (link->ssl) SSL_free(link->ssl);
    CloseClient(*link);
    delete link;
}

void FrameRelay::CloseClient(Link& link) {
    const std::scoped_lock lock(m_namedMutex);
    if (link.client < 0) return;
    if (const auto found = m_named.find(link.named); found != m_named.end() && found->second == &link)
        m_named.erase(found);
    close(link.client);
    link.client = -1;
}

bool FrameRelay::Shut(const std::string& named) {
    const std::scoped_lock lock(m_namedMutex);
    const auto found = m_named.find(named);
    if (found == m_named.end()) return false;
    shutdown(found->second->client, SHUT_RDWR);
    return true;
}

std::string FrameRelay::NameFor(const std::string& peer) {
    const std::string name = Format("{0}{1}{2}-{3}@{4}", kLibraryScheme, kNamePrefix, getpid(), ++m_serial, peer);
    // As much as an abstract socket's name can hold.
    return name.substr(0, kLibraryScheme.size() + sizeof(sockaddr_un::sun_path) - 1);
}

void FrameRelay::Relay(int client, const std::string& address, const std::string& prefix, const std::string& named,
                       std::function<void(int)> handOn) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
        close(client);
        return;
    }
    // The library names the peer of its end by the name of this one.
    const std::string_view name = std::string_view(named).substr(kLibraryScheme.size());
    sockaddr_un bound{};
    bound.sun_family = AF_UNIX;
    std::memcpy(bound.sun_path + 1, name.data(), name.size());
    SSL* ssl = m_tls ? SSL_new(m_tls) : nullptr;
    if (bind(pair[0], reinterpret_cast<sockaddr*>(&bound),
             static_cast<socklen_t>(sizeof(sa_family_t) + 1 + name.size())) != 0 ||
        (m_tls && (!ssl || SSL_set_fd(ssl, client) != 1))) {
        if (ssl) SSL_free(ssl);
        close(pair[0]);
        close(pair[1]);
        close(client);
        return;
    }
    if (ssl) SSL_set_accept_state(ssl);
    auto* link = new Link(client, pair[0], pair[1], ssl, address, prefix, named, ResetsOf(address), m_allResets,
                          std::move(handOn));
    {
        const std::scoped_lock lock(m_namedMutex);
        m_named.insert_or_assign(named, link);
    }
    ++m_connections;
    if (!ssl) return Carry(link);
    Queue(*m_handshakes, link);
}

void FrameRelay::StopHandingOn() {
    const std::scoped_lock lock(m_handingOnMutex);
    m_handsOn = false;
}

void FrameRelay::Carry(Link* link) {
    {
        const std::scoped_lock lock(m_handingOnMutex);
        // The library closes its end when it is done, or when it cannot take it.
        if (m_handsOn) link->handOn(link->library);
        if (!m_handsOn) close(link->library);
        link->library = -1;
        link->handOn = nullptr;
    }
    Queue(*m_workers[m_nextWorker++ % m_workers.size()], link);
}

std::string FrameRelay::ClientOf(const std::string& libraryPeer) {
    const std::string peer = Unescaped(libraryPeer);
    if (!peer.starts_with(std::string(kLibraryScheme) + std::string(kNamePrefix))) return libraryPeer;
    const std::size_t at = peer.find('@');
    return at == std::string::npos ? libraryPeer : peer.substr(at + 1);
}

std::shared_ptr<Allowance> FrameRelay::ResetsOf(const std::string& address) {
    const std::scoped_lock lock(m_resetsMutex);
    if (m_resets.size() >= kMostAddressesRemembered) {
        std::erase_if(m_resets,
                      [](const auto& entry) { return entry.second.use_count() == 1 && entry.second->Whole(); });
    }
    auto& resets = m_resets[address];
    if (!resets) resets = std::make_shared<Allowance>(FrameGuard::kResetsAtOnce, FrameGuard::kResetsPerSecond);
    return resets;
}

bool FrameRelay::Overdrawn(const std::string& address) {
    const std::scoped_lock lock(m_resetsMutex);
    const auto found = m_resets.find(address);
    return found != m_resets.end() && found->second->Left() < 0;
}

void FrameRelay::Work(Worker& worker) {
    pthread_setname_np(pthread_self(), "kinfolds-relay");
    Run(worker);
}

void FrameRelay::Shake(Handshakes& handshakes) {
    pthread_setname_np(pthread_self(), "kinfolds-tls");
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHandshakeNiceness);
    Run(handshakes);
}

}  // namespace kinfolds::server
