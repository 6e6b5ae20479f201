/*
 * Tests the service locator, the messenger and the services built on them: language changes,
 * engine events, cameras and vitals. A shared fixture sets up a test engine, the test services and
 * a log capture, and most checks read one string to which listeners and services append a letter
 * when called, so it shows both who was called and in what order. The vitals tests extend the
 * fixture with a way to feed frames at a chosen rate.
 */
#include <gmock/gmock.h>

#include "foundation/application/engine_events_service.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/register_types.h"
#include "foundation/vitals/vitals_service.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/foundation/test_services.h"

namespace kinfolds::foundation {
namespace {

using testing::ElementsAre;

// Each letter makes a separate type, so several can be registered side by side. "!" notes itself
// before it throws, which shows that its disposal was tried.
template <char Name>
struct NamedService : IService {
    explicit NamedService(std::string& record) : disposed(record) {}
    void Dispose() override {
        disposed += Name;
        if (Name == '!') throw Exception("cannot let go");
    }
    std::string& disposed;
};

struct Listener : IMessageListener {
    explicit Listener(Action action) : onMessage(std::move(action)) {}
    void OnBroadcastMessage(const std::string&, const MessageData&) override { onMessage(); }
    Action onMessage;
};

struct ServicesTest : testing::Test {
    // First among the members, so destroyed last; services and listeners hold references to it.
    std::string order;
    test::TestEngine engine;
    test::TestServices services;
    test::LogCapture log;
    ServiceLocator& locator = ServiceLocator::Instance();
};

TEST_F(ServicesTest, ClearDisposesInReverseAndSurvivesAFailure) {
    locator.Register(std::make_shared<NamedService<'a'>>(order));
    locator.Register(std::make_shared<NamedService<'b'>>(order));
    locator.Register(std::make_shared<NamedService<'!'>>(order));
    locator.Register(std::make_shared<NamedService<'c'>>(order));
    // Unregistering hands the service back without disposing it, so "b" is missing from the order
    // below. The rest go newest first, past the failure of "!".
    EXPECT_NE(locator.Unregister<NamedService<'b'>>(), nullptr);

    locator.Clear();
    EXPECT_EQ(order, "c!a");
    EXPECT_TRUE(log.Has("cannot let go"));
    EXPECT_FALSE(locator.IsRegistered<NamedService<'a'>>());
}

TEST_F(ServicesTest, LocatorRefusesRepeatsAndWrongTypesAndLooksUpExactly) {
    // A repeat gets the service already registered, not the new one.
    EXPECT_EQ(locator.Register<IMessengerService>(std::make_shared<MessengerService>()), services.messenger);
    EXPECT_EQ(locator.Register<IVitalsService>(services.messenger), nullptr);
    // The messenger is registered under its interface, and asking for the concrete class does not
    // find it.
    EXPECT_EQ(locator.Get<MessengerService>(), nullptr);
    EXPECT_THAT(
        log.Errors(),
        ElementsAre("[ServiceLocator] Service of type IMessengerService already registered. Returning current one.",
                    "[ServiceLocator] Service of type MessengerService cannot be registered as type IVitalsService, "
                    "since conversion cannot be done. Skipping.",
                    "[ServiceLocator] Service of type MessengerService not registered. Returning null."));
}

TEST_F(ServicesTest, WrapperAsksUntilItHasAnAnswerAndThenKeepsIt) {
    ServiceWrapper<IVitalsService> wrapper;
    // An empty wrapper throws when used but does not remember the miss, so it finds the service
    // registered next. Once found, the service is kept even after the locator is cleared.
    EXPECT_THROW(wrapper->Dispose(), InvalidOperationException);
    const auto vitals = services.Add<IVitalsService>(std::make_shared<VitalsServiceMock>());
    EXPECT_EQ(wrapper.service(), vitals);
    locator.Clear();
    EXPECT_EQ(wrapper.service(), vitals);
}

TEST_F(ServicesTest, MessengerCallsNewestFirstAndCopesWithChangesDuringABroadcast) {
    MessengerService& messenger = *services.messenger;
    Listener twice([&] { order += 't'; }), removed([&] { order += 'r'; }), added([&] { order += 'n'; });
    auto destroyed = std::make_unique<Listener>([&] { order += 'd'; });
    // Runs first, as the newest listener, and changes the list while it is being walked. "r" and
    // "d" were still to come and must be skipped, the added "n" waits for the next broadcast, and
    // "t", registered twice, is called twice: "mtt".
    Listener meddler([&] {
        order += 'm';
        messenger.RemoveListener("E", &meddler);
        messenger.RemoveListener("E", &removed);
        messenger.AddListener("E", &added);
        destroyed.reset();
    });
    for (Listener* listener : {&twice, &removed, destroyed.get(), &twice, &meddler}) {
        messenger.AddListener("E", listener);
    }

    messenger.Broadcast("E");
    EXPECT_EQ(std::exchange(order, {}), "mtt");
    // Takes away one of the two registrations, so the next broadcast gives "nt": the newest first,
    // then the one left.
    messenger.RemoveListener("E", &twice);
    messenger.Broadcast("E");
    messenger.Dispose();
    messenger.Broadcast("E");
    EXPECT_EQ(order, "nt");
}

TEST_F(ServicesTest, ListeningIsSetOnceForEveryEventWhateverTheNumberOfAsks) {
    MessengerService& messenger = *services.messenger;
    Listener listener([&] { order += 'l'; });
    bool listening = false;
    for (const bool listen : {true, true, false, false, true}) {
        // The flag carries the state from one ask to the next, so a repeated true adds no second
        // registration and a repeated false removes nothing more. Each "ll" is one call for A and
        // one for B.
        messenger.SetListening({"A", "B"}, &listener, listening, listen);
        messenger.Broadcast("A");
        messenger.Broadcast("B");
        order += '|';
    }
    EXPECT_EQ(order, "ll|ll|||ll|");
    EXPECT_TRUE(listening);
}

TEST(MessageData, TypesMustMatchButAllTextIsAString) {
    EXPECT_EQ(MessageData("sku").As<std::string>(), "sku");
    EXPECT_EQ(MessageData(std::string_view("sku")).As<std::string>(), "sku");
    // No number conversion takes place: an int is not found as an int64_t, though its value would
    // fit.
    EXPECT_EQ(MessageData(3).TryAs<int64_t>(), nullptr);
    EXPECT_THROW(MessageData().As<int>(), InvalidOperationException);
}

TEST_F(ServicesTest, LanguageChangesAreBroadcastUntilDispose) {
    Listener listener([&] { order += 'L'; });
    services.messenger->AddListener(MessengerEvents::LanguageChanged, &listener);
    services.localiser->SwitchToLanguageAsync(ELanguageId::French);
    // After this the second switch is no longer broadcast, so only one "L" is noted.
    locator.Get<ILocalizationService>()->Dispose();
    services.localiser->SwitchToLanguageAsync(ELanguageId::German);
    EXPECT_EQ(order, "L");
}

TEST_F(ServicesTest, EngineEventsAreRelayedAndSuspensionComesLast) {
    EngineEventsService events;
    // Subscribed first, yet called after the pause and quit handlers, so a save made here includes
    // what they changed. Resuming does not call it.
    events.ApplicationSuspended.AddUnowned([&] { order += "save "; });
    events.ApplicationUpdate.AddUnowned([&] { order += "frame "; });
    events.ApplicationPause.AddUnowned([&](bool paused) { order += paused ? "pause " : "resume "; });
    // The flag must already be set when the quit handlers run.
    events.ApplicationQuit.AddUnowned([&] { order += events.isQuitting() ? "quit " : "too-early "; });

    engine.Step();
    engine.engine.SetPaused(true);
    engine.engine.SetPaused(false);
    engine.engine.Quit();
    EXPECT_EQ(order, "frame pause save resume quit save ");
}

TEST_F(ServicesTest, CameraServiceKeepsItsHolderUntilDispose) {
    // Comes before Spawn, whose text names the CameraReferences component.
    RegisterFoundationTypes();
    const auto holder = engine.Spawn(R"(
CameraReferences: {m_sceneCamera: Scene, m_uiCamera: Scene, m_battleDarkCamera: Scene, m_specialCamera: Special}
children: {Scene: {Camera: {fieldOfView: 33}}, Special: {Camera: {}}})");
    CameraService cameras(holder->GetComponent<CameraReferences>(), nullptr);
    engine.Step();
    // The special camera was spawned without a field of view of its own and has taken over the 33
    // of the scene camera.
    EXPECT_EQ(holder->GetTransform().Find("Special")->GetComponent<engine::Camera>()->fieldOfView, 33);

    cameras.Dispose();
    cameras.Dispose();
    engine.Step();
    EXPECT_FALSE(holder || cameras.sceneCamera());
}

struct VitalsTest : ServicesTest {
    // Runs the frames of one sample at the given rate; 0 leaves the clock still, giving frames
    // without length.
    void SampleAt(double fps) {
        for (unsigned frame = 0; frame < VitalsService::SAMPLE_FREQUENCY; ++frame) {
            engine.clock.Advance(fps > 0 ? 1 / fps : 0);
            engine.engine.RunFrame();
        }
    }

