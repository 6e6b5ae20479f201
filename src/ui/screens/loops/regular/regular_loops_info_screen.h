/*
 * Declares the briefing screen and the interface through which it reads loop and rank data.
 * LoadController picks the implementation, which asks the secondary loops service or builds view
 * models by id. The screen keeps the selected id and its view model between calls, and the drawing
 * steps read these instead of taking a loop as an argument, so they work only after
 * ReadSelectedLoop or OnRefresh has filled them.
 */
#pragma once

#include "device/assets/address_references.h"
#include "loops/secondary/fwd.h"
#include "ui/framework/screens/screen.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::engine {
// Forward declarations are enough for the Ref members below; the .cpp includes the full types it
// calls.
class Button;
class Image;
class Text;
}  // namespace kinfolds::engine
namespace kinfolds::state {
class IContentService;
class ICurrencyService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

class QsText;
class RewardPill;

struct RegularLoopsInfoScreenParameters : ScreenParameters {};

class IRegularLoopsInfoScreenController {
public:
    virtual ~IRegularLoopsInfoScreenController() = default;

    // An empty one, whose content id is 0, for a loop that the player does not have.
    virtual std::shared_ptr<UIRegularLoopDTO> GetSecondaryLoopData(int loopContentId) = 0;
    virtual bool DoesLoopHaveMoreThanOneRank(int loopContentId) = 0;
    // RefreshRankUpInfo passes the rank from RefreshRankProgress, which at the top is the loop's
    // current rank.
    virtual std::shared_ptr<UISecondaryLoopRankDTO> GetRankInfo(int loopContentId, int rank) = 0;
    virtual std::shared_ptr<UISecondaryLoopRankUpDTO> GetLoopRankUpData(int loopContentId) = 0;
    // Takes the service's current answer, whereas IsLoopActive judges the view model that was read
    // last.
    virtual bool GetSecondaryLoopDataActive(int loopId) = 0;
};

class RegularLoopsInfoScreenController : public IRegularLoopsInfoScreenController {
public:
    std::shared_ptr<UIRegularLoopDTO> GetSecondaryLoopData(int loopContentId) override;
    bool DoesLoopHaveMoreThanOneRank(int loopContentId) override;
    std::shared_ptr<UISecondaryLoopRankDTO> GetRankInfo(int loopContentId, int rank) override;
    std::shared_ptr<UISecondaryLoopRankUpDTO> GetLoopRankUpData(int loopContentId) override;
    bool GetSecondaryLoopDataActive(int loopId) override;

private:
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
};

// The briefing of the regular loop that is selected in the strip: what it takes, what it gives and how far its next
// rank is. A loop that is running or waits to be claimed is shown on the battle screen instead.
class RegularLoopsInfoScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBriefing::RegularLoops::PF_RegularLoopInfoScreen;

    static void Describe(engine::Fields<RegularLoopsInfoScreen>& fields);

    bool IsLoopActive() const;
    // Registered in Describe as an operation under this name and also called when another loop is
    // selected. It does nothing when the popup is absent or closed.
    void OnCloseEnemiesPanel();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override { m_controller = std::make_shared<RegularLoopsInfoScreenController>(); }
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    bool CheckForRedirect() override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void OnBackButtonPressed() override;

    // Sets the id and the view model together, so that both describe the loop the widget has
    // selected.
    void ReadSelectedLoop();
    void ShowBackground();
    bool RedirectIfNeeded();
    void OpenLoopBattle();
    void OnSecLoopSelected(int loopId);
    void OnClickRankUp();
    void OnClickBattleButton();
    void OnClickEnemiesButton();

    void RefreshRunnableLockedStates();
    std::string GetLockingCondition() const;
    void RefreshRewards();
    void RefreshTeamSize();
    void RefreshRankUpInfo();
    int RefreshRankProgress();
    bool CanRankUp() const;

    engine::Ref<QsText> m_regionLockedText;
    engine::Ref<engine::SceneObject> m_rewardsPanelLocked;
    engine::Ref<RewardPill> m_rewardPillTemplate;
    engine::Ref<engine::Transform> m_mainRewardContainer;
    engine::Ref<engine::Transform> m_rewardsContainer;
    engine::Ref<engine::SceneObject> m_rewardsPanelUnlocked;
    engine::Ref<engine::Button> m_battleButton;
    engine::Ref<engine::Button> m_enemiesButton;
    engine::Ref<QsText> m_regionName;
    // Also the source of m_currentLoopRankText, which copies its text.
    engine::Ref<engine::Text> m_loopRank;
    engine::Ref<engine::Text> m_previewloopTimeText;
    engine::Ref<QsText> m_maxWaveText;
    engine::Ref<engine::Text> m_startingWaveText;
    engine::Ref<engine::Text> m_waveRequiredToRankUpText;
    engine::Ref<engine::Text> m_currentLoopRankText;
    engine::Ref<engine::Text> m_nextLoopRankText;
    // Active only while the loop is below its highest rank.
    engine::Ref<engine::SceneObject> m_nextRankLabelGroup;
    engine::Ref<engine::Transform> m_teamSizeContainer;
    // Instantiated once for each slot the loop lets heroes fill; m_heroEmptySlotTemplate makes up
    // the rest to MaxHeroesInASecondaryLoop.
    engine::Ref<engine::SceneObject> m_heroSlotTemplate;
    engine::Ref<engine::SceneObject> m_heroEmptySlotTemplate;
    engine::Ref<QsText> m_nextRankUnlockText;
    engine::Ref<engine::Button> m_rankUpButton;
    engine::Ref<engine::Image> m_fillBarImage;
    engine::Ref<engine::Image> m_backgroundImage;
    engine::Ref<engine::SceneObject> m_rankTip;
    engine::Ref<engine::SceneObject> m_rankUpNotification;

    std::shared_ptr<IRegularLoopsInfoScreenController> m_controller;
    // Null until the first read. OnRefresh replaces the pointer and not the object, so a popup
    // that was handed the former view model can go on holding it.
    std::shared_ptr<UIRegularLoopDTO> m_uiLoopDTO;
    std::shared_ptr<RegularLoopsInfoScreenParameters> m_parameters;
    // The start value matches neither a loop nor the 0 of an empty view model, so a first
    // selection message would count as a change.
    int m_selectedLoopContentId = -1;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

}  // namespace kinfolds::ui
