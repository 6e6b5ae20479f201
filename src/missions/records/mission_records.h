#pragma once

#include <string>
#include <vector>

#include "base/collections.h"
#include "base/date_time.h"
#include "foundation/persistence/persistence_service.h"

// The two records of the missions. They only store and answer; the services decide. An unreadable
// text is logged, and what was read before the fault stays.
namespace kinfolds::missions {

// These are stored by number.
enum class MissionState { InProgress = 0, CanClaimReward = 1, RewardAlreadyClaimed = 2 };
enum class MissionContextState { Ongoing = 0, CollectExtraTime = 1, Ended = 2 };
enum class ContextMilestoneState { NotReached = 0, CanClaimReward = 1, RewardAlreadyClaimed = 2 };

struct MissionData {
    int missionContentId = 0;
    MissionState missionState = MissionState::InProgress;
};

struct ContextMilestoneData {
    int contentId = 0;
    ContextMilestoneState milestoneState = ContextMilestoneState::NotReached;
};

// The record "missions": the state of every mission that ever had one set.
class PersistenceDataMissions : public foundation::IPersistenceData {
public:
    struct PersistenceKey {
        static constexpr const char* Missions = "missions";
        static constexpr const char* MissionContentId = "missionContentId";
        static constexpr const char* MissionState = "missionState";
    };

    std::string id() const override { return "missions"; }
    int version() const override { return 1; }
    void Reset() override { m_missionsById.clear(); }
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    MissionState GetMissionState(int missionId) const { return ValueOr(m_missionsById, missionId).missionState; }
    void SetMissionState(int missionId, MissionState state);
    void CreateNewDefaultMissionData(int missionId);
    void AddMissionData(MissionData mission);

private:
    OrderedMap<int, MissionData> m_missionsById;
};

// The record "mission_contexts": each context's run, and the state of every milestone that ever had
// one set. A context that is not stored is logged; setters then change nothing and getters give the defaults.
class PersistenceDataMissionContexts : public foundation::IPersistenceData {
public:
    struct MissionContextData {
        int contentId = 0;
        int startedAtPlayerLevel = 1;
        DateTime startedAtTimestamp = DateTime::MaxValue();
        DateTime lastLoginAtTimestamp = DateTime::MaxValue();
        MissionContextState contextState = MissionContextState::Ended;
        OrderedSet<int> daysUserHasLogin;
    };

    std::string id() const override { return "mission_contexts"; }
    int version() const override { return 1; }
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    // Replaces a context of the same id.
    void AddNewContext(int contextId);
    void RemoveContext(int contextId);
    bool IsContextInPersistence(int contextId) const { return m_contextById.contains(contextId); }
    std::vector<int> GetAllContextsIds() const;
    // Those that have not ended.
    std::vector<int> GetAllRunningContextsIds() const;

    void SetContextDayLogin(int contextId, int dayNumber);
    void SetContextState(int contextId, MissionContextState state);
    void SetStartedTimestamp(int contextId, DateTime date);
    void SetContextLastLogin(int contextId, DateTime date);
    void SetStartingPlayerLevel(int contextId, int level);

    bool HasLoginThisContextDay(int contextId, int dayNumber) const;
    int GetStartingLevel(int contextId) const;
    DateTime GetStartedAtTimestamp(int contextId) const;
    MissionContextState GetContextState(int contextId) const;

    void ResetMilestonesStates(const std::vector<int>& milestoneIds);
    void SetMilestoneState(int milestoneId, ContextMilestoneState state);
    void AddMilestoneData(ContextMilestoneData milestone);
    ContextMilestoneState GetMilestoneState(int milestoneId) const {
        return ValueOr(m_milestoneDataById, milestoneId).milestoneState;
    }

private:
    // `what` names the value in the line that is logged for a missing context.
    template <class Value>
    void Set(int contextId, Value MissionContextData::* field, Value value, const char* what);
    template <class Value>
    Value Get(int contextId, Value MissionContextData::* field, const char* what) const;

    OrderedMap<int, MissionContextData> m_contextById;
    OrderedMap<int, ContextMilestoneData> m_milestoneDataById;
};

}  // namespace kinfolds::missions