    // Declared before the service that reads it. Each reading empties the list, so a round trip is
    // counted in one sample only.
    std::vector<TimeSpan> roundTrips;
    VitalsService vitals{[this] { return std::exchange(roundTrips, {}); }, std::make_shared<EngineEventsService>(),
                         QsLogger::Instance()};
};

TEST_F(VitalsTest, SummarisesSamplesAndSkipsFramesWithoutLength) {
    SampleAt(0);
    // Frames without length give no sample, so there is nothing to summarise.
    EXPECT_THROW(vitals.CalculateVitals(false), OperationCanceledException);

    // The half frames keep each rate away from a whole number, and the samples count as 10, 11, 30
    // and 31. Their mean of 20.5 is cut to 20, and the spread is taken around that: the squares
    // 100, 81, 100 and 121 average 100.5, whose root is 10.025.
    SampleAt(10.5);
    // These average 0.2 s and the later sample has 0.4 s, hence a mean of 0.3 and a spread of 0.1.
    // The two samples without round trips are left out.
    roundTrips = {TimeSpan::FromSeconds(0.1), TimeSpan::FromSeconds(0.3)};
    SampleAt(11.5);
    roundTrips = {TimeSpan::FromSeconds(0.4)};
    SampleAt(30.5);
    SampleAt(31.5);

    const std::string text = vitals.CalculateVitals(true).ToString();
    EXPECT_THAT(text,
                testing::StartsWith(
                    "FPS --> Min: 10 Max: 31 Avg: 20 Std: 10.025\nFPS BRACKETS --> Bottom: 1 Low: 1 High: 1 Top: 1\n"));
    EXPECT_THAT(text, testing::HasSubstr("NET --> Min: 0.2 Max: 0.4 Avg: 0.3 Std: 0.1\n"));
}

TEST_F(VitalsTest, ReportsEveryThirtySecondsCountedFromTheLastResume) {
    std::vector<Vitals> reports;
    vitals.Heartbeat.AddUnowned([&](const Vitals& report) { reports.push_back(report); });
    engine.Run(20);
    engine.engine.SetPaused(true);
    engine.engine.SetPaused(false);
    // 49 s have now run in all, but only 29 since the resume, so no report is due until the next 2
    // s pass the thirty.
    engine.Run(29);
    EXPECT_TRUE(reports.empty());
    engine.Run(2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].stdFps, -1);
    // No round trips were fed in, and the report says so with -1, since 0 would read as a measured
    // time.
    EXPECT_EQ(reports[0].avgRtt, -1);
}

}  // namespace
}  // namespace kinfolds::foundation
