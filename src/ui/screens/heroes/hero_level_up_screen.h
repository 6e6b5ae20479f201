/*
 * Declares what levels, dresses and explains one owned hero, from the data source up to the
 * screen. The screen asks an IHeroLevelUpScreenController for its data and operations, and either
 * the controller built on the state services or the mock can stand behind that interface.
 * AutoHeroLevellingUp is a helper that the screen owns and that refers back to it, so the two
 * share the shown hero, the extra level buttons and the running level count. Gear changes answer
 * later through a ResultCallback, while levelling answers at once with its Requirements.
 */
#pragma once

#include "device/assets/address_references.h"
#include "state/heroes/heroes_service.h"
#include "state/rules/price.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/ports/tutorial_screens.h"
#include "ui/screens/gear/gear_popups.h"
#include "ui/screens/heroes/hero_screen.h"

namespace kinfolds::engine {
class ParticleSystem;
}

namespace kinfolds::state {
class ICurrencyService;
}

namespace kinfolds::ui {

class ExtendedButton;
// Declared ahead because AutoHeroLevellingUp, defined before the screen, keeps a reference to it.
// The screen in turn holds the helper in a unique_ptr, which needs the helper's full type wherever
// the screen is destroyed.
class HeroLevelUpScreen;
class HoldingButton;
class NotificationsManager;
class TextNotification;
class UIStickyTooltip;

// The base is inherited virtually so that an implementation which reaches IHeroScreenController by
// a second virtual path still has a single copy of it, and the hero queries written on one path
// can serve the other.
class IHeroLevelUpScreenController : public virtual IHeroScreenController {
public:
    using Requirements = state::IHeroesService::LevelUpRequirements;
    using ResultCallback = std::function<void(bool success)>;
    using StatMap = OrderedMap<std::string, float>;

    // The defaults describe a hero that can be levelled right now: not at its maximum, affordable
    // and allowed. Whoever fills this in must therefore clear or set the flags for each obstacle,
    // since a flag left alone reads as no obstacle.
    struct LevelUpData {
        static void Describe(engine::Fields<LevelUpData>& fields);

        state::Price levelUpPrice;
        bool maxLevelReached = false;
        bool enoughCurrency = true;
        bool canBeLeveledUp = true;
    };

    virtual LevelUpData GetLevelUpData(const std::string& heroId) = 0;
    // The outcome is the return value, in the heroes service's own type, so the caller can react
    // before it goes on. The gear operations below return nothing and hand a plain success flag to
    // their callback instead.
    virtual Requirements OnLevelUpHero(const std::string& heroId, int targetLevel, bool refreshAll) = 0;
    // The callbacks come later; bind them to their owner.
    virtual void EquipGear(const std::string& heroId, const std::string& gearId, ResultCallback callback) = 0;
    virtual std::vector<UIGearDTOPtr> GetOwnedGear(const std::string& excludedOwnerId) = 0;
    virtual bool IsGearAvailable(const std::string& heroId, const std::string& gearTypeSku) = 0;
    virtual StatMap GetGearStats(const std::string& gearId) = 0;
    virtual StatMap GetLevelUpStats(const std::string& heroId, int level) = 0;
    virtual void AutoEquipGear(const std::string& heroId, ResultCallback callback) = 0;
    virtual void UnequipAllGear(const std::string& heroId, ResultCallback callback) = 0;
    virtual bool IsBetterGearAvailable(const std::string& heroId) = 0;
};

// Joins two branches: HeroScreenController brings the queries shared by the hero screens, and this
// class adds the levelling and gear operations. A new pure virtual in IHeroLevelUpScreenController
// has to be overridden both here and in the mock, or the one left out becomes abstract and can no
// longer be created.
class HeroLevelUpScreenController : public HeroScreenController, public IHeroLevelUpScreenController {
public:
    HeroLevelUpScreenController();

