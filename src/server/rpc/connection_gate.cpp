#include "server/rpc/connection_gate.h"

#include <arpa/inet.h>
#include <grpcpp/server_builder.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <string_view>
#include <tuple>

#include "base/address.h"
#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "server/rpc/frame_guard.h"
#include "server/rpc/frame_relay.h"

namespace kinfolds::server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kTick = 100ms;
constexpr auto kSweepEvery = 500ms;
constexpr auto kSweepWhenFullEvery = 50ms;
constexpr auto kProbeEvery = 500ms;
// Taking connections one after another for this long, with clients still waiting, the accepting thread counts as
// pressed.
constexpr auto kAcceptingLong = 1s;
// The pause after the process ran out of files or memory, before accepting again.
constexpr auto kOutOfFilesPause = 50ms;
// Connections told to close still hold their files until the library closes them, which it does within moments. Past
// this many, no more are closed to let newcomers in.
constexpr int kMostClosing = 16;
// Past this many connections of one address waiting to log in, none of them is kept while it does.
constexpr int kFewWaitingToLogIn = 4;
// How often an address may be turned away from a full gate, a connection of its own that never logged in closed to
// make room, and still count as a newcomer: twice at once, then once in 10 s. A client that churns connections against
// a full gate is turned away many times a second from each address, so it loses a newcomer's place at once.
constexpr double kTurnedAwayAtOnce = 2;
constexpr double kTurnedAwayPerSecond = 0.1;
// Addresses that are newcomers again are forgotten past this many.
constexpr std::size_t kMostTurnedAwayRemembered = 10'000;

std::string Unbracketed(const std::string& host) {
    return host.starts_with('[') ? host.substr(1, host.size() - 2) : host;
}

std::string DescribeBindFailure(const HostAndPort& address, int error) {
    const std::string shown = Format("{0}:{1}", address.host, address.port);
    switch (error) {
        case EADDRINUSE: return Format("The server cannot listen on {0}: another program listens there.", shown);
        case EACCES:
            return Format("The server cannot listen on {0}: only the system's administrator may use port {1}.", shown,
                          address.port);
        case EADDRNOTAVAIL:
            return Format("The server cannot listen on {0}: {1} is not an address of this machine.", shown,
                          address.host);
        default: return Format("The server cannot listen on {0}: {1}.", shown, std::strerror(error));
    }
}

// Binds the first address that the host stands for. A listener on "[::]" also takes IPv4 connections.
int Listen(const HostAndPort& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int failure = getaddrinfo(Unbracketed(address.host).c_str(), port.c_str(), &hints, &found)) {
        throw IoException(Format("The server cannot listen on {0}:{1}: the host {0} cannot be found ({2}).",
                                 address.host, address.port, gai_strerror(failure)));
    }
    int error = EADDRNOTAVAIL;
    for (const addrinfo* each = found; each; each = each->ai_next) {
        const int fd = socket(each->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            continue;
        }
        const int on = 1;
        const int off = 0;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (each->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        // The kernel takes the longest queue that it allows.
        constexpr int kLongestQueue = 65535;
        if (bind(fd, each->ai_addr, each->ai_addrlen) == 0 && listen(fd, kLongestQueue) == 0) {
            freeaddrinfo(found);
            return fd;
        }
        error = errno;
        close(fd);
    }
    freeaddrinfo(found);
    throw IoException(DescribeBindFailure(address, error));
}

int PortOf(int listener) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
    const auto& any = reinterpret_cast<const sockaddr_in&>(local);
    return ntohs(any.sin_port);
}

// The open files that the process may hold, less those that it needs for its own files and the library's.
int MostConnections() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const auto soft = static_cast<std::int64_t>(std::min<rlim_t>(files.rlim_cur, 1 << 24));
    constexpr std::int64_t kLeast = 16;
    return static_cast<int>(std::max(kLeast, soft - 32 - soft / 16));
}

struct Peer {
    std::string address;
    std::string name;
    std::string prefix;
};

