/*
 * Drives the crash and vitals reporters with logged messages, failed network actions and
 * heartbeats, then reads back what reached the analytics mock. The crash tests share a fixture
 * that flattens crash payloads into strings, so one comparison covers values and order. Time comes
 * from the test engine's clock, which the tests move by hand to get past the reporter's time
 * limit.
 */
#include "app/reporting/game_reporters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

#include "foundation/messaging/message_data.h"
#include "foundation/vitals/vitals_service.h"
#include "network/network_events.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"

namespace kinfolds::app {
namespace {

using analytics::GameAnalyticsEventID;
using network::StatusCode;
using testing::ElementsAre;
using testing::HasSubstr;

class CrashReporter : public testing::Test {
protected:
    // The values of each report, in their order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        for (const analytics::AnalyticsEvent& event : services.analytics->provider->events) {
            if (event.ID != GameAnalyticsEventID::GeneralCrash) continue;
            std::vector<std::string> values;
            for (const auto& entry : *event.Payload) {
                values.push_back(analytics::ValueToString(entry.second));
            }
            reports.push_back(Join(values, "|"));
        }
        return reports;
    }

    test::TestEngine game;
    test::TestState services;
    // Built from members of services, so it must stay declared after it; it is also destroyed
    // first.
    GameCrashReporter reporter{services.analytics, services.profile, services.messenger};
};

TEST_F(CrashReporter, ReportsAtMostOneLoggedErrorInFiveSeconds) {
    // The clock reads 3, 6, 9 and 11.5. The error at 3 falls within the first five seconds and the
    // one at 9 comes 3 s after a report, so both are dropped; 11.5 is 5.5 s after the report at 6
    // and passes.
    for (const double step : {3.0, 3.0, 3.0, 2.5}) {
        game.clock.Advance(step);
        Console::Warning("never");
        Console::Error(Format("at {0}", game.clock.Realtime()));
    }
    game.clock.Advance(6);
    services.messenger->Broadcast(foundation::MessengerEvents::ScreenChanged,
                                  foundation::ScreenChangedEventData{.screenToName = "ShopScreen"});
    // The 800 characters are cut to 500 in the report, and the screen name from the broadcast
    // replaces NOT_SET.
    Console::Write(LogType::Exception, std::string(800, 'x'));
    EXPECT_THAT(Reports(), ElementsAre("1|False|Error|at 6|NOT_SET", "1|False|Error|at 11.5|NOT_SET",
                                       "1|True|Exception|" + std::string(500, 'x') + "|ShopScreen"));
}

TEST_F(CrashReporter, AnotherThreadsErrorWaitsForTheMainThreadAndEndsWithTheReporter) {
    // Gets past the first five seconds, so that the time limit cannot be what holds the error
    // back.
    game.clock.Advance(6);
    std::thread(Console::Error, "first").join();
    EXPECT_THAT(Reports(), testing::IsEmpty());
    // Lets the main thread report "first" and also moves 6 s on, so "second" could be dropped by
    // Dispose but not by the time limit.
    game.Run(6);
    std::thread(Console::Error, "second").join();
    reporter.Dispose();
    game.Step();
    network::BroadcastActionError("late", StatusCode::BadRequest);
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("first")));
}

TEST_F(CrashReporter, ReportsEveryFailedActionButATimeOut) {
    // The clock stands still here, yet two reports are expected: failed actions are not held to
    // the five-second limit of logged errors.
    for (const StatusCode code : {StatusCode::Timeout, StatusCode::ServiceUnavailable, StatusCode::BadRequest}) {
        network::BroadcastActionError("shops/refresh", {code, "why"});
    }
    EXPECT_THAT(Reports(), ElementsAre("1|False|ServiceUnavailable|shops/refresh: why|NOT_SET",
                                       "1|True|BadRequest|shops/refresh: why|NOT_SET"));
}

TEST(VitalsReporter, PassesHeartbeatsOnUntilDisposed) {
    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    const auto vitals = std::make_shared<foundation::VitalsServiceMock>();
    GameVitalsReporter reporter(vitals, services.analytics, ui.service);
    vitals->Heartbeat.Invoke({.minFps = 1, .topFpsBracket = 2, .avgRtt = 0.5f, .batteryLevel = 80});
    reporter.Dispose();
    // ElementsAre with one matcher demands exactly one event, so this heartbeat would fail the
    // test if it were passed on.
    vitals->Heartbeat.Invoke({});
    EXPECT_THAT(services.analytics->Sent(GameAnalyticsEventID::HeartbeatTech),
                ElementsAre(testing::AllOf(HasSubstr("unavailable_screen_data"), HasSubstr("minFps:1,"),
                                           HasSubstr("topFpsBracket:2"), HasSubstr("avgRtt:0.5"),
                                           HasSubstr("batteryLevel:80"))));
}

}  // namespace
}  // namespace kinfolds::app
