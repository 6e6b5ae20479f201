#pragma once

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "protocol/fwd.h"
#include "server/local_server.h"

namespace kinfolds::launcher {

// One life of the game in the current engine and data folder, together with its local server. End it after the engine
// has quit and before the engine is destroyed.
class GameLaunch {
public:
    struct Options {
        // HOST:PORT; empty starts the local server.
        std::string server;
        // Empty is the game's first scene.
        std::string scene;
        bool dev = false;
        // Overrides the feature flag.
        std::optional<bool> tutorial;
        // Whether that server is spoken to over TLS. It then has to show a certificate that the system trusts, or one
        // that this PEM file holds or signs.
        bool tls = false;
        Path trustedCertificates;
    };

    // Lets the threads of the process share a few heaps; a thread that has allocated before keeps its own, so this
    // comes first, before the window and its driver start theirs.
    static void ShareHeaps();
    // Makes every component and settings type of the game known to templates.
    static void RegisterTypes();

    // Throws, with a line fit for the player, for a bad address or certificate file, an unknown scene or a folder that
    // is in use.
    explicit GameLaunch(const Options& options);
    GameLaunch(const GameLaunch&) = delete;
    GameLaunch& operator=(const GameLaunch&) = delete;
    ~GameLaunch();

    // Null when the game uses another server, or after StopServer. Waits for a server that is starting.
    server::LocalServer* Server();
    void StopServer();
    // On the port that it had before, if it had one.
    void StartServer();
    // The built-in server could not open (its folder in use by another copy, for one): the game asks to end then,
    // and this throws why, for the program to say in one line.
    void ThrowIfServerFailed() const;
    // The start-up stopped at content that it cannot use: this throws what and where it is, for the program to say in
    // one line.
    static void ThrowIfContentUnusable();

private:
    struct StartedServer {
        std::unique_ptr<server::LocalServer> server;
        // Where a damaged database was put aside.
        std::optional<Path> keptAside;
        // The stored account is not one that the server knows.
        bool accountLost = false;
    };

    static std::optional<qs::AccountCredentials> StoredAccount();
    static StartedServer OpenServer(const server::LocalServer::Options& options,
                                    const std::optional<qs::AccountCredentials>& account);
    // The server starts on a thread of its own while the first frames are drawn; the game's first look for its
    // settings waits for it.
    void BeginServerStart();
    void FinishServerStart();
    void ForgetLostAccount(const std::optional<Path>& keptAside);

    server::LocalServer::Options m_serverOptions;
    std::unique_ptr<server::LocalServer> m_server;
    std::future<StartedServer> m_serverStart;
    std::exception_ptr m_serverFailure;
};

}  // namespace kinfolds::launcher