// Named as the library names the peer of a call, and an IPv4 client of a dual listener as an IPv4 one.
std::optional<Peer> PeerOf(int fd) {
    sockaddr_storage remote{};
    socklen_t length = sizeof remote;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) != 0) return std::nullopt;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (remote.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(remote);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        const std::string address = std::string("ipv4:") + text.data();
        return Peer{address, Format("{0}:{1}", address, ntohs(v4.sin_port)), ClientPrefix(text.data())};
    }
    if (remote.ss_family != AF_INET6) return std::nullopt;
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(remote);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
        inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text.data(), text.size());
        const std::string address = std::string("ipv4:") + text.data();
        return Peer{address, Format("{0}:{1}", address, ntohs(v6.sin6_port)), ClientPrefix(text.data())};
    }
    inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
    return Peer{ClientNetwork(text.data()), Format("ipv6:[{0}]:{1}", text.data(), ntohs(v6.sin6_port)),
                ClientPrefix(text.data())};
}

// The library writes the brackets of an IPv6 peer percent-encoded.
std::string Unescaped(std::string peer) {
    for (const auto& [from, to] : {std::pair{"%5B", "["}, {"%5D", "]"}}) {
        for (size_t at = peer.find(from); at != std::string::npos; at = peer.find(from, at))
            peer.replace(at, 3, to);
    }
    return peer;
}

// Tells one socket from another that later takes its number.
std::uint64_t CookieOf(int fd) {
    std::uint64_t cookie = 0;
    socklen_t length = sizeof cookie;
    if (getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &length) != 0) return 0;
    return cookie;
}

// The clients that the kernel has connected and that wait for the server to take them.
int Waiting(int listener) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
    return static_cast<int>(info.tcpi_unacked);
}

}  // namespace

ConnectionUses::Busy::Busy(ConnectionUses& uses, std::string peer) : m_uses(uses), m_peer(Unescaped(std::move(peer))) {
    const std::scoped_lock lock(m_uses.m_mutex);
    if (Use* use = m_uses.Find(m_peer)) {
        ++use->calls;
        use->callsAfterLogin = use->callsAfterLogin || use->loggedIn;
        m_cookie = use->cookie;
    }
}

ConnectionUses::Busy::~Busy() {
    const std::scoped_lock lock(m_uses.m_mutex);
    if (Use* use = m_uses.Find(m_peer); use && use->cookie == m_cookie) {
        --use->calls;
        use->lastCall = Clock::now();
    }
}

void ConnectionUses::LoggedIn(const std::string& peer) {
    const std::scoped_lock lock(m_mutex);
    Use* use = Find(Unescaped(peer));
    if (!use || use->loggedIn) return;
    if (use->counted) {
        Held& held = m_held[use->address];
        --held.strangers;
        ++held.players;
    }
    use->loggedIn = true;
}

ConnectionUses::Use* ConnectionUses::Find(const std::string& peer) {
    const auto found = m_uses.find(peer);
    return found == m_uses.end() ? nullptr : &found->second;
}

void ConnectionUses::Add(const std::string& peer, Use use) {
    if (Use* before = Find(peer)) Uncount(*before);
    use.counted = true;
    Held& held = m_held[use.address];
    ++(use.loggedIn ? held.players : held.strangers);
    m_uses.insert_or_assign(peer, std::move(use));
}

void ConnectionUses::Uncount(Use& use) {
    if (!use.counted) return;
    use.counted = false;
    const auto held = m_held.find(use.address);
    if (held == m_held.end()) return;
    --(use.loggedIn ? held->second.players : held->second.strangers);
    if (held->second.players <= 0 && held->second.strangers <= 0) m_held.erase(held);
}

ConnectionUses::Held ConnectionUses::HeldBy(const std::string& address) const {
    const auto found = m_held.find(address);
    return found == m_held.end() ? Held{} : found->second;
}

struct ConnectionGate::Shift {
    std::atomic<bool> stop = false;
    std::atomic<bool> stalled = false;
    std::atomic<bool> outOfFiles = false;
    // Its thread has left its loop, and can be joined at once.
    std::atomic<bool> ended = false;
    std::thread thread;
};

ConnectionGate::ConnectionGate(const HostAndPort& address, Limits limits, ConnectionUses& uses)
    : m_listener(Listen(address)), m_port(PortOf(m_listener)), m_limits(limits), m_uses(uses) {
    m_totalOfFiles = m_limits.total <= 0;
    if (m_limits.total <= 0) m_limits.total = MostConnections();
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        close(m_listener);
        throw IoException(Format("The server cannot start: {0}.", std::strerror(errno)));
    }
}

