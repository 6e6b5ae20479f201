#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/rpc/frame_guard.h"

using SSL_CTX = struct ssl_ctx_st;

namespace kinfolds::server {

// Stands between each client's connection and the library, so that the server sees every HTTP/2 frame before the
// library acts on it: the library that the server is built on bounds neither streams that are opened and reset at
// once nor floods of settings, and lets a flow-control window overflow. It speaks TLS with the client itself when
// given a certificate, and plain HTTP/2 with the library over a socket pair, whose far end it names for the client,
// so that the library's name for a call's peer still tells the client apart. A FrameGuard reads each connection's
// frames; when it gives a verdict, the connection gets a GOAWAY with its error after the frame under way, and ends.
//
// A few threads of its own carry the bytes, without waiting on any one connection, and keep no buffer for a
// connection whose bytes go straight through. TLS handshakes, whose keys cost the processor far more than carrying
// bytes, take place on one thread of their own, of lower priority, so that a flood of them slows no connection already
// made; every address together has a bound under way at once, and one address a few once each has taken its turn
// while places are free (as many as are free, one after another, as a proxy in front of many players needs), while
// the rest wait their turn, watched only for their end. Once the bound is full, a newcomer takes a place by progress
// and by prefix: the handshake that gives way is one that has heard nothing from its client, if any has, of the prefix
// (the /24 of an IPv4 address, the /48 of an IPv6 one) that holds the most, and of those the one longest under way; one
// that has heard from its client gives way only to a newcomer that has sent its own first bytes, and only for a prefix
// that holds fewer. A prefix with few under way starts its turns ahead of those with many. A handshake waiting on its
// client costs nothing, and one not done within 10 s fails. Once the library has ended its side of a connection, or the
// guard has, the client is told with a GOAWAY, unless the library told it itself, and its socket is closed only once
// what it sent since has been read, so that the GOAWAY reaches it.
class FrameRelay {
public:
    // The PEM texts of the certificate chain and its key; empty for plain text.
    struct Tls {
        std::string certificateChain;
        std::string privateKey;
    };

    // Throws IoException when the certificate or the key cannot be used. 0 threads takes one for every two cores,
    // from 2 to 8. The handshakes under way at once are bounded by handshakesAtOnce.
    explicit FrameRelay(std::optional<Tls> tls = std::nullopt, int threads = 0,
                        int handshakesAtOnce = kHandshakesAtOnce);
    FrameRelay(const FrameRelay&) = delete;
    FrameRelay& operator=(const FrameRelay&) = delete;
    // Ends every connection that it carries.
    ~FrameRelay();

    // The name by which the library will know the peer of a connection that the relay is to carry, from the client's
    // peer name as in "ipv4:10.0.0.7:40112"; each call gives a new one.
    std::string NameFor(const std::string& peer);
    // Takes the client's socket, from the address and the prefix that the client is bounded as (as ClientNetwork and
    // ClientPrefix name them), to carry under a name that NameFor gave; the relay owns it from now on. Once the
    // connection is ready for the library, at once without TLS and after the handshake with it, the relay calls
    // handOn, on a thread of its own, with the end to hand to the library. When the process has no file for the pair,
    // the client's socket is closed and nothing handed on.
    void Relay(int client, const std::string& address, const std::string& prefix, const std::string& named,
               std::function<void(int)> handOn);
    // From now on, and once any call under way has returned, hands nothing more on, so that whoever handOn calls may
    // go.
    void StopHandingOn();

    // Shuts the client's socket of a connection that the relay carries, by the name that NameFor gave it, so that the
    // connection ends; false when it has ended already. The relay closes a socket only under the same lock, so a
    // number that the process has handed out again is never shut for a connection that had it before.
    bool Shut(const std::string& named);

    // Whether the clients of the address have left more streams by closing their connections than its allowance of
    // resets holds, so that it may connect again only once the allowance has come back.
    bool Overdrawn(const std::string& address);

    // Whether every place at a TLS handshake is taken; never without TLS. Any thread.
    bool HandshakesFull() const { return m_handshakesFull; }

    // The client's peer name from the library's name for a relayed connection; other names stay as they are.
    static std::string ClientOf(const std::string& libraryPeer);
    // Connections carried, for tests.
    int Connections() const { return m_connections; }
    // Connections ended for what their client did, for tests.
    int Ended() const { return m_ended; }

    // Handshakes under way at once, from one address while every place is taken or others wait, and, unless told
    // otherwise, from all.
    static constexpr int kHandshakesPerAddress = 8;
    static constexpr int kHandshakesAtOnce = 512;

    // One connection carried; only the relay's own code knows it.
    struct Link;

private:
    struct Worker;
    struct Handshakes;

    std::shared_ptr<Allowance> ResetsOf(const std::string& address);
    void Work(Worker& worker);
    void Shake(Handshakes& handshakes);
    // Hands the library its end of a connection whose handshake is done, or that has none, and gives the connection to
    // one of the threads that carry bytes.
    void Carry(Link* link);
    // Stops the thread, and frees the connections that it held.
    template <class Thread>
    void Stop(Thread& thread);
    void Free(Link* link);
    void CloseClient(Link& link);

    SSL_CTX* m_tls = nullptr;
    int m_handshakesAtOnce = kHandshakesAtOnce;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::unique_ptr<Handshakes> m_handshakes;
    std::atomic<unsigned> m_nextWorker = 0;
    std::atomic<std::uint64_t> m_serial = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_ended = 0;
    std::atomic<bool> m_handshakesFull = false;
    // Held while a connection is handed on.
    std::mutex m_handingOnMutex;
    bool m_handsOn = true;
    // The connections carried, by the name that the library knows them by, until their client's socket closes.
    std::mutex m_namedMutex;
    std::unordered_map<std::string, Link*> m_named;
    std::mutex m_resetsMutex;
    std::unordered_map<std::string, std::shared_ptr<Allowance>> m_resets;
    // Of all addresses together.
    std::shared_ptr<Allowance> m_allResets;
    StormLines m_stormLines;
};

}  // namespace kinfolds::server
