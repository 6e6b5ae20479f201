#pragma once

#include "base/date_time.h"
#include "battle/snapshot/loop_visual_restore_data.h"
#include "battle/standalone/standalone_controllers.h"
#include "loops/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::loops {

// Keeps the main loop in memory while the application is paused, and replays the time that it missed.
class MainLoopSnapshotsModule {
public:
    MainLoopSnapshotsModule(std::shared_ptr<network::INetworkService> networkService,
                            const content::IKinfoldsContentCatalog& contentCatalog)
        : m_networkService(std::move(networkService)), m_contentCatalog(contentCatalog) {}

    bool HasASnapshot() const { return m_hasASnapshotSaved; }
    // In server time.
    double GetSecondsSinceLastSnapshot() const;
    void SaveSnapshot(const LoopClientControllerBase& loopController);
    // Uses the snapshot up; the visual one stays readable. Without one the state is empty.
    battle::LoopRawState RunBlackbox(float seconds);

    DateTime battleSnapshotStoredAt = DateTime::MaxValue();
    battle::LoopRawState savedSnapshot;
    std::shared_ptr<const battle::LoopVisualRestoreData> battleVisualSnapshot;

private:
    std::shared_ptr<network::INetworkService> m_networkService;
    const content::IKinfoldsContentCatalog& m_contentCatalog;
    bool m_hasASnapshotSaved = false;
    battle::MainLoopBlackboxRunner m_mainLoopBlackbox;
};

}  // namespace kinfolds::loops
