/*
 * Drives the whole client facade, from the settings document to the callbacks, against a peer on
 * loopback, once over gRPC and once over REST. Create writes the settings and builds the facade,
 * Start goes on until the session is open, and Send collects outcomes in `results` while EventLog
 * collects the messenger events. Faults scripted on the peer are used up by the calls that follow,
 * so they have to be queued before the request they are meant for. The service manager, the
 * service locator and some settings are shared by the process, so the fixture or the test puts
 * them back.
 */
#include <gmock/gmock.h>

#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/resources.h"
#include "base/text.h"
#include "device/prefs/qs_player_prefs.h"
#include "game_peer.h"
#include "google/rpc/error_details.pb.h"
#include "network/facade/network_service_quastel.h"
#include "network/network_events.h"
#include "network/services/content_service.h"
#include "network/services/customizer_service.h"
#include "network/services/game_service.h"
#include "network/settings/settings_locator.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::network {
namespace {

using test::GamePeer;
using test::RpcFailure;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;
using testing::Pair;
using Fault = GamePeer::Fault;
using enum GamePeer::Fault::Kind;
namespace MessengerEvents = foundation::MessengerEvents;

// A fault holds both a gRPC status and an HTTP code, so one script serves both transports.
const Fault kUnavailable{RpcFailure(grpc::UNAVAILABLE), 503};
const Fault kUnauthorized{RpcFailure(grpc::UNAUTHENTICATED), 401};

// The delay is given twice, as RetryInfo in the gRPC status details and as the Retry-After header
// for REST.
Fault RetryAfter(std::int64_t seconds) {
    google::rpc::RetryInfo retry;
    retry.mutable_retry_delay()->set_seconds(seconds);
    return {RpcFailure(grpc::RESOURCE_EXHAUSTED, {&retry}), 429, {{"Retry-After", std::to_string(seconds)}}};
}

// Notes the network's messenger events as short texts.
class EventLog : public foundation::IMessageListener {
public:
    // An event without a service id keeps the space of its format, hence texts such as "LoggedIn "
    // and "ServerBack ". Other events are noted by name, with their value if they have one, as in
    // "TimeSyncDiscrepancy -901"; that value must be a 64-bit integer.
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        if (const auto* success = data.TryAs<NetworkActionSuccessData>())
            return lines.push_back("success " + success->actionName);
        if (const auto* error = data.TryAs<NetworkActionErrorData>())
            return lines.push_back("error " + error->actionName);
        if (const auto* event = data.TryAs<NetworkServiceEventData>())
            return lines.push_back(Format("{0} {1}", event->status, event->serviceId));
        lines.push_back(data.HasValue() ? Format("{0} {1}", eventName, data.As<std::int64_t>()) : eventName);
    }

    std::vector<std::string> lines;
};

// The real facade against a peer on loopback, over the transport of the parameter.
class FacadeTest : public testing::TestWithParam<NetworkProtocol> {
protected:
    FacadeTest() {
        // The messenger is registered and listened to before a facade exists, so that the first
        // events of a start are noted as well.
        const auto messenger = foundation::ServiceLocator::Instance().Register<foundation::IMessengerService>(
            std::make_shared<foundation::MessengerService>());
        for (const char* name : {MessengerEvents::NetworkActionSuccess, MessengerEvents::NetworkActionError,
                                 MessengerEvents::NetworkServiceEvent, MessengerEvents::TimeSyncDiscrepancy,
                                 MessengerEvents::ExplicitTimeSyncFailed, MessengerEvents::ConnectionLost}) {
            messenger->AddListener(name, &events);
        }
        // Marks the first login as already reported. Without it the login would look for an
        // analytics service, which the fixture does not register, and log an error.
        prefs->SetInt(NetworkServiceQuastel::FirstLoginKey, 1);
    }

    ~FacadeTest() override {
        // Checked after every test of this fixture: neither the account's secret nor a token may
        // appear in the log, whatever the test did.
        for (const char* secret : {GamePeer::kSecret, GamePeer::kLoginToken, GamePeer::kSessionToken})
            EXPECT_FALSE(log.Has(secret)) << secret;
        // The facade goes before the singletons that it works with. This has to happen in the
        // destructor's body, while the members, among them the listener that the messenger was
        // given, still exist.
        network = nullptr;
        ServiceManager::DestroyInstance();
        device::CacheManager::ResetInstance();
        foundation::ServiceLocator::Instance().Clear();
        world.Step(2);
    }

