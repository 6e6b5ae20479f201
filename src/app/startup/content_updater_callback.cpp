/*
 * Writes each event of the content updater to the general log channel and returns, so no game
 * state changes here. Only sync warnings are sorted by severity; the other events are logged as
 * information, and the two that carry custom details ignore them.
 */
#include "app/startup/content_updater_callback.h"

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::app {
namespace {

foundation::LogChannel& Log() {
    return foundation::QsLogger::Instance().GeneralChannel();
}

}  // namespace

void ConsumerContentUpdaterCallback::OnSyncWarning(content::SyncWarningType warningType) {
    using enum content::SyncWarningType;
    constexpr const char* kWarning = "Received a content sync warning: {0}";
    // Each case returns, so the line after the switch is reached just by a value outside the list,
    // such as a number cast to the enum. There is no default, which lets a compiler warn when a
    // new warning type is added.
    switch (warningType) {
        case NONE:
        case OTHER: return Log().LogWarningFormat(kWarning, warningType);
        case INVALID_CONTENT:
        case INACTIVE_CONTENT:
        case UNSTABLE_CONTENT:
        case VERSION_MISMATCH: return Log().LogErrorFormat(kWarning, warningType);
        // Same severity as the group above, but with its own wording.
        case ERROR: return Log().LogErrorFormat("Received error from content sync warning: {0}", warningType);
    }
    Log().LogErrorFormat("Found no handler for a content sync warning: {0}", warningType);
}

void ConsumerContentUpdaterCallback::OnContentUpdateAvailable() {
    Log().LogInformation("Received a Content Update Available event");
}

void ConsumerContentUpdaterCallback::OnCustomizerImminentServerUpdateWarning() {
    Log().LogInformation("Received a Customizer Imminent Server Update Warning event");
}

void ConsumerContentUpdaterCallback::OnCustomizerMustApplyCustomDetails(const pb::Any&) {
    Log().LogInformation("Received a Customizer Must Apply Custom Details event.");
}

void ConsumerContentUpdaterCallback::OnCustomizerMustUnApplyCustomDetails(const pb::Any&) {
    Log().LogInformation("Received a Customizer Must Unapply Custom Details event.");
}

void ConsumerContentUpdaterCallback::OnExperimentGroupAssigned(const std::string& campaignId,
                                                               const std::string& groupName) {
    Log().LogInformationFormat("Received a Experiment Group Assigned event. CampaignId: \"{0}\" Groupname: \"{1}\"",
                               campaignId, groupName);
}

}  // namespace kinfolds::app
