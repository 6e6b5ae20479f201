#include <fcntl.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/format.h"
#include "protocol/fwd.h"
#include "server/local_server.h"
#include "server/rpc/frame_relay.h"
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
constexpr std::uint32_t kProtocolError = test::RawHttp2::kProtocolError;
using Raw = test::RawHttp2;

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
    explicit Served(bool tls, int handshakesAtOnce = FrameRelay::kHandshakesAtOnce) {
        LocalServer::Options options{m_folder.Location() / "data"};
        options.handshakesAtOnce = handshakesAtOnce;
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

std::string Word(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 8 & 0xff),
            static_cast<char>(value & 0xff)};
}

// A frame, many times over, sent a thousand at a time for as long as the connection stays open.
std::function<void(Raw&)> Flood(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, std::string payload) {
    return [=](Raw& raw) {
        for (int i = 0; i < 1'000'000 && raw.Open(); ++i) {
            raw.Frame(type, flags, stream, payload);
            if (i % 1000 == 999) raw.Send();
        }
    };
}

std::function<void(Raw&)> WindowUpdateFrame(std::uint32_t stream, std::uint32_t by) {
    return [=](Raw& raw) { raw.WindowUpdate(stream, by); };
}

std::function<void(Raw&)> HeadersFrame(std::uint32_t stream, std::string block) {
    return [=](Raw& raw) { raw.Frame(Raw::kHeaders, 0x4, stream, block); };
}

// A stream's headers that go on in CONTINUATION frames, or a stream left open for DATA.
void OpenStream(Raw& raw, std::uint32_t stream, bool endHeaders) {
    raw.Frame(Raw::kHeaders, endHeaders ? 0x4 : 0, stream, "\x83\x86");
}

// A connection of its own, over TLS when served so, on which a client has asked the time once.
std::unique_ptr<Raw> AskedTheTime(const Served& served, const std::string& token) {
    auto raw = std::make_unique<Raw>(served.Port(), served.Tls());
    raw->Headers(1, kTimeSync, "Bearer " + token);
    raw->Message(1, "");
    raw->Send();
    raw->Read(300);
    return raw;
}

// A WINDOW_UPDATE past the largest window is a flow-control error, and a flood of frames, on a connection that has
// logged in, is told to calm down rather than read for ever: settings after a few answers, and frames that ask nothing
// of the server after a few more.
TEST(FrameRelay, AWindowPastTheLargestAndFloodsOfFramesEndTheConnection) {
    const Served served(false);
    const std::string token = served.LogIn();
    ASSERT_FALSE(token.empty());
    struct Case {
        const char* what;
        std::function<void(Raw&)> send;
        std::uint32_t error;
    };
    const auto after = [](std::function<void(Raw&)> first, std::function<void(Raw&)> then) {
        return [=](Raw& raw) {
            first(raw);
            then(raw);
        };
    };
    const std::vector<Case> cases = {
        {"the connection's window", [](Raw& raw) { raw.WindowUpdate(0, 0x7fffffff); }, kFlowControlError},
        {"a stream's window",
         [](Raw& raw) {
             raw.Headers(3, kTimeSync);
             raw.WindowUpdate(3, 0x7fffffff);
         },
         kFlowControlError},
        {"settings", Flood(Raw::kSettings, 0, 0, ""), kEnhanceYourCalm},
        {"frames of a type unknown", Flood(0x20, 0, 0, ""), kEnhanceYourCalm},
        {"empty CONTINUATION frames that do not end the headers",
         after([](Raw& raw) { OpenStream(raw, 3, false); }, Flood(Raw::kContinuation, 0, 3, "")), kEnhanceYourCalm},
        {"empty DATA frames on an open stream",
         after([](Raw& raw) { OpenStream(raw, 3, true); }, Flood(Raw::kData, 0, 3, "")), kEnhanceYourCalm},
        {"PING frames", Flood(Raw::kPing, 0, 0, std::string(8, 'p')), kEnhanceYourCalm},
        // Frames that ask something, as WINDOW_UPDATE, are bounded only far past what the library reads in a second
        // on a loaded machine, so the guard's own test holds that bound.
        {"PRIORITY frames", Flood(Raw::kPriority, 0, 1, Word(0) + "\x10"), kEnhanceYourCalm},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto raw = AskedTheTime(served, token);
        ASSERT_GE(raw->Received(Raw::kHeaders), 1);
        each.send(*raw);
        raw->Send();
        raw->Read(2000);
        EXPECT_FALSE(raw->Open());
        EXPECT_EQ(raw->GoAwayError(), each.error);
        EXPECT_LT(raw->Received(Raw::kSettings), 200);
        EXPECT_LT(raw->Received(Raw::kPing), 200);
    }
}

