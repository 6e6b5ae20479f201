#include "server/local_server.h"

#include <absl/synchronization/mutex.h>
#include <google/protobuf/stubs/logging.h>
#include <grpc/support/log.h>
#include <grpcpp/resource_quota.h>
#include <grpcpp/server_builder.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "base/address.h"
#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/text.h"
#include "server/rpc/connection_gate.h"
#include "server/rpc/delivery_services.h"
#include "server/rpc/frame_relay.h"
#include "server/rpc/services.h"

namespace kinfolds::server {
namespace {

// What one connection may have under way at once: more than a client ever sends, and few enough that copies of a
// packet sent at once wait in the client rather than in the server.
constexpr int kMostStreamsPerConnection = 16;
// Long enough for a slow network, and short enough that half-open handshakes do not pile up.
constexpr int kHandshakeMilliseconds = 10'000;
// What the library may take for the buffers of all connections together. Its threads only carry bytes: the calls'
// work is done on the server's own, and no call holds a thread while its answer waits on the client.
constexpr size_t kTransportBytes = 256 << 20;

struct PemBio {
    explicit PemBio(const std::string& text) : bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))) {}
    PemBio(const PemBio&) = delete;
    PemBio& operator=(const PemBio&) = delete;
    ~PemBio() { BIO_free(bio); }
    BIO* bio;
};

// The library would accept a key that does not belong to the certificate, and fail only to listen, without saying
// why, or every handshake later.
void CheckKeyFits(const std::string& certificate, const std::string& key, const LocalServer::Options& options) {
    const PemBio certificateText(certificate);
    const PemBio keyText(key);
    // A key behind a passphrase is not asked for on the terminal.
    const auto noPassphrase = [](char*, int, int, void*) { return 0; };
    X509* chainHead = PEM_read_bio_X509(certificateText.bio, nullptr, nullptr, nullptr);
    EVP_PKEY* privateKey = PEM_read_bio_PrivateKey(keyText.bio, nullptr, noPassphrase, nullptr);
    const bool fits = chainHead && privateKey && X509_check_private_key(chainHead, privateKey) == 1;
    X509_free(chainHead);
    EVP_PKEY_free(privateKey);
    if (!chainHead)
        throw IoException(
            Format("The certificate {0} cannot be read as a PEM certificate.", options.certificate.string()));
    if (!privateKey)
        throw IoException(
            Format("The key {0} cannot be read as a PEM private key without a passphrase.", options.key.string()));
    if (!fits)
        throw IoException(Format("The key {0} is not the private key of the certificate {1}.", options.key.string(),
                                 options.certificate.string()));
}

// The relay speaks TLS, if any, and the library plain HTTP/2 behind it.
std::optional<FrameRelay::Tls> CredentialsOf(const LocalServer::Options& options) {
    if (options.certificate.empty() && options.key.empty()) return std::nullopt;
    if (options.certificate.empty() || options.key.empty())
        throw IoException("A TLS certificate needs its key, and a key its certificate.");
    const auto read = [](const Path& file, const char* what) {
        auto text = TryReadFile(file);
        if (!text) throw IoException(Format("The {0} {1} cannot be read.", what, file.string()));
        if (!ContainsText(*text, "-----BEGIN "))
            throw IoException(Format("The {0} {1} cannot be read as PEM.", what, file.string()));
        return std::move(*text);
    };
    FrameRelay::Tls tls{read(options.certificate, "certificate"), read(options.key, "key")};
    CheckKeyFits(tls.certificateChain, tls.privateKey, options);
    return tls;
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
          contentEndpoint(game, options.dataFolder, calls),
          customizerEndpoint(game, options.dataFolder, calls) {}

    ConnectionUses uses;
    std::unique_ptr<FrameRelay> relay;
    GameServer game;
    WaitingAnswers waiting;
    // Outlives the endpoints' calls: the library's shutdown waits for them, and they for the work's threads.
    CallWork work;
    Calls calls{uses, work, waiting};
    AuthEndpoint authEndpoint{game, calls};
    GameEndpoint gameEndpoint{game, calls};
    ContentEndpoint contentEndpoint;
    CustomizerEndpoint customizerEndpoint;
    std::unique_ptr<ConnectionGate> gate;
    std::unique_ptr<grpc::Server> listener;
};

LocalServer::LocalServer(const Options& options) {
    // The library would take a port past 65535 modulo 65536, and no port at all for 443.
    const auto address = HostAndPort::TryParse(options.listen, 0);
    if (!address) throw IoException(ExplainAddressArgument(options.listen, 0) + ".");
    const auto credentials = CredentialsOf(options);
    m_running = std::make_unique<Running>(options);
    m_host = address->host;
    m_running->gate = std::make_unique<ConnectionGate>(*address, options.connections, m_running->uses);
    m_port = m_running->gate->Port();
    // The library would print its own, cryptic, account of what fails.
    gpr_set_log_function([](gpr_log_func_args*) {});
    LogLibraryLinesOnTheConsole();
    // The system's build of the library's mutexes looks for lock cycles in one graph of every mutex, behind one lock:
    // with thousands of connections that look was most of the server's work, and it held up the closing of them.
    absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
    m_running->relay = std::make_unique<FrameRelay>(credentials, 0, options.handshakesAtOnce);
    m_running->gate->RelayThrough(*m_running->relay);
    grpc::ServerBuilder builder;
    auto acceptor = builder.experimental().AddExternalConnectionAcceptor(
        grpc::ServerBuilder::experimental_type::ExternalConnectionType::FROM_FD, grpc::InsecureServerCredentials());
    builder.AddChannelArgument(GRPC_ARG_MAX_CONCURRENT_STREAMS, kMostStreamsPerConnection);
    builder.AddChannelArgument(GRPC_ARG_SERVER_HANDSHAKE_TIMEOUT_MS, kHandshakeMilliseconds);
    grpc::ResourceQuota quota("kinfolds-server");
    quota.Resize(kTransportBytes);
    builder.SetResourceQuota(quota);
    builder.RegisterService(&m_running->authEndpoint);
    builder.RegisterService(&m_running->gameEndpoint);
    builder.RegisterService(&m_running->contentEndpoint);
    builder.RegisterService(&m_running->customizerEndpoint);
    m_running->listener = builder.BuildAndStart();
    if (!m_running->listener) throw IoException("The server cannot start its transport on " + options.listen + ".");
    m_running->gate->Open(std::move(acceptor));
}

// Calls under way finish first; idle connections are not waited for.
LocalServer::~LocalServer() {
    m_running->gate->Close();
    m_running->listener->Shutdown(std::chrono::system_clock::now());
}

bool LocalServer::ListensBeyondLoopback() const {
    return m_running->gate->ListensBeyondLoopback();
}

ConnectionGate& LocalServer::Gate() {
    return *m_running->gate;
}

void LocalServer::InjectFault(const std::string& action, Fault fault) {
    Game().InjectFault(action, fault);
}

GameServer& LocalServer::Game() {
    return m_running->game;
}

}  // namespace kinfolds::server