    LevelUpData GetLevelUpData(const std::string& heroId) override;
    Requirements OnLevelUpHero(const std::string& heroId, int targetLevel, bool refreshAll) override;
    void EquipGear(const std::string& heroId, const std::string& gearId, ResultCallback callback) override;
    std::vector<UIGearDTOPtr> GetOwnedGear(const std::string& excludedOwnerId) override;
    bool IsGearAvailable(const std::string& heroId, const std::string& gearTypeSku) override;
    StatMap GetGearStats(const std::string& gearId) override;
    StatMap GetLevelUpStats(const std::string& heroId, int level) override;
    void AutoEquipGear(const std::string& heroId, ResultCallback callback) override;
    void UnequipAllGear(const std::string& heroId, ResultCallback callback) override;
    bool IsBetterGearAvailable(const std::string& heroId) override;

private:
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
};

// Lets the screen open without a game: every id names the first of its heroes, each of which it builds from a hero
// kind, and every hero gets its one answer on levelling. The rest throws.
class HeroLevelUpScreenControllerMock : public engine::Asset, public IHeroLevelUpScreenController {
public:
    // An entry given only a sku is a hero of level 1 and rank 1.
    struct MockHero {
        static void Describe(engine::Fields<MockHero>& fields);

        std::string sku;
        int level = 1;
        int rank = 1;
    };

    static void Describe(engine::Fields<HeroLevelUpScreenControllerMock>& fields);

    UIHeroSelectableDTOPtr GetHero(const std::string& heroId) override;
    std::vector<UIGearDTOPtr> GetEquippedGear(const std::string&) override { Refuse(); }
    HeroList GetOwnedHeroes() override;
    bool CanRankUp(const std::string&) override { Refuse(); }
    LevelUpData GetLevelUpData(const std::string&) override { return m_levelUpData; }
    Requirements OnLevelUpHero(const std::string&, int, bool) override { Refuse(); }
    void EquipGear(const std::string&, const std::string&, ResultCallback) override { Refuse(); }
    std::vector<UIGearDTOPtr> GetOwnedGear(const std::string&) override { Refuse(); }
    bool IsGearAvailable(const std::string&, const std::string&) override { Refuse(); }
    StatMap GetGearStats(const std::string&) override { Refuse(); }
    StatMap GetLevelUpStats(const std::string&, int) override { Refuse(); }
    void AutoEquipGear(const std::string&, ResultCallback) override { Refuse(); }
    void UnequipAllGear(const std::string&, ResultCallback) override { Refuse(); }
    bool IsBetterGearAvailable(const std::string&) override { Refuse(); }

private:
    // The noreturn mark is what lets overrides with a return type consist of this call alone:
    // control never reaches their closing brace, so no value has to be made up. Drop the mark and
    // the compiler sees functions that may end without returning.
    [[noreturn]] static void Refuse() { throw InvalidOperationException("The operation is not implemented."); }

    std::vector<MockHero> m_ownedHeroes;
    LevelUpData m_levelUpData;
};

class IAutoHeroLevellingUp {
public:
    // Virtual so that deleting an implementation through a pointer to this interface also runs the
    // destructor of the implementation.
    virtual ~IAutoHeroLevellingUp() = default;

    virtual void LevelUp() = 0;
    virtual void StopLevelUp() = 0;
    virtual void LevelUpToNextMilestone() = 0;
    virtual void LevelUpToMaxPossibleLevel() = 0;
};

// Levels the shown hero while the level-up button is held, and offers, for a while after the second level of a
// press, to level it at once to its next milestone or as far as the wallet goes. Each operation first takes a fresh
// snapshot of the hero from the screen, so that what it offers and what it does start from the hero's true level.
class AutoHeroLevellingUp : public IAutoHeroLevellingUp, public Owner {
public:
    explicit AutoHeroLevellingUp(HeroLevelUpScreen& screen);

    void LevelUp() override;
    // Only the count of levels is reset, so the next press counts from zero again. The routine in
    // m_routine is not touched here, which leaves extra buttons already on show to their own
    // delay.
    void StopLevelUp() override { m_levelsCount = 0; }
    void LevelUpToNextMilestone() override;
    void LevelUpToMaxPossibleLevel() override;
    int levelsCount() const { return m_levelsCount; }
    int specialLevel() const { return m_specialLevel; }

private:
    bool CanBeLevelledTo(int targetLevel) const;
    int SnapshotLevel() const;
    int SnapshotRank() const;
    int NextMilestone(int level) const;
    void HideExtraButtonsAfterDelay();
    void ShowAndHideExtraButtonsAfterDelay();
    void OfferExtraButtons(bool onlyShown);
    int GetMaximumPossibleLevel();
    void StopRoutine();

