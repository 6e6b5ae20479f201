/*
 * Registers the secondary loops service with its record and a recorder of notifications, then
 * spawns a live loader for it. Show sets a loop as live through the service and runs frames until
 * the loader has a controller.
 */
#include "support/loops/test_secondary_loops.h"

#include "device/prefs/player_prefs_service.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::test {

using namespace loops;
using std::make_shared;

TestSecondaryLoops::TestSecondaryLoops(TestEngine& game, TestState& state) : m_game(game) {
    foundation::QsLogger& logger = foundation::QsLogger::Instance();
    record = state.persistence->CreatePersistence<PersistenceDataSecondaryLoops>();
    notifications = state.Add<device::IPushNotificationService>(make_shared<RecordingNotifications>(logger));
    // Another fixture, such as TestMainLoop, may have registered player prefs already; those are
    // then kept.
    if (!foundation::ServiceLocator::Instance().IsRegistered<device::IPlayerPrefsService>()) {
        state.Add<device::IPlayerPrefsService>(make_shared<device::PlayerPrefsService>(logger));
    }
    service = state.Add<ISecondaryLoopsService>(
        make_shared<SecondaryLoopsService>(SecondaryLoopsDependencies::FromLocator()));
    // The loader's m_liveLoopView field names the child below it, which is made from the loop
    // view's mould.
    loader = game.Spawn(R"(
SecondaryLoopLiveLoader: {m_liveLoopView: View}
children:
  View: {use: Assets/Moulds/Gameplay/LoopView/PF_LoopView.mould}
)")
                 ->GetComponent<SecondaryLoopLiveLoader>();
}

LoopClientControllerBase& TestSecondaryLoops::Show(int loopContentId) {
    service->SetLoopAsLive(loopContentId);
    if (!m_game.RunUntil([&] { return loader->Controller() != nullptr; })) {
        throw InvalidOperationException("The loop got no controller.");
    }
    return *loader->Controller();
}

}  // namespace kinfolds::test
