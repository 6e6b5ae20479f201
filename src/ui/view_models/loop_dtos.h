#pragma once

#include "base/date_time.h"
#include "base/json_fwd.h"
#include "foundation/kernel/collections/serializable_dictionary.h"
#include "foundation/kernel/value_types.h"
#include "foundation/services/service_locator.h"
#include "loops/secondary/fwd.h"
#include "ui/view_models/hero_dtos.h"

namespace kinfolds::content {
class ISlRankUpsDefinition;
}
namespace kinfolds::foundation {
class ILocaliser;
class TriggerCondition;
}  // namespace kinfolds::foundation
namespace kinfolds::state {
class IContentService;
}

namespace kinfolds::ui {

// One of the conditions that unlock a loop, as a line of text with a tick.
class UIUnlockConditionDTO {
public:
    UIUnlockConditionDTO() = default;
    explicit UIUnlockConditionDTO(std::shared_ptr<foundation::TriggerCondition> condition);

    // Whether it holds now.
    bool isChecked() const;
    // Throws for a kind of condition that has no sentence.
    std::string GetLocalizedDescription(foundation::ILocaliser& localiser) const;

    std::string conditionSku;

private:
    std::shared_ptr<foundation::TriggerCondition> m_condition;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
};

// What every secondary loop shows. Building one from a loop's data brings a loop that is not live up to date first, so
// build it anew for each refresh.
class UISecondaryLoopDTO {
public:
    UISecondaryLoopDTO(const UISecondaryLoopDTO&) = delete;
    UISecondaryLoopDTO& operator=(const UISecondaryLoopDTO&) = delete;
    virtual ~UISecondaryLoopDTO() = default;

    // Both pick the variant. A stage level of -1 is the campaign's current stage.
    static UISecondaryLoopDTOPtr CreateFromLoopData(const loops::SecondaryLoopData& data, int stageLevel = -1);
    // The copy has no icon; that of a campaign also lacks the predicted end and the environment's name.
    static UISecondaryLoopDTOPtr CreateFromOther(const UISecondaryLoopDTO& other);

    std::string tidState() const;
    // The potential reward that the loop's icon stands for, or null.
    UIRewardDTOPtr GetMainReward() const;
    std::string ToString() const;

    int loopContentId = 0;
    std::string sku;
    int loopTypeId = 0;
    int displayOrder = -1;
    foundation::Range requiredHeroesAmount;
    // The seconds of battle that end the loop.
    double endTimeCondition = -1;
    std::vector<UIHeroDTOPtr> potentialEnemies;
    UIRewardList potentialRewards;
    std::string loopNameTid;
    loops::SecondaryLoopState state{};
    int currentWave = 0;
    double remainingSeconds = 0;
    DateTime loopStartedAt;
    std::vector<UIHeroDTOPtr> alliesHeroesInsideLoop;
    int timesStarted = 0;
    int timesCompleted = 0;
    bool showRankIndicator = false;
    engine::AssetReference icon;

protected:
    UISecondaryLoopDTO() = default;

    void InitFromLoopData(const loops::SecondaryLoopData& data);
    void InitFromOther(const UISecondaryLoopDTO& other);
    void ReadEnemiesAndRewards(int stageLevel);
    void AddAllyIfOwned(const std::string& heroInstanceId);
    virtual void WriteFields(Json& json) const;
};

class UIRegularLoopDTO : public UISecondaryLoopDTO {
public:
    UIRegularLoopDTO() = default;
    explicit UIRegularLoopDTO(const loops::RegularLoopData& data) { InitFromLoopData(data); }

    void InitFromLoopData(const loops::RegularLoopData& data);
    void InitFromOther(const UIRegularLoopDTO& other);

    // The loop's rank.
    int loopLevel = 0;
    int initialWave = 0;
    int maxWaveReached = 0;
    std::vector<std::shared_ptr<UIUnlockConditionDTO>> unlockConditions;

private:
    void WriteFields(Json& json) const override;
};

class UICampaignLoopDTO : public UISecondaryLoopDTO {
public:
    UICampaignLoopDTO() { showRankIndicator = true; }
    UICampaignLoopDTO(const loops::CampaignLoopData& data, int stageLevel) { InitFromLoopData(data, stageLevel); }

    void InitFromLoopData(const loops::CampaignLoopData& data, int stageLevel);
    void InitFromOther(const UICampaignLoopDTO& other);

    // The completed waves that win the stage.
    int targetWaveCount = 0;
    int currentChapter = 0;
    int currentStage = 0;
    int totalChapters = 0;
    loops::CampaignLoopEndState loopEndState{};
    // It ended in a catch-up, not in front of the player.
    bool completedThroughBlackbox = false;
    DateTime predictedEndTime = DateTime::MaxValue();
    std::string chapterNameTid;
    std::string environmentNameTid;

    // The name of another chapter of this campaign, as a text id; empty for one it does not have.
    std::string ChapterNameTidOf(int chapter) const;

private:
    void ReadNames();
    void WriteFields(Json& json) const override;
};

// One rank of a regular loop.
class UISecondaryLoopRankDTO {
public:
    // Null, with a line in the log, for a loop or rank that the content lacks.
    static std::shared_ptr<UISecondaryLoopRankDTO> CreateFromLoopAndRank(int loopContentId, int loopRank);

    void InitFromRankUpDefinition(const content::ISlRankUpsDefinition& definition,
                                  const state::IContentService& contentService);
    bool hasWaveRequirements() const { return waveReachedRequirement > 0; }
    bool AreWaveRequirementsMet(int maxWaveReached) const {
        return !hasWaveRequirements() || maxWaveReached >= waveReachedRequirement;
    }

    int rank = 0;
    int durationSecs = 0;
    int startingWave = 0;
    int heroMaxCapacity = 0;
    // The increases of the wave and end rewards, such as "+25%".
    std::string rewards;
    std::string bonus;
    int waveReachedRequirement = 0;
};

// Every rank of a regular loop, and the price of the next.
class UISecondaryLoopRankUpDTO {
public:
    using RanksByRankDictionary = foundation::SerializableDictionary<int, std::shared_ptr<UISecondaryLoopRankDTO>>;

    UISecondaryLoopRankUpDTO() = default;
    explicit UISecondaryLoopRankUpDTO(int loopContentId);
    // Copies each rank.
    UISecondaryLoopRankUpDTO(const UISecondaryLoopRankUpDTO& other);
    UISecondaryLoopRankUpDTO& operator=(const UISecondaryLoopRankUpDTO&) = delete;

    int currentRank = 0;
    // None at the top rank.
    std::optional<state::Price> rankUpPrice;
    RanksByRankDictionary ranksByRank;
};

}  // namespace kinfolds::ui