    // A reference, so there is no null to test for, but also no way to point it at another screen.
    // It holds because the screen owns this object through m_autoLevellingUp, and the helper must
    // not be kept beyond the screen's life.
    HeroLevelUpScreen& m_screen;
    std::shared_ptr<state::IHeroesService> m_heroesService;
    int m_specialLevel = 0;
    engine::RoutineHandle m_routine;
    int m_levelsCount = 0;
};

// Levels one owned hero, also by holding the button or in one go, dresses it with gear, and shows its ability,
// synergy and tags. Each level gained rises as a column of stat gains.
class HeroLevelUpScreen : public HeroScreen,
                          public foundation::IMessageListener,
                          public IGearFloatingTextsHost,
                          public IHeroSelectionScreen {
public:
    // Bound to the entry in the address table and not copied from it, so the screen and the table
    // cannot come to disagree.
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::HeroLevelUp::PF_HeroLevelUpScreen;
    static constexpr float BonusNotificationSecs = 0.21f;

    static void Describe(engine::Fields<HeroLevelUpScreen>& fields);

    void SelectHero(const std::string& heroId) override;
    void OnClickLeftArrow() override;
    void OnClickRightArrow() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // The last two parameters are the same pair that IHeroLevelUpScreenController::OnLevelUpHero
    // takes after the hero id; the first two concern the screen alone.
    void OnLevelUpButton(bool enqueueNotifications, int levelUpsCount, int targetLevel, bool refreshAll);
    void ShowMilestoneLevellingUpButton();
    void HideMilestoneLevellingUpButton();
    void RefreshMilestoneLevellingUpButtonText(int level);
    void ShowMaxLevellingUpButton();
    bool IsMilestoneLevellingUpButtonShown() const;
    bool IsMaxLevellingUpButtonShown() const;
    void HideMaxLevellingUpButton();
    void RefreshMaxLevellingUpButtonText(int level);
    // There is no narrower refresh for the level: a caller that wants the level redrawn gets all
    // of the hero's stats redrawn with it.
    void RefreshHeroLevel() { RefreshHeroStats(); }
    void ShowLevelUpFTUETooltip();
    void OnClickAutoEquip();
    void OnClickUnequipAll();
    void OnClickAbility();
    void OnClickSynergy();
    void OnClickFactionGroup();
    void OnGearSlotClicked(int gearType);
    // The pointer is borrowed and is null for as long as m_bonusNotifications is unset. Code that
    // must keep the manager beyond the current call should take a share through
    // bonusNotificationsManager().
    NotificationsManager* floatingTexts() override { return m_bonusNotifications.get(); }

    float ExtraButtonsAppearTime() const { return m_extraButtonsAppearTime; }
    const std::shared_ptr<NotificationsManager>& bonusNotificationsManager() const { return m_bonusNotifications; }
    const std::shared_ptr<IHeroLevelUpScreenController>& levelUpController() const { return m_levelUpController; }
    // Borrowed as well: the screen stays the sole owner, and the result is null while
    // m_autoLevellingUp is empty.
    AutoHeroLevellingUp* autoLevellingUp() const { return m_autoLevellingUp.get(); }

protected:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void OnBackButtonPressed() override;

private:
    void RefreshLevelUpPanel();
    void RefreshGearSlots();
    void RefreshAutoGearButtons();
    void RefreshAbility();
    void RefreshTags();
    void RefreshSynergy();
    void ShowRemovedGearStats();
    void RefillEquippedGear();
    void ShowStatTexts(const IHeroLevelUpScreenController::StatMap& stats, bool gained);
    void ToggleTooltip(const engine::Ref<UIStickyTooltip>& tooltip);
    void Toast(const std::string& tid) const;

    engine::Ref<ExtendedButton> m_levelUpButton;
    engine::Ref<HoldingButton> m_levelUpHoldingButton;
    engine::Ref<ExtendedButton> m_milestoneButton;
    engine::Ref<QsText> m_milestoneButtonText;
    engine::Ref<ExtendedButton> m_maxButton;
    engine::Ref<QsText> m_maxButtonText;
    engine::Ref<MultiCurrencyPriceWidget> m_priceWidget;
    engine::Ref<engine::SceneObject> m_levelUpNotification;
    engine::Ref<engine::SceneObject> m_gearGroup;
    std::vector<engine::Ref<GearSlot>> m_gearSlots;
    // One for each slot: the outline of its kind of gear, drawn while nothing of that kind is to be had.
    std::vector<engine::Ref<engine::SceneObject>> m_emptySlotMarks;
    engine::Ref<UIStickyTooltip> m_gearTooltip;
    engine::Ref<engine::Image> m_gearTooltipIcon;
    engine::Ref<engine::SceneObject> m_gearTooltipLeftArrow;
    engine::Ref<engine::SceneObject> m_gearTooltipRightArrow;
    engine::Ref<ExtendedButton> m_autoEquipButton;
    engine::Ref<ExtendedButton> m_unequipAllButton;
    engine::Ref<engine::SceneObject> m_autoEquipNotification;
    engine::Ref<engine::Button> m_abilityButton;
    engine::Ref<engine::Button> m_synergyButton;
    engine::Ref<engine::Button> m_factionGroupButton;
    engine::Ref<UIStickyTooltip> m_abilityTooltip;
    engine::Ref<UIStickyTooltip> m_synergyTooltip;
    engine::Ref<UIStickyTooltip> m_factionGroupTooltip;
    engine::Ref<UIStickyTooltip> m_levelUpTooltip;
    engine::Ref<QsText> m_abilityTitle;
    engine::Ref<QsText> m_abilityDescription;
    engine::Ref<QsText> m_synergyTitle;
    engine::Ref<QsText> m_synergyDescription;
    engine::Ref<engine::SceneObject> m_synergyLockIcon;
    engine::Ref<engine::SceneObject> m_synergyLockIconPressed;
    engine::Ref<QsText> m_synergyLockText;
    engine::Ref<engine::Text> m_tagText;
    engine::Ref<engine::Button> m_backButton;
    engine::Ref<engine::ParticleSystem> m_levelUpParticles;
    engine::Ref<ShowHideAnimator> m_levelAnimator;
    engine::Ref<ShowHideAnimator> m_attackAnimator;
    engine::Ref<ShowHideAnimator> m_defenseAnimator;
    engine::Ref<ShowHideAnimator> m_healthAnimator;
    engine::Ref<ShowHideAnimator> m_powerAnimator;
    engine::Ref<engine::Transform> m_bonusNotificationsContainer;
    engine::Ref<TextNotification> m_bonusNotificationTemplate;
    float m_delayBetweenBonusNotificationsSecs = 0.1f;
    float m_notificationsVerticalOffset = 70;
    float m_extraButtonsAppearTime = 3;
    bool m_useMockData = false;
    // Typed as a plain Asset, so reaching the controller inside takes a cast.
    // HeroLevelUpScreenControllerMock fits because it is both an Asset and a controller; an asset
    // that lacks the controller interface cannot serve as a model.
    std::shared_ptr<engine::Asset> m_mockModel;

    // Held by interface, so the code of the screen must stay within what
    // IHeroLevelUpScreenController offers. Note that the mock throws on nearly all the operations
    // beyond GetHero, GetOwnedHeroes and GetLevelUpData.
    std::shared_ptr<IHeroLevelUpScreenController> m_levelUpController;
    std::unique_ptr<AutoHeroLevellingUp> m_autoLevellingUp;
    std::shared_ptr<NotificationsManager> m_bonusNotifications;
    std::shared_ptr<HeroLevelUpScreenParameters> m_params;
    // The optional tells "no gear is waiting to be removed" apart from an id, so no special id
    // value is needed for that case.
    std::optional<std::string> m_gearIdToRemove;
    std::string m_configuredHeroId;
    // What the slots showed at their last refresh, by gear type.
    std::vector<UIGearDTOPtr> m_equippedGear;
    Owner m_gearTooltipLoad;
    // Lists the broadcasts this screen subscribes to; a further event needs its name here as well
    // as handling in OnBroadcastMessage. Being declared last, the member is destroyed first, while
    // those that a handler would use still exist.
    MessageSubscriptions m_focusEvents{this, {"HeroUpdated", "CurrencyChanged"}};
};

}  // namespace kinfolds::ui
