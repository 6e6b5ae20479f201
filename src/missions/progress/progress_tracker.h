#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/json_fwd.h"
#include "content/fwd.h"
#include "state/ports/progress_data.h"

namespace kinfolds::missions {

// The counters of one objective in one context. Data of another objective's class is ignored: it has
// no path, changes nothing and reads as 0.
class IProgressTracker {
public:
    using ObjectiveProgressData = state::ObjectiveProgressData;

    virtual ~IProgressTracker() = default;

    // The keys of the event's counter, root first.
    virtual std::vector<std::string> GetProgressPath(const ObjectiveProgressData& data) const = 0;
    // Selects what the mission counts, with wildcards for what it leaves open.
    virtual std::unique_ptr<ObjectiveProgressData> GetProgressDataFromMission(
        const content::IMissionDefinition& mission) const = 0;
    virtual void RecordProgress(const ObjectiveProgressData& data) = 0;
    virtual void DeleteProgress(const ObjectiveProgressData& data) = 0;
    virtual int GetProgress(const ObjectiveProgressData& data) const = 0;

    virtual const Json& GetJsonTree() const = 0;
    const Json& ToJson() const { return GetJsonTree(); }
    // Throws for a tree that is not as deep as the objective's paths.
    virtual void FromJson(const Json& tree) = 0;
};

using ProgressTrackers = OrderedMap<std::string, std::shared_ptr<IProgressTracker>>;

// An empty tracker for each objective sku, in the order in which they are stored.
ProgressTrackers CreateProgressTrackers();

}  // namespace kinfolds::missions
