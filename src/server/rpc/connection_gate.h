#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/rpc/frame_guard.h"
#include "server/rpc/heap_trim.h"

namespace grpc::experimental {
class ExternalConnectionAcceptor;
}

namespace kinfolds {
struct HostAndPort;
}

namespace kinfolds::server {

class FrameRelay;

// Whether a numeric address, as "127.0.0.1" or "::1", is one that only this machine reaches.
bool IsLoopbackAddress(const std::string& numeric);

// What one client is bounded as, from the numeric address of a connection: an IPv4 address, written as IPv4 also when
// it comes as IPv6, or the /64 network of an IPv6 one, since a single host is given a whole /64 to take addresses from.
// As in "ipv4:10.0.0.7" or "ipv6:[2001:db8::]/64"; an address that is not numeric stays as it is.
std::string ClientNetwork(const std::string& numeric);
// The prefix that a storm spread over many addresses is held by as one: the /24 network of an IPv4 address, written
// as IPv4 also when it comes as IPv6, or the /48 of an IPv6 one, as in "ipv4:10.0.0.0/24" or "ipv6:[2001:db8:1::]/48".
// The gate, the relay, the call work and the making of accounts all bound by it; an address that is not numeric stays
// as it is.
std::string ClientPrefix(const std::string& numeric);

// What the calls of each connection have told the gate: whether one is under way, and whether one ever bore
// credentials that the server knows. Connections are named as the library names a call's peer, as in
// "ipv4:10.0.0.7:40112". Any thread may use it.
class ConnectionUses {
public:
    // Holds the connection busy while it exists.
    class Busy {
    public:
        Busy(ConnectionUses& uses, std::string peer);
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        ~Busy();

    private:
        ConnectionUses& m_uses;
        std::string m_peer;
        // The connection's socket, so that a call that ends after its connection changes no later one of the peer.
        std::uint64_t m_cookie = 0;
    };

    Busy Enter(const std::string& peer) { return {*this, peer}; }
    void LoggedIn(const std::string& peer);

private:
    friend class ConnectionGate;
    struct Use {
        int calls = 0;
        bool loggedIn = false;
        // It has called again since the call that logged it in, as a player at play does.
        bool callsAfterLogin = false;
        std::chrono::steady_clock::time_point lastCall;
        // The socket of the connection, so that one that ends forgets no later connection from the same peer.
        std::uint64_t cookie = 0;
        // The address that it is bounded as, and whether it counts in that address's Held: until it is told to close.
        std::string address;
        bool counted = false;
    };
    // The connections of an address that are not told to close, kept as they come, log in and go.
    struct Held {
        int strangers = 0;
        int players = 0;
    };

    // Calls of a peer that the gate does not know, as a test's own, change nothing.
    Use* Find(const std::string& peer);
    // The connection of the peer, with its socket, from now on; counted in its address's Held.
    void Add(const std::string& peer, Use use);
    // Stops counting the use in its address's Held.
    void Uncount(Use& use);
    Held HeldBy(const std::string& address) const;

    std::mutex m_mutex;
    std::unordered_map<std::string, Use> m_uses;
    std::unordered_map<std::string, Held> m_held;
};

// The server's listening socket and the one thread that accepts on it, so that no storm of connections can stop the
// server from accepting for good: when its open files run out it waits for one to come free and goes on, where the
// library would stop listening. Each connection it takes is handed to the library, which speaks TLS and HTTP/2 on it.
//
// It bounds the connections of all, below the open files that the process may hold, and closes those that stay idle:
// soon when they never logged in, after long when they did. While the gate has room, one address, as a proxy or a
// carrier's NAT in front of thousands of players is, may hold as many connections as it opens, and open them as fast
// as the server takes them. Once the gate is full, each address and each prefix (a /24 of IPv4 addresses, a /48 of
// IPv6 ones, which a storm spread thinly over many addresses comes from, sixteen addresses' worth) has a share: a
// newcomer from one that holds its share or more is closed as soon as it is accepted, and the connections of those
// that hold more than theirs give way first to a newcomer from one within its own. An address's allowance of new
// connections, which a client that churns them would take a core with, holds only while the server is pressed: the
// gate is full, the accepting thread has been taking connections without a pause for a while, or every place at a TLS
// handshake is taken. A connection from an address whose connections left more calls unfinished as they closed than
// the relay allows is closed at once. When all are taken, a newcomer is let in and a connection with no call under
// way gives way to it, the first as Standing ranks them; a player who has called since logging in never does, unless
// its address or prefix holds more than its share. When none may give way, the newcomer is closed; so it is while
// many of those closed to make room have not ended yet. Each refusal is logged, those of one prefix summed up every
// few seconds while they come. A probe of its own watches the clients waiting in the listen queue: when they wait and
// nothing is accepted, the accepting thread is replaced and the socket, with its queue, stays as it is; the thread
// given up is ended, and its stack given back, as soon as it comes out of what held it.
class ConnectionGate {
public:
    struct Limits {
        // The share of one address once the gate is full; while it has room, an address may hold any number.
        int perAddress = 64;
        // 0 takes the open files that the process may hold, less a reserve for its own files.
        int total = 0;
        // How long a connection may stay idle before it has logged in.
        std::chrono::milliseconds loginWithin = std::chrono::seconds(10);
        // How long one that has logged in may stay idle. The game opens a new connection when it next calls.
        std::chrono::milliseconds idleAfterLogin = std::chrono::minutes(5);
        // How long one just let in keeps its place while it logs in, when the gate is full.
        std::chrono::milliseconds loginGrace = std::chrono::seconds(1);
        // New connections that one address may open each second while the server is pressed, after twice its share at
        // once (and 32 at least): twice what eight players behind one address open at most, when every call fails and
        // the game makes a new connection for each of its four services' next calls, a second apart.
        double newPerSecond = 64;
        // The share of one prefix, the /24 of IPv4 addresses or the /48 of IPv6 ones, which one site may take any
        // address of, once the gate is full: sixteen addresses' worth, and as many times an address's rate of new
        // connections while the server is pressed.
        int perPrefix = 1024;
    };

