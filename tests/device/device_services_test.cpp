/*
 * Runs the device services on fakes: play time tracking, push notifications, crash reporting and
 * the desktop device. The fixture's events, prefs and phone are shared by every service a test
 * builds, so a later service meets what an earlier one left behind. Tests drive them by advancing
 * the engine and invoking pause or quit events, then read the prefs, the phone's record of calls
 * or the log.
 */
#include <gmock/gmock.h>

#include "base/resources.h"
#include "device/crash/crash_reporting_managers.h"
#include "device/native/native_device.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/qs_player_prefs.h"
#include "device/time_tracking/app_time_tracker_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/desktop.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::device {
namespace {

using Kind = platform::NotificationsPlatform::Kind;

// Appends every request to one string, so a single comparison checks which calls were made and in
// what order. A payload scheduled in seconds is recorded as it is, one scheduled by Unix time with
// "@" after it.
struct Phone : platform::INotificationsManager {
    void SetDebugOutput(bool) override {}
    void Initialize(ReceivedCallback callback) override { onReceived = std::move(callback); }
    bool AreNotificationsPermitted() const override { return permitted; }
    void RequestPermission() override { calls += "ask "; }
    void ClearAllScheduled() override { calls += "clear "; }
    void ScheduleWithSeconds(const std::string&, const std::string&, int64_t, const std::string& payload) override {
        calls += payload + " ";
    }
    void ScheduleWithUnixTime(const std::string&, const std::string&, int64_t, const std::string& payload) override {
        calls += payload + "@ ";
    }

    // RequestPermission only records the question and leaves this false, so asking counts as a
    // refusal unless a test sets it first.
    bool permitted = false;
    std::string calls;
    ReceivedCallback onReceived;
};

struct DeviceServicesTest : testing::Test {
    // Builds a new service each time over the same prefs and phone, which is how the tests imitate
    // another launch. The lambda captures the fixture, so the service must not outlive it.
    MiravelPushNotificationService Push(Kind kind) {
        return {events, prefs, logger, {kind, [this] { return phone; }}};
    }

