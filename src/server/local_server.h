#pragma once

#include <memory>
#include <string>

#include "base/files.h"
#include "server/rpc/connection_gate.h"
#include "server/rpc/frame_relay.h"

namespace kinfolds::server {

class GameServer;

// What a test can make happen to the next action of a name.
enum class Fault {
    // It fails, as an action against the rules does.
    Refuse,
    // Its packet times out, and so does every retry, until the client opens a new session.
    Drop,
};

// The stand-in for the game server: it answers over gRPC, on threads of its own, for as long as it exists. It books
// every price itself but believes the rewards that a client names, so it is for friends and not for strangers.
class LocalServer {
public:
    struct Options {
        Path dataFolder;
        // Port 0 takes any free one.
        std::string listen = "127.0.0.1:0";
        // Whether cheat and test actions are answered.
        bool dev = false;
        // PEM files of the certificate chain and its private key. With both, every call is over TLS; with neither,
        // over plain text, which is for loopback addresses.
        Path certificate;
        Path key;
        // The bounds on connections; the defaults fit the open files that the process may hold.
        ConnectionGate::Limits connections;
        // The TLS handshakes under way at once.
        int handshakesAtOnce = FrameRelay::kHandshakesAtOnce;
    };

    // Throws IoException, with a line fit for the player, when the folder, the address, the certificate or its key
    // cannot be used.
    explicit LocalServer(const Options& options);
    ~LocalServer();

    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }
    // Whether it takes connections from other machines.
    bool ListensBeyondLoopback() const;
    void InjectFault(const std::string& action, Fault fault);
    GameServer& Game();
    ConnectionGate& Gate();

private:
    struct Running;
    std::unique_ptr<Running> m_running;
    std::string m_host;
    int m_port = 0;
};

}  // namespace kinfolds::server