    // Binds the address; throws IoException, saying why, when it cannot.
    ConnectionGate(const HostAndPort& address, Limits limits, ConnectionUses& uses);
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;
    // Stops accepting; the connections already handed on are the library's.
    ~ConnectionGate();

    int Port() const { return m_port; }
    bool ListensBeyondLoopback() const;
    const Limits& Bounds() const { return m_limits; }
    // Before it opens: hands the library the relay's end of each connection rather than the client's socket, and,
    // unless the total was given, bounds the connections so that the three files that each then takes fit in the
    // open files. The relay outlives the gate.
    void RelayThrough(FrameRelay& relay);
    // Starts accepting, and handing each connection to the acceptor.
    void Open(std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> acceptor);
    // Stops accepting; clients that connect meanwhile wait in the listen queue.
    void Close();
    // For tests: the accepting thread stops taking connections, as a thread stuck in the library would.
    void Stall();
    int Connections();
    int Restarts() const { return m_restarts; }
    // The accepting threads that have not ended yet, the one at work among them.
    int Shifts();
    // For tests: closes at once every connection that has no call under way, as those idle for long are closed, and
    // says how many it closed.
    int CloseIdle();

private:
    struct Connection {
        std::uint64_t cookie = 0;
        std::string address;
        std::string prefix;
        std::string peer;
        std::chrono::steady_clock::time_point acceptedAt;
        bool closing = false;
        // The relay has taken it, and closes it when asked.
        bool relayed = false;
    };
    struct Shift;

    void Accept(Shift& shift);
    void Take(int fd);
    // Gives the library a connection to speak HTTP/2 on: the client's own, or the relay's end of one. Any thread.
    void HandOn(int fd);
    void Sweep();
    // With the gate held.
    void SweepHeld();
    void TrimAfterCalls();
    // Whether the address, or the prefix, has new connections left in its allowance, taking one; the allowance is
    // sized for that many connections at once.
    bool TakeNewConnection(const std::string& address, int atOnce);
    // With the gate held: whether the gate, the accepting thread or the TLS handshakes are as busy as a storm makes
    // them, so that an address's allowance of new connections holds.
    bool Pressed();
    // With the gate held: whether a newcomer from the address and the prefix may come in, making room for it when all
    // are taken.
    bool Admit(const std::string& address, const std::string& prefix);
    // With the gate held: whether the address, or the prefix, has been turned away from a full gate no more than a
    // newcomer would be lately, and how much of that it has left.
    bool IsNewcomer(const std::string& address, std::chrono::steady_clock::time_point now);
    double TurnedAwayLeft(const std::string& address, std::chrono::steady_clock::time_point now);
    bool LoggedIn(const Connection& connection);
    // With the gate held: a connection of the address that never logged in was closed to make room.
    void TurnedAway(const std::string& address, const std::string& prefix);
    // With the gate held: the connection to give way to one that comes, or none when every one that may has a call
    // under way; for one from an address turned away too often lately, only a stranger may. A connection of an
    // address or prefix that holds more than its share gives way before any but a stranger past its grace.
    std::unordered_map<int, Connection>::iterator Idlest(bool forNewcomer);
    // With the gate and the uses held: the connection's use, when it is still the same socket's.
    ConnectionUses::Use* UseOf(const Connection& connection);
    // With the gate held.
    void CloseConnection(int fd, Connection& connection);
    // With the gate held: forgets the connections told to close that have ended since the last sweep.
    void ForgetEnded();
    void Forget(std::unordered_map<int, Connection>::iterator connection);
    // With the gate held: stops counting the connection in its address's and its prefix's.
    void Uncount(const Connection& connection);
    void Watch(const std::stop_token& stop);
    void StartShift();
    // Joins the threads given up that have ended, giving back their stacks.
    void EndShiftsGivenUp();

    int m_listener = -1;
    int m_port = 0;
    // Readable once the gate closes.
    int m_wake = -1;
    Limits m_limits;
    ConnectionUses& m_uses;
    bool m_totalOfFiles = false;
    FrameRelay* m_relay = nullptr;
    std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> m_acceptor;
    std::mutex m_gateMutex;
    std::unordered_map<int, Connection> m_connections;
    // The connections of each address and prefix that are not told to close.
    std::map<std::string, int> m_perAddress;
    std::map<std::string, int> m_perPrefix;
    StormLines m_stormLines;
    std::unordered_map<std::string, std::shared_ptr<Allowance>> m_turnedAway;
    std::mutex m_newMutex;
    std::unordered_map<std::string, std::shared_ptr<Allowance>> m_newConnections;
    // Connections told to close that the library has not closed yet, and their numbers.
    int m_closing = 0;
    std::unordered_set<int> m_closingFds;
    int m_mostSinceTrimmed = 0;
    HeapTrim m_heapTrim;
    std::chrono::steady_clock::time_point m_lastSwept;
    std::mutex m_shiftsMutex;
    // The last is the one that accepts; those before it were given up and end when they can.
    std::vector<std::unique_ptr<Shift>> m_shifts;
    std::atomic<std::uint64_t> m_accepted = 0;
    // The accepting thread has been taking connections, one after another, for a second or more.
    std::atomic<bool> m_acceptingLong = false;
    std::atomic<int> m_restarts = 0;
    std::jthread m_probe;
};

}  // namespace kinfolds::server