ConnectionGate::~ConnectionGate() {
    Close();
    if (m_relay) m_relay->StopHandingOn();
    close(m_listener);
    close(m_wake);
}

std::string ClientNetwork(const std::string& numeric) {
    in6_addr v6{};
    in_addr v4{};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_pton(AF_INET, numeric.c_str(), &v4) == 1) {
        inet_ntop(AF_INET, &v4, text.data(), text.size());
        return std::string("ipv4:") + text.data();
    }
    if (inet_pton(AF_INET6, numeric.c_str(), &v6) != 1) return numeric;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        inet_ntop(AF_INET, &v6.s6_addr[12], text.data(), text.size());
        return std::string("ipv4:") + text.data();
    }
    std::fill(std::begin(v6.s6_addr) + 8, std::end(v6.s6_addr), 0);
    inet_ntop(AF_INET6, &v6, text.data(), text.size());
    return std::string("ipv6:[") + text.data() + "]/64";
}

std::string ClientPrefix(const std::string& numeric) {
    in6_addr v6{};
    in_addr v4{};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_pton(AF_INET6, numeric.c_str(), &v6) == 1 && IN6_IS_ADDR_V4MAPPED(&v6))
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
    else if (inet_pton(AF_INET, numeric.c_str(), &v4) != 1) {
        if (inet_pton(AF_INET6, numeric.c_str(), &v6) != 1) return numeric;
        std::fill(std::begin(v6.s6_addr) + 6, std::end(v6.s6_addr), 0);
        inet_ntop(AF_INET6, &v6, text.data(), text.size());
        return std::string("ipv6:[") + text.data() + "]/48";
    }
    v4.s_addr = htonl(ntohl(v4.s_addr) & 0xFFFFFF00u);
    inet_ntop(AF_INET, &v4, text.data(), text.size());
    return std::string("ipv4:") + text.data() + "/24";
}

