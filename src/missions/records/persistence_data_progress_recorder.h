#pragma once

#include <memory>
#include <string>

#include "foundation/persistence/persistence_service.h"
#include "missions/progress/progress_tracker.h"

namespace kinfolds::missions {

// The trackers of one context, by objective sku.
class ProgressRecord {
public:
    // Null, with an error line, for a sku that is no objective.
    IProgressTracker* GetTrackProgressOfObjective(const std::string& objectiveSku) const;
    // Leaves out the trackers that have counted nothing.
    Json ToJToken() const;
    void FromJson(const Json& trees);
    void Reset() { progressTrackerByObjectiveSku.clear(); }

    ProgressTrackers progressTrackerByObjectiveSku = CreateProgressTrackers();
};

// One tally of everything that happened while it was recording. Whether it records is not stored.
class ProgressContext {
public:
    explicit ProgressContext(int contextId) : m_contextId(contextId) {}

    int contextId() const { return m_contextId; }
    // The all-time tally.
    bool isContextAchievements() const;
    void SetRecordingNewProgress(bool isRecording) { m_isRecordingNewProgress = isRecording; }
    bool ShouldRecordThisProgress(const std::string& objectiveSku) const;

    Json ToJToken() const;
    void FromJson(const Json& json);

    ProgressRecord progressRecord;

private:
    int m_contextId;
    bool m_isRecordingNewProgress = true;
};

// The record "progress_recorder": all progress contexts. An unreadable text is logged, and the contexts before the
// fault stay.
class PersistenceDataProgressRecorder : public foundation::IPersistenceData {
public:
    using ContextPtr = std::shared_ptr<ProgressContext>;
    using ObjectiveProgressData = state::ObjectiveProgressData;

    std::string id() const override { return "progress_recorder"; }
    int version() const override { return 1; }
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    // Gives the existing context when there is one.
    ContextPtr CreateNewProgressContext(int contextId);
    void CreateAchievementContext();
    void DeleteProgresContext(int contextId);
    bool IsProgressContextCreated(int contextId) const { return m_progressContextById.contains(contextId); }
    // This, and every read, creates a missing context with an error line.
    ContextPtr GetProgressContextWithId(int contextId);

    // Into every context that is recording.
    void RecordProgress(const std::string& objectiveSku, const ObjectiveProgressData& data);
    // Into that context alone, when it is recording.
    void RecordProgressInContext(int contextId, const std::string& objectiveSku, const ObjectiveProgressData& data);
    // From every context.
    void DeleteProgress(const std::string& objectiveSku, const ObjectiveProgressData& data);
    int GetProgressGeneric(int contextId, const std::string& objectiveSku, const ObjectiveProgressData& data);
    int GetProgressGeneric(int contextId, const content::IMissionDefinition& mission);

    static IProgressTracker* GetProgressTrackerOfObjective(const ProgressContext& context,
                                                           const std::string& objectiveSku);
    IProgressTracker* GetProgressTrackerOfObjective(int contextId, const std::string& objectiveSku);

private:
    static void RecordInto(const ProgressContext& context, const std::string& objectiveSku,
                           const ObjectiveProgressData& data);

    OrderedMap<int, ContextPtr> m_progressContextById;
};

}  // namespace kinfolds::missions
