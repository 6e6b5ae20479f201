#pragma once

#include "device/notifications/push_notification_service.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "loops/secondary/secondary_loop_live_loader.h"
#include "loops/secondary/secondary_loops_service.h"
#include "support/engine/test_engine.h"
#include "support/state/test_state.h"

namespace kinfolds::test {

// Keeps each notification as "PAYLOAD in SECONDS".
class RecordingNotifications : public device::PushNotificationServiceDummy {
public:
    using PushNotificationServiceDummy::PushNotificationServiceDummy;

    void ScheduleNotificationWithSeconds(const std::string&, const std::string&, int64_t delaySeconds,
                                         const std::string& payload) override {
        scheduled.push_back(Format("{0} in {1}", payload, delaySeconds));
    }

    std::vector<std::string> scheduled;
};

// The secondary loops service, registered in the locator, and its live loader with a view. It knows no loop until a
// list has been answered. In a fixture it comes after a TestStage.
class TestSecondaryLoops {
public:
    static constexpr int kCoinsLoop = 760001;
    static constexpr int kCampaign = 1140001;

    TestSecondaryLoops(TestEngine& game, TestState& state);

    // Makes the loop live and waits for its controller.
    loops::LoopClientControllerBase& Show(int loopContentId);

    std::shared_ptr<loops::PersistenceDataSecondaryLoops> record;
    std::shared_ptr<RecordingNotifications> notifications;
    std::shared_ptr<loops::SecondaryLoopsService> service;
    engine::Ref<loops::SecondaryLoopLiveLoader> loader;

private:
    TestEngine& m_game;
};

}  // namespace kinfolds::test