// Where the protocol makes a frame a connection error, the connection ends with PROTOCOL_ERROR; flags that a type
// does not define are ignored; a SETTINGS frame is read to its end, however long. Each connection has asked the time
// once; one that stays open is still answered.
TEST(FrameRelay, FramesAreReadAsTheProtocolSays) {
    const Served served(false);
    const std::string token = served.LogIn();
    ASSERT_FALSE(token.empty());
    struct Case {
        const char* what;
        std::function<void(Raw&)> send;
        std::optional<std::uint32_t> error;
    };
    const std::string ping(8, 'p');
    const std::vector<Case> cases = {
        {"SETTINGS with flags that it does not define", [](Raw& raw) { raw.Frame(Raw::kSettings, 0xfe, 0, ""); }, {}},
        {"PING with flags that it does not define", [&](Raw& raw) { raw.Frame(Raw::kPing, 0xfe, 0, ping); }, {}},
        {"DATA on stream 0", [](Raw& raw) { raw.Frame(Raw::kData, 0, 0, "x"); }, kProtocolError},
        {"HEADERS on stream 0", [](Raw& raw) { OpenStream(raw, 0, true); }, kProtocolError},
        {"RST_STREAM on stream 0", [](Raw& raw) { raw.Frame(Raw::kRstStream, 0, 0, Word(8)); }, kProtocolError},
        {"PRIORITY on stream 0", [](Raw& raw) { raw.Frame(Raw::kPriority, 0, 0, Word(3) + "\x10"); }, kProtocolError},
        {"PING on a stream", [&](Raw& raw) { raw.Frame(Raw::kPing, 0, 1, ping); }, kProtocolError},
        {"GOAWAY on a stream", [](Raw& raw) { raw.Frame(Raw::kGoAway, 0, 1, Word(0) + Word(0)); }, kProtocolError},
        {"PUSH_PROMISE", [](Raw& raw) { raw.Frame(Raw::kPushPromise, 0x4, 1, Word(2) + "\x83\x86"); }, kProtocolError},
        {"an initial window past the largest at the end of SETTINGS longer than 64 KiB",
         [](Raw& raw) {
             OpenStream(raw, 5, true);
             raw.WindowUpdate(5, 0x7fffffff - 65535);
             std::string entries;
             for (int i = 0; i < 12'000; ++i)
                 entries += std::string{0, 3} + Word(100);  // MAX_CONCURRENT_STREAMS
             entries += std::string{0, 4} + Word(65536);    // INITIAL_WINDOW_SIZE
             raw.Settings(entries);
         },
         kFlowControlError},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto raw = AskedTheTime(served, token);
        ASSERT_EQ(raw->Received(Raw::kHeaders), 2);
        each.send(*raw);
        raw->Headers(3, kTimeSync, "Bearer " + token);
        raw->Message(3, "");
        raw->Send();
        raw->Read(1000);
        EXPECT_EQ(raw->GoAwayError(), each.error);
        EXPECT_EQ(raw->Open(), !each.error);
        if (!each.error) EXPECT_EQ(raw->Received(Raw::kHeaders), 4);
    }
}

// The library ends some connections with no word to the client, as one on which a call came with headers past its
// bound, so that a call that the client makes meanwhile would be lost: the relay tells the client with a GOAWAY which
// calls were taken up, and refuses each that it begins after, so that the client makes them again on a new connection.
TEST(FrameRelay, CallsMadeAfterTheLibraryEndsAConnectionUnannouncedAreRefusedToBeMadeAgain) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "over TLS" : "over plain text");
        const Served served(tls);
        const std::string token = served.LogIn();
        ASSERT_FALSE(token.empty());
        struct Case {
            const char* what;
            std::function<void(Raw&)> frame;
            // The library answers the stream that it could not read before it ends.
            std::uint32_t lastTakenUp;
        };
        for (const Case& each : {Case{"a WINDOW_UPDATE of nothing", WindowUpdateFrame(0, 0), 1},
                                 Case{"headers that cannot be read", HeadersFrame(3, "\xff\xff\xff\xff\x0f"), 3}}) {
            SCOPED_TRACE(each.what);
            const auto raw = AskedTheTime(served, token);
            ASSERT_EQ(raw->Received(Raw::kHeaders), 2);
            each.frame(*raw);
            raw->Send();
            raw->Read(300);
            raw->Headers(5, kTimeSync, "Bearer " + token);
            raw->Message(5, "");
            raw->Send();
            raw->Read(1000);
            EXPECT_EQ(raw->GoAwayError(), Raw::kNoError);
            EXPECT_EQ(raw->GoAwayLastStream(), each.lastTakenUp);
            EXPECT_EQ(raw->ResetError(5), Raw::kRefusedStream);
        }
    }
}

