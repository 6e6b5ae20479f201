/*
 * Turns the server's answer to a content sync into one action for the caller, and maps an answer's
 * status to a warning type. GetSyncAction chooses by status and passes the UPDATE case to
 * DecideOnUpdate, and both compare the caller's revision with those named in the answer. The
 * handler keeps only its mode and log channel between calls, so equal arguments give equal
 * actions.
 */
#include "content_delivery/updater/content_sync_handler.h"

#include "foundation/kernel/logging/qs_logger.h"
#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

using Answer = qs::ContentSyncResponse;
using enum SyncActionType;

// Reached only in development mode, so a production client accepts an answer without this field.
int Last(const Answer& answer) {
    protocol::Require(answer.has_last(), "last");
    return answer.last().delta();
}

}  // namespace

// A logger passed in is held by reference and must outlive the handler; null selects the
// "ContentSync" channel.
ContentSyncHandler::ContentSyncHandler(bool isDevelopment, foundation::LogChannel* logger)
    : IsDevelopment(isDevelopment),
      Logger(logger ? *logger : foundation::QsLogger::Instance().CreateChannel("ContentSync")) {
    Logger.LogInformationFormat("ContentSyncHandler has been initialised in {0} mode",
                                isDevelopment ? "DEVELOPMENT" : "PRODUCTION");
}

SyncActionType ContentSyncHandler::GetSyncAction(int currentRevision, const Answer& syncResponse) {
    switch (syncResponse.status()) {
        case Answer::OK:
            // In development with last at 15, revision 12 gives UPDATE_TO_LAST and revision 15
            // gives NONE.
            if (!IsDevelopment || currentRevision >= Last(syncResponse)) return NONE;
            return Logged(UPDATE_TO_LAST,
                          "ContentSyncHandler: Content OK at latest active revision, but will request more recent "
                          "INACTIVE deltas for DEVELOPMENT");
        case Answer::INACTIVE:
            if (!IsDevelopment) return REPORT_WARNING;
            if (currentRevision >= Last(syncResponse)) return NONE;
            return Logged(UPDATE_TO_LAST,
                          "ContentSyncHandler: No active content available, but will request more recent INACTIVE "
                          "deltas for DEVELOPMENT");
        case Answer::UPDATE: return DecideOnUpdate(currentRevision, syncResponse);
        case Answer::CRC_MISMATCH: return OVERRIDE_CONTENT;
        // INVALID and VERSION_MISMATCH end here, as does any status without a case above.
        default: return REPORT_WARNING;
    }
}

SyncActionType ContentSyncHandler::DecideOnUpdate(int currentRevision, const Answer& syncResponse) const {
    protocol::Require(syncResponse.has_lastactive(), "lastActive");
    // The active revision is checked first, in both modes. With last active 10 and last 12,
    // revision 8 goes to 10; revision 10 is reverted in production but goes on to 12 in
    // development.
    if (currentRevision < syncResponse.lastactive().delta()) {
        return Logged(UPDATE_TO_LAST_ACTIVE,
                      "ContentSyncHandler: Content is outdated. Will request deltas to the last ACTIVE revision");
    }
    if (!IsDevelopment) return REVERT_TO_LAST_ACTIVE;
    if (currentRevision < Last(syncResponse)) {
        return Logged(UPDATE_TO_LAST,
                      "ContentSyncHandler: Content is outdated. Will request deltas to the last INACTIVE revision for "
                      "DEVELOPMENT");
    }
    return Logged(NONE, "ContentSyncHandler: Content OK at latest INACTIVE revision for DEVELOPMENT");
}

SyncActionType ContentSyncHandler::Logged(SyncActionType action, const char* reason) const {
    Logger.LogInformation(reason);
    return action;
}

// Independent of the mode: CRC_MISMATCH has a warning type here even though GetSyncAction answers
// it with OVERRIDE_CONTENT.
SyncWarningType GetSyncWarningType(Answer::Status status) {
    switch (status) {
        case Answer::OK:
        case Answer::UPDATE: return SyncWarningType::NONE;
        case Answer::INACTIVE: return SyncWarningType::INACTIVE_CONTENT;
        case Answer::INVALID:
        case Answer::CRC_MISMATCH: return SyncWarningType::INVALID_CONTENT;
        case Answer::VERSION_MISMATCH: return SyncWarningType::VERSION_MISMATCH;
        default: return SyncWarningType::OTHER;
    }
}

}  // namespace kinfolds::content_delivery
