/*
 * Declares the screen that raises a hero's rank by sacrificing other heroes, together with the
 * controller it asks about ranks and martyrs. The questions go through an interface and name
 * heroes by instance id, while the chosen ids, the active slot index and the slot widgets stay in
 * the screen. Screen and controller both extend their general hero counterparts, so hero
 * selection, statistics and the 3D model come from there, and the overrides here have to fit the
 * order in which the base calls them.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/screens/heroes/hero_screen.h"

namespace kinfolds::engine {
class TweenAnimation;
}

namespace kinfolds::state {
class FeatureService;
class IHeroesService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

class ExtendedButton;
class HeroRankUpInfoView;
class MartyrSlot;

// The base is virtual so that a class which reaches it by a second virtual path holds one copy,
// and converting to it stays unambiguous.
class IHeroRankUpScreenController : public virtual IHeroScreenController {
public:
    enum class RankUpStatus { Ok, MaxRankReached, NoAvailableMartyrs };

    struct RankUpData {
        int rank = 0;
        int requiredMartyrsAmount = 0;
        // The owned heroes that could be sacrificed, placed or not.
        int availableMartyrsAmount = 0;
        // Empty at the highest rank.
        std::string requiredMartyrRankSku;
        // Starts as Ok, so whoever fills the struct has to set the two refusals explicitly.
        RankUpStatus rankUpStatus = RankUpStatus::Ok;
    };

    struct Martyr {
        std::string instanceId;
        int rank = 0;
        int level = 0;
        // False until set, so a martyr that was not checked counts as unusable.
        bool validMartyr = false;
    };

    // None for a hero that is not in the record.
    virtual std::optional<RankUpData> GetRankUpData(const std::string& heroId) = 0;
    virtual std::vector<Martyr> GetMartyrs(const std::string& heroId) = 0;
    virtual bool IsValidMartyr(const std::string& heroId, const std::string& martyrId) = 0;
    // Judges one concrete choice of martyrs, unlike HeroScreenController::CanRankUp, which passes
    // just the hero id to the heroes service.
    virtual bool CanBeRankedUpWithSelectedMartyrs(const std::string& heroId,
                                                  const std::vector<std::string>& martyrIds) = 0;
    virtual bool IsMainLoopUnlocked() = 0;
    virtual void OnClickRankUp(const std::string& heroId, const std::vector<std::string>& martyrIds) = 0;
    // Empty at the highest rank.
    virtual std::string GetNextRankSku(const std::string& heroId) = 0;
};

class HeroRankUpScreenController : public HeroScreenController, public IHeroRankUpScreenController {
public:
    HeroRankUpScreenController();

    std::optional<RankUpData> GetRankUpData(const std::string& heroId) override;
    std::vector<Martyr> GetMartyrs(const std::string& heroId) override;
    bool IsValidMartyr(const std::string& heroId, const std::string& martyrId) override;
    bool CanBeRankedUpWithSelectedMartyrs(const std::string& heroId,
                                          const std::vector<std::string>& martyrIds) override;
    bool IsMainLoopUnlocked() override;
    void OnClickRankUp(const std::string& heroId, const std::vector<std::string>& martyrIds) override;
    std::string GetNextRankSku(const std::string& heroId) override;

private:
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<state::FeatureService> m_featureService;
};

// Raises the shown hero one rank by sacrificing the heroes put in its martyr slots, with a preview of the hero
// before and after, the sacrifice played out, and the result.
class HeroRankUpScreen : public HeroScreen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::HeroRankUp::PF_HeroRankUpScreen;
    static constexpr float SacrificeStepSecs = 0.2f;

    // The defaults describe a shown, clickable button without an error, so a caller sets what
    // departs from that. The two error flags are independent, and the type does not stop both from
    // being set.
    struct RankUpButtonConfig {
        bool showButton = true;
        bool buttonInteractable = true;
        bool showMaxRankError = false;
        bool showGenericError = false;
        std::string genericErrorTid;
        std::vector<std::string> genericErrorReplacements;
    };

    static void Describe(engine::Fields<HeroRankUpScreen>& fields);

    // The arrows and OnHeroSelected of the base arrive here through the virtual call. The base
    // version ignores an empty id and refuses one outside the owned list, so the hero may be
    // unchanged after calling it.
    void SelectHero(const std::string& heroId) override;
    // The base OnRefresh runs this before it draws the model and the arrows. Both read the m_hero
    // that the base version of this method loads, so without that call they would work from the
    // former hero.
    void RefreshHeroStats() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    void OnLevelUpButton();
    void OnAnimateMartyrSlots();
    void OnUpdateRankInfo();
    void OnRankUpAnimationEnd();
    void RankUp();
    void OnWidgetMartyrSelected(const UIHeroDTOPtr& hero);
    void OnClickMartyrSlot(MartyrSlot& slot);
    void OpenHeroSelectionScreen();
    UIHeroSelectableDTOPtr selectedMartyrSlot() const;
    // A reference into the screen: a caller that needs the ids beyond the next change of selection
    // must copy them.
    const std::vector<std::string>& martyrInstanceIds() const { return m_martyrInstanceIds; }
    int martyrSlotIdx() const { return m_martyrSlotIdx; }

protected:
    // The base version creates a plain HeroScreenController, which lacks the rank-up calls. The
    // inherited methods use m_controller without a null check, so it must be set here as well as
    // m_rankUpController.
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void OnClose() override;
    void OnBackButtonPressed() override;

private:
    void RefreshRankUpPanel();
    void RefreshMartyrSelectionWidget();
    void RefreshRankButtonAndTitle();
    HeroList GetCandidateMartyrs();
    UIHeroDTOPtr GetHeroInNextRank() const;
    UIHeroSelectableDTOPtr MakeSlotHero(const std::string& raritySku) const;
    void EmptySlots();
    int FirstEmptySlot() const;
    void ShowChrome(bool shown);

    engine::Ref<HeroRankUpTitleView> m_currentRankTitle;
    engine::Ref<HeroRankUpTitleView> m_nextRankTitle;
    engine::Ref<engine::SceneObject> m_rankArrow;
    engine::Ref<engine::SceneObject> m_centralBottomPanel;
    engine::Ref<ExtendedButton> m_rankUpButton;
    engine::Ref<engine::TweenAnimation> m_rankUpButtonTween;
    engine::Ref<MartyrSlot> m_firstMartyrPill;
    engine::Color m_firstPillCheckColor{0, 1, 0, 1};
    engine::Vector2 m_martyrPillsSize{140, 140};
    engine::Ref<engine::Transform> m_martyrsContainer;
    engine::Ref<MartyrSlot> m_martyrSlotTemplate;
    engine::Ref<engine::SceneObject> m_martyrPickerGroup;
    engine::Ref<SelectHeroWidget> m_martyrPicker;
    engine::Ref<HeroRankUpInfoView> m_previewPanel;
    engine::Ref<HeroRankUpInfoView> m_resultPanel;
    engine::Ref<engine::Animator> m_rankUpAnimator;
    engine::Ref<engine::SceneObject> m_heroTabs;
    engine::Ref<engine::Button> m_heroesButton;
    engine::Ref<engine::Button> m_indexButton;
    engine::Ref<engine::Button> m_backButton;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<IHeroRankUpScreenController> m_rankUpController;
    std::vector<UIHeroSelectableDTOPtr> m_selectedMartyrsDTO;
    std::vector<std::string> m_martyrInstanceIds;
    // Starts at -1, which is no valid index, so it needs a check before it is used on the slot
    // vectors.
    int m_martyrSlotIdx = -1;
    int m_lastRank = 0;
    std::vector<engine::Ref<MartyrSlot>> m_martyrSlots;
    // Starts true, so rank info that has not been drawn yet counts as out of date.
    bool m_needsToRefreshRankInfo = true;
    // From the rank-up's start to the end of its sacrifice, while the way back is hidden.
    bool m_sacrificePlaying = false;
    // Declared last, so it is built after the other members and destroyed before them, while what
    // a message handler may touch still exists.
    MessageSubscriptions m_focusEvents{this, {"HeroUpdated"}};
};

}  // namespace kinfolds::ui
