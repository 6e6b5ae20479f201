#include "server/local_server.h"

#include <grpc/support/log.h>
#include <grpcpp/server_builder.h>

#include "server/rpc/delivery_services.h"
#include "server/rpc/services.h"

namespace kinfolds::server {

struct LocalServer::Running {
    explicit Running(const Options& options)
        : game(options.dataFolder, options.dev),
          contentEndpoint(game, options.dataFolder),
          customizerEndpoint(game, options.dataFolder) {}

    GameServer game;
    AuthEndpoint authEndpoint{game};
    GameEndpoint gameEndpoint{game};
    ContentEndpoint contentEndpoint;
    CustomizerEndpoint customizerEndpoint;
    std::unique_ptr<grpc::Server> listener;
};

LocalServer::LocalServer(const Options& options)
    : m_running(std::make_unique<Running>(options)), m_host(options.listen.substr(0, options.listen.rfind(':'))) {
    // The library would print its own, cryptic, account of an address that cannot be used.
    gpr_set_log_function([](gpr_log_func_args*) {});
    grpc::ServerBuilder builder;
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.AddListeningPort(options.listen, grpc::InsecureServerCredentials(), &m_port);
    builder.RegisterService(&m_running->authEndpoint);
    builder.RegisterService(&m_running->gameEndpoint);
    builder.RegisterService(&m_running->contentEndpoint);
    builder.RegisterService(&m_running->customizerEndpoint);
    m_running->listener = builder.BuildAndStart();
    if (!m_running->listener || m_port == 0) throw IoException("The server cannot listen on " + options.listen + ".");
}

// Calls under way finish first; idle connections are not waited for.
LocalServer::~LocalServer() {
    m_running->listener->Shutdown(std::chrono::system_clock::now());
}

void LocalServer::InjectFault(const std::string& action, Fault fault) {
    Game().InjectFault(action, fault);
}

GameServer& LocalServer::Game() {
    return m_running->game;
}

}  // namespace kinfolds::server
