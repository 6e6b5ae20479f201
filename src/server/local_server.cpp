#include "server/local_server.h"

#include <google/protobuf/stubs/logging.h>
#include <grpc/support/log.h>
#include <grpcpp/server_builder.h>

#include "base/address.h"
#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/text.h"
#include "server/rpc/delivery_services.h"
#include "server/rpc/services.h"

namespace kinfolds::server {
namespace {

std::shared_ptr<grpc::ServerCredentials> CredentialsOf(const LocalServer::Options& options) {
    if (options.certificate.empty() && options.key.empty()) return grpc::InsecureServerCredentials();
    if (options.certificate.empty() || options.key.empty())
        throw IoException("A TLS certificate needs its key, and a key its certificate.");
    const auto read = [](const Path& file, const char* what) {
        auto text = TryReadFile(file);
        if (!text || !ContainsText(*text, "-----BEGIN "))
            throw IoException(Format("The {0} {1} cannot be read as PEM.", what, file.string()));
        return std::move(*text);
    };
    grpc::SslServerCredentialsOptions tls;
    tls.pem_key_cert_pairs.push_back({read(options.key, "key"), read(options.certificate, "certificate")});
    return grpc::SslServerCredentials(tls);
}

// The protobuf library's own lines, such as one for each string that is not UTF-8 in a stranger's packet, go through
// the console like every other, so that they are counted when they repeat and never hold up a call. They tell of what
// came in rather than of a fault here, so none is more than a warning.
void LogLibraryLinesOnTheConsole() {
    google::protobuf::SetLogHandler([](google::protobuf::LogLevel level, const char*, int, const std::string& message) {
        Console::Write(level == google::protobuf::LOGLEVEL_INFO ? LogType::Info : LogType::Warning,
                       "protobuf: " + message);
    });
}

}  // namespace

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

LocalServer::LocalServer(const Options& options) {
    // The library would take a port past 65535 modulo 65536, and no port at all for 443.
    const auto address = HostAndPort::TryParse(options.listen, 0);
    if (!address) throw IoException(ExplainAddressArgument(options.listen, 0) + ".");
    const auto credentials = CredentialsOf(options);
    m_running = std::make_unique<Running>(options);
    m_host = address->host;
    // The library would print its own, cryptic, account of an address that cannot be used.
    gpr_set_log_function([](gpr_log_func_args*) {});
    LogLibraryLinesOnTheConsole();
    grpc::ServerBuilder builder;
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.AddListeningPort(options.listen, credentials, &m_port);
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
