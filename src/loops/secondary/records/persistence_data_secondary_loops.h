#pragma once

#include "foundation/kernel/indexed_dictionary.h"
#include "foundation/persistence/persistence_service.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "state/ports/game_ports.h"

namespace kinfolds::loops {

// The record "secondary_loops": one entry for each regular loop and campaign. Every setter marks it dirty. An operation
// throws for an id without an entry of the kind that it needs, unless it says otherwise.
class PersistenceDataSecondaryLoops : public foundation::IPersistenceData, public state::ICampaignIdleRecord {
public:
    static constexpr const char* LoopTypeIdStr = "loopTypeId";

    std::string id() const override { return "secondary_loops"; }
    int version() const override { return 1; }
    void Reset() override { m_secondaryLoops.Clear(); }
    // Adds to the entries already held. An entry that cannot be read is logged and ends the reading.
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    // Null, with an error line, for a type that is not a secondary loop.
    static SecondaryLoopDataPtr CreateLoopDataFromType(int loopTypeId);

    const std::vector<SecondaryLoopDataPtr>& secondaryLoops() const { return m_secondaryLoops.Values(); }
    // An entry that it replaces hands on its auto-abilities setting and its last heroes.
    void AddSecondaryLoop(SecondaryLoopDataPtr loopData);
    // Null without an entry.
    SecondaryLoopDataPtr GetSecondaryLoopData(int loopContentId) const { return m_secondaryLoops[loopContentId]; }
    bool HasSecondaryLoopData(int loopContentId) const { return m_secondaryLoops.ContainsKey(loopContentId); }
    bool HasCampaignLoopData(int loopContentId) const override;
    SecondaryLoopData& RequireLoop(int loopContentId) const;
    RegularLoopData& RequireRegularLoop(int loopContentId) const;
    CampaignLoopData& RequireCampaign(int loopContentId) const;
    // Whether the loop is running or waits to be collected.
    bool GetSecondaryLoopDataActive(int loopContentId) const;

    void SetLoopStartTimestamp(int loopContentId, DateTime timestamp);
    void SetBattleSnapshot(int loopContentId, battle::LoopRawState loopRawState, DateTime saveAt);
    void SetBattleVisualSnapshot(int loopContentId, std::shared_ptr<battle::LoopVisualRestoreData> loopVisualRawData);
    void ClearBattleSnapshot(int loopContentId);
    void SetLoopState(int loopContentId, SecondaryLoopState state);
    void SetLoopCompletedThroughBlackbox(int loopContentId, bool completedThroughBlackbox);
    void SetLastUsedHeroes(int loopContentId, HeroesBySlot heroes);
    void ResetLoopAbilityTapCount(int loopContentId);
    // These three accept any id.
    void SetRank(int loopContentId, int rank);
    bool GetLoopAutoAbilities(int loopContentId) const;
    void SetLoopAutoAbilities(int loopContentId, bool autoAbilities);

    CampaignLoopEndState GetCampaignLoopEndState(int loopContentId) const;
    void SetCampaignLoopEndState(int loopContentId, CampaignLoopEndState state);
    int GetCurrentLoopChapter(int loopContentId) const;
    int GetCurrentLoopStage(int loopContentId) const override;
    void SetLoopChapter(int loopContentId, int chapter);
    void SetLoopStage(int loopContentId, int stage);
    void AdvanceLoopStage(int loopContentId);
    // To the first stage of the next chapter.
    void AdvanceLoopChapter(int loopContentId);
    DateTime GetLastTimeAFKRewardCollect(int loopContentId) const override;
    void SetLastTimeAFKRewardCollect(int loopContentId, DateTime dateTime) override;

private:
    SecondaryLoopData& EditLoop(int loopContentId);
    CampaignLoopData& EditCampaign(int loopContentId);

    foundation::IndexedDictionary<int, SecondaryLoopDataPtr> m_secondaryLoops;
};

}  // namespace kinfolds::loops