// The library took up a new account's call and ended its connection before it wrote anything on that call's stream:
// the relay's GOAWAY names that stream, so that the client does not make the call, and the account, a second time.
TEST(FrameRelay, TheGoAwayAfterTheLibraryEndsNamesTheLastStreamThatItMayHaveTakenUp) {
    FrameRelay relay;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t length = sizeof any;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&any), &length);
    Raw raw(ntohs(any.sin_port));
    const int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    close(listener);
    ASSERT_GE(client, 0);
    // A stand-in for the library, which reads what the client sends, answers nothing and ends.
    int library = -1;
    relay.Relay(client, "ipv4:127.0.0.1", "ipv4:127.0.0.0/24", relay.NameFor("ipv4:127.0.0.1:1"),
                [&](int end) { library = end; });
    ASSERT_GE(library, 0);
    raw.Headers(1, "/velmora.quastel.rpc.AuthService/init");
    raw.Message(1, "");
    raw.Headers(3, "/velmora.quastel.rpc.AuthService/init");
    raw.Message(3, "");
    raw.Send();
    std::string taken;
    for (const auto until = Clock::now() + 2s;
         taken.find("init", taken.find("init") + 1) == std::string::npos && Clock::now() < until;) {
        pollfd event{library, POLLIN, 0};
        if (poll(&event, 1, 100) <= 0) continue;
        char bytes[4096];
        const ssize_t got = recv(library, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0) taken.append(bytes, static_cast<std::size_t>(got));
    }
    close(library);
    raw.Read(1000);
    EXPECT_EQ(raw.GoAwayError(), Raw::kNoError);
    EXPECT_EQ(raw.GoAwayLastStream(), 3u);
}

