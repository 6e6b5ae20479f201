#include "server/rpc/frame_relay.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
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
    struct Tag {
        Link* link;
        bool client;
    };

    Link(int clientFd, int innerFd, SSL* tls, std::string from, std::shared_ptr<Allowance> resets,
         std::shared_ptr<Allowance> allResets)
        : client(clientFd),
          inner(innerFd),
          ssl(tls),
          handshaking(tls != nullptr),
          address(std::move(from)),
          guard(std::move(resets), std::move(allResets)) {}

    int client;
    int inner;
    SSL* ssl;
    bool handshaking;
    std::string address;
    FrameGuard guard;
    // What could not be written yet; while either holds bytes, its source is not read.
    std::string toInner;
    std::string toClient;
    Tag clientTag{this, true};
    Tag innerTag{this, false};
    std::uint32_t clientEvents = 0;
    std::uint32_t innerEvents = 0;
    bool innerWatched = true;
    bool innerEnded = false;
    // TLS needs to write to the client before it can go on.
    bool tlsWantsWrite = false;
    std::uint32_t error = 0;
    bool goneAway = false;
    // The bytes written to the client, and when it last took any or had nothing waiting for it.
    std::uint64_t sentToClient = 0;
    std::uint64_t sentAtLook = 0;
    Clock::time_point tookAt = Clock::now();
    Clock::time_point endBy;
    bool closed = false;
};

struct FrameRelay::Worker {
    int epoll = -1;
    int wake = -1;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::unordered_set<Link*> links;
    std::vector<char> buffer = std::vector<char>(kChunk);
    std::thread thread;
};

namespace {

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

FrameRelay::FrameRelay(std::optional<Tls> tls, int threads)
    : m_allResets(std::make_shared<Allowance>(FrameGuard::kAllResetsAtOnce, FrameGuard::kAllResetsPerSecond)) {
    if (tls) {
        m_tls = MakeTlsContext(*tls);
        // TLS writes to the socket without asking the kernel to spare the process a signal.
        std::signal(SIGPIPE, SIG_IGN);
    }
    if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 8);
    for (int i = 0; i < threads; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->epoll = epoll_create1(EPOLL_CLOEXEC);
        worker->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (worker->epoll < 0 || worker->wake < 0) {
            if (worker->epoll >= 0) close(worker->epoll);
            if (worker->wake >= 0) close(worker->wake);
            throw IoException(Format("The server cannot start: {0}.", std::strerror(errno)));
        }
        epoll_event event{EPOLLIN, {.ptr = nullptr}};
        epoll_ctl(worker->epoll, EPOLL_CTL_ADD, worker->wake, &event);
        m_workers.push_back(std::move(worker));
    }
    for (auto& worker : m_workers)
        worker->thread = std::thread([this, &worker = *worker] { Work(worker); });
}

FrameRelay::~FrameRelay() {
    for (auto& worker : m_workers) {
        worker->stop = true;
        const std::uint64_t one = 1;
        if (write(worker->wake, &one, sizeof one) < 0) {
            // The counter is full, so the thread wakes anyway.
        }
        worker->thread.join();
        for (Link* link : worker->links) {
            close(link->inner);
            if (link->ssl) SSL_free(link->ssl);
            close(link->client);
            delete link;
        }
        close(worker->epoll);
        close(worker->wake);
    }
    if (m_tls) SSL_CTX_free(m_tls);
}

std::string FrameRelay::NameFor(const std::string& peer) {
    const std::string name = Format("{0}{1}{2}-{3}@{4}", kLibraryScheme, kNamePrefix, getpid(), ++m_serial, peer);
    // As much as an abstract socket's name can hold.
    return name.substr(0, kLibraryScheme.size() + sizeof(sockaddr_un::sun_path) - 1);
}

