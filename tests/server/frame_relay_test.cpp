#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/format.h"
#include "protocol/fwd.h"
#include "server/local_server.h"
#include "support/base/log_capture.h"
#include "support/platform/http_peer.h"
#include "support/server/raw_http2.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kTimeSync = "/velmora.quastel.rpc.GameService/timeSync";
constexpr std::uint32_t kFlowControlError = test::RawHttp2::kFlowControlError;
constexpr std::uint32_t kEnhanceYourCalm = test::RawHttp2::kEnhanceYourCalm;

#ifndef __has_feature
#define __has_feature(feature) 0
#endif
// How far the server's resident memory may grow under a storm. The address sanitizer keeps what is freed for a while,
// to catch a use of it, and that shows as resident memory too.
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
constexpr double kMostGrowthMib = 700;
#else
constexpr double kMostGrowthMib = 150;
#endif

double ResidentMib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// The real server, over plain text or TLS, and what a client needs to reach it.
class Served {
public:
    explicit Served(bool tls) {
        LocalServer::Options options{m_folder.Location() / "data"};
        if (tls) {
            WriteFileAtomically(m_folder.Location() / "server.pem", m_certificate.certificate);
            WriteFileAtomically(m_folder.Location() / "server.key", m_certificate.key);
            options.certificate = m_folder.Location() / "server.pem";
            options.key = m_folder.Location() / "server.key";
            m_tls = SSL_CTX_new(TLS_client_method());
        }
        m_server = std::make_unique<LocalServer>(options);
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;
    ~Served() {
        m_server.reset();
        if (m_tls) SSL_CTX_free(m_tls);
    }

    int Port() const { return m_server->Port(); }
    SSL_CTX* Tls() const { return m_tls; }

    std::shared_ptr<grpc::Channel> Channel() const {
        grpc::ChannelArguments arguments;
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        std::shared_ptr<grpc::ChannelCredentials> credentials = grpc::InsecureChannelCredentials();
        if (m_tls) credentials = grpc::SslCredentials({m_certificate.certificate, "", ""});
        return grpc::CreateCustomChannel(Format("127.0.0.1:{0}", Port()), credentials, arguments);
    }

    // A new account's credentials, empty when none was made.
    qs::AccountCredentials MakeAccount() const {
        qs::AccountCredentials account;
        grpc::ClientContext made;
        made.set_deadline(std::chrono::system_clock::now() + 10s);
        if (!qs::AuthService::NewStub(Channel())->init(&made, pb::Empty(), &account).ok()) return {};
        return account;
    }

    // A new account's login token.
    std::string LogIn() const {
        const qs::AccountCredentials account = MakeAccount();
        qs::LoginResponse login;
        grpc::ClientContext logged;
        logged.set_deadline(std::chrono::system_clock::now() + 10s);
        if (account.id().empty() || !qs::AuthService::NewStub(Channel())->login(&logged, account, &login).ok())
            return {};
        return login.token();
    }

private:
    TemporaryFolder m_folder;
    test::TestCertificate m_certificate;
    SSL_CTX* m_tls = nullptr;
    std::unique_ptr<LocalServer> m_server;
};

// A player who asks the time, again and again, on a connection of its own, noting the slowest answer.
class HonestPlayer {
public:
    explicit HonestPlayer(const Served& served) : m_token(served.LogIn()), m_channel(served.Channel()) {
        m_thread = std::jthread([this](const std::stop_token& stop) {
            const auto game = qs::GameService::NewStub(m_channel);
            while (!stop.stop_requested()) {
                grpc::ClientContext call;
                call.set_deadline(std::chrono::system_clock::now() + 10s);
                call.AddMetadata("authorization", "Bearer " + m_token);
                pb::Timestamp time;
                const auto start = Clock::now();
                const bool ok = game->timeSync(&call, pb::Timestamp(), &time).ok();
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                m_slowest = std::max(m_slowest.load(), seconds);
                ++(ok ? m_answered : m_failed);
                std::this_thread::sleep_for(10ms);
            }
        });
    }

    bool LoggedIn() const { return !m_token.empty(); }
    int Answered() const { return m_answered; }
    int Failed() const { return m_failed; }
    double Slowest() const { return m_slowest; }
    void Stop() { m_thread = {}; }

private:
    std::string m_token;
    std::shared_ptr<grpc::Channel> m_channel;
    std::atomic<int> m_answered = 0;
    std::atomic<int> m_failed = 0;
    std::atomic<double> m_slowest = 0;
    std::jthread m_thread;
};

// One client opens streams and resets them at once, as fast as it can, connecting again whenever it is closed,
// while an honest player plays on beside it: the server's memory stays within a bound, the player is answered, and
// the first connection is told to calm down.
TEST(FrameRelay, ARapidResetStaysWithinABoundOfMemoryWhileAnHonestPlayerIsAnswered) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "over TLS" : "over plain text");
        const Served served(tls);
        HonestPlayer honest(served);
        ASSERT_TRUE(honest.LoggedIn());
        const double before = ResidentMib();
        double most = before;
        std::optional<std::uint32_t> firstGoAway;
        int connections = 0;
        for (const auto until = Clock::now() + 4s; Clock::now() < until;) {
            test::RawHttp2 storm(served.Port(), served.Tls());
            ++connections;
            for (std::uint32_t stream = 1; storm.Open() && Clock::now() < until;) {
                for (int i = 0; i < 100; ++i, stream += 2) {
                    storm.Headers(stream, kTimeSync, "Bearer made-up");
                    storm.Reset(stream);
                }
                storm.Send();
                most = std::max(most, ResidentMib());
            }
            storm.Read(200);
            if (connections == 1) firstGoAway = storm.GoAwayError();
        }
        std::this_thread::sleep_for(200ms);
        honest.Stop();
        EXPECT_LT(most - before, kMostGrowthMib) << "MiB";
        EXPECT_EQ(firstGoAway, kEnhanceYourCalm);
        EXPECT_GT(connections, 1);
        EXPECT_GT(honest.Answered(), 10);
        EXPECT_EQ(honest.Failed(), 0);
        EXPECT_LT(honest.Slowest(), 2) << "s";
    }
}

