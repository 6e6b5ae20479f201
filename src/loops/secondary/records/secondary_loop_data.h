#pragma once

#include "base/date_time.h"
#include "base/json_fwd.h"
#include "battle/snapshot/loop_raw_state.h"
#include "battle/snapshot/loop_visual_restore_data.h"
#include "loops/secondary/fwd.h"
#include "state/features/campaign_loop_stage_data.h"

namespace kinfolds::foundation {
class ConditionalTrigger;
}

namespace kinfolds::loops {

using state::CampaignLoopStageData;

// All that is kept of one secondary loop while it is not shown. Times are the server's; the latest date stands for
// "never". Change a record through PersistenceDataSecondaryLoops, so that the change is saved.
class SecondaryLoopData {
public:
    virtual ~SecondaryLoopData() = default;

    virtual std::string ToString() const;
    // Leaves the snapshot itself to the caller.
    virtual void ClearBattleData();
    virtual void SetValuesToJObject(Json& object) const;
    // Throws for a missing key or a value of the wrong kind.
    virtual void SetValuesFromJObject(const Json& object);

    double GetSecondsLoopHasRanFor() const { return (battleSnapshotStoredAt - loopStartedAt).TotalSeconds(); }
    double GetSecondsBetweenLastSnapshotAndNow(DateTime now) const {
        return (now - battleSnapshotStoredAt).TotalSeconds();
    }

    int loopContentId = 0;
    int loopTypeId = 0;
    // Whether the loop ended during a catch-up and not on screen.
    bool completedThroughBlackbox = false;
    SecondaryLoopState state = SecondaryLoopState::Running;
    bool autoAbilities = false;
    int abilityTapCount = 0;
    bool hasBattleData = false;
    DateTime loopStartedAt = DateTime::MaxValue();
    // The moment that the snapshot describes.
    DateTime battleSnapshotStoredAt = DateTime::MaxValue();
    battle::LoopRawState battleSnapshot;
    // Not saved; null until the loop has been shown and put aside.
    std::shared_ptr<battle::LoopVisualRestoreData> battleVisualSnapshot;
    HeroesBySlot lastUsedHeroes;
};

// A loop that runs for a time and that the player ranks up.
class RegularLoopData : public SecondaryLoopData {
public:
    RegularLoopData() { autoAbilities = true; }

    void SetValuesToJObject(Json& object) const override;
    void SetValuesFromJObject(const Json& object) override;

    int loopRank = 0;
    // Not saved; null for a loop without unlock conditions and until the server's list has come.
    std::shared_ptr<foundation::ConditionalTrigger> unlockConditionalTrigger;
};

// A campaign: where it stands and how its last battle ended.
class CampaignLoopData : public SecondaryLoopData {
public:
    void ClearBattleData() override;
    void SetValuesToJObject(Json& object) const override;
    void SetValuesFromJObject(const Json& object) override;

    // The stage to play next.
    CampaignLoopStageData currentStage{1, 1};
    CampaignLoopEndState campaignLoopEndState = CampaignLoopEndState::None;
    // Not saved. Set when the last victory had no further stage to move on to.
    bool wonLastStage = false;
    DateTime predictedEndTime = DateTime::MaxValue();
    DateTime lastTimeAFKCollected = DateTime::MaxValue();
};

}  // namespace kinfolds::loops