// A connection from 127.0.0.(2 + source), with the first bytes given sent.
int ConnectFrom(int port, int source, std::string_view first = {}) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 2 + source);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        send(fd, first.data(), first.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(first.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// A client's side of a TLS handshake on a connection, taken as far as it goes within the time each time it is asked.
class Handshake {
public:
    Handshake(int fd, SSL_CTX* tls) : m_fd(fd), m_ssl(SSL_new(tls)) {
        SSL_set_fd(m_ssl, fd);
        SSL_set_tlsext_host_name(m_ssl, "localhost");
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    Handshake(const Handshake&) = delete;
    Handshake& operator=(const Handshake&) = delete;
    ~Handshake() {
        SSL_free(m_ssl);
        close(m_fd);
    }

    bool DoneWithin(std::chrono::milliseconds within) {
        for (const auto until = Clock::now() + within; Clock::now() < until;) {
            const int result = SSL_connect(m_ssl);
            if (result == 1) return true;
            const int why = SSL_get_error(m_ssl, result);
            if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) return false;
            pollfd event{m_fd, static_cast<short>(why == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            poll(&event, 1, 10);
        }
        return false;
    }

private:
    int m_fd;
    SSL* m_ssl;
};

double ProcessorSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Sources of ConnectFrom past this one are in another /24 than those before it.
constexpr int kOtherPrefix = 1000;
// Every place at a handshake is taken with this few.
constexpr int kPlaces = 16;

// Connections that stop in their TLS handshake, having sent nothing, one byte, part of the client's first message or
// all of it, cost the server no processor while they wait; once every place is taken, each address has a share of
// handshakes under way, and its handshakes beyond it wait for one of those to end, while other prefixes' go ahead.
TEST(FrameRelay, HandshakesThatWaitCostNothingAndThoseBeyondAnAddressesShareWaitTheirTurn) {
    const Served served(true, 32 + FrameRelay::kHandshakesPerAddress);
    const std::string hello = test::TlsClientHello(served.Tls());
    ASSERT_GT(hello.size(), 100u);
    std::vector<int> stalled;
    for (int i = 0; i < 32; ++i) {
        const std::size_t sent[] = {0, 1, hello.size() / 2, hello.size()};
        stalled.push_back(ConnectFrom(served.Port(), 1 + i % 4, std::string_view(hello).substr(0, sent[i / 8])));
        ASSERT_GE(stalled.back(), 0);
    }
    std::this_thread::sleep_for(200ms);
    const double before = ProcessorSeconds();
    std::this_thread::sleep_for(2s);
    EXPECT_LT(ProcessorSeconds() - before, 0.3) << "s of processor time in 2 s";

    std::vector<int> shared;
    for (int i = 0; i < FrameRelay::kHandshakesPerAddress; ++i)
        shared.push_back(ConnectFrom(served.Port(), 0, hello));
    Handshake beyond(ConnectFrom(served.Port(), 0), served.Tls());
    Handshake elsewhere(ConnectFrom(served.Port(), kOtherPrefix), served.Tls());
    EXPECT_TRUE(elsewhere.DoneWithin(2s));
    EXPECT_FALSE(beyond.DoneWithin(500ms));
    close(shared.front());
    shared.erase(shared.begin());
    EXPECT_TRUE(beyond.DoneWithin(2s));
    EXPECT_FALSE(served.LogIn().empty());
    for (const int fd : shared)
        close(fd);
    for (const int fd : stalled)
        close(fd);
}

// Which of the connections given the server has closed; what it sent on those still open is read and dropped.
std::vector<int> ClosedOf(const std::vector<int>& connections) {
    std::vector<int> which;
    for (int i = 0; i < std::ssize(connections); ++i) {
        std::array<char, 4096> sent{};
        ssize_t got = 0;
        while ((got = recv(connections[i], sent.data(), sent.size(), MSG_DONTWAIT)) > 0) {
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) which.push_back(i);
    }
    return which;
}

// Which of them the server has closed, once it has closed as many as given or a few seconds have gone by.
std::vector<int> ClosedOnceAsMany(const std::vector<int>& connections, std::size_t count) {
    std::vector<int> closed;
    for (const auto until = Clock::now() + 3s; Clock::now() < until; std::this_thread::sleep_for(10ms)) {
        for (const int index : ClosedOf(connections)) {
            if (std::ranges::find(closed, index) == closed.end()) closed.push_back(index);
        }
        if (closed.size() >= count) break;
    }
    std::ranges::sort(closed);
    return closed;
}

void CloseAll(const std::vector<int>& connections) {
    for (const int fd : connections)
        close(fd);
}

// One address alone, as a proxy in front of many players, takes as many places at a handshake as are free, past its
// share; once all are taken it starts no more, and its handshakes are those that give way to another prefix's.
TEST(FrameRelay, OneAddressAloneTakesEveryFreePlaceAtAHandshake) {
    const Served served(true, kPlaces);
    std::vector<int> silent;
    for (int i = 0; i < kPlaces - 4; ++i)
        silent.push_back(ConnectFrom(served.Port(), 0));
    std::this_thread::sleep_for(200ms);
    {
        Handshake pastShare(ConnectFrom(served.Port(), 0), served.Tls());
        EXPECT_TRUE(pastShare.DoneWithin(2s));
    }
    for (int i = 0; i < 4; ++i)
        silent.push_back(ConnectFrom(served.Port(), 0));
    std::this_thread::sleep_for(200ms);
    Handshake waits(ConnectFrom(served.Port(), 0), served.Tls());
    EXPECT_FALSE(waits.DoneWithin(500ms));
    Handshake newcomer(ConnectFrom(served.Port(), kOtherPrefix), served.Tls());
    EXPECT_TRUE(newcomer.DoneWithin(2s));
    EXPECT_EQ(ClosedOnceAsMany(silent, 1).size(), 1u);
    CloseAll(silent);
    EXPECT_TRUE(waits.DoneWithin(2s));
}

// Addresses that hold handshakes that go nowhere, as many as take every place, keep no newcomer waiting: a newcomer
// from another prefix takes the place of the oldest of an address that holds the most, and that is said once, not for
// each. So it is whether few addresses hold their whole share each or many hold one each.
TEST(FrameRelay, ANewcomersHandshakeTakesThePlaceOfTheOldestOfTheAddressThatHoldsTheMost) {
    struct Case {
        int perAddress;
        // Of the connections in the order they were made.
        std::vector<int> closedForNewcomers;
    };
    for (const Case& each :
         {Case{FrameRelay::kHandshakesPerAddress, {0, FrameRelay::kHandshakesPerAddress}}, Case{1, {0, 1}}}) {
        SCOPED_TRACE(each.perAddress);
        const test::LogCapture log;
        const Served served(true, kPlaces);
        const int addresses = kPlaces / each.perAddress;
        std::vector<int> stalled;
        for (int address = 0; address < addresses; ++address) {
            for (int i = 0; i < each.perAddress; ++i) {
                stalled.push_back(ConnectFrom(served.Port(), 10 + address));
                ASSERT_GE(stalled.back(), 0);
            }
        }
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(ClosedOf(stalled).empty());
        // One newcomer that goes nowhere either, then one that does.
        const int quiet = ConnectFrom(served.Port(), kOtherPrefix);
        std::this_thread::sleep_for(300ms);
        Handshake handshake(ConnectFrom(served.Port(), kOtherPrefix + 1), served.Tls());
        EXPECT_TRUE(handshake.DoneWithin(1s));
        EXPECT_EQ(ClosedOnceAsMany(stalled, 2), each.closedForNewcomers);
        int said = 0;
        for (const auto& line : log.Lines())
            said += line.text.find("give way to newcomers") != std::string::npos;
        EXPECT_EQ(said, 1);
        close(quiet);
        CloseAll(stalled);
    }
}

// Places at a handshake go by progress. Every place held by handshakes whose ClientHello came and was answered, a
// newcomer that has sent nothing takes none of them, and one that has sent its own takes one; held partly by
// handshakes that have heard nothing, those give way first, however young.
TEST(FrameRelay, AHandshakeThatHasHeardFromItsClientGivesWayToNoneThatHasNotAndAfterEveryOneThatHasNot) {
    const Served served(true, kPlaces);
    const std::string hello = test::TlsClientHello(served.Tls());
    std::vector<int> answered;
    for (int i = 0; i < kPlaces; ++i)
        answered.push_back(ConnectFrom(served.Port(), i % 2, hello));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(ClosedOf(answered).empty());
    const int quiet = ConnectFrom(served.Port(), kOtherPrefix);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(ClosedOf(answered).empty()) << "closed for one that sent nothing";
    {
        Handshake speaking(ConnectFrom(served.Port(), kOtherPrefix + 1), served.Tls());
        EXPECT_TRUE(speaking.DoneWithin(1s));
        EXPECT_EQ(ClosedOnceAsMany(answered, 1).size(), 1u);
    }
    close(quiet);
    CloseAll(answered);

    // Half the places to handshakes answered first, half to silent ones after them.
    const Served again(true, kPlaces);
    std::vector<int> connections;
    for (int i = 0; i < kPlaces; ++i) {
        connections.push_back(ConnectFrom(again.Port(), i / (kPlaces / 2), i < kPlaces / 2 ? hello : ""));
        if (i == kPlaces / 2 - 1) std::this_thread::sleep_for(200ms);
    }
    std::this_thread::sleep_for(300ms);
    Handshake speaking(ConnectFrom(again.Port(), kOtherPrefix), again.Tls());
    EXPECT_TRUE(speaking.DoneWithin(1s));
    EXPECT_EQ(ClosedOnceAsMany(connections, 1), std::vector{kPlaces / 2});
    CloseAll(connections);
}

// Silent handshakes give way by how long they have been under way, not by how long ago they came: one that has just
// got its turn after waiting for its address's share stays, and one under way longer goes.
TEST(FrameRelay, ASilentHandshakeGivesWayByTheTimeSinceItsTurnCameNotSinceItCame) {
    const Served served(true, FrameRelay::kHandshakesPerAddress + 1);
    std::vector<int> share;
    for (int i = 0; i < FrameRelay::kHandshakesPerAddress; ++i)
        share.push_back(ConnectFrom(served.Port(), 0));
    const int filler = ConnectFrom(served.Port(), 1);
    std::this_thread::sleep_for(200ms);
    // Every place taken, it waits for one of its address's share, which come before it.
    const int waited = ConnectFrom(served.Port(), 0);
    std::this_thread::sleep_for(200ms);
    // Waits for a place, and takes the next that comes free, being within its address's share.
    const int elsewhere = ConnectFrom(served.Port(), 2);
    std::this_thread::sleep_for(200ms);
    close(filler);
    std::this_thread::sleep_for(200ms);
    CloseAll(share);
    std::this_thread::sleep_for(300ms);
    // Every other place to an address of its own, so that each address holds one.
    std::vector<int> others;
    for (int i = 0; i < FrameRelay::kHandshakesPerAddress - 1; ++i)
        others.push_back(ConnectFrom(served.Port(), 3 + i));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(ClosedOf({waited, elsewhere}).empty());
    Handshake speaking(ConnectFrom(served.Port(), kOtherPrefix), served.Tls());
    EXPECT_TRUE(speaking.DoneWithin(1s));
    EXPECT_EQ(ClosedOnceAsMany({waited, elsewhere}, 1), std::vector{1});
    close(waited);
    close(elsewhere);
    CloseAll(others);
}

// A storm of silent handshakes spread thinly over the addresses of one /24, one each, takes no place of another
// prefix's handshake, which its client finishes once its first message is sent, however late.
TEST(FrameRelay, HandshakesSpreadOverAPrefixTakeNoPlaceOfAnotherPrefix) {
    const Served served(true, kPlaces);
    Handshake slow(ConnectFrom(served.Port(), kOtherPrefix), served.Tls());
    std::this_thread::sleep_for(100ms);
    std::vector<int> storm;
    for (int i = 0; i < 3 * kPlaces; ++i) {
        storm.push_back(ConnectFrom(served.Port(), i));
        ASSERT_GE(storm.back(), 0);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(slow.DoneWithin(1s));
    CloseAll(storm);
}

// Eight players behind one address, each with a connection for each of the game's four services, which the game
// makes anew for its next call after one fails as unavailable and calls again no sooner than a second after, as
// they would all do together while the server cannot write: none of their connections is refused.
TEST(FrameRelay, EightPlayersBehindOneAddressReconnectingAsTheGameDoesAreNeverRefused) {
    const Served served(false);
    constexpr int kChannels = 8 * 4;
    constexpr auto kFor = 12s;
    std::atomic<int> made = 0;
    std::atomic<int> refused = 0;
    {
        const auto until = Clock::now() + kFor;
        std::vector<std::jthread> channels;
        for (int i = 0; i < kChannels; ++i) {
            channels.emplace_back([&, i] {
                std::this_thread::sleep_for(i * 1s / kChannels);
                // A call that the machine holds up is not made up for by calling sooner after it.
                for (auto next = Clock::now(); next < until; next = std::max(next + 1s, Clock::now())) {
                    std::this_thread::sleep_until(next);
                    grpc::ClientContext call;
                    call.set_deadline(std::chrono::system_clock::now() + 5s);
                    pb::Timestamp time;
                    const grpc::Status status =
                        qs::GameService::NewStub(served.Channel())->timeSync(&call, pb::Timestamp(), &time);
                    ++made;
                    if (status.error_code() == grpc::StatusCode::UNAVAILABLE) {
                        ++refused;
                        ADD_FAILURE() << "refused: " << status.error_message();
                    }
                }
            });
        }
    }
    EXPECT_GE(made, kChannels * 10);
    EXPECT_EQ(refused, 0);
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