int FrameRelay::Relay(int client, const std::string& address, const std::string& named) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
        close(client);
        return -1;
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
        return -1;
    }
    if (ssl) SSL_set_accept_state(ssl);
    auto* link = new Link(client, pair[0], ssl, address, ResetsOf(address), m_allResets);
    Worker& worker = *m_workers[m_nextWorker++ % m_workers.size()];
    {
        const std::scoped_lock lock(worker.mutex);
        worker.links.insert(link);
    }
    ++m_connections;
    link->clientEvents = EPOLLIN;
    link->innerEvents = EPOLLIN;
    epoll_event clientEvent{EPOLLIN, {.ptr = &link->clientTag}};
    epoll_event innerEvent{EPOLLIN, {.ptr = &link->innerTag}};
    epoll_ctl(worker.epoll, EPOLL_CTL_ADD, pair[0], &innerEvent);
    epoll_ctl(worker.epoll, EPOLL_CTL_ADD, client, &clientEvent);
    return pair[1];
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
    std::array<epoll_event, 256> events{};
    char* const buffer = worker.buffer.data();
    std::vector<Link*> ended;
    const auto end = [&](Link& link) {
        if (link.closed) return;
        link.closed = true;
        // Streams that the client leaves as it goes cost the server as much as streams that it resets.
        if (!link.error) link.guard.Abandoned();
        epoll_ctl(worker.epoll, EPOLL_CTL_DEL, link.client, nullptr);
        if (link.innerWatched) epoll_ctl(worker.epoll, EPOLL_CTL_DEL, link.inner, nullptr);
        close(link.inner);
        if (link.ssl) SSL_free(link.ssl);
        link.ssl = nullptr;
        close(link.client);
        --m_connections;
        ended.push_back(&link);
    };
    const auto clientToInner = [&](Link& link) {
        for (;;) {
            if (!Flush(link, link.toInner, WriteInner)) return false;
            if (!link.toInner.empty() || link.error) return true;
            const ssize_t got = ReadClient(link, buffer, kChunk);
            if (got == kNoneYet) return true;
            if (got <= 0) return false;
            if (const FrameGuard::Verdict verdict = link.guard.FromClient(buffer, static_cast<std::size_t>(got))) {
                // The library hears that the client is done, and lets go of its calls.
                link.error = verdict.error;
                link.endBy = Clock::now() + kGoingAwayWithin;
                shutdown(link.inner, SHUT_WR);
                ++m_ended;
                Console::Warning(
                    Format("The client at {0} {1}, so its connection was closed.", link.address, verdict.reason));
                return true;
            }
            if (!Pass(link, link.toInner, buffer, static_cast<std::size_t>(got), WriteInner)) return false;
        }
    };
    const auto innerToClient = [&](Link& link) {
        for (;;) {
            if (!Flush(link, link.toClient, WriteClient)) return false;
            if (!link.toClient.empty() || link.innerEnded) return true;
            std::size_t most = kChunk;
            if (link.error) {
                most = std::min(most, link.guard.ServerBytesToFrameEnd());
                if (most == 0) return true;
            }
            const ssize_t got = recv(link.inner, buffer, most, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
            if (got <= 0) {
                link.innerEnded = true;
                return link.error != 0;
            }
            link.guard.FromServer(buffer, static_cast<std::size_t>(got));
            if (!Pass(link, link.toClient, buffer, static_cast<std::size_t>(got), WriteClient)) return false;
        }
    };
    const auto pump = [&](Link& link) {
        if (link.handshaking) {
            const int done = SSL_accept(link.ssl);
            link.tlsWantsWrite = false;
            if (done != 1) {
                const int why = SSL_get_error(link.ssl, done);
                if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) {
                    ERR_clear_error();
                    return end(link);
                }
                link.tlsWantsWrite = why == SSL_ERROR_WANT_WRITE;
                return Watch(worker.epoll, link.client, link.clientEvents,
                             EPOLLIN | (link.tlsWantsWrite ? EPOLLOUT : 0u), link.clientTag);
            }
            link.handshaking = false;
        }
        link.tlsWantsWrite = false;
        if (!clientToInner(link) || !innerToClient(link)) return end(link);
        if (link.error && link.toClient.empty() && link.guard.ServerBytesToFrameEnd() == 0) {
            if (!link.goneAway) {
                link.goneAway = true;
                const std::string goAway = FrameGuard::GoAway(link.guard.LastClientStream(), link.error);
                if (!Pass(link, link.toClient, goAway.data(), goAway.size(), WriteClient)) return end(link);
            }
            if (link.toClient.empty()) return end(link);
        }
        if (link.error && link.innerEnded && link.guard.ServerBytesToFrameEnd() > 0) return end(link);
        const bool readsClient = !link.error && link.toInner.empty();
        Watch(worker.epoll, link.client, link.clientEvents,
              (readsClient ? EPOLLIN : 0u) | (!link.toClient.empty() || link.tlsWantsWrite ? EPOLLOUT : 0u),
              link.clientTag);
        if (link.innerWatched) {
            Watch(worker.epoll, link.inner, link.innerEvents,
                  (link.toClient.empty() && !link.innerEnded ? EPOLLIN : 0u) | (!link.toInner.empty() ? EPOLLOUT : 0u),
                  link.innerTag);
        }
    };

    auto lookedAt = Clock::now();
    while (!worker.stop) {
        const int count = epoll_wait(worker.epoll, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::chrono::milliseconds(kLookEvery).count()));
        for (int i = 0; i < count; ++i) {
            auto* tag = static_cast<Link::Tag*>(events[i].data.ptr);
            if (!tag || tag->link->closed) continue;
            Link& link = *tag->link;
            const bool failed = events[i].events & (EPOLLHUP | EPOLLERR);
            if (failed && tag->client) {
                end(link);
                continue;
            }
            if (failed && !tag->client && link.innerWatched) {
                // The library has closed its end; what it wrote before is still read, as the client takes it.
                epoll_ctl(worker.epoll, EPOLL_CTL_DEL, link.inner, nullptr);
                link.innerWatched = false;
            }
            pump(link);
        }
        if (Clock::now() - lookedAt >= kLookEvery) {
            lookedAt = Clock::now();
            const std::scoped_lock lock(worker.mutex);
            for (Link* link : worker.links) {
                if (link->closed) continue;
                // A connection told to go away, or whose library end has closed, that its client does not read.
                if ((link->error && lookedAt >= link->endBy) || (!link->innerWatched && link->innerEnded)) {
                    end(*link);
                } else if (TakesNothing(*link, lookedAt)) {
                    ++m_ended;
                    Console::Warning(
                        Format("The client at {0} took nothing of what was sent to it for {1} s, so its "
                               "connection was closed.",
                               link->address, std::chrono::seconds(kTakesNothingWithin).count()));
                    end(*link);
                }
            }
        }
        if (!ended.empty()) {
            const std::scoped_lock lock(worker.mutex);
            for (Link* link : ended) {
                worker.links.erase(link);
                delete link;
            }
            ended.clear();
        }
    }
}

}  // namespace kinfolds::server