    // Reads `tls`, `certificate`, `policy` and `dispatchFrequency` as they are now, so a test must
    // set them before Create or Start.
    void WriteSettings() {
        const Json address = {
            {"Url", "127.0.0.1"}, {"Port", peer->Port(GetParam())}, {"Ssl", tls}, {"Encrypted", true}};
        // With two retries a call makes three attempts. The delay is in milliseconds and doubles,
        // so the waits are 2, 4 and 8 seconds.
        const Json service = {{"Enabled", true},
                              {"Settings",
                               {{"ErrorPolicy", policy},
                                {"MaxRetries", 2},
                                {"RetryDelay", 2000},
                                {"Timeout", 30},
                                {"RttsBufferSize", 3},
                                {"PackActionsFrequency", 200},
                                {"ActiveProtocol", GetParam()},
                                {"Protocols", {{EnumName(GetParam()), address}}}}}};
        WriteFileAtomically(
            world.folder / "resources/com.velmora.quastel.networkmanager/Test.json",
            JsonText({{"Global",
                       {{"DispatchFrequency", dispatchFrequency},
                        {"AuthFailedMinInterval", 5000},
                        {"ServerEncryptionKey", "key"},
                        {"ServerCertificate", certificate}}},
                      {"Services", {{"AUTH", service}, {"GAME", service}, {"CONTENT", service}, {"CRM", service}}}}));
    }

    // On return the facade exists, but the login and the session may still be on their way.
    void Create() {
        WriteSettings();
        const auto created =
            NetworkServiceQuastel::CreateAsync("1.2.3", {"Test", Environment::EType::Local, "", 0, "Test.json"}, prefs);
        ASSERT_TRUE(world.RunUntil([&] { return created.IsCompleted(); }));
        network = created.Result();
    }

    // Until the session is open and the first time sync is over.
    void Start() {
        Create();
        ASSERT_TRUE(world.RunUntil([&] { return network->HasGameSessionStarted(); }));
        world.Run(1);
    }

    // Its outcome goes to `results`, as the echoed text or as "text: status".
    void Send(const std::string& text, Action afterReply = {}, std::string_view name = "echo") {
        qs::Echo echo;
        echo.set_message(text);
        const auto onReply = [this, afterReply](const qs::Echo& reply) {
            // Runs before the reply is noted. If it throws, no success line is added and the error
            // callback reports the action instead.
            InvokeIfSet(afterReply);
            results.push_back(reply.message());
        };
        network->SendGameAction(protocol::ActionName<qs::Echo, qs::Echo>{name}, echo, onReply,
                                [this, text](const ResponseStatus& status) {
                                    results.push_back(Format("{0}: {1}", text, status.StatusCode));
                                });
    }

    // "id:actions" for each packet that the peer got.
    std::vector<std::string> Packets() const {
        std::vector<std::string> packets;
        for (const auto& call : peer->Calls("execute"))
            packets.push_back(Format("{0}:{1}", call.packet.packetid(), call.packet.actions_size()));
        return packets;
    }

    static std::shared_ptr<QsGameService> Game() {
        return ServiceManager::GetInstance().GetService<QsGameService>("GAME");
    }
    static bool IsRpc() { return GetParam() == NetworkProtocol::Rpc; }

    // Declared first, so it is destroyed last and outlives the members that use its folder.
    test::TestEngine world;
    test::LogCapture log;
    ResourceOverlay resources{world.folder / "resources"};
    // Optional so that a test can build the peer again with a certificate.
    std::optional<GamePeer> peer{std::in_place};
    bool tls = false;
    std::string certificate;
    std::string policy = "CoreOnlineService";
    int dispatchFrequency = 100;
    EventLog events;
    std::shared_ptr<device::IQsPlayerPrefs> prefs = std::make_shared<device::QsPlayerPrefs_Memory>("network");
    std::shared_ptr<NetworkServiceQuastel> network;
    std::vector<std::string> results;
};

// Runs each test of the fixture once per transport and puts the protocol's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Transports, FacadeTest, testing::Values(NetworkProtocol::Rpc, NetworkProtocol::Rest),
                         [](const auto& info) { return EnumName(info.param); });

TEST_P(FacadeTest, AFirstRunCreatesAnAccountAndASecondOnlyLogsIn) {
    Start();
    // The order matters: the login service starts first, the account comes before the login, and
    // the game service starts once the login is done.
    EXPECT_THAT(events.lines, ElementsAre("ServiceStarted AUTH", "success CreateAccount", "LoggedIn ", "success Login",
                                          "ServiceStarted GAME"));
    EXPECT_EQ(network->GetUUID(), GamePeer::kAccountId);
    EXPECT_EQ(prefs->GetString("networkServiceUserId"), GamePeer::kAccountId);
    using std::filesystem::perms;
    // The credentials hold the account's secret, so other users of the device must not be able to
    // read the file.
    EXPECT_EQ(std::filesystem::status(world.folder / "data/credentials.json").permissions(),
              perms::owner_read | perms::owner_write);

    // The account outlives Dispose in that file, so the second start has no "init" call.
    network->Dispose();
    Start();
    EXPECT_THAT(peer->Methods(), ElementsAre("init", "login", "startSession", "login", "startSession"));
    const auto login = peer->Calls("login").back();
    EXPECT_EQ(login.accountId, GamePeer::kAccountId);
    EXPECT_EQ(login.secret, GamePeer::kSecret);
    EXPECT_THAT(login.headers, IsSupersetOf({Pair("game-version", "1.2.3"), Pair("service-version", "0.3"),
                                             Pair("x-clientbuild", "Android")}));
    // The login proves itself by account and secret; there is no token yet to put in a header.
    EXPECT_FALSE(login.headers.contains("authorization"));
    const auto session = peer->Calls("startSession").back().headers;
    // The session call has its own service version and carries the token that the login returned.
    EXPECT_THAT(session,
                IsSupersetOf({Pair("service-version", "0.1"), Pair("authorization", "Bearer the-login-token")}));
    EXPECT_EQ(session.contains("content-revision"), !IsRpc());
    EXPECT_THAT(log.Errors(), ElementsAre());
}

