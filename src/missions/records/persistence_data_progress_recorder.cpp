/*
 * Fans each progress event out to the contexts that are recording, and saves their counters as one
 * JSON tree per objective. An event goes from RecordProgress to RecordInto, which asks the context
 * whether it counts, finds the tracker by objective sku and hands the data over. Reads take the
 * same lookup for a single context and end in the tracker's GetProgress. The recorder shares
 * ownership of its contexts with its callers, so a change to a context's recording flag takes
 * effect on the next event.
 */
#include "missions/records/persistence_data_progress_recorder.h"

#include "content/definitions/extended_definitions.h"
#include "content/tables/mission.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::missions {
namespace {

using foundation::LogChannels;
using Record = PersistenceDataProgressRecorder;

// The id reserved for the all-time tally. Any context created under it gets the special handling
// in ShouldRecordThisProgress.
constexpr int kAchievementsId = content::MissionContextDefinition::AchievementsProgressContextId;

const foundation::LogChannel& Log() {
    return LogChannels::ProgressRecorder();
}

// The markup closes a color tag before the tree and opens one in the channel's color after it, so
// the tree stands outside the tag. The whole tree is turned into text on every call, so the cost
// grows with what the tracker holds.
void LogTree(const char* verb, const std::string& objectiveSku, int contextId, const IProgressTracker& tracker) {
    Log().LogInformationFormat("{0} {1}. Context {2}. Tree </color>\n{3}<color={4}>", verb, objectiveSku, contextId,
                               state::RecordText(tracker.GetJsonTree()), Log().Color);
}

}  // namespace

IProgressTracker* ProgressRecord::GetTrackProgressOfObjective(const std::string& objectiveSku) const {
    // An unknown sku yields an empty pointer. The raw pointer is borrowed: the record's map goes
    // on owning the tracker.
    IProgressTracker* tracker = ValueOr(progressTrackerByObjectiveSku, objectiveSku).get();
    if (!tracker)
        Log().LogErrorFormat("Progress for objective {0} is not registered. Add it to the dictionary", objectiveSku);
    return tracker;
}

Json ProgressRecord::ToJToken() const {
    // Starts as an object so that a record without progress is written as {}. FromJson asks for an
    // object and would throw on null.
    Json trees = Json::object();
    for (const auto& [objectiveSku, tracker] : progressTrackerByObjectiveSku) {
        if (!tracker->ToJson().empty()) trees[objectiveSku] = tracker->ToJson();
    }
    return trees;
}

// A tracker whose sku is not in the trees keeps the state it has, which for a new context is
// empty. A tree of the wrong depth makes the tracker throw, and that ends the load in
// ReadFromText.
void ProgressRecord::FromJson(const Json& trees) {
    for (const auto& [objectiveSku, tree] : trees.get_ref<const Json::object_t&>()) {
        if (const auto tracker = ValueOr(progressTrackerByObjectiveSku, objectiveSku)) {
            tracker->FromJson(tree);
        } else {
            // The other trees still load. This one has no tracker to hold it, so the next save
            // leaves it out.
            Log().LogErrorFormat("Persistence: could not find instance of progress tracker with id {0}", objectiveSku);
        }
    }
}

bool ProgressContext::isContextAchievements() const {
    return m_contextId == kAchievementsId;
}

// The all-time tally passes over GeneralLogInDifferentDay, while other contexts count it. This
// guards recording alone; reads and deletions do not ask it.
bool ProgressContext::ShouldRecordThisProgress(const std::string& objectiveSku) const {
    return m_isRecordingNewProgress &&
           !(isContextAchievements() && objectiveSku == state::ObjectiveSkus::GeneralLogInDifferentDay);
}

Json ProgressContext::ToJToken() const {
    return {{"contextId", m_contextId}, {"progressRecord", progressRecord.ToJToken()}};
}

void ProgressContext::FromJson(const Json& json) {
    m_contextId = json.at("contextId").get<int>();
    progressRecord.FromJson(json.at("progressRecord"));
}

void Record::Reset() {
    m_progressContextById.clear();
    m_dirty = true;
}

void Record::ReadFromText(const std::string& text) {
    // Cleared before the check for empty text, so loading an empty text leaves no contexts.
    m_progressContextById.clear();
    if (text.empty()) return;
    try {
        const Json document = ParseJson(text);
        for (const Json& stored : state::RequiredArray(document, "contexts")) {
            // The 0 is a placeholder that FromJson overwrites with the stored id. The context
            // enters the map after FromJson has succeeded, so one that fails midway is not kept.
            // It starts out recording, whatever it did when it was saved.
            auto context = std::make_shared<ProgressContext>(0);
            context->FromJson(stored);
            state::StoreLast(m_progressContextById, context->contextId(), context);
            Log().LogInformationFormat("Loaded progress context {0} from persistence", context->contextId());
        }
    } catch (const std::exception& failure) {
        LogChannels::Persistence().LogErrorFormat("Error parsing persistence for progressionals: {0}", failure.what());
        MarkDamaged();
    }
}

std::string Record::ToText() const {
    Json contexts = Json::array();
    for (const auto& [contextId, context] : m_progressContextById) {
        contexts.push_back(context->ToJToken());
    }
    return state::RecordText({{"contexts", contexts}});
}