bool IsLoopbackAddress(const std::string& numeric) {
    in6_addr v6{};
    in_addr v4{};
    if (inet_pton(AF_INET, numeric.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == IN_LOOPBACKNET;
    if (inet_pton(AF_INET6, numeric.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) return v6.s6_addr[12] == IN_LOOPBACKNET;
    return IN6_IS_ADDR_LOOPBACK(&v6);
}

bool ConnectionGate::ListensBeyondLoopback() const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    std::array<char, NI_MAXHOST> numeric{};
    return getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
           getnameinfo(reinterpret_cast<sockaddr*>(&local), length, numeric.data(), numeric.size(), nullptr, 0,
                       NI_NUMERICHOST) != 0 ||
           !IsLoopbackAddress(numeric.data());
}

void ConnectionGate::RelayThrough(FrameRelay& relay) {
    m_relay = &relay;
    // The relay holds the client's socket and one end of a pair, the library the other.
    if (m_totalOfFiles) m_limits.total = std::max(16, MostConnections() / 3);
}

void ConnectionGate::Open(std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> acceptor) {
    m_acceptor = std::move(acceptor);
    StartShift();
    m_probe = std::jthread([this](const std::stop_token& stop) { Watch(stop); });
}

void ConnectionGate::Close() {
    m_probe = {};
    std::vector<std::unique_ptr<Shift>> shifts;
    {
        const std::scoped_lock lock(m_shiftsMutex);
        shifts = std::move(m_shifts);
    }
    for (const auto& shift : shifts)
        shift->stop = true;
    const std::uint64_t one = 1;
    if (write(m_wake, &one, sizeof one) < 0) {
        // The counter is full, so the threads wake anyway.
    }
    for (const auto& shift : shifts) {
        if (shift->thread.joinable()) shift->thread.join();
    }
}

void ConnectionGate::Stall() {
    const std::scoped_lock lock(m_shiftsMutex);
    if (!m_shifts.empty()) m_shifts.back()->stalled = true;
}

int ConnectionGate::Connections() {
    const std::scoped_lock lock(m_gateMutex);
    return static_cast<int>(m_connections.size());
}

int ConnectionGate::Shifts() {
    const std::scoped_lock lock(m_shiftsMutex);
    return static_cast<int>(m_shifts.size());
}

int ConnectionGate::CloseIdle() {
    const std::scoped_lock lock(m_gateMutex);
    int closed = 0;
    for (auto& [fd, connection] : m_connections) {
        const bool idle = [&] {
            const std::scoped_lock usesLock(m_uses.m_mutex);
            const ConnectionUses::Use* use = m_uses.Find(connection.peer);
            return !connection.closing && (!use || use->calls == 0);
        }();
        if (idle) {
            CloseConnection(fd, connection);
            ++closed;
        }
    }
    return closed;
}

void ConnectionGate::StartShift() {
    {
        const std::scoped_lock lock(m_shiftsMutex);
        if (!m_shifts.empty()) m_shifts.back()->stop = true;
        auto shift = std::make_unique<Shift>();
        Shift& started = *shift;
        m_shifts.push_back(std::move(shift));
        started.thread = std::thread([this, &started] { Accept(started); });
    }
    EndShiftsGivenUp();
}

// A thread given up keeps its stack, some megabytes of address space, until it is joined.
void ConnectionGate::EndShiftsGivenUp() {
    std::vector<std::unique_ptr<Shift>> ended;
    {
        const std::scoped_lock lock(m_shiftsMutex);
        for (auto each = m_shifts.begin(); !m_shifts.empty() && each != std::prev(m_shifts.end());) {
            if ((*each)->ended) {
                ended.push_back(std::move(*each));
                each = m_shifts.erase(each);
            } else {
                ++each;
            }
        }
    }
    for (const auto& shift : ended)
        shift->thread.join();
}

void ConnectionGate::Accept(Shift& shift) {
    auto nextSweep = Clock::now();
    while (!shift.stop) {
        // Without files, or stalled, it looks only for the end.
        std::array<pollfd, 2> events{{{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}}};
        const bool listens = !shift.outOfFiles && !shift.stalled;
        const auto pause = listens ? kTick : kOutOfFilesPause;
        poll(events.data(), listens ? 2 : 1, static_cast<int>(std::chrono::milliseconds(pause).count()));
        if (shift.stop || shift.stalled) continue;
        shift.outOfFiles = false;
        const auto drainFrom = Clock::now();
        for (bool more = true; more && !shift.stop;) {
            const int fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                // A crowd that comes back at once is taken within moments; only a storm keeps the thread at it.
                m_acceptingLong = Clock::now() - drainFrom >= kAcceptingLong;
                Take(fd);
                continue;
            }
            switch (errno) {
                case EINTR:
                case ECONNABORTED:
                case EPROTO: break;
                // Clients wait in the queue until a connection closes and gives back its file.
                case EMFILE:
                case ENFILE:
                case ENOBUFS:
                case ENOMEM: shift.outOfFiles = true; [[fallthrough]];
                default: more = false;
            }
        }
        m_acceptingLong = false;
        if (Clock::now() >= nextSweep) {
            Sweep();
            nextSweep = Clock::now() + kSweepEvery;
        }
    }
    shift.ended = true;
}

void ConnectionGate::Take(int fd) {
    ++m_accepted;
    auto peer = PeerOf(fd);
    const std::uint64_t cookie = CookieOf(fd);
    if (!peer || cookie == 0) {
        close(fd);
        return;
    }
    // Taken from whether the server is pressed or not, so that a client that churns has nothing left once it is.
    const bool withinAllowance = TakeNewConnection(peer->address, m_limits.perAddress) &&
                                 (peer->prefix == peer->address || TakeNewConnection(peer->prefix, m_limits.perPrefix));
    if (m_relay && m_relay->Overdrawn(peer->address)) {
        m_stormLines.Warning(peer->prefix, Format("A connection from {0} was refused: its connections left more calls "
                                                  "unfinished as they closed than the server allows.",
                                                  peer->address));
        close(fd);
        return;
    }
    // The library names the peer of its calls by the relay's end.
    if (m_relay) peer->name = m_relay->NameFor(peer->name);
    {
        const std::scoped_lock lock(m_gateMutex);
        // The number came back, so the connection that had it is gone.
        if (const auto old = m_connections.find(fd); old != m_connections.end()) Forget(old);
        if (!withinAllowance && Pressed()) {
            m_stormLines.Warning(peer->prefix, Format("A connection from {0} was refused: the server is pressed, and "
                                                      "that address opens connections faster than any client would.",
                                                      peer->address));
            close(fd);
            return;
        }
        if (!Admit(peer->address, peer->prefix)) {
            close(fd);
            return;
        }
        ++m_perAddress[peer->address];
        ++m_perPrefix[peer->prefix];
        m_connections.emplace(fd, Connection{cookie, peer->address, peer->prefix, peer->name, Clock::now()});
        const std::scoped_lock usesLock(m_uses.m_mutex);
        ConnectionUses::Use use;
        use.lastCall = Clock::now();
        use.cookie = cookie;
        use.address = peer->address;
        m_uses.Add(peer->name, std::move(use));
    }
    // The relay hands the library its end once the connection is ready for it; without a pair the client's socket is
    // closed, and the next sweep forgets it.
    if (!m_relay) return HandOn(fd);
    m_relay->Relay(fd, peer->address, peer->prefix, peer->name, [this](int inner) { HandOn(inner); });
    // Told to close before the relay knew it, it is closed now.
    const std::scoped_lock lock(m_gateMutex);
    if (const auto taken = m_connections.find(fd); taken != m_connections.end() && taken->second.cookie == cookie) {
        taken->second.relayed = true;
        if (taken->second.closing) m_relay->Shut(taken->second.peer);
    }
}

void ConnectionGate::HandOn(int fd) {
    grpc::experimental::ExternalConnectionAcceptor::NewConnectionParameters handed;
    handed.listener_fd = m_listener;
    handed.fd = fd;
    m_acceptor->HandleNewConnection(&handed);
}

bool ConnectionGate::TakeNewConnection(const std::string& address, int atOnce) {
    // Addresses whose allowance is whole again are forgotten past this many.
    constexpr std::size_t kMostRemembered = 10'000;
    std::shared_ptr<Allowance> allowance;
    {
        const std::scoped_lock lock(m_newMutex);
        if (m_newConnections.size() >= kMostRemembered)
            std::erase_if(m_newConnections, [](const auto& entry) { return entry.second->Whole(); });
        auto& found = m_newConnections[address];
        // A prefix takes as many times an address's rate as it may hold times an address's connections.
        const double perSecond = m_limits.newPerSecond * atOnce / std::max(1, m_limits.perAddress);
        if (!found) found = std::make_shared<Allowance>(std::max(2 * atOnce, 32), perSecond);
        allowance = found;
    }
    return allowance->Take();
}

bool ConnectionGate::Pressed() {
    return m_acceptingLong || (m_relay && m_relay->HandshakesFull()) ||
           static_cast<int>(m_connections.size()) - m_closing >= m_limits.total;
}

bool ConnectionGate::Admit(const std::string& address, const std::string& prefix) {
    const auto ofAddress = [&] {
        const auto found = m_perAddress.find(address);
        return found == m_perAddress.end() ? 0 : found->second;
    };
    const auto ofPrefix = [&] {
        const auto found = m_perPrefix.find(prefix);
        return found == m_perPrefix.end() ? 0 : found->second;
    };
    const auto open = [&] { return static_cast<int>(m_connections.size()) - m_closing; };
    // Connections that ended since the last sweep still count, so a full gate looks again, now and then, before it
    // makes room.
    if (open() >= m_limits.total && Clock::now() - m_lastSwept >= kSweepWhenFullEvery) SweepHeld();
    // While there is room, nobody's share holds.
    if (open() < m_limits.total) return true;
    if (ofAddress() >= m_limits.perAddress) {
        m_stormLines.Warning(prefix, Format("A connection from {0} was refused: the server is full, and that address "
                                            "has {1} open already, its share.",
                                            address, m_limits.perAddress));
        return false;
    }
    if (ofPrefix() >= m_limits.perPrefix) {
        m_stormLines.Warning(prefix, Format("A connection from {0} was refused: the server is full, and its network "
                                            "{1} has {2} open already, its share.",
                                            address, prefix, m_limits.perPrefix));
        return false;
    }
    // Those closed to make room end within moments, far oftener than the gate sweeps in a storm.
    if (m_closing >= kMostClosing) ForgetEnded();
    if (m_closing >= kMostClosing) {
        m_stormLines.Warning(prefix, Format("A connection from {0} was refused: the server is full, and those it "
                                            "closed to make room have not ended yet.",
                                            address));
        return false;
    }
    const auto now = Clock::now();
    const bool newcomer = IsNewcomer(address, now) && (prefix == address || IsNewcomer(prefix, now));
    const auto idlest = Idlest(newcomer);
    if (idlest == m_connections.end() && !newcomer) {
        m_stormLines.Warning(prefix, Format("A connection from {0} was refused: the server is full, and that address "
                                            "has been turned away from it too often lately to take a player's place.",
                                            address));
        return false;
    }
    if (idlest == m_connections.end()) {
        m_stormLines.Warning(prefix, Format("A connection from {0} was refused: the server is full, and every "
                                            "connection that may give way has a call under way.",
                                            address));
        return false;
    }
    // A player closed to make room says nothing of its address's churning.
    if (!LoggedIn(idlest->second)) TurnedAway(idlest->second.address, idlest->second.prefix);
    CloseConnection(idlest->first, idlest->second);
    m_stormLines.Warning(prefix,
                         "The server is full: a connection with no call under way was closed to let a new one in.");
    return true;
}

bool ConnectionGate::LoggedIn(const Connection& connection) {
    const std::scoped_lock usesLock(m_uses.m_mutex);
    const ConnectionUses::Use* use = UseOf(connection);
    return use && use->loggedIn;
}

ConnectionUses::Use* ConnectionGate::UseOf(const Connection& connection) {
    ConnectionUses::Use* use = m_uses.Find(connection.peer);
    return use && use->cookie == connection.cookie ? use : nullptr;
}

bool ConnectionGate::IsNewcomer(const std::string& address, Clock::time_point now) {
    return TurnedAwayLeft(address, now) >= 1;
}

double ConnectionGate::TurnedAwayLeft(const std::string& address, Clock::time_point now) {
    const auto found = m_turnedAway.find(address);
    return found == m_turnedAway.end() ? kTurnedAwayAtOnce : found->second->Left(now);
}

void ConnectionGate::TurnedAway(const std::string& address, const std::string& prefix) {
    if (m_turnedAway.size() >= kMostTurnedAwayRemembered)
        std::erase_if(m_turnedAway, [](const auto& entry) { return entry.second->Whole(); });
    for (const std::string* each : {&address, &prefix}) {
        if (each == &prefix && prefix == address) continue;
        auto& found = m_turnedAway[*each];
        // A prefix is turned away as often as the sixteen addresses' worth that it may hold.
        const double times = each == &prefix ? 16 : 1;
        if (!found) found = std::make_shared<Allowance>(kTurnedAwayAtOnce * times, kTurnedAwayPerSecond * times);
        // Never far below a newcomer's, so that an address once churned from is a newcomer again 20 s after.
        if (found->Left() > 0) found->Spend(1);
    }
}

namespace {

// Which connection with no call under way gives way to a newcomer at a full gate: the least by this order. A player
// who has called since logging in gives way to no newcomer, whatever the newcomer's address holds, unless its own
// address or prefix holds more than its share.
struct Standing {
    enum class Kind {
        // Never logged in, and past its grace, or from an address with many waiting to log in, or turned away often,
        // or that holds more than its share.
        Stranger,
        // A player of an address or prefix that holds more than its share of a full gate, whether it has called since
        // logging in or not, and only for a newcomer (a stranger of one has no grace): so a proxy or a NAT that took
        // the room while there was some gives it back, connection by connection, to others as they come, and one host
        // that fills the gate with connections logged in with one token holds no more of it than its share for long.
        OverShare,
        // Never logged in, just let in from an address with few waiting that is a newcomer itself: it keeps its place
        // for a moment while others go, so that a newcomer who logs in at once is not closed for the next connection
        // of a client that churns them, from one address or many.
        StrangerInGrace,
        // Logged in, and has not called since: as a crowd that logs in on every connection it opens, with one token,
        // and then waits.
        IdlePlayer,
        // A stranger in its grace whose address has a player in, as a house's next player is: where strangers churn
        // from many addresses, each just let in as well, a full gate may hold no other stranger to close for the next
        // of them, and the house would soon count as churning itself. It goes only when nobody else may, and only
        // for a newcomer, never for an address that churns, so that a storm of strangers from addresses that hold a
        // player each keeps no newcomer out either.
        HousedStrangerInGrace,
    };
    Kind kind = Kind::Stranger;
    // Its address's connections of the same kind, strangers or players, less: the address that holds the most gives
    // way first, so that a client that opens many closes nobody else's until it holds no more. Past a share, how far
    // its address or its prefix is past it, less.
    int ofAddress = 0;
    // For a stranger, what its address has left of being turned away: the one turned away most goes first.
    double turnedAwayLeft = 0;
    // Idle longest first.
    Clock::time_point lastCall;

    auto operator<=>(const Standing&) const = default;
};

int CountOf(const std::map<std::string, int>& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

// A connection whose peer name a later one has taken is no longer known to have calls, and goes first. The counts of
// each address are kept as connections come, log in and go, so this is one look over the connections, with no table
// made for it.
std::unordered_map<int, ConnectionGate::Connection>::iterator ConnectionGate::Idlest(bool forNewcomer) {
    const std::scoped_lock usesLock(m_uses.m_mutex);
    const auto now = Clock::now();
    auto idlest = m_connections.end();
    Standing first;
    for (auto each = m_connections.begin(); each != m_connections.end(); ++each) {
        const Connection& connection = each->second;
        if (connection.closing) continue;
        const ConnectionUses::Use* use = UseOf(connection);
        if (use && use->calls > 0) continue;
        const bool loggedIn = use && use->loggedIn;
        if (loggedIn && !forNewcomer) continue;
        const ConnectionUses::Held held = m_uses.HeldBy(connection.address);
        const int pastShare = std::max(CountOf(m_perAddress, connection.address) - m_limits.perAddress,
                                       CountOf(m_perPrefix, connection.prefix) - m_limits.perPrefix);
        Standing standing;
        if (loggedIn && pastShare > 0) {
            standing = {Standing::Kind::OverShare, -pastShare, 0, use->lastCall};
        } else if (loggedIn) {
            if (use->callsAfterLogin) continue;
            standing = {Standing::Kind::IdlePlayer, -held.players, 0, use->lastCall};
        } else {
            const bool inGrace = use && pastShare <= 0 && held.strangers <= kFewWaitingToLogIn &&
                                 now - connection.acceptedAt < m_limits.loginGrace &&
                                 IsNewcomer(connection.address, now) &&
                                 (connection.prefix == connection.address || IsNewcomer(connection.prefix, now));
            const Standing::Kind kind = !inGrace            ? Standing::Kind::Stranger
                                        : held.players == 0 ? Standing::Kind::StrangerInGrace
                                                            : Standing::Kind::HousedStrangerInGrace;
            if (kind == Standing::Kind::HousedStrangerInGrace && !forNewcomer) continue;
            // Read at one instant, so that the connections of one address rank by their idleness alone.
            standing = {kind, -held.strangers, TurnedAwayLeft(connection.address, now),
                        use ? use->lastCall : Clock::time_point()};
        }
        if (idlest == m_connections.end() || standing < first) {
            idlest = each;
            first = standing;
        }
    }
    return idlest;
}

// The library sees the connection end, and closes it. The relay owns the client's socket and shuts it by its name,
// since the number may have been closed and handed out again since the last sweep, once it has taken it (Take shuts
// one told to close before then); a socket that the library owns is looked at first, and one that is no longer the
// same is only forgotten at the next sweep.
void ConnectionGate::CloseConnection(int fd, Connection& connection) {
    if (m_relay) {
        if (connection.relayed) m_relay->Shut(connection.peer);
    } else if (CookieOf(fd) == connection.cookie) {
        shutdown(fd, SHUT_RDWR);
    }
    connection.closing = true;
    ++m_closing;
    m_closingFds.insert(fd);
    // An address holds the connections not told to close, so that one closed to make room counts no longer.
    Uncount(connection);
    const std::scoped_lock usesLock(m_uses.m_mutex);
    if (ConnectionUses::Use* use = UseOf(connection)) m_uses.Uncount(*use);
}

void ConnectionGate::ForgetEnded() {
    std::vector<int> ended;
    for (const int fd : m_closingFds) {
        if (CookieOf(fd) != m_connections.at(fd).cookie) ended.push_back(fd);
    }
    for (const int fd : ended)
        Forget(m_connections.find(fd));
}

// The library closes its connections itself, so the gate learns that one is gone when its number no longer names
// the same socket.
void ConnectionGate::Sweep() {
    const std::scoped_lock lock(m_gateMutex);
    SweepHeld();
    TrimAfterCalls();
    m_stormLines.Summarize();
}

// A storm of calls on connections that stay open frees what it took with no connection closing, and the allocator
// keeps it until trimmed. A storm of costly calls that ends leaves some tens of MiB so.
void ConnectionGate::TrimAfterCalls() {
    m_heapTrim.AfterCalls(Clock::now());
}

void ConnectionGate::SweepHeld() {
    const auto now = Clock::now();
    m_lastSwept = now;
    for (auto each = m_connections.begin(); each != m_connections.end();) {
        const auto next = std::next(each);
        auto& [fd, connection] = *each;
        if (CookieOf(fd) != connection.cookie) {
            Forget(each);
        } else if (!connection.closing) {
            const bool idle = [&] {
                const std::scoped_lock usesLock(m_uses.m_mutex);
                const ConnectionUses::Use* use = m_uses.Find(connection.peer);
                return use && use->calls == 0 &&
                       now - use->lastCall >= (use->loggedIn ? m_limits.idleAfterLogin : m_limits.loginWithin);
            }();
            if (idle) CloseConnection(fd, connection);
        }
        each = next;
    }
    // The allocator would keep what a storm of connections took long after they closed.
    constexpr int kClosedBeforeTrimming = 64;
    const int open = static_cast<int>(m_connections.size());
    m_mostSinceTrimmed = std::max(m_mostSinceTrimmed, open);
    if (m_mostSinceTrimmed - open >= kClosedBeforeTrimming) {
        malloc_trim(0);
        m_mostSinceTrimmed = open;
    }
}

void ConnectionGate::Uncount(const Connection& connection) {
    const auto ofAddress = m_perAddress.find(connection.address);
    if (ofAddress != m_perAddress.end() && --ofAddress->second <= 0) m_perAddress.erase(ofAddress);
    const auto ofPrefix = m_perPrefix.find(connection.prefix);
    if (ofPrefix != m_perPrefix.end() && --ofPrefix->second <= 0) m_perPrefix.erase(ofPrefix);
}

void ConnectionGate::Forget(std::unordered_map<int, Connection>::iterator connection) {
    if (connection->second.closing) {
        --m_closing;
        m_closingFds.erase(connection->first);
    } else {
        Uncount(connection->second);
    }
    {
        // A client may connect again from the same port before the library has closed its last connection.
        const std::scoped_lock lock(m_uses.m_mutex);
        const auto use = m_uses.m_uses.find(connection->second.peer);
        if (use != m_uses.m_uses.end() && use->second.cookie == connection->second.cookie) {
            m_uses.Uncount(use->second);
            m_uses.m_uses.erase(use);
        }
    }
    m_connections.erase(connection);
}

// Clients that wait through two looks while nothing is accepted, and the thread not waiting for files, mean that the
// thread has stopped taking them.
void ConnectionGate::Watch(const std::stop_token& stop) {
    std::uint64_t acceptedBefore = m_accepted;
    bool waitedBefore = false;
    std::mutex mutex;
    std::condition_variable_any never;
    for (;;) {
        std::unique_lock lock(mutex);
        if (never.wait_for(lock, stop, kProbeEvery, [] { return false; }) || stop.stop_requested()) return;
        lock.unlock();
        const std::uint64_t accepted = m_accepted;
        bool outOfFiles = false;
        {
            const std::scoped_lock lock(m_shiftsMutex);
            outOfFiles = !m_shifts.empty() && m_shifts.back()->outOfFiles;
        }
        EndShiftsGivenUp();
        const bool waits = Waiting(m_listener) > 0 && accepted == acceptedBefore && !outOfFiles;
        if (waits && waitedBefore) {
            Console::Warning("The server had stopped accepting connections; a new thread accepts them again.");
            ++m_restarts;
            StartShift();
        }
        waitedBefore = waits && !waitedBefore;
        acceptedBefore = accepted;
    }
}

}  // namespace kinfolds::server