// A first start waits for the account, the login and the session one after another.
TEST_P(FacadeTest, EachCallOfTheLoginGoesOutAsSoonAsTheOneBeforeIsAnswered) {
    // The dispatch loop turns once as it starts and then not for a minute: only the answers can move the login on.
    dispatchFrequency = 60'000;
    for (const char* run : {"first", "returning"}) {
        Create();
        // The limit of half a second lies far below the minute between turns, so a login that
        // waited for a turn would fail here.
        EXPECT_TRUE(world.RunUntil([&] { return network->HasGameSessionStarted(); }, 0.5)) << run;
        network->Dispose();
    }
    EXPECT_THAT(peer->Methods(), ElementsAre("init", "login", "startSession", "login", "startSession"));
    EXPECT_THAT(log.Errors(), ElementsAre());
}

TEST_P(FacadeTest, OnlyTheFirstLoginGoesToAnalytics) {
    // Also removes the mark that the fixture's constructor set, so the first run counts as a first
    // login.
    prefs->DeleteAll();
    for (int run = 0; run < 2; ++run) {
        Start();
        network->Dispose();
    }
    // With no analytics service, an attempt to report shows up as this error. Two runs leave one,
    // so the second did not report.
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("Analytics Service is null")));
}

TEST_P(FacadeTest, PacketsTakeTheServersIdsAndOneIsInFlightAtATime) {
    Start();
    // With a minute between turns, it is the explicit flushes that decide which actions share a
    // packet.
    network->SetGameActionsPackFrequency(60'000);
    network->SetDispatchFrequency(60'000);
    world.Run(1);
    QsGameService::SetContentRevision(7);
    // The first packet takes "a", "unanswered" and "b". The flush for "c" comes while that packet
    // is in flight, so "c" waits; the reply to "a" then adds "d", and both leave together as
    // packet 101.
    Send("a", [&] {
        Send("d");
        network->FlushGameActions();
    });
    Send("unanswered", {}, "delay");
    Send("b");
    network->FlushGameActions();
    Send("c");
    network->FlushGameActions();
    world.Run(1);
    // The revision is static and would otherwise show up in the headers of later tests.
    QsGameService::SetContentRevision(0);

    EXPECT_THAT(Packets(), ElementsAre("100:3", "101:2"));
    EXPECT_THAT(results, ElementsAre("a", "b", "c", "d"));
    const auto headers = peer->Calls("execute").front().headers;
    EXPECT_THAT(headers, IsSupersetOf({Pair("authorization", "Session player/1 the-session-token1"),
                                       Pair("content-revision", "7")}));
    EXPECT_EQ(headers.contains("accept"), IsRpc());
    EXPECT_EQ(network->GetGameServiceRttSamples().size(), 3u);
    // Reading the samples takes them out, so a second read finds none.
    EXPECT_THAT(network->GetGameServiceRttSamples(), ElementsAre());
}

TEST_P(FacadeTest, AFailedPacketReportsEveryActionEvenWhenThePolicyStopsTheService) {
    policy = "CoreOfflineService";
    Start();
    qs::PacketResponse partial;
    // The partial reply answers the first of three actions and names 500 as the next packet id.
    partial.set_nextpacketid(500);
    qs::Echo first;
    first.set_message("a");
    partial.add_actions()->mutable_response()->PackFrom(first);
    peer->Script("execute", {RpcFailure(grpc::ABORTED, {&partial}), 409});
    for (const char* text : {"a", "b", "c"})
        Send(text);
    world.Run(1);
    EXPECT_THAT(events.lines, Contains("ServiceStopped GAME"));
    Send("d");
    world.Run(1);

    // Only gRPC can carry a partial reply.
    if (IsRpc()) {
        // The answer for "a" still counts, the action after it is reported as out of sync, and the
        // one after that as aborted. In both branches "d" shows that the service takes actions
        // again after it was stopped.
        EXPECT_THAT(results, ElementsAre("a", "b: OutOfSync", "c: Aborted", "d"));
    } else {
        EXPECT_THAT(results, ElementsAre("a: OutOfSync", "b: OutOfSync", "c: OutOfSync", "d"));
    }
    // Over REST the failed packet brought no new id, so 100 is used a second time.
    EXPECT_THAT(Packets(), ElementsAre("100:3", IsRpc() ? "500:1" : "100:1"));
}

TEST_P(FacadeTest, APacketCutOffByAnExpiredSessionGoesOutAgainFirst) {
    Start();
    // The first packet is refused, so the client opens a second session, whose ids begin at 200.
    // The refused packet must go out again before "c", or the actions would reach the server out
    // of order.
    peer->Script("execute", kUnauthorized);
    Send("a");
    Send("b");
    network->FlushGameActions();
    Send("c");
    world.Run(2);
    EXPECT_THAT(Packets(), ElementsAre("100:2", "200:2", "201:1"));
    EXPECT_THAT(results, ElementsAre("a", "b", "c"));
    EXPECT_THAT(peer->Calls("execute").back().headers,
                Contains(Pair("authorization", "Session player/1 the-session-token2")));
}

TEST_P(FacadeTest, RetriesWaitLongerEachTimeAndHeedTheFirstRetryAfter) {
    const struct {
        std::vector<Fault> faults;
        // After each attempt, until the next one or the report.
        std::vector<int> waits;
        // The outcome as Send notes it: the bare text for a reply, the text and a status for an
        // error.
        std::string result;
    } cases[] = {
        // The server being away, the packet goes again at the next turn.
        {{kUnavailable, kUnavailable, kUnavailable}, {2, 4, 8, 0}, "a"},
        {{RetryAfter(3), RetryAfter(20)}, {3, 6, 0}, "a"},
        {{RetryAfter(-1)}, {0}, "a: TooManyRequests"},
        {{{RpcFailure(grpc::INVALID_ARGUMENT), 400}}, {0}, "a: BadRequest"},
    };
    Start();
    for (const auto& [faults, waits, result] : cases) {
        // The peer keeps the calls of earlier cases, so this case's attempts start at this index.
        const size_t earlier = Packets().size();
        results.clear();
        for (const Fault& fault : faults)
            peer->Script("execute", fault);
        Send("a");
        ASSERT_TRUE(world.RunUntil([&] { return !results.empty(); }));

        const auto calls = peer->Calls("execute");
        std::vector<int> measured;
        for (size_t i = earlier; i < calls.size(); ++i) {
            // An attempt is measured up to the next one, and the last up to now, the moment of the
            // report. That is why the expected lists end in 0.
            measured.push_back(
                RoundToInt((i + 1 < calls.size() ? calls[i + 1].at : world.clock.Realtime()) - calls[i].at));
            // A retry must keep its packet id, since it is the same packet sent again.
            EXPECT_EQ(calls[i].packet.packetid(), calls[earlier].packet.packetid());
        }
        EXPECT_EQ(measured, waits) << result;
        EXPECT_THAT(results, ElementsAre(result));
    }
}

TEST_P(FacadeTest, AHugeRetryAfterWaitsInsteadOfWrappingRound) {
    Start();
    // Three million seconds are 3,000,000,000 milliseconds, more than the 2,147,483,647 that a
    // signed 32-bit count holds. Wrapped round, the wait would be negative and the packet would go
    // again at once.
    peer->Script("execute", RetryAfter(3'000'000));
    Send("a");
    world.Run(30);
    EXPECT_EQ(Packets().size(), 1u);
}

TEST_P(FacadeTest, EveryActionGetsOneCallbackWhateverThePeerDoes) {
    Start();
    const auto outcome = [&] {
        results.clear();
        Send("a");
        Send("b");
        world.Run(20);
        return Join(results, ", ");
    };
    // The fault is repeated three times to cover the first attempt and both retries.
    peer->Script("execute", {.kind = Die}, 3);
    EXPECT_EQ(outcome(), "a: RequestCancelled, b: RequestCancelled");
    peer->Script("execute", {.kind = Rubbish});
    EXPECT_EQ(outcome(), "a: InternalError, b: InternalError");
    // The reply ends before the second action, so "a" keeps its answer and "b" alone fails.
    peer->Script("execute", {.kind = ShortReply});
    EXPECT_EQ(outcome(), "a, b: InternalError");

    // A timeout of 0.2 s makes the stalled request give up well within the 20 s that the test
    // runs.
    ServiceSettings impatient{.ErrorPolicy = ErrorPolicy::CoreOnlineService,
                              .Timeout = 0.2,
                              .PackActionsFrequency = 200,
                              .ActiveProtocol = GetParam(),
                              .Protocols = Game()->SupportedProtocols};
    ASSERT_TRUE(Game()->InitWithNewSettings(impatient).Result());
    peer->Script("execute", {.kind = Stall});
    // The transports report a stall differently: gRPC as a timeout, REST as an internal error.
    EXPECT_EQ(outcome(), IsRpc() ? "a: Timeout, b: Timeout" : "a: InternalError, b: InternalError");

    // After a stop the actions fail without reaching the peer, but still get their callback and an
    // error event.
    network->Stop();
    events.lines.clear();
    EXPECT_EQ(outcome(), "a: ServiceDown, b: ServiceDown");
    EXPECT_THAT(events.lines, ElementsAre("error echo", "error echo"));
}

// As while it restarts: the player is told once, and the actions on their way hear only the answer that comes after.
TEST_P(FacadeTest, APacketThatFindsTheServerAwayGoesAgainUntilItIsBack) {
    Start();
    // Six faults fill two rounds of three attempts. The first round ends after 2 + 4 + 8 = 14 s,
    // so at 16 s the server counts as away but no callback has run; the seventh attempt succeeds.
    peer->Script("execute", kUnavailable, 6);
    Send("a");
    Send("b");
    world.Run(16);
    EXPECT_THAT(results, ElementsAre());
    EXPECT_TRUE(network->IsServerAway());
    ASSERT_TRUE(world.RunUntil([&] { return results.size() == 2; }));
    EXPECT_THAT(results, ElementsAre("a", "b"));
    // Both actions stay in one packet with one id through all the attempts.
    EXPECT_THAT(Packets(), testing::Each("100:2"));
    EXPECT_EQ(Packets().size(), 7u);
    // Two rounds fail, yet the player hears of the loss and of the return once each.
    EXPECT_EQ(std::ranges::count(events.lines, "ConnectionLost"), 1);
    EXPECT_EQ(std::ranges::count(events.lines, "ServerBack "), 1);
    EXPECT_THAT(events.lines, Not(Contains(testing::StartsWith("ForceAppClose"))));
    EXPECT_FALSE(network->IsServerAway());
}

// A first start, and a later one, while the server is away; each call makes three attempts, 14 s in all.
TEST_P(FacadeTest, AnAccountAndALoginThatFindTheServerAwayAreTriedAgainUntilItIsBack) {
    const auto startWhileAway = [&] {
        events.lines.clear();
        Create();
        world.Run(16);
        EXPECT_FALSE(network->IsLogged());
        EXPECT_TRUE(network->IsServerAway());
        ASSERT_TRUE(world.RunUntil([&] { return network->HasGameSessionStarted(); }));
        EXPECT_EQ(std::ranges::count(events.lines, "ConnectionLost"), 1);
        EXPECT_THAT(events.lines, Not(Contains(testing::StartsWith("ForceAppClose"))));
        EXPECT_FALSE(network->IsServerAway());
    };
    // Three faults use up one round of "init", so a fourth call creates the account.
    peer->Script("init", kUnavailable, 3);
    startWhileAway();
    network->Dispose();
    // The account is stored by now, so this start goes straight to the login, which fails through
    // two rounds and works at the seventh call.
    peer->Script("login", kUnavailable, 6);
    startWhileAway();
    EXPECT_THAT(peer->Methods(), ElementsAre("init", "init", "init", "init", "login", "startSession", "login", "login",
                                             "login", "login", "login", "login", "login", "startSession"));
}

TEST_P(FacadeTest, ARefusedTokenLogsInAgainWhenTheServerIsBackRatherThanClosingTheGame) {
    Start();
    // Longer than the 5 s of AuthFailedMinInterval, so the refusal below is recovered from instead
    // of counting as a second failure soon after the login.
    world.Run(6);
    peer->Script("execute", kUnauthorized);
    peer->Script("startSession", kUnauthorized);
    peer->Script("login", kUnavailable, 3);
    Send("a");
    ASSERT_TRUE(world.RunUntil([&] { return !results.empty(); }));
    EXPECT_THAT(results, ElementsAre("a"));
    // One login at the start, three that find the server away, and one that works.
    EXPECT_EQ(std::ranges::count(peer->Methods(), "login"), 5);
    EXPECT_THAT(events.lines, Not(Contains(testing::StartsWith("ForceAppClose"))));
}

// As a server started on another folder: it knows neither the token nor the account.
TEST_P(FacadeTest, AServerThatRefusesTheAccountIsToldOnceAndTheAccountIsKept) {
    Start();
    world.Run(6);
    const std::string id = network->accountCredentials()->id();
    peer->Script("execute", kUnauthorized);
    peer->Script("startSession", kUnauthorized);
    // Ten refusals are more than the first start uses, so some are left to refuse the login of the
    // start after Dispose too.
    peer->Script("login", kUnauthorized, 10);
    events.lines.clear();
    Send("a");
    world.Run(10);
    EXPECT_EQ(std::ranges::count(events.lines, "AccountUnknown AUTH"), 1);
    EXPECT_THAT(events.lines, Not(Contains(testing::StartsWith("ForceAppClose"))));
    EXPECT_TRUE(network->IsRefused());
    network->Dispose();

    // The next start is refused at its login, and neither makes a new account nor forgets the one it has.
    events.lines.clear();
    Create();
    world.Run(10);
    EXPECT_EQ(std::ranges::count(events.lines, "AccountUnknown AUTH"), 1);
    EXPECT_THAT(events.lines, Not(Contains(testing::StartsWith("ForceAppClose"))));
    EXPECT_TRUE(network->IsRefused());
    EXPECT_FALSE(network->IsLogged());
    EXPECT_EQ(network->accountCredentials()->id(), id);
    // The one "init" is that of the first start: a refused login must not lead to a new account,
    // which would cost the player the old one.
    EXPECT_EQ(std::ranges::count(peer->Methods(), "init"), 1);
}

TEST_P(FacadeTest, ASuccessCallbackThatThrowsEndsInInternalError) {
    Start();
    events.lines.clear();
    Send("a", [] { throw InvalidOperationException("no hero"); });
    Send("b");
    world.Run(1);
    // Both actions share a packet, and the exception of one callback must not keep the other from
    // getting its reply.
    EXPECT_THAT(results, ElementsAre("a: InternalError", "b"));
    EXPECT_THAT(events.lines, ElementsAre("error echo", "success echo"));
}

TEST_P(FacadeTest, CancelledActionsAreNotSentAndKeepTheirPlaceOnceInFlight) {
    Start();
    qs::ActionRequest action;
    action.set_name("echo");
    action.mutable_args()->PackFrom(qs::Echo());
    // Cancelled before a packet was built, so the peer gets no packet at all.
    Game()->CancelRequest(Game()->ExecuteAction(action, nullptr));
    world.Run(1);
    EXPECT_THAT(Packets(), ElementsAre());

    const RequestHandle inFlight = Game()->ExecuteAction(action, nullptr);
    Send("b");
    network->FlushGameActions();
    // The packet is already on its way with both actions. Replies are matched by their place, so
    // the cancelled action must keep its own or "b" would get the wrong answer.
    Game()->CancelRequest(inFlight);
    world.Run(1);
    EXPECT_THAT(results, ElementsAre("b"));
}

TEST_P(FacadeTest, ARestartWithARequestInFlightDropsItAndLogsInAgain) {
    Start();
    peer->Script("execute", {.kind = Stall});
    Send("lost");
    network->FlushGameActions();
    // Makes sure that the request is at the peer before the facade goes, so that it really is in
    // flight.
    peer->WaitUntilStalled();
    // Keeps the old facade alive beside the new one. Its second Dispose, after the new start, must
    // not harm the new session.
    const auto previous = std::exchange(network, nullptr);
    previous->Dispose();
    Start();
    previous->Dispose();

    // Also from inside a reply, with more of the packet still to be handed out.
    Send("a", [&] { network->Reset(); });
    Send("dropped");
    world.Run(3);
    Send("b");
    world.Run(1);
    EXPECT_THAT(results, ElementsAre("a", "b"));
    // Each new session counts its packets from the next hundred: "lost" went out in the first, "a"
    // with "dropped" in the second and "b" in the third.
    EXPECT_THAT(Packets(), ElementsAre("100:1", "200:2", "300:1"));
    EXPECT_THAT(log.Errors(), ElementsAre());
}

TEST_P(FacadeTest, AnAuthenticationFailureCostsOneLoginAndASecondSoonAfterClosesTheGame) {
    Start();
    // Takes the first failure past the 5 s of AuthFailedMinInterval since the login.
    world.Run(5);
    const auto failTimeSync = [&] {
        peer->Script("timeSync", kUnauthorized);
        network->RequestExplicitTimeSync();
        world.Run(1);
    };
    failTimeSync();
    EXPECT_EQ(peer->Calls("login").size(), 2u);
    EXPECT_TRUE(Game()->IsRunning());
    EXPECT_THAT(events.lines, Not(Contains("ForceAppClose GAME")));
    // Comes a second or so after the last login, within the interval, so the client asks to close
    // the game instead of logging in over and over.
    failTimeSync();
    EXPECT_EQ(peer->Calls("login").size(), 2u);
    EXPECT_THAT(events.lines, Contains("ForceAppClose GAME"));

    // After the restart that follows, a failure is recovered from again.
    network->Dispose();
    Start();
    world.Run(5);
    failTimeSync();
    // Two logins before the restart, one for the restart and one for this recovery.
    EXPECT_EQ(peer->Calls("login").size(), 4u);
}

TEST_P(FacadeTest, ARefusedOrGarbledAccountIsReportedAndNotAskedForAgain) {
    // The second fault is an answer with HTTP code 200 whose body cannot be read. Neither fault is
    // a server away, so "init" goes out once per start and the login is not tried.
    for (const Fault& fault : {kUnauthorized, Fault{RpcFailure(grpc::UNIMPLEMENTED), 200, {}, Rubbish}}) {
        events.lines.clear();
        peer->Script("init", fault);
        Create();
        world.Run(5);
        EXPECT_THAT(events.lines, ElementsAre("ServiceStarted AUTH", "ForceAppClose AUTH", "error CreateAccount"));
        network->Dispose();
    }
    EXPECT_THAT(peer->Methods(), ElementsAre("init", "init"));
}

TEST_P(FacadeTest, ADroppedStartOfSessionIsAskedForAgain) {
    Create();
    // Stops at the moment when the game service runs but its session has not been asked for, as
    // the next line checks.
    ASSERT_TRUE(world.RunUntil([&] { return Game()->IsRunning(); }));
    ASSERT_THAT(peer->Methods(), Not(Contains("startSession")));
    // The start of the session is dropped here, so the action sent next has to bring about a new
    // one before it can be answered.
    Game()->Stop(true, true, false, false);
    Send("a");
    world.Run(2);
    EXPECT_THAT(results, ElementsAre("a"));
}

TEST_P(FacadeTest, ServerTimeFollowsTheLastSyncAndNotTheDevicesClock) {
    Start();
    const auto syncAhead = [&](int seconds) {
        events.lines.clear();
        peer->clockAheadSeconds = seconds;
        network->RequestExplicitTimeSync();
        world.Run(1);
    };
    // A difference of 900 s passes without an event while 902 s is reported, so the limit lies
    // between them. The value is negative because the server is ahead.
    syncAhead(900);
    EXPECT_THAT(events.lines, ElementsAre());
    syncAhead(902);
    EXPECT_THAT(events.lines, ElementsAre("TimeSyncDiscrepancy -901"));
    // The last sync put the server 902 s ahead, and the run below adds 10 s.
    const DateTime expected = DateTime::UtcNow().AddSeconds(902 + 10);
    // The device's clock leaps years ahead, but server time must go on from the sync by elapsed
    // time.
    world.clock.SetUtcNow(DateTime(2030, 1, 1));
    world.Run(10);
    EXPECT_NEAR((network->ServerTimeUTC() - expected).TotalSeconds(), 0, 0.1);

    peer->Script("timeSync", {RpcFailure(grpc::UNIMPLEMENTED), 200, {}, Rubbish});
    syncAhead(0);
    EXPECT_THAT(events.lines, Contains("ExplicitTimeSyncFailed"));
    // After a failed sync the earlier offset is given up and the device's time is used as it is.
    EXPECT_EQ(network->ServerTimeUTC(), DateTime::UtcNow());
}

TEST_P(FacadeTest, OnlyATrustedCertificateIsAccepted) {
    const test::TestCertificate own, other;
    // Replaces the plain peer before any settings are written, because they take their port from
    // it.
    peer.emplace(&own);
    // The peer's certificate names its loopback address too, which needs no hosts file to be reached.
    tls = true;
    // Both libraries name a refused certificate, which is told once for good rather than as a server away.
    for (const std::string& untrusted : {std::string(), other.certificate}) {
        certificate = untrusted;
        events.lines.clear();
        Create();
        // Twenty seconds leave room for a full round of retries, so a refused certificate treated
        // like a server away would show up as further events.
        world.Run(20);
        EXPECT_THAT(events.lines, ElementsAre("ServiceStarted AUTH", "ServerNotTrusted AUTH", "error CreateAccount"));
        EXPECT_TRUE(network->IsRefused());
        network->Dispose();
    }
    // The connection is refused before a request goes out, so the peer has seen no call.
    EXPECT_THAT(peer->Methods(), ElementsAre());
    certificate = own.certificate;
    Start();
}

TEST_P(FacadeTest, WithoutASettingsDocumentActionsFailAtOnce) {
    // An environment with no settings document leaves the facade without services, and its packing
    // frequency reads -1.
    network = std::make_shared<NetworkServiceQuastel>("1.0.0", Environment(), prefs);
    network->StartAsync().Forget();
    world.Run(1);
    EXPECT_FALSE(network->IsInitialised());
    EXPECT_EQ(network->gameActionsPackFrequency(), -1);
    Send("a");
    network->FlushGameActions();
    // No time passes between the flush and this check, so the error callback must run during the
    // call itself.
    EXPECT_THAT(results, ElementsAre("a: ServiceDown"));
}

TEST_P(FacadeTest, TheShippedLocalEnvironmentGoesToTheOverriddenAddress) {
    // The port is the gRPC one for both parameters, because the shipped settings choose the
    // protocol here and not WriteSettings.
    NetworkSettingsLocator::OverrideServerAddress(
        ServerAddress::TryParse(Format("127.0.0.1:{0}", peer->Port(NetworkProtocol::Rpc))));
    network = std::make_shared<NetworkServiceQuastel>(
        "1.0.0", *PlayerNetworkManagerProperty::Load()->SelectedEnvironment(), prefs);
    network->StartAsync().Forget();
    EXPECT_TRUE(world.RunUntil([&] { return network->HasGameSessionStarted(); }, 1));
    // The override is shared by the process and would send later tests to this peer's port.
    NetworkSettingsLocator::OverrideServerAddress(std::nullopt);
    EXPECT_THAT(log.Errors(), ElementsAre());
}

TEST_P(FacadeTest, TheCustomizerCarriesFingerprintsOverRpcAndHasNoRestForm) {
    struct Receiver : QsCustomizerService::Callback {
        void OnCustomizer(const RequestHandle&, const qs::CustomizerRequest&, const qs::CustomizerResponse*,
                          const qs::CachedMetadata* metadata, const ResponseStatus& status) override {
            outcomes.push_back(metadata ? Format("{0} {1}", metadata->crc(), metadata->has_modifiedat())
                                        : status.ErrorDetail);
        }
        std::vector<std::string> outcomes;
    };
    Start();
    const auto receiver = std::make_shared<Receiver>();
    const auto customizer = ServiceManager::GetInstance().GetService<QsCustomizerService>("CRM");
    qs::CachedMetadata held;
    // The fingerprint that the client holds goes out with the request and comes back, here as -42.
    // Without one the service logs the lack of metadata and still hands the callback a fingerprint
    // of 0.
    held.set_crc(-42);
    customizer->Customizer({}, held, receiver);
    customizer->Customizer({}, std::nullopt, receiver);
    world.Run(1);
    if (!IsRpc()) {
        EXPECT_THAT(receiver->outcomes, ElementsAre("Unsupported protocol Rest", "Unsupported protocol Rest"));
        return;
    }
    EXPECT_THAT(receiver->outcomes, ElementsAre("-42 True", "0 True"));
    EXPECT_TRUE(log.Has("Server returned no Cache Metadata!"));
    // This service authorises itself with the login token and not with that of the game session.
    EXPECT_THAT(peer->Calls("customizer").front().headers, Contains(Pair("authorization", "Bearer the-login-token")));
}

TEST_P(FacadeTest, TheCustomizerMockSendsDataOnlyWhenDetailedAndChangesItsFingerprintAtEveryVisit) {
    struct Receiver : QsCustomizerService::Callback {
        void OnCustomizer(const RequestHandle&, const qs::CustomizerRequest&, const qs::CustomizerResponse* response,
                          const qs::CachedMetadata* metadata, const ResponseStatus& status) override {
            if (!response || !metadata) return outcomes.push_back(ToText(status.StatusCode));
            int withData = 0;
            for (const auto* entries : {&response->campaigns(), &response->experiments()})
                withData += static_cast<int>(std::ranges::count_if(*entries, &qs::Cacheable::has_data));
            outcomes.push_back(Format("{0}: {1} and {2}, {3} with data", metadata->crc(), response->campaigns_size(),
                                      response->experiments_size(), withData));
        }
        std::vector<std::string> outcomes;
    };
    Start();
    const auto receiver = std::make_shared<Receiver>();
    const auto customizer = ServiceManager::GetInstance().GetService<QsCustomizerService>("CRM");
    qs::CustomizerRequest slim;
    slim.set_customizationformat(qs::CustomizerRequest::SLIM);
    qs::CachedMetadata held;
    held.set_crc(123456);
    // The flag is static, so it is set back below before other tests use the service.
    QsCustomizerServiceDriver::MockServer = true;
    customizer->Customizer(slim, std::nullopt, receiver);
    // Holding 123456 makes the mock answer with 112233, so the client sees a change; the requests
    // without a fingerprint get 123456 again.
    customizer->Customizer(slim, held, receiver);
    customizer->Customizer({}, std::nullopt, receiver);
    world.Run(1);
    QsCustomizerServiceDriver::MockServer = false;
    EXPECT_THAT(receiver->outcomes, ElementsAre("123456: 4 and 2, 0 with data", "112233: 4 and 2, 0 with data",
                                                "123456: 4 and 2, 6 with data"));
}

TEST_P(FacadeTest, TheContentServiceAnswersFromItsServerOrItsMock) {
    struct Receiver : QsContentService::Callback {
        void OnSync(const RequestHandle&, const qs::ContentSyncRequest&, const qs::ContentSyncResponse* response,
                    const ResponseStatus& status) override {
            // "OK" is the status inside a response, whereas "Ok" is the status code noted when the
            // callback got no response.
            outcome = response ? Format("{0} {1} {2}", qs::ContentSyncResponse::Status_Name(response->status()),
                                        response->last().delta(), response->lastactive().delta())
                               : ToText(status.StatusCode);
        }
        std::string outcome;
    };
    Start();
    const auto content = network->GetNetworkContentService();
    // The facade was made for version 1.2.3, of which the content service keeps the major and
    // minor numbers.
    EXPECT_EQ(protocol::ToJsonText(content->GamePublicVersion), R"({"major":1,"minor":2})");
    const auto sync = [&](const char* request) {
        const auto receiver = std::make_shared<Receiver>();
        content->Sync(protocol::ParseJson<qs::ContentSyncRequest>(request), receiver);
        world.Run(1);
        return receiver->outcome;
    };
    // The peer has a content service over REST only.
    EXPECT_EQ(sync("{}"), IsRpc() ? "Unimplemented" : "UPDATE 0 0");

    // Also static: from here the mock answers, so both transports give the same results until it
    // is switched off.
    QsContentServiceDriver::MockServer = true;
    EXPECT_EQ(sync(R"({"gameVersion": {}, "revision": 2})"), "OK 3 2");
    EXPECT_EQ(sync(R"({"gameVersion": {"major": 2}})"), "INACTIVE 3 0");
    EXPECT_EQ(sync(R"({"revision": 2, "crc": "4321"})"), "CRC_MISMATCH 0 0");
    // The call succeeds but brings no response, so a callback must not take a good status to mean
    // that there is one.
    EXPECT_EQ(sync(R"({"gameVersion": {}, "revision": 7})"), "Ok");
    EXPECT_EQ(sync("{}"), "InternalError");
    QsContentServiceDriver::MockServer = false;
}

}  // namespace
}  // namespace kinfolds::network
