/*
 * Turns mission states, and context runs with their milestones, into JSON text and back, and
 * answers reads and writes on them by id. Loading adds entries one at a time to ordered maps; the
 * getters and setters then work on those maps, and ToText walks them when saving. The setters
 * raise m_dirty when they change something. Setters and getters of a single context field go
 * through the templates Set and Get, which keep the handling of an unknown context in one place.
 * The keys written here must match the keys read here.
 */
#include "missions/records/mission_records.h"

#include "foundation/kernel/logging/log_channels.h"
#include "foundation/time/time_utils.h"
#include "state/records/record_support.h"

namespace kinfolds::missions {
namespace {

using foundation::LogChannels;
using foundation::TimeUtils;
using state::RequiredArray;
using state::StoreLast;
using Contexts = PersistenceDataMissionContexts;

void LogUnreadable(const char* recordName, const std::exception& failure, const std::string& text) {
    LogChannels::Persistence().LogErrorFormat("Error parsing persistence for {0}. {1} - Data:{2}", recordName,
                                              failure.what(), text);
}

// The text carries no zone; all of these dates are UTC.
DateTime ReadDate(const Json& context, const char* key) {
    return TimeUtils::ServerTimestampToDateTime(state::OptionalText(context, key)).WithKind(DateTimeKind::Utc);
}

// The id and the state must be present: at() throws for a missing key, which ends the load in
// ReadFromText. The caller stores the context once it is complete, so a fault here leaves no
// half-read one behind.
Contexts::MissionContextData ReadContext(const Json& stored) {
    Contexts::MissionContextData context;
    context.contentId = stored.at("contextId").get<int>();
    context.startedAtTimestamp = ReadDate(stored, "startedAtTimestamp");
    context.lastLoginAtTimestamp = ReadDate(stored, "lastLoginAtTimestamp");
    // Read as a plain number, so giving an enumerator another value would change the meaning of
    // texts already saved.
    context.contextState = stored.at("contextState").get<MissionContextState>();
    // A context without this key counts as started at level 1, the same as the field's own
    // default.
    context.startedAtPlayerLevel = stored.value("startedAtPlayerLevel", 1);
    for (const Json& day : RequiredArray(stored, "contextDaysLogin")) {
        context.daysUserHasLogin.insert(day.get<int>());
    }
    return context;
}

Json WriteContext(const Contexts::MissionContextData& context) {
    // A braced list of pairs that each begin with a string becomes a JSON object.
    return {
        {"contextId", context.contentId},
        {"startedAtTimestamp", TimeUtils::DateTimeToTimestamp(context.startedAtTimestamp)},
        {"lastLoginAtTimestamp", TimeUtils::DateTimeToTimestamp(context.lastLoginAtTimestamp)},
        {"contextState", context.contextState},
        {"startedAtPlayerLevel", context.startedAtPlayerLevel},
        {"contextDaysLogin", std::vector<int>(context.daysUserHasLogin.begin(), context.daysUserHasLogin.end())},
    };
}

}  // namespace

void PersistenceDataMissions::ReadFromText(const std::string& text) {
    // Empty text means that nothing is stored: no error line and no damage mark.
    if (text.empty()) return;
    try {
        const Json document = ParseJson(text);
        for (const Json& mission : RequiredArray(document, PersistenceKey::Missions)) {
            // Both values are read before the call, so a mission that lacks one is not stored. If
            // the third of five lacks its state, the first two stay and the last three are not
            // taken in.
            AddMissionData({mission.at(PersistenceKey::MissionContentId).get<int>(),
                            mission.at(PersistenceKey::MissionState).get<MissionState>()});
        }
    } catch (const std::exception& failure) {
        LogUnreadable("missions", failure, text);
        MarkDamaged();
    }
}

std::string PersistenceDataMissions::ToText() const {
    // Starts as an array so that an empty map is written as [] and not as null.
    Json missions = Json::array();
    for (const auto& [missionId, mission] : m_missionsById) {
        missions.push_back(
            {{PersistenceKey::MissionContentId, missionId}, {PersistenceKey::MissionState, mission.missionState}});
    }
    return state::RecordText({{"version", version()}, {PersistenceKey::Missions, missions}});
}

void PersistenceDataMissions::SetMissionState(int missionId, MissionState state) {
    // Makes sure of the entry, so that at() below finds one even for a mission met for the first
    // time.
    CreateNewDefaultMissionData(missionId);
    m_missionsById.at(missionId).missionState = state;
    m_dirty = true;
}

// Leaves an existing mission alone: one in CanClaimReward stays there and does not fall back to
// InProgress.
void PersistenceDataMissions::CreateNewDefaultMissionData(int missionId) {
    if (!m_missionsById.contains(missionId)) AddMissionData({missionId, MissionState::InProgress});
}

void PersistenceDataMissions::AddMissionData(MissionData mission) {
    StoreLast(m_missionsById, mission.missionContentId, mission);
    m_dirty = true;
}

void Contexts::Reset() {
    m_contextById.clear();
    m_milestoneDataById.clear();
}

void Contexts::ReadFromText(const std::string& text) {
    if (text.empty()) return;
    try {
        const Json document = ParseJson(text);
        // Contexts come before milestones, so a fault among the contexts leaves the milestones
        // unread, while a fault among the milestones keeps all the contexts.
        for (const Json& stored : RequiredArray(document, "contexts")) {
            const MissionContextData context = ReadContext(stored);
            StoreLast(m_contextById, context.contentId, context);
        }
        for (const Json& milestone : RequiredArray(document, "changedMilestones")) {
            AddMilestoneData(
                {milestone.at("milestoneId").get<int>(), milestone.at("milestoneState").get<ContextMilestoneState>()});
        }
    } catch (const std::exception& failure) {
        LogUnreadable("mission contexts", failure, text);
        MarkDamaged();
    }
}

std::string Contexts::ToText() const {
    Json contexts = Json::array();
    for (const auto& [contextId, context] : m_contextById) {
        contexts.push_back(WriteContext(context));
    }
    Json milestones = Json::array();
    // Milestones set back to NotReached are written too, since they keep their entry.
    for (const auto& [milestoneId, milestone] : m_milestoneDataById) {
        milestones.push_back({{"milestoneId", milestoneId}, {"milestoneState", milestone.milestoneState}});
    }
    return state::RecordText({{"version", version()}, {"contexts", contexts}, {"changedMilestones", milestones}});
}

// The new context starts from the struct's defaults: Ended, level 1 and both dates at
// DateTime::MaxValue(). It is therefore absent from GetAllRunningContextsIds until SetContextState
// gives it another state.
void Contexts::AddNewContext(int contextId) {
    MissionContextData context;
    context.contentId = contextId;
    StoreLast(m_contextById, contextId, std::move(context));
    m_dirty = true;
}

void Contexts::RemoveContext(int contextId) {
    // An unknown id changes nothing, so m_dirty keeps its value. Milestones are held apart from
    // contexts and stay.
    if (m_contextById.erase(contextId) > 0) m_dirty = true;
}

std::vector<int> Contexts::GetAllContextsIds() const {
    return state::KeysOf(m_contextById);
}

std::vector<int> Contexts::GetAllRunningContextsIds() const {
    std::vector<int> ids = GetAllContextsIds();
    // CollectExtraTime counts as running: of three contexts in Ongoing, CollectExtraTime and
    // Ended, the first two remain.
    std::erase_if(ids, [this](int contextId) { return GetContextState(contextId) == MissionContextState::Ended; });
    return ids;
}

// Writes one field, chosen by a pointer to member. Value is deduced from both the field and the
// value, so their types must match exactly: an int for a DateTime field does not compile.
template <class Value>
void Contexts::Set(int contextId, Value MissionContextData::* field, Value value, const char* what) {
    MissionContextData* context = FindValue(m_contextById, contextId);
    if (!context) {
        LogChannels::MissionContext().LogWarningFormat("Could not set {0} for context {1} cuz is not in persistence",
                                                       what, contextId);
        return;
    }
    context->*field = value;
    m_dirty = true;
}

template <class Value>
Value Contexts::Get(int contextId, Value MissionContextData::* field, const char* what) const {
    if (const MissionContextData* context = FindValue(m_contextById, contextId)) return context->*field;
    LogChannels::MissionContext().LogErrorFormat("Could not get {0} for context {1}", what, contextId);
    // Copies the field out of a fresh context before that temporary goes: Ended for the state, 1
    // for the level, DateTime::MaxValue() for the start.
    return MissionContextData().*field;
}

void Contexts::SetContextDayLogin(int contextId, int dayNumber) {
    LogChannels::MissionContext().LogInformationFormat("Recorded login of day number {0} for context {1}", dayNumber,
                                                       contextId);
    if (MissionContextData* context = FindValue(m_contextById, contextId)) {
        // The days form a set, so a second login on the same day leaves them as they are.
        context->daysUserHasLogin.insert(dayNumber);
        m_dirty = true;
    }
}

void Contexts::SetContextState(int contextId, MissionContextState state) {
    Set(contextId, &MissionContextData::contextState, state, "context state");
}

void Contexts::SetStartedTimestamp(int contextId, DateTime date) {
    Set(contextId, &MissionContextData::startedAtTimestamp, date, "startTimestamp");
}

void Contexts::SetContextLastLogin(int contextId, DateTime date) {
    Set(contextId, &MissionContextData::lastLoginAtTimestamp, date, "lastTimestamp");
}

void Contexts::SetStartingPlayerLevel(int contextId, int level) {
    Set(contextId, &MissionContextData::startedAtPlayerLevel, level, "startingLevel");
}

bool Contexts::HasLoginThisContextDay(int contextId, int dayNumber) const {
    if (const MissionContextData* context = FindValue(m_contextById, contextId))
        return context->daysUserHasLogin.contains(dayNumber);
    LogChannels::MissionContext().LogErrorFormat("Could not check the login of day {0} for context {1}", dayNumber,
                                                 contextId);
    // The same answer as for a known context without a login that day; the error line tells the
    // two apart.
    return false;
}

int Contexts::GetStartingLevel(int contextId) const {
    return Get(contextId, &MissionContextData::startedAtPlayerLevel, "starting level");
}

DateTime Contexts::GetStartedAtTimestamp(int contextId) const {
    return Get(contextId, &MissionContextData::startedAtTimestamp, "startedAtTimestamp");
}

MissionContextState Contexts::GetContextState(int contextId) const {
    return Get(contextId, &MissionContextData::contextState, "the context state");
}

void Contexts::ResetMilestonesStates(const std::vector<int>& milestoneIds) {
    for (const int milestoneId : milestoneIds) {
        // Writes NotReached instead of erasing the entry. GetMilestoneState answers the same
        // either way, but the entry goes on being saved.
        SetMilestoneState(milestoneId, ContextMilestoneState::NotReached);
    }
}

void Contexts::SetMilestoneState(int milestoneId, ContextMilestoneState state) {
    LogChannels::MissionContext().LogInformationFormat("State of milestone {0} has change to {1}", milestoneId, state);
    // Adds or replaces the whole entry, keeping the key and contentId equal.
    m_milestoneDataById[milestoneId] = {milestoneId, state};
    m_dirty = true;
}

void Contexts::AddMilestoneData(ContextMilestoneData milestone) {
    StoreLast(m_milestoneDataById, milestone.contentId, milestone);
    m_dirty = true;
}

}  // namespace kinfolds::missions
