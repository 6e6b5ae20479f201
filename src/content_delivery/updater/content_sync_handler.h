#pragma once

#include "content/framework/content_updater.h"
#include "protocol/fwd.h"
#include "velmora/quastel/protobuf/contentService.pb.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::content_delivery {

using content::SyncWarningType;

enum class SyncActionType {
    NONE,
    UPDATE_TO_LAST,
    UPDATE_TO_LAST_ACTIVE,
    REVERT_TO_LAST_ACTIVE,
    OVERRIDE_CONTENT,
    REPORT_WARNING
};

class IContentSyncHandler {
public:
    virtual ~IContentSyncHandler() = default;

    // Throws when the answer lacks a revision that the decision needs.
    virtual SyncActionType GetSyncAction(int currentRevision, const qs::ContentSyncResponse& syncResponse) = 0;
};

// Decides what to do about a sync answer. Players follow the last active revision; developers also the newest one.
class ContentSyncHandler : public IContentSyncHandler {
public:
    explicit ContentSyncHandler(bool isDevelopment, foundation::LogChannel* logger = nullptr);

    SyncActionType GetSyncAction(int currentRevision, const qs::ContentSyncResponse& syncResponse) override;

    const bool IsDevelopment;
    foundation::LogChannel& Logger;

private:
    SyncActionType DecideOnUpdate(int currentRevision, const qs::ContentSyncResponse& syncResponse) const;
    SyncActionType Logged(SyncActionType action, const char* reason) const;
};

SyncWarningType GetSyncWarningType(qs::ContentSyncResponse::Status status);

}  // namespace kinfolds::content_delivery