// A WINDOW_UPDATE past the largest window is a flow-control error, and a flood of settings, on a connection that has
// logged in, is told to calm down after a few answers rather than answered for ever.
TEST(FrameRelay, AWindowPastTheLargestAndAFloodOfSettingsEndTheConnection) {
    const Served served(false);
    const std::string token = served.LogIn();
    ASSERT_FALSE(token.empty());
    struct Case {
        const char* what;
        std::function<void(test::RawHttp2&)> send;
        std::uint32_t error;
    };
    const std::vector<Case> cases = {
        {"the connection's window", [](test::RawHttp2& raw) { raw.WindowUpdate(0, 0x7fffffff); }, kFlowControlError},
        {"a stream's window",
         [](test::RawHttp2& raw) {
             raw.Headers(3, kTimeSync);
             raw.WindowUpdate(3, 0x7fffffff);
         },
         kFlowControlError},
        {"settings",
         [](test::RawHttp2& raw) {
             for (int i = 0; i < 100'000 && raw.Open(); ++i) {
                 raw.Settings();
                 if (i % 1000 == 999) raw.Send();
             }
         },
         kEnhanceYourCalm},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        test::RawHttp2 raw(served.Port());
        raw.Headers(1, kTimeSync, "Bearer " + token);
        raw.Message(1, "");
        raw.Send();
        raw.Read(300);
        ASSERT_GE(raw.Received(test::RawHttp2::kHeaders), 1);
        each.send(raw);
        raw.Send();
        raw.Read(2000);
        EXPECT_FALSE(raw.Open());
        EXPECT_EQ(raw.GoAwayError(), each.error);
        EXPECT_LT(raw.Received(test::RawHttp2::kSettings), 200);
    }
}

// Clients that shut their flow-control window and then log in, over and over on each of their connections, each
// answer waiting on them for ever: an honest player is answered throughout and a newcomer logs in, the server holds
// no more memory than a bound, and each such connection is closed within moments, and said to be.
TEST(FrameRelay, ClientsThatTakeNoneOfTheirAnswersHoldUpNobodyAndAreClosed) {
    const test::LogCapture log;
    const Served served(false);
    HonestPlayer honest(served);
    ASSERT_TRUE(honest.LoggedIn());
    const qs::AccountCredentials account = served.MakeAccount();
    ASSERT_FALSE(account.id().empty());
    const double before = ResidentMib();
    constexpr int kConnections = 24;
    std::vector<std::unique_ptr<test::RawHttp2>> unread;
    for (int i = 0; i < kConnections; ++i) {
        auto& raw = *unread.emplace_back(std::make_unique<test::RawHttp2>(served.Port()));
        raw.Settings(std::string("\0\x4\0\0\0\0", 6));  // SETTINGS_INITIAL_WINDOW_SIZE 0
        for (std::uint32_t stream = 1; stream < 32; stream += 2) {
            raw.Headers(stream, "/velmora.quastel.rpc.AuthService/login");
            raw.Message(stream, account.SerializeAsString());
        }
        raw.Send();
    }
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(served.LogIn().empty()) << "a newcomer";
    const auto start = Clock::now();
    int open = kConnections;
    while (open > 0 && Clock::now() - start < 15s) {
        open = 0;
        for (const auto& raw : unread)
            open += raw->Read(50);
    }
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    honest.Stop();
    EXPECT_EQ(open, 0);
    EXPECT_LT(waited, 10) << "s";
    EXPECT_TRUE(log.Has("took nothing of what was sent to it"));
    EXPECT_LT(ResidentMib() - before, kMostGrowthMib) << "MiB";
    EXPECT_GT(honest.Answered(), 100);
    EXPECT_EQ(honest.Failed(), 0);
    EXPECT_LT(honest.Slowest(), 1) << "s";
}

// The library knows each connection by the relay's end, and the server still tells its client by the client's
// address: accounts made over many connections from one address are bounded as that address's.
TEST(FrameRelay, ConnectionsFromOneAddressStillCountAsThatAddress) {
    const Served served(false);
    int made = 0;
    grpc::Status refused;
    for (int i = 0; i < 100 && refused.ok(); ++i) {
        const auto auth = qs::AuthService::NewStub(served.Channel());
        grpc::ClientContext call;
        call.set_deadline(std::chrono::system_clock::now() + 10s);
        qs::AccountCredentials account;
        refused = auth->init(&call, pb::Empty(), &account);
        made += refused.ok();
    }
    EXPECT_EQ(refused.error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);
    EXPECT_EQ(made, 20);
}

}  // namespace
}  // namespace kinfolds::server
