/*
 * Fills two root screens with the player's owned heroes: one leads to a hero's level-up screen,
 * the other to its rank-up screen. Each screen creates its own HeroSelectionScreenController,
 * which turns the stored heroes into new view models, and hands the sorted list to its
 * SelectHeroWidget. Subscribed messages trigger the same full rebuild as opening the screen, and
 * the first screen also writes each hero's badges during it. Listening starts in LoadController
 * but the controller is made in OnInitialize, so the message handlers check for it first.
 */
#include "ui/screens/heroes/hero_selection_screens.h"

#include "engine/ui/controls/selectable.h"
#include "foundation/persistence/persistence_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/ports/ui_badge_service.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"

namespace kinfolds::ui {

using Badge = state::IUIBadgeService::Category;
using BadgeState = state::IUIBadgeService::State;

// The services are looked up once, here. The heroes and stats services must already be registered,
// since the methods use them unchecked; without a gear service only the better-gear answer is
// affected.
HeroSelectionScreenController::HeroSelectionScreenController()
    : m_heroesService(FindService<state::IHeroesService>()),
      m_persistenceService(FindService<foundation::IPersistenceService>()),
      m_statsService(FindService<state::StatsService>()),
      m_gearService(FindService<state::GearService>()) {}

// Goes through GetHero for each id so that every entry carries the power with gear. The view
// models are new on each call, so a screen may change their flags without touching the stored
// heroes.
HeroList HeroSelectionScreenController::GetOwnedHeroes() const {
    HeroList heroes;
    for (const auto& hero : m_heroesService->heroesPersistenceData()->GetAllHeroes()) {
        if (auto view = GetHero(hero->instanceId)) heroes.push_back(std::move(view));
    }
    return heroes;
}

UIHeroSelectableDTOPtr HeroSelectionScreenController::GetHero(const std::string& heroId) const {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    if (!hero) return nullptr;
    auto view = std::make_shared<UIHeroSelectableDTO>(*hero);
    // Replaces the power the view model was built with, so that an order by power counts what each
    // hero wears.
    view->stats->power = static_cast<float>(m_statsService->GetHeroWithGearPower(*hero));
    return view;
}

HeroList HeroSelectionScreenController::GetSortedOwnedHeroes(SortingOptions options, bool selectablesFirst) const {
    return SortHeroes(GetOwnedHeroes(), options, selectablesFirst);
}

bool HeroSelectionScreenController::CanRankUp(const std::string& heroId) const {
    return m_heroesService->CanRankUp(heroId);
}

// Any result other than Success counts as no, whichever requirement was not met.
bool HeroSelectionScreenController::CanLevelUp(int level, int rank) const {
    return m_heroesService->CanBeLeveledUp(level, rank) == state::IHeroesService::LevelUpRequirements::Success;
}

// An empty set of optimal gear means there is nothing to change. Without a gear service the answer
// is also no, which the badge code then writes as Done.
bool HeroSelectionScreenController::IsBetterGearAvailable(const std::string& heroId) const {
    return m_gearService && !m_gearService->GetOptimalGearToEquip(heroId).empty();
}

// The two sorting fields are optional because the header gives them defaults: power descending,
// selectables not first.
void HeroSelectionScreen::Describe(engine::Fields<HeroSelectionScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_selectHeroWidget", &HeroSelectionScreen::m_selectHeroWidget);
    fields.Optional("m_sortingOptions", &HeroSelectionScreen::m_sortingOptions);
    fields.Optional("m_selectablesFirst", &HeroSelectionScreen::m_selectablesFirst);
    fields.Required("m_rankUpButton", &HeroSelectionScreen::m_rankUpButton);
    fields.Required("m_indexButton", &HeroSelectionScreen::m_indexButton);
}

// These messages are heard until OnDestroy, so the list is also rebuilt while another screen has
// the focus.
void HeroSelectionScreen::LoadController() {
    m_lifetimeEvents.Listen();
}

void HeroSelectionScreen::OnDestroy() {
    m_lifetimeEvents.Stop();
    // Covers a screen destroyed while it still has the focus, when OnLoseFocus may not have
    // stopped these.
    m_focusEvents.Stop();
    Screen::OnDestroy();
}

void HeroSelectionScreen::OnInitialize() {
    m_controller = std::make_unique<HeroSelectionScreenController>();
    m_selectHeroWidget->Initialize(Bind(this, [this](UIHeroDTOPtr hero) { OnHeroPillClicked(hero); }));
    m_selectHeroWidget->Show();
    m_rankUpButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroRankUpSelectionScreen"); });
    m_indexButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroIndexScreen"); });
    // Has to come before the first refresh, which skips the badges while this is null.
    m_badgeService = FindService<state::IUIBadgeService>();
    RefreshHeroSelectionWidget();
}

void HeroSelectionScreen::OnOpen() {
    RefreshHeroSelectionWidget();
    m_selectHeroWidget->Refresh(false);
    m_selectHeroWidget->Show();
}

void HeroSelectionScreen::OnGetFocus() {
    m_focusEvents.Listen();
}

void HeroSelectionScreen::OnLoseFocus() {
    m_focusEvents.Stop();
}

// The message's name and data are ignored: whatever arrived, the whole list is read again.
void HeroSelectionScreen::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {
    if (m_controller) RefreshHeroSelectionWidget();
}

void HeroSelectionScreen::OnHeroPillClicked(const UIHeroDTOPtr& hero) {
    // Only the instance id is passed. gearIdToRemove stays empty, so no gear is reported as just
    // taken off.
    uiService()->OpenScreen("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>(hero->instanceId));
}

void HeroSelectionScreen::RefreshHeroSelectionWidget() {
    HeroList heroes = SortHeroes(m_controller->GetOwnedHeroes(), m_sortingOptions, m_selectablesFirst);
    for (const auto& hero : heroes) {
        hero->selectable = hero->visible = true;
        hero->selected = false;
        // Comes after the flags are set, so without a badge service the heroes are still shown and
        // can be tapped.
        if (!m_badgeService) continue;
        // Writes both outcomes, so a badge that no longer applies is cleared: a hero that could
        // rank up gets New, and once CanRankUp turns false the next rebuild sets Done. Each write
        // is broadcast, which makes three broadcasts per hero, or 60 for a list of 20.
        const auto write = [&](Badge badge, bool pending) {
            m_badgeService->SetNotificationState(badge, hero->instanceId, pending ? BadgeState::New : BadgeState::Done);
            m_badgeService->BroadcastChanges(badge, hero->instanceId);
        };
        write(Badge::HeroRankUp, m_controller->CanRankUp(hero->instanceId));
        write(Badge::HeroBetterGear, m_controller->IsBetterGearAvailable(hero->instanceId));
        write(Badge::HeroLevelUp, m_controller->CanLevelUp(hero->level, hero->rank));
    }
    // The list is moved away here, so anything that reads the heroes has to come before this line.
    m_selectHeroWidget->SetHeroes(std::move(heroes));
    m_selectHeroWidget->Refresh(true);
}

void HeroRankUpSelectionScreen::Describe(engine::Fields<HeroRankUpSelectionScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_selectHeroWidget", &HeroRankUpSelectionScreen::m_selectHeroWidget);
    fields.Optional("m_sortingOptions", &HeroRankUpSelectionScreen::m_sortingOptions);
    fields.Optional("m_selectablesFirst", &HeroRankUpSelectionScreen::m_selectablesFirst);
    fields.Required("m_heroesButton", &HeroRankUpSelectionScreen::m_heroesButton);
    fields.Required("m_indexButton", &HeroRankUpSelectionScreen::m_indexButton);
}

void HeroRankUpSelectionScreen::LoadController() {
    m_lifetimeEvents.Listen();
}

void HeroRankUpSelectionScreen::OnDestroy() {
    m_lifetimeEvents.Stop();
    Screen::OnDestroy();
}

void HeroRankUpSelectionScreen::OnInitialize() {
    m_controller = std::make_unique<HeroSelectionScreenController>();
    // The widget hands back the tapped view model, and its instance id is all the rank-up screen
    // is given.
    m_selectHeroWidget->Initialize(Bind(this, [this](UIHeroDTOPtr hero) {
        uiService()->OpenScreen("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>(hero->instanceId));
    }));
    m_selectHeroWidget->Show();
    m_heroesButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroSelectionScreen"); });
    m_indexButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroIndexScreen"); });
}

void HeroRankUpSelectionScreen::OnOpen() {
    RefreshHeroSelectionWidget();
    m_selectHeroWidget->Show();
}

void HeroRankUpSelectionScreen::OnRefresh() {
    RefreshHeroSelectionWidget();
}

void HeroRankUpSelectionScreen::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {
    if (m_controller) RefreshHeroSelectionWidget();
}

// Makes every owned hero visible and selectable, including those that cannot rank up at the
// moment, because CanRankUp is not asked here. No badges are written either.
void HeroRankUpSelectionScreen::RefreshHeroSelectionWidget() {
    HeroList heroes = SortHeroes(m_controller->GetOwnedHeroes(), m_sortingOptions, m_selectablesFirst);
    for (const auto& hero : heroes) {
        hero->visible = hero->selectable = true;
    }
    m_selectHeroWidget->SetHeroes(std::move(heroes));
    m_selectHeroWidget->Refresh(true);
}

}  // namespace kinfolds::ui