    test::TestEngine engine;
    test::LogCapture log;
    foundation::QsLogger& logger = foundation::QsLogger::Instance();
    std::shared_ptr<foundation::IEngineEventsService> events = std::make_shared<foundation::EngineEventsServiceDummy>();
    std::shared_ptr<IQsPlayerPrefs> prefs = std::make_shared<QsPlayerPrefs_Memory>("c");
    std::shared_ptr<Phone> phone = std::make_shared<Phone>();
};

TEST_F(DeviceServicesTest, PlayTimeIsCountedOnceAcrossARestart) {
    prefs->SetInt("total_playtime", 500);
    AppTimeTrackerService first(events, prefs, logger);
    // Only whole seconds reach the prefs: 500 + 10.4 is stored as 510, and not before the pause,
    // as a resume (false) writes nothing.
    engine.Run(10.4);
    events->ApplicationPause.Invoke(false);
    EXPECT_EQ(prefs->GetInt("total_playtime"), 500);
    events->ApplicationPause.Invoke(true);
    EXPECT_EQ(prefs->GetInt("total_playtime"), 510);
    // Ends the first tracker before the second listens to the same events, as only one runs after
    // a real restart. The second starts from the stored 510, so 5 seconds give 515.
    first.Dispose();

    AppTimeTrackerService second(events, prefs, logger);
    engine.Run(5);
    EXPECT_EQ(second.played(), 515);
    events->ApplicationQuit.Invoke();
    EXPECT_EQ(prefs->GetInt("total_playtime"), 515);
}

TEST_F(DeviceServicesTest, ARefusedPermissionIsNotAskedForAgain) {
    Push(Kind::Android).ScheduleNotificationWithSeconds("t", "m", 1, "abc");
    // This is a new service object, so the refusal has to be remembered outside the first one.
    // Both calls clear the schedule, but neither schedules "abc".
    Push(Kind::Android).ScheduleNotificationWithSeconds("t", "m", 1, "abc");
    EXPECT_EQ(phone->calls, "ask clear clear ");
}

TEST_F(DeviceServicesTest, NotificationsAreScheduledOnPhonesOnly) {
    phone->permitted = true;
    // Leaves no trace at all in the expected calls, not even a clear.
    Push(Kind::LinuxPlayer).ScheduleNotificationWithSeconds("t", "m", 1, "abc");
    Push(Kind::Android).ScheduleNotificationWithUnixTime("t", "m", 1, "abc");
    auto service = Push(Kind::IPhonePlayer);
    service.ScheduleNotificationWithSeconds("t", "m", 1, "abc");
    // The pause and resume together add just one "clear". The iPhone payload was wrapped as
    // {custom:abc} before it reached the phone.
    events->ApplicationPause.Invoke(true);
    events->ApplicationPause.Invoke(false);
    EXPECT_EQ(phone->calls, "clear abc@ clear {custom:abc} clear ");

    phone->onReceived("opened", true);
    // The payload arrived through the iPhone service's callback but is read from a new Android
    // one, so it is kept beyond a single service.
    EXPECT_EQ(Push(Kind::Android).OpeningNotificationPayload(), "opened");
}

TEST_F(DeviceServicesTest, CrashReportingStartsOnceAndAFailureIsFinal) {
    struct MissingSdk : platform::CrashReporting {
        Task<platform::DependencyStatus> CheckAndFixDependenciesAsync() override { return check.GetTask(); }
        // Holds the dependency check open until the test sets a result, so that one callback can
        // be registered while the check is pending and another after it has failed.
        TaskSource<platform::DependencyStatus> check;
    };
    const auto sdk = std::make_shared<MissingSdk>();
    FirebaseManager::ResetInstance(sdk);
    std::vector<bool> answers;
    CrashlyticsManager::Init();
    FirebaseManager::Instance().Init([&](bool ready) { answers.push_back(ready); });
    sdk->check.SetResult(platform::DependencyStatus::UnavailableMissing);
    CrashlyticsManager::Init();
    FirebaseManager::Instance().Init([&](bool ready) { answers.push_back(ready); });

    // Both callbacks get false, and each error is logged once although Init ran twice on both
    // managers.
    EXPECT_THAT(answers, testing::ElementsAre(false, false));
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::EndsWith("dependencies: UnavailableMissing"),
                                                   testing::EndsWith("Could not initialize Crashlytics SDK")));

    // Resetting the instance allows a new attempt after the final failure.
    FirebaseManager::ResetInstance(std::make_shared<platform::CrashReporting>());
    CrashlyticsManager::Init();
    engine.Step();
    EXPECT_EQ(CrashlyticsManager::InitState(), FirebaseManager::EInitState::Success);
}

TEST_F(DeviceServicesTest, DesktopReadsFreeSpaceAndTheStoreAddress) {
    INativeDevice& device = NativeDevice::Instance();
    EXPECT_GT(device.GetFreeDiskSpace(engine.folder.Location()), 0);
    EXPECT_EQ(device.GetFreeDiskSpace(engine.folder / "missing"), 0);

    device.OpenAppInStore();
    EXPECT_TRUE(log.Has("the settings hold no store address"));
    WriteFileAtomically(
        engine.folder / "quastelSettings.json",
        R"({"m_properties": [{"type": "PlayerStoreProperty", "m_storeUrl": "https://store.test/?id={0}"}]})");
    const ResourceOverlay overlay(engine.folder.Location());
    device.OpenAppInStore("a b&c");
    // The argument is percent-encoded before it replaces {0}: "a b&c" becomes "a%20b%26c", so its
    // "&" cannot begin another query parameter.
    EXPECT_EQ(platform::Desktop::LastOpenedLink(), "https://store.test/?id=a%20b%26c");
}

}  // namespace
}  // namespace kinfolds::device