// Safe to repeat: an existing context comes back with its progress, and m_dirty is raised just for
// a new one.
Record::ContextPtr Record::CreateNewProgressContext(int contextId) {
    if (IsProgressContextCreated(contextId)) {
        Log().LogInformationFormat("Context with id {0} already exist", contextId);
    } else {
        m_progressContextById[contextId] = std::make_shared<ProgressContext>(contextId);
        m_dirty = true;
        Log().LogInformationFormat("Setting up a new context with id {0}", contextId);
    }
    return m_progressContextById.at(contextId);
}

void Record::CreateAchievementContext() {
    CreateNewProgressContext(kAchievementsId);
}

void Record::DeleteProgresContext(int contextId) {
    // A caller that still holds the pointer keeps a detached context, which later events no longer
    // reach. If the all-time tally is removed, the next RecordProgress starts it again from
    // nothing.
    if (m_progressContextById.erase(contextId) == 0) {
        Log().LogInformationFormat("Could not remove context, it's not in persistence: {0}", contextId);
        return;
    }
    Log().LogInformationFormat("Context removed: {0}", contextId);
    m_dirty = true;
}

Record::ContextPtr Record::GetProgressContextWithId(int contextId) {
    if (ContextPtr context = ValueOr(m_progressContextById, contextId)) return context;
    Log().LogErrorFormat("There isn't a context with id {0}. Creating one", contextId);
    // Creation raises m_dirty, so a mere read of an unknown context can change the record. In
    // return the result is not null, and callers dereference it unchecked.
    return CreateNewProgressContext(contextId);
}

void Record::RecordProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) {
    // Must come before the loop, so that the very first event is already counted in the all-time
    // tally.
    if (!IsProgressContextCreated(kAchievementsId)) CreateAchievementContext();
    for (const auto& [contextId, context] : m_progressContextById) {
        RecordInto(*context, objectiveSku, data);
    }
    m_dirty = true;
}

void Record::RecordProgressInContext(int contextId, const std::string& objectiveSku,
                                     const ObjectiveProgressData& data) {
    // The all-time tally gets nothing from this call unless contextId is its own id.
    RecordInto(*GetProgressContextWithId(contextId), objectiveSku, data);
    m_dirty = true;
}

// The context is const, yet its counters change: const covers the pointers to the trackers and not
// the trackers themselves.
void Record::RecordInto(const ProgressContext& context, const std::string& objectiveSku,
                        const ObjectiveProgressData& data) {
    if (!context.ShouldRecordThisProgress(objectiveSku)) return;
    if (IProgressTracker* tracker = GetProgressTrackerOfObjective(context, objectiveSku)) {
        tracker->RecordProgress(data);
        LogTree("Recorded", objectiveSku, context.contextId(), *tracker);
    } else {
        Log().LogErrorFormat("Could not recorded progress {0} in context {1}, because tracker is not define",
                             objectiveSku, context.contextId());
    }
}

void Record::DeleteProgress(const std::string& objectiveSku, const ObjectiveProgressData& data) {
    // Contexts that have stopped recording lose the progress too, as does the all-time tally.
    for (const auto& [contextId, context] : m_progressContextById) {
        if (IProgressTracker* tracker = GetProgressTrackerOfObjective(*context, objectiveSku)) {
            tracker->DeleteProgress(data);
            LogTree("Deleted", objectiveSku, contextId, *tracker);
        } else {
            Log().LogErrorFormat("Could not delete progress {0} in context {1}, because tracker is not define",
                                 objectiveSku, contextId);
        }
    }
    m_dirty = true;
}

int Record::GetProgressGeneric(int contextId, const std::string& objectiveSku, const ObjectiveProgressData& data) {
    const IProgressTracker* tracker = GetProgressTrackerOfObjective(contextId, objectiveSku);
    return tracker ? tracker->GetProgress(data) : 0;
}

int Record::GetProgressGeneric(int contextId, const content::IMissionDefinition& mission) {
    const IProgressTracker* tracker = GetProgressTrackerOfObjective(contextId, mission.ObjectiveSku());
    // The tracker itself turns the mission into a query and then answers it, so the data is of the
    // class it understands. The temporary lives until GetProgress has returned.
    return tracker ? tracker->GetProgress(*tracker->GetProgressDataFromMission(mission)) : 0;
}

IProgressTracker* Record::GetProgressTrackerOfObjective(const ProgressContext& context,
                                                        const std::string& objectiveSku) {
    IProgressTracker* tracker = context.progressRecord.GetTrackProgressOfObjective(objectiveSku);
    // Adds to the line already logged by the record, so an unknown sku leaves two lines on a read
    // and a third when recording or deleting.
    if (!tracker) Log().LogErrorFormat("Could not get tracked progress for mission objective {0}", objectiveSku);
    return tracker;
}

// The pointer belongs to the context's record, so do not keep it past DeleteProgresContext, Reset
// or ReadFromText.
IProgressTracker* Record::GetProgressTrackerOfObjective(int contextId, const std::string& objectiveSku) {
    return GetProgressTrackerOfObjective(*GetProgressContextWithId(contextId), objectiveSku);
}

}  // namespace kinfolds::missions
