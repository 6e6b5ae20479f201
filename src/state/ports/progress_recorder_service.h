#pragma once

#include <memory>
#include <string>

#include "base/exceptions.h"
#include "content/fwd.h"
#include "foundation/services/service_locator.h"
#include "state/ports/progress_data.h"

namespace kinfolds::missions {
class ProgressContext;
}

namespace kinfolds::state {

class CurrenciesCollection;

// Remembers what the player has done, as counters in separate tallies called contexts. Every
// recording is followed by a "NewProgressRecorded" broadcast with the objective sku.
class IProgressRecorderService : public virtual foundation::IService {
public:
    virtual std::shared_ptr<missions::ProgressContext> CreateNewProgressContext(int contextId) = 0;
    virtual void DeleteProgressContext(int contextId) = 0;
    // Stops the context from recording; its counters stay readable.
    virtual void UsubscribeToProgressContext(int contextId) = 0;

    virtual void RecordProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) = 0;
    // Into that context alone, whether or not the others are recording.
    virtual void RecordProgressInContext(int contextId, const std::string& objectiveSku,
                                         const ObjectiveProgressData& data) = 0;
    // Takes a census for an objective that counts a state and not events. Only "gear_equip" does.
    virtual void RecordProgressInventory(const std::string& objectiveSku) = 0;
    // The source is a CurrencySourceType's name or a shop's sku.
    virtual void RecordGetProgress(const CurrenciesCollection& obtained, const std::string& source) = 0;

    virtual int GetProgress(int contextId, const content::IMissionDefinition& mission) = 0;
    virtual int GetProgress(int contextId, const std::string& objectiveSku, const ObjectiveProgressData& data) = 0;
    virtual void DeleteProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) = 0;
};

// Records nothing, for set-ups without missions.
class ProgressRecorderServiceDummy : public IProgressRecorderService {
public:
    std::shared_ptr<missions::ProgressContext> CreateNewProgressContext(int) override { return nullptr; }
    void DeleteProgressContext(int) override {}
    void UsubscribeToProgressContext(int) override {}
    void RecordProgress(const std::string&, const ObjectiveProgressData&) override {}
    void RecordProgressInContext(int, const std::string&, const ObjectiveProgressData&) override {}
    void RecordProgressInventory(const std::string&) override {}
    void RecordGetProgress(const CurrenciesCollection&, const std::string&) override {}
    int GetProgress(int, const content::IMissionDefinition&) override { return 0; }
    int GetProgress(int, const std::string&, const ObjectiveProgressData&) override { return 0; }
    void DeleteProgress(const std::string&, const ObjectiveProgressData&) override {
        throw InvalidOperationException("Deleting progress is not implemented by the dummy recorder.");
    }
    void Dispose() override {}
};

}  // namespace kinfolds::state
