#pragma once

#include "content_delivery/updater/content_updater.h"

namespace kinfolds::app {

// The game acts on none of the content updater's events; it logs them.
class ConsumerContentUpdaterCallback : public content_delivery::ContentUpdater::Callback {
public:
    void OnSyncWarning(content::SyncWarningType warningType) override;
    void OnContentUpdateAvailable() override;
    void OnCustomizerImminentServerUpdateWarning() override;
    void OnCustomizerMustApplyCustomDetails(const pb::Any& details) override;
    void OnCustomizerMustUnApplyCustomDetails(const pb::Any& details) override;
    void OnExperimentGroupAssigned(const std::string& campaignId, const std::string& groupName) override;
};

}  // namespace kinfolds::app
