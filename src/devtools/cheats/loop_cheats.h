#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "devtools/cheats/currency_cheats.h"
#include "engine/scene/routine.h"

namespace kinfolds::content {
class ICampaignLoopTable;
class IMainLoopEnemyDefinition;
class IMainLoopRegionTable;
class ISecondaryLoopsDefinition;
}  // namespace kinfolds::content
namespace kinfolds::engine {
class Toggle;
}
namespace kinfolds::loops {
class IMainLoopService;
class ISecondaryLoopsService;
class LoopClientControllerBase;
}  // namespace kinfolds::loops
namespace kinfolds::state {
class FeatureService;
class IAFKRewardService;
class RandomService;
class RewardsService;
}  // namespace kinfolds::state

namespace kinfolds::devtools {

// Moves the main loop to another region and wave through the server, and can grant what the skipped waves would have
// given.
class CheatsSectionSocialLoop : public CheatsUISection {
public:
    struct Prefs {
        static constexpr const char* IsMainLoopUnlocked = "MainLoop";
    };
    struct ChangeRequest {
        int currentWave = 0;
        int targetWave = 0;
        int currentRegionIndex = -1;
        int targetRegionIndex = -1;
    };

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionSocialLoop)
    static void Describe(engine::Fields<CheatsSectionSocialLoop>& fields);

    void OnChangeButton();
    // What the waves from the current one up to the target, across regions, would have given.
    battle::RewardPackResult CatchUpRewards(const ChangeRequest& request) const;
    battle::RewardPackResult RewardsOfWave(int regionIndex, int wave) const;
    // Which of the candidates shows up in a wave; null when none of them is known.
    const content::IMainLoopEnemyDefinition* PickEnemy(const std::vector<std::string>& candidates, int wave) const;

protected:
    void SetUpSection() override;

private:
    void RefreshLabels();
    void GrantCatchUp(const ChangeRequest& request);

    engine::Ref<engine::Button> m_lockButton;
    engine::Ref<engine::Button> m_resetLockButton;
    engine::Ref<engine::Text> m_lockButtonText;
    engine::Ref<engine::Text> m_currentWaveLabel;
    engine::Ref<engine::Text> m_currentRegionLabel;
    engine::Ref<engine::Toggle> m_receiveRewardsToggle;
    engine::Ref<CheatsUIDropdown> m_newRegionDropdown;
    engine::Ref<engine::InputField> m_newWaveInputField;
    engine::Ref<engine::Button> m_changeButton;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<loops::IMainLoopService> m_loopsService;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<state::FeatureService> m_featureService;
    const content::IMainLoopRegionTable* m_regionTable = nullptr;
};

// Shows a campaign's stage and chapter, and moves its last collection of idle rewards back in time.
class CheatsSectionCampaignLoops : public CheatsUISection {
public:
    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionCampaignLoops)
    static void Describe(engine::Fields<CheatsSectionCampaignLoops>& fields);

    void OnSetLevel();
    void OnSetChapter();
    void OnFastForward();

protected:
    void SetUpSection() override;

private:
    void Refresh();
    int SelectedCampaignId() const;

    engine::Ref<CheatsUIDropdown> m_selectedSkuDropdown;
    engine::Ref<engine::Button> m_setLevelButton;
    engine::Ref<engine::InputField> m_newLevelField;
    engine::Ref<engine::Text> m_currentLevelLabel;
    engine::Ref<engine::Button> m_setChapterButton;
    engine::Ref<engine::InputField> m_newChapterField;
    engine::Ref<engine::Text> m_currentChapterLabel;
    engine::Ref<engine::Button> m_fastForwardButton;
    engine::Ref<engine::InputField> m_secondsToFastForwardField;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<state::IAFKRewardService> m_aFKRewardService;
    const content::ICampaignLoopTable* m_campaignTable = nullptr;
};

// The battle of the secondary loop on screen: its clock, moving that clock on, and a killing blow to every enemy.
class CheatsSectionCurrentBattle : public CheatsUISection {
public:
    // More than any hero's health.
    static constexpr float kKillingBlow = 2147483648.0f;

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionCurrentBattle)
    static void Describe(engine::Fields<CheatsSectionCurrentBattle>& fields);

    void OnSectionOpen() override;
    void OnSectionClose() override;
    void OnFastForward();
    void OnDamageAllEnemies();
    bool liveLoopRuns() const;

protected:
    void SetUpSection() override;

private:
    void RepeteadRefresh();

    engine::Ref<engine::Text> m_battleNameLabel;
    engine::Ref<engine::Text> m_currentTimeLabel;
    engine::Ref<engine::InputField> m_secondsToFastForwardField;
    engine::Ref<engine::Button> m_1MinButton;
    engine::Ref<engine::Button> m_1HourButton;
    engine::Ref<engine::Button> m_fastForwardButton;
    engine::Ref<engine::SceneObject> m_fastForwardShortcut;
    engine::Ref<engine::Button> m_damageEnemiesButton;
    engine::Ref<engine::SceneObject> m_damageEnemiesShortcut;
    std::shared_ptr<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    int m_liveLoopContentId = -1;
    std::shared_ptr<loops::LoopClientControllerBase> m_liveLoopController;
    engine::RoutineHandle m_refresh;
};

// Controls for the secondary loops that have no behaviour yet.
class CheatsSectionSecondaryLoops : public CheatsUISection {
public:
    enum class LockOverride { Default = 0, Locked = 1, Unlocked = 2 };
    struct Prefs {
        static constexpr const char* LockOverrideKeyTemplate = "SecondaryLoops.LockOverride.{0}";
    };

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionSecondaryLoops)
    static void Describe(engine::Fields<CheatsSectionSecondaryLoops>& fields);

    // None: nothing fills the list of loops yet.
    const content::ISecondaryLoopsDefinition* selectedLoopDef() const;

private:
    std::vector<const content::ISecondaryLoopsDefinition*> m_loopDefs;
    int m_selectedLoopContentId = -1;
    engine::Ref<CheatsUIDropdown> m_loopsDropdown;
    engine::Ref<CheatsUIDropdown> m_lockOverrideDropdown;
    engine::Ref<engine::InputField> m_timesStartedInput;
    engine::Ref<engine::InputField> m_timesCompletedInput;
    engine::Ref<engine::InputField> m_maxWaveReachedInput;
    engine::Ref<engine::Button> m_lockAllButton;
    engine::Ref<engine::Button> m_unlockAllButton;
    engine::Ref<engine::Button> m_defaultAllButton;
};

}  // namespace kinfolds::devtools
