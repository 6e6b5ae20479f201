/*
 * Implements the state layer's port for recording progress, so that code which reports or queries
 * progress need not know how the counters are kept. The class stores no counters of its own: they
 * are in the persistence record, which it shares by pointer. The messenger serves to announce
 * changes, and the content service to describe obtained items.
 */
#pragma once

#include <memory>
#include <string>

#include "missions/records/persistence_data_progress_recorder.h"
#include "state/ports/progress_recorder_service.h"
#include "state/state_fwd.h"

namespace kinfolds::missions {

// The recorder over the "progress_recorder" record. The heroes service, which is built on it, comes from the locator.
class ProgressRecorderService : public state::IProgressRecorderService {
public:
    using ObjectiveProgressData = state::ObjectiveProgressData;

    ProgressRecorderService(std::shared_ptr<PersistenceDataProgressRecorder> persistenceData,
                            std::shared_ptr<foundation::IMessengerService> messengerService,
                            std::shared_ptr<state::IContentService> contentService);

    // Nothing to undo: the class registers no listener, and its members are released with the
    // object.
    void Dispose() override {}

    std::shared_ptr<ProgressContext> CreateNewProgressContext(int contextId) override;
    std::shared_ptr<ProgressContext> GetProgressContextWithId(int contextId);
    void DeleteProgressContext(int contextId) override;
    void UsubscribeToProgressContext(int contextId) override;
    void RecordProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) override;
    void RecordProgressInContext(int contextId, const std::string& objectiveSku,
                                 const ObjectiveProgressData& data) override;
    // Takes stock of the present state instead of adding an event; it acts on GearEquip only.
    void RecordProgressInventory(const std::string& objectiveSku) override;
    void RecordGetProgress(const state::CurrenciesCollection& obtained, const std::string& source) override;
    int GetProgress(int contextId, const content::IMissionDefinition& mission) override;
    int GetProgress(int contextId, const std::string& objectiveSku, const ObjectiveProgressData& data) override;
    void DeleteProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) override;

private:
    // Expects the id of one non-fungible item; anything but gear or a hero leaves no record.
    void RecordUniqueItem(int contentId, const std::string& source);

    std::shared_ptr<PersistenceDataProgressRecorder> m_persistenceData;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<state::IContentService> m_contentService;
};

}  // namespace kinfolds::missions
