/*
 * Shows the owned heroes on two root screens, one for browsing and one for choosing whom to rank
 * up, both fed by a controller that reads the hero, stats and gear services. Each screen owns its
 * controller and its sorting settings, and refills its widget when a subscribed message arrives.
 * The subscriptions are members bound to the screen itself, and the screen's own callbacks start
 * and stop them.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/screens/heroes/hero_screen.h"

namespace kinfolds::state {
// Forward declarations are enough here, because a shared_ptr can be held to an incomplete type;
// the code that uses these services includes their headers.
class IHeroesService;
class IUIBadgeService;
}  // namespace kinfolds::state

namespace kinfolds::foundation {
class IPersistenceService;
}

namespace kinfolds::ui {

// Builds and orders the view models of the owned heroes for the hero lists, and answers what their badges say.
class HeroSelectionScreenController {
public:
    HeroSelectionScreenController();

    HeroList GetOwnedHeroes() const;
    // Null for an unknown id. The power includes the equipped gear.
    UIHeroSelectableDTOPtr GetHero(const std::string& heroId) const;
    static HeroList SortHeroes(HeroList heroes, SortingOptions options, bool selectablesFirst) {
        // The ui:: qualifier is needed: without it the name would find this static member again
        // and the call would recurse.
        return ui::SortHeroes(std::move(heroes), options, selectablesFirst);
    }
    HeroList GetSortedOwnedHeroes(SortingOptions options, bool selectablesFirst) const;
    bool CanRankUp(const std::string& heroId) const;
    bool CanLevelUp(int level, int rank) const;
    bool IsBetterGearAvailable(const std::string& heroId) const;

private:
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<foundation::IPersistenceService> m_persistenceService;
    std::shared_ptr<state::StatsService> m_statsService;
    // May be null, in which case IsBetterGearAvailable answers false.
    std::shared_ptr<state::GearService> m_gearService;
};

// The heroes tab: every owned hero, with badges for a possible rank-up, level-up or better gear. A tap opens the
// hero's level-up screen.
class HeroSelectionScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::HeroSelection::PF_HeroSelectionScreen;

    static void Describe(engine::Fields<HeroSelectionScreen>& fields);

    bool screenIsRoot() const override { return true; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    // Needs m_controller. Besides refilling the widget it writes and broadcasts the badges of each
    // hero, so it is more than a redraw.
    void RefreshHeroSelectionWidget();
    void OnHeroPillClicked(const UIHeroDTOPtr& hero);

    engine::Ref<SelectHeroWidget> m_selectHeroWidget;
    SortingOptions m_sortingOptions = SortingOptions::SortByPowerDescending;
    bool m_selectablesFirst = false;
    engine::Ref<engine::Button> m_rankUpButton;
    engine::Ref<engine::Button> m_indexButton;
    // Null until OnInitialize, which is why OnBroadcastMessage tests it.
    std::unique_ptr<HeroSelectionScreenController> m_controller;
    // Null when no badge service is registered; the list then works without badges.
    std::shared_ptr<state::IUIBadgeService> m_badgeService;
    MessageSubscriptions m_lifetimeEvents{this, {"HeroesCollectionUpdated"}};
    // Heard only between OnGetFocus and OnLoseFocus, unlike the set above, which runs from
    // LoadController to OnDestroy.
    MessageSubscriptions m_focusEvents{this, {"NewHeroDiscovered", "HeroUpdated"}};
};

// Where the player picks the hero to rank up.
class HeroRankUpSelectionScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::HeroRankUp::PF_HeroRankUpSelectionScreen;

    static void Describe(engine::Fields<HeroRankUpSelectionScreen>& fields);

    bool screenIsRoot() const override { return true; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnRefresh() override;
    void RefreshHeroSelectionWidget();

    engine::Ref<SelectHeroWidget> m_selectHeroWidget;
    SortingOptions m_sortingOptions = SortingOptions::SortByPowerDescending;
    bool m_selectablesFirst = false;
    engine::Ref<engine::Button> m_heroesButton;
    engine::Ref<engine::Button> m_indexButton;
    std::unique_ptr<HeroSelectionScreenController> m_controller;
    // This screen has no separate set for focus, so both messages are heard for its whole life.
    // Changes announced by other messages show up at the next OnOpen or OnRefresh.
    MessageSubscriptions m_lifetimeEvents{this, {"NewHeroDiscovered", "HeroesCollectionUpdated"}};
};

}  // namespace kinfolds::ui
