/*
 * Copies the running loop's logic and visual state into memory, stamps the copy with server time,
 * and later plays the missed seconds on from the logic copy in the blackbox runner. SaveSnapshot
 * has to come before RunBlackbox, and a save is good for one replay. The elapsed time has to be
 * read before the replay, which resets the stamp.
 */
#include "loops/main_loop/main_loop_snapshots_module.h"

#include "battle/snapshot/loop_data_parser.h"
#include "foundation/kernel/json/json_utils.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/control/loop_visual_data_parser.h"
#include "network/network_service.h"

namespace kinfolds::loops {

using battle::LoopDataParser;

namespace {

std::string ToLogText(const battle::LoopRawState& state) {
    return foundation::JsonUtils::PrettyPrint(LoopDataParser::LoopRawToJson(state));
}

}  // namespace

// Meaningful only between a save and its replay. Before the first save the stamp is the maximum
// date and the result lies far below zero; after a replay it is the minimum date and the result is
// huge.
double MainLoopSnapshotsModule::GetSecondsSinceLastSnapshot() const {
    return (m_networkService->ServerTimeUTC() - battleSnapshotStoredAt).TotalSeconds();
}

void MainLoopSnapshotsModule::SaveSnapshot(const LoopClientControllerBase& loopController) {
    const foundation::LogChannel& log = foundation::LogChannels::MainLoop();
    savedSnapshot = LoopDataParser::LoopModelToLoopRawState(loopController);
    log.LogInformationFormat("Main loop BB Saving logic snapshot: </color>\n{0}<color={1}>", ToLogText(savedSnapshot),
                             log.Color);
    battleVisualSnapshot = std::make_shared<battle::LoopVisualRestoreData>(
        LoopVisualDataParser::ModelToRaw::GetVisualRawDataFromController(loopController));
    log.LogInformationFormat("Main loop BB Saving visual snapshot: </color>\n{0}<color={1}>",
                             LoopVisualDataParser::ToLogText(*battleVisualSnapshot), log.Color);

    m_hasASnapshotSaved = true;
    battleSnapshotStoredAt = m_networkService->ServerTimeUTC();
}

battle::LoopRawState MainLoopSnapshotsModule::RunBlackbox(float seconds) {
    const foundation::LogChannel& log = foundation::LogChannels::MainLoop();
    // Tests and clears the flag in one step, so a second call without a new save returns an empty
    // state instead of replaying the same time twice.
    if (!std::exchange(m_hasASnapshotSaved, false)) {
        log.LogInformation("Could not exececute Main loop BB. No snapshot saved");
        return {};
    }

    log.LogInformationFormat("Main loop BB Input. Seconds: {0}. State: </color>\n{1}<color={2}>", seconds,
                             ToLogText(savedSnapshot), log.Color);
    // The run starts from a JSON copy, so savedSnapshot still holds the state as it was saved.
    m_mainLoopBlackbox.RunBlackbox(m_contentCatalog, LoopDataParser::LoopRawToJson(savedSnapshot), seconds);
    battle::LoopRawState state = m_mainLoopBlackbox.GetLoopRawState();
    battleSnapshotStoredAt = DateTime::MinValue();
    log.LogInformationFormat("Main loop Output. Seconds: {0}. State:: </color>\n{1}<color={2}>", seconds,
                             ToLogText(state), log.Color);
    return state;
}

}  // namespace kinfolds::loops
