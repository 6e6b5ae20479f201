/*
 * Runs the screen on which one hero is levelled up, geared and described, together with the logic
 * behind it. The controller answers questions about price, gear and stats from the state services
 * and passes changes to them, while the mock answers from described data. The screen draws its
 * hero through the Refresh methods and turns a level-up into floating stat texts.
 * AutoHeroLevellingUp sits between the hold, milestone and max buttons and the screen: it reads
 * the screen's hero, picks a target level and calls OnLevelUpButton. That hero is a snapshot, so
 * its level has to be refreshed before a target is chosen.
 */
#include "ui/screens/heroes/hero_level_up_screen.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/xp_variables.h"
#include "engine/render/effects/particle_system.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/currency_visuals.h"
#include "presentation/config/game_visuals_service.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/stats_service.h"
#include "state/records/persistence_data_gear.h"
#include "state/wallet/currency_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/panels/notifications.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/view_models/lookups.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/tooltips/ui_tooltip.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using Requirements = IHeroLevelUpScreenController::Requirements;
using foundation::StringUtils;

namespace {

// Sends one request for each piece, flushing with the last, and reports success only when every reply succeeded.
void SendForEach(const std::vector<std::string>& gearIds,
                 const std::function<void(const std::string&, state::GearService::ResultCallback, bool)>& send,
                 std::function<void(bool)> callback) {
    // An empty list counts as success and is answered before this function returns, so callers
    // must be ready for the callback to run inside the call. Without this branch there would be no
    // reply to trigger it.
    if (gearIds.empty()) {
        if (callback) callback(true);
        return;
    }
    // The replies share one Tally and keep it alive, since they may arrive after this function has
    // returned.
    struct Tally {
        int pending;
        bool allSucceeded = true;
        std::function<void(bool)> callback;
    };
    // pending starts at the full count before the first send, so a reply that comes back inside
    // send cannot bring it to zero early. With three pieces and a failure on the second, pending
    // goes 3, 2, 1, 0 while allSucceeded turns false and stays false, so the callback runs once,
    // with false.
    const auto tally = std::make_shared<Tally>(Tally{Count(gearIds), true, std::move(callback)});
    for (int i = 0; i < Count(gearIds); ++i) {
        send(
            gearIds[i],
            [tally](bool success) {
                tally->allSucceeded &= success;
                if (--tally->pending == 0 && tally->callback) tally->callback(tally->allSucceeded);
            },
            i == Count(gearIds) - 1);
    }
}

}  // namespace

HeroLevelUpScreenController::HeroLevelUpScreenController()
    : m_heroesService(FindService<state::IHeroesService>()),
      m_currencyService(FindService<state::ICurrencyService>()) {}

IHeroLevelUpScreenController::LevelUpData HeroLevelUpScreenController::GetLevelUpData(const std::string& heroId) {
    LevelUpData data;
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    // An unknown hero gives a default LevelUpData instead of an error, so the caller cannot tell
    // this case from the result alone.
    if (!hero) return data;
    data.levelUpPrice = m_heroesService->GetLevelUpPrice(heroId);
    data.enoughCurrency = m_currencyService->HasEnough(data.levelUpPrice);
    const int maxLevel = state::HeroContentService::GetMaxLevelPerRank(hero->rank);
    data.maxLevelReached = hero->level >= maxLevel;
    // The cap and the price are tested separately, so the caller can tell why a level-up is
    // refused. With a cap of 20, a hero at level 20 with enough currency has maxLevelReached and
    // enoughCurrency true but canBeLeveledUp false; at level 19 only the currency decides.
    data.canBeLeveledUp = hero->level < maxLevel && data.enoughCurrency;
    return data;
}

Requirements HeroLevelUpScreenController::OnLevelUpHero(const std::string& heroId, int targetLevel, bool refreshAll) {
    return m_heroesService->LevelUp(heroId, targetLevel, refreshAll);
}

void HeroLevelUpScreenController::EquipGear(const std::string& heroId, const std::string& gearId,
                                            ResultCallback callback) {
    // The replies hold the gear service weakly, since the network keeps them.
    const std::weak_ptr<state::GearService> weakGear = m_gearService;
    m_gearService->SendEquipGearRequest(
        heroId, gearId, false,
        [weakGear, heroId, gearId, callback](bool success) {
            const auto gear = weakGear.lock();
            // The client's own gear state changes only after the request has succeeded, so a
            // refused request leaves nothing to undo. The callback still runs when the gear
            // service is gone by then.
            if (success && gear) gear->PerformEquipGearClient(heroId, gearId);
            if (callback) callback(success);
        },
        true);
}

// Lists the player's gear except what excludedOwnerId is wearing. A piece nobody wears gets
// neither owner nor newOwner; a piece worn by another hero gets both, which lets a view show the
// move from one hero to the other. When excludedOwnerId matches no hero, nothing is skipped and
// newOwner stays unset.
std::vector<UIGearDTOPtr> HeroLevelUpScreenController::GetOwnedGear(const std::string& excludedOwnerId) {
    std::vector<UIGearDTOPtr> owned;
    const auto excluded = m_heroesService->heroesPersistenceData()->GetHero(excludedOwnerId);
    for (const auto& piece : m_gearService->gearPersistenceData()->GetAllGear()) {
        const auto wearer = m_heroesService->FindOwner(piece);
        if (excluded && wearer && wearer->instanceId == excludedOwnerId) continue;
        auto view = std::make_shared<UIGearDetailedDTO>(UIGearDTO(*piece));
        if (wearer) view->owner = std::make_shared<UIHeroDTO>(*wearer);
        if (wearer && excluded) view->newOwner = std::make_shared<UIHeroDTO>(*excluded);
        owned.push_back(std::move(view));
    }
    return owned;
}

bool HeroLevelUpScreenController::IsGearAvailable(const std::string& heroId, const std::string& gearTypeSku) {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    if (!hero || !m_gearService) return false;
    const auto* row = m_contentService->catalog()->HeroTable()->GetDefinition(hero->contentId);
    if (!row) return false;
    // A piece has to match both the slot's type and the hero's role. Who wears it is not checked,
    // so a piece on another hero counts as available too.
    return std::ranges::any_of(m_gearService->gearPersistenceData()->GetAllGear(), [&](const auto& piece) {
        return piece->gearTypeSku == gearTypeSku && piece->roleSku == row->RoleSku();
    });
}

IHeroLevelUpScreenController::StatMap HeroLevelUpScreenController::GetGearStats(const std::string& gearId) {
    return m_statsService->GetLocalizedStats(m_statsService->GetGearStats(gearId), true);
}

// The level passed in is the one the hero levels up from: OnLevelUpButton reads it before it sends
// the request.
IHeroLevelUpScreenController::StatMap HeroLevelUpScreenController::GetLevelUpStats(const std::string& heroId,
                                                                                   int level) {
    return m_statsService->GetLocalizedStats(m_statsService->GetHeroStatsIncrementAfterLevelUp(heroId, level), true);
}

void HeroLevelUpScreenController::AutoEquipGear(const std::string& heroId, ResultCallback callback) {
    const auto gear = m_gearService;
    // SendForEach calls the outer function only before it returns, so that one may hold the gear
    // service strongly. The inner reply can outlive this call and therefore holds it weakly.
    SendForEach(
        gear->GetOptimalGearToEquip(heroId),
        [gear, heroId](const std::string& gearId, state::GearService::ResultCallback done, bool flush) {
            gear->SendEquipGearRequest(
                heroId, gearId, true,
                [weakGear = std::weak_ptr<state::GearService>(gear), heroId, gearId, done](bool success) {
                    const auto held = weakGear.lock();
                    if (success && held) held->PerformEquipGearClient(heroId, gearId);
                    // The reply has to be passed on even on failure or when the service is gone. A
                    // reply that skipped this would leave the tally above zero, and the caller's
                    // callback would not run.
                    done(success);
                },
                flush);
        },
        std::move(callback));
}

void HeroLevelUpScreenController::UnequipAllGear(const std::string& heroId, ResultCallback callback) {
    const auto gear = m_gearService;
    // A hero without equipped gear yields an empty list here, which SendForEach reports as success
    // at once.
    SendForEach(
        gear->GetEquippedGear(heroId).value_or(std::vector<std::string>()),
        [gear, heroId](const std::string& gearId, state::GearService::ResultCallback done, bool flush) {
            gear->SendUnequipGearRequest(
                heroId, gearId,
                [weakGear = std::weak_ptr<state::GearService>(gear), heroId, gearId, done](bool success) {
                    const auto held = weakGear.lock();
                    if (success && held) held->PerformUnequipGearClient(heroId, gearId);
                    done(success);
                },
                flush);
        },
        std::move(callback));
}

// Asks for the same list that AutoEquipGear sends, so the button that depends on this is enabled
// just when there is at least one piece to equip.
bool HeroLevelUpScreenController::IsBetterGearAvailable(const std::string& heroId) {
    return m_gearService && !m_gearService->GetOptimalGearToEquip(heroId).empty();
}

// Only the three flags are described, so data read through these fields leaves levelUpPrice at its
// default.
void IHeroLevelUpScreenController::LevelUpData::Describe(engine::Fields<LevelUpData>& fields) {
    fields.Optional("maxLevelReached", &LevelUpData::maxLevelReached);
    fields.Optional("enoughCurrency", &LevelUpData::enoughCurrency);
    fields.Optional("canBeLeveledUp", &LevelUpData::canBeLeveledUp);
}

void HeroLevelUpScreenControllerMock::MockHero::Describe(engine::Fields<MockHero>& fields) {
    fields.Required("sku", &MockHero::sku);
    fields.Optional("level", &MockHero::level);
    fields.Optional("rank", &MockHero::rank);
}

void HeroLevelUpScreenControllerMock::Describe(engine::Fields<HeroLevelUpScreenControllerMock>& fields) {
    fields.Optional("m_ownedHeroes", &HeroLevelUpScreenControllerMock::m_ownedHeroes);
    fields.Optional("m_levelUpData", &HeroLevelUpScreenControllerMock::m_levelUpData);
}

// Builds new view objects on each call, so two calls never return the same pointers. The instance
// ids come from the position in m_ownedHeroes, such as mock_0 and mock_1, and change when the list
// is reordered.
HeroList HeroLevelUpScreenControllerMock::GetOwnedHeroes() {
    HeroList heroes;
    for (int i = 0; i < Count(m_ownedHeroes); ++i) {
        const MockHero& mock = m_ownedHeroes[i];
        const foundation::HeroInstance instance(Format("mock_{0}", i),
                                                lookups::Catalog().HeroTable()->GetIdFromSku(mock.sku), mock.sku,
                                                mock.level, mock.rank);
        heroes.push_back(std::make_shared<UIHeroSelectableDTO>(instance));
    }
    return heroes;
}

// The id is ignored: whichever hero is asked for, the first one is returned, or null when the mock
// owns none.
UIHeroSelectableDTOPtr HeroLevelUpScreenControllerMock::GetHero(const std::string&) {
    const HeroList heroes = GetOwnedHeroes();
    return heroes.empty() ? nullptr : heroes.front();
}

AutoHeroLevellingUp::AutoHeroLevellingUp(HeroLevelUpScreen& screen)
    : m_screen(screen), m_heroesService(FindService<state::IHeroesService>()) {
    const auto content = FindService<state::IContentService>();
    const auto* table = content ? content->catalog()->XpVariablesTable() : nullptr;
    // Only the first row of the table is read. With no content service, no table or an empty
    // table, m_specialLevel keeps the value it was declared with.
    if (table && !table->GetDefinitionIds().empty()) {
        m_specialLevel = table->GetDefinition(table->GetDefinitionIds().front())->SpecialLevel();
    }
}

// Reads the hero the screen holds, not the service's record, so the value is only as fresh as the
// last RefreshHeroLevel. Without a hero it is 0.
int AutoHeroLevellingUp::SnapshotLevel() const {
    return m_screen.Hero() ? m_screen.Hero()->level : 0;
}

int AutoHeroLevellingUp::SnapshotRank() const {
    return m_screen.Hero() ? m_screen.Hero()->rank : 0;
}

// Judges from the snapshot's level and rank, so a stale hero gives a stale answer. The callers
// here refresh the hero's level first, either directly or through GetMaximumPossibleLevel.
bool AutoHeroLevellingUp::CanBeLevelledTo(int targetLevel) const {
    return m_screen.Hero() && m_heroesService->CanBeLeveledUpToSpecificLevel(SnapshotLevel(), targetLevel,
                                                                             SnapshotRank()) == Requirements::Success;
}

int AutoHeroLevellingUp::NextMilestone(int level) const {
    return m_heroesService->GetNextMilestoneLevel(level, SnapshotRank(), m_specialLevel);
}

void AutoHeroLevellingUp::StopRoutine() {
    m_routine.Stop();
}

// Runs on the hold button's onHold event and gains a single level each time. Refreshing first
// matters because the event can come again after the level has changed, and the target is always
// the snapshot's level plus one.
void AutoHeroLevellingUp::LevelUp() {
    m_screen.RefreshHeroLevel();
    const int reached = SnapshotLevel() + 1;
    if (!CanBeLevelledTo(reached)) return;
    // A count of 0 asks for the stat texts of one level, and refreshAll is true because no further
    // request belongs to this step.
    m_screen.OnLevelUpButton(true, 0, -1, true);
    ++m_levelsCount;
    // At the cap for the hero's rank no higher level can be offered, so the pending hide is
    // cancelled and both buttons go at once.
    if (reached == state::HeroContentService::GetMaxLevelPerRank(SnapshotRank())) {
        StopRoutine();
        m_screen.HideMilestoneLevellingUpButton();
        m_screen.HideMaxLevellingUpButton();
        return;
    }
    // On even counts the buttons are offered afresh and their timer restarts; on odd counts only
    // those already showing are updated. From a count of 0, the first level-up brings up no button
    // and the second one does.
    if (m_levelsCount % 2 == 0) return HideExtraButtonsAfterDelay();
    // A button still showing from an earlier level-up of the press would offer a level the hero may have reached.
    OfferExtraButtons(true);
}

// Despite its name this also shows the buttons. The old timer is stopped first, or it could hide
// the newly offered buttons before their full time had passed.
void AutoHeroLevellingUp::HideExtraButtonsAfterDelay() {
    StopRoutine();
    ShowAndHideExtraButtonsAfterDelay();
}

// Refreshes the screen's hero as a side effect, which callers rely on: a SnapshotLevel read after
// this call is up to date, one read before it may not be.
int AutoHeroLevellingUp::GetMaximumPossibleLevel() {
    m_screen.RefreshHeroLevel();
    return m_heroesService->GetMaximumLevelHeroCanLevelUpRightNow(SnapshotLevel(), SnapshotRank());
}

// Each button offers a level above the hero's own, which a tap on it reaches; one that would offer less is not shown.
void AutoHeroLevellingUp::OfferExtraButtons(bool onlyShown) {
    // This has to come before SnapshotLevel and NextMilestone, because it refreshes the hero that
    // both of them read.
    const int possible = GetMaximumPossibleLevel();
    const int level = SnapshotLevel();
    const int milestone = NextMilestone(level);
    // When the milestone and the highest reachable level are the same, only the max button is
    // shown, so the two never offer one level twice. At level 7 with a milestone of 10, a possible
    // level of 12 can bring up both buttons, while a possible level of 10 leaves only the max one.
    if ((!onlyShown || m_screen.IsMilestoneLevellingUpButtonShown()) && possible != milestone && milestone > level &&
        CanBeLevelledTo(milestone)) {
        m_screen.RefreshMilestoneLevellingUpButtonText(milestone);
        m_screen.ShowMilestoneLevellingUpButton();
    } else {
        m_screen.HideMilestoneLevellingUpButton();
    }
    // A hero who can gain nothing now has possible equal to its level, and the button is then
    // hidden instead of offering the current level.
    if ((!onlyShown || m_screen.IsMaxLevellingUpButtonShown()) && possible > level && CanBeLevelledTo(possible)) {
        m_screen.RefreshMaxLevellingUpButtonText(possible);
        m_screen.ShowMaxLevellingUpButton();
    } else {
        m_screen.HideMaxLevellingUpButton();
    }
}

void AutoHeroLevellingUp::ShowAndHideExtraButtonsAfterDelay() {
    OfferExtraButtons(false);
    // m_routine holds just the latest hide timer, so a caller should stop an earlier one first, as
    // HideExtraButtonsAfterDelay does.
    m_routine = foundation::CoroutineManager::DelayedCall(
        this,
        [this] {
            m_screen.HideMilestoneLevellingUpButton();
            m_screen.HideMaxLevellingUpButton();
        },
        m_screen.ExtraButtonsAppearTime(), false);
}

// The target is worked out again at the tap and not taken from the button's text, since the hero
// may have changed level after the text was set.
void AutoHeroLevellingUp::LevelUpToNextMilestone() {
    m_screen.RefreshHeroLevel();
    const int level = SnapshotLevel();
    const int target = NextMilestone(level);
    if (!CanBeLevelledTo(target)) return;
    // The climb is sent as one request per level, and only the last one shows texts and refreshes
    // everything. From level 7 to 10, steps is 3: two quiet calls, then one that carries the count
    // 3 so that the texts cover the whole climb.
    const int steps = target - level;
    for (int i = 1; i < steps; ++i) {
        m_screen.OnLevelUpButton(false, 0, target, false);
    }
    m_screen.OnLevelUpButton(true, steps, target, true);
    if (target == state::HeroContentService::GetMaxLevelPerRank(SnapshotRank())) {
        StopRoutine();
        m_screen.HideMilestoneLevellingUpButton();
        m_screen.HideMaxLevellingUpButton();
        return;
    }
    // The buttons offer again from the level reached, for as long as they would have shown.
    HideExtraButtonsAfterDelay();
}

// GetMaximumPossibleLevel must run before SnapshotLevel, since it refreshes the hero. The loop
// then works as in LevelUpToNextMilestone: from level 7 to 10 the passes for 8 and 9 are quiet,
// and the pass for 10 reports three levels.
void AutoHeroLevellingUp::LevelUpToMaxPossibleLevel() {
    const int target = GetMaximumPossibleLevel();
    const int level = SnapshotLevel();
    if (target <= level || !CanBeLevelledTo(target)) return;
    for (int i = level + 1; i <= target; ++i) {
        if (i == target) {
            m_screen.OnLevelUpButton(true, target - level, target, true);
        } else {
            m_screen.OnLevelUpButton(false, 0, target, false);
        }
    }
    // No new offer follows, as the hero has just gone as far as it could. A hide timer that is
    // still pending would only hide the buttons a second time.
    m_screen.HideMaxLevellingUpButton();
    m_screen.HideMilestoneLevellingUpButton();
}

// Optional widgets may be left unset, and the methods test them or pass them through
// SetActiveIfSet before use. Widgets such as m_levelUpButton and m_priceWidget are used without a
// test, so they have to stay Required.
void HeroLevelUpScreen::Describe(engine::Fields<HeroLevelUpScreen>& fields) {
    fields.Base<HeroScreen>();
    fields.Required("m_levelUpButton", &HeroLevelUpScreen::m_levelUpButton);
    fields.Required("m_levelUpHoldingButton", &HeroLevelUpScreen::m_levelUpHoldingButton);
    fields.Required("m_milestoneButton", &HeroLevelUpScreen::m_milestoneButton);
    fields.Required("m_milestoneButtonText", &HeroLevelUpScreen::m_milestoneButtonText);
    fields.Required("m_maxButton", &HeroLevelUpScreen::m_maxButton);
    fields.Required("m_maxButtonText", &HeroLevelUpScreen::m_maxButtonText);
    fields.Required("m_priceWidget", &HeroLevelUpScreen::m_priceWidget);
    fields.Optional("m_levelUpNotification", &HeroLevelUpScreen::m_levelUpNotification);
    fields.Required("m_gearGroup", &HeroLevelUpScreen::m_gearGroup);
    fields.Required("m_gearSlots", &HeroLevelUpScreen::m_gearSlots);
    fields.Optional("m_emptySlotMarks", &HeroLevelUpScreen::m_emptySlotMarks);
    fields.Optional("m_gearTooltip", &HeroLevelUpScreen::m_gearTooltip);
    fields.Optional("m_gearTooltipIcon", &HeroLevelUpScreen::m_gearTooltipIcon);
    fields.Optional("m_gearTooltipLeftArrow", &HeroLevelUpScreen::m_gearTooltipLeftArrow);
    fields.Optional("m_gearTooltipRightArrow", &HeroLevelUpScreen::m_gearTooltipRightArrow);
    fields.Required("m_autoEquipButton", &HeroLevelUpScreen::m_autoEquipButton);
    fields.Required("m_unequipAllButton", &HeroLevelUpScreen::m_unequipAllButton);
    fields.Optional("m_autoEquipNotification", &HeroLevelUpScreen::m_autoEquipNotification);
    fields.Required("m_abilityButton", &HeroLevelUpScreen::m_abilityButton);
    fields.Required("m_synergyButton", &HeroLevelUpScreen::m_synergyButton);
    fields.Optional("m_factionGroupButton", &HeroLevelUpScreen::m_factionGroupButton);
    fields.Required("m_abilityTooltip", &HeroLevelUpScreen::m_abilityTooltip);
    fields.Required("m_synergyTooltip", &HeroLevelUpScreen::m_synergyTooltip);
    fields.Optional("m_factionGroupTooltip", &HeroLevelUpScreen::m_factionGroupTooltip);
    fields.Optional("m_levelUpTooltip", &HeroLevelUpScreen::m_levelUpTooltip);
    fields.Required("m_abilityTitle", &HeroLevelUpScreen::m_abilityTitle);
    fields.Required("m_abilityDescription", &HeroLevelUpScreen::m_abilityDescription);
    fields.Required("m_synergyTitle", &HeroLevelUpScreen::m_synergyTitle);
    fields.Required("m_synergyDescription", &HeroLevelUpScreen::m_synergyDescription);
    fields.Optional("m_synergyLockIcon", &HeroLevelUpScreen::m_synergyLockIcon);
    fields.Optional("m_synergyLockIconPressed", &HeroLevelUpScreen::m_synergyLockIconPressed);
    fields.Optional("m_synergyLockText", &HeroLevelUpScreen::m_synergyLockText);
    fields.Required("m_tagText", &HeroLevelUpScreen::m_tagText);
    fields.Required("m_backButton", &HeroLevelUpScreen::m_backButton);
    fields.Optional("m_levelUpParticles", &HeroLevelUpScreen::m_levelUpParticles);
    fields.Optional("m_levelAnimator", &HeroLevelUpScreen::m_levelAnimator);
    fields.Optional("m_attackAnimator", &HeroLevelUpScreen::m_attackAnimator);
    fields.Optional("m_defenseAnimator", &HeroLevelUpScreen::m_defenseAnimator);
    fields.Optional("m_healthAnimator", &HeroLevelUpScreen::m_healthAnimator);
    fields.Optional("m_powerAnimator", &HeroLevelUpScreen::m_powerAnimator);
    fields.Required("m_bonusNotificationsContainer", &HeroLevelUpScreen::m_bonusNotificationsContainer);
    fields.Required("m_bonusNotificationTemplate", &HeroLevelUpScreen::m_bonusNotificationTemplate);
    fields.Optional("m_delayBetweenBonusNotificationsSecs", &HeroLevelUpScreen::m_delayBetweenBonusNotificationsSecs);
    fields.Optional("m_notificationsVerticalOffset", &HeroLevelUpScreen::m_notificationsVerticalOffset);
    // This key differs from its member's name, unlike those around it, so data for the screen has
    // to use this spelling.
    fields.Optional("ExtraButtonsAppearTime", &HeroLevelUpScreen::m_extraButtonsAppearTime);
    fields.Optional("m_useMockData", &HeroLevelUpScreen::m_useMockData);
    fields.Optional("m_mockModel", &HeroLevelUpScreen::m_mockModel);
    fields.Operation("OnClickAutoEquip", &HeroLevelUpScreen::OnClickAutoEquip);
    fields.Operation("OnClickUnequipAll", &HeroLevelUpScreen::OnClickUnequipAll);
    fields.Operation("OnGearSlotClicked", &HeroLevelUpScreen::OnGearSlotClicked);
}

// With mock data one object serves both as m_controller and as m_levelUpController, and the base
// loading is skipped. Otherwise the base sets up its own controller and the level-up controller is
// a second, separate object.
void HeroLevelUpScreen::LoadController() {
    if (m_useMockData) {
        m_levelUpController =
            ChooseController<IHeroLevelUpScreenController, HeroLevelUpScreenController>(true, m_mockModel);
        m_controller = m_levelUpController;
        return;
    }
    HeroScreen::LoadController();
    m_levelUpController = std::make_shared<HeroLevelUpScreenController>();
}

void HeroLevelUpScreen::OnInitialize() {
    HeroScreen::OnInitialize();
    // Built before the handlers below, which capture it as a raw pointer. It belongs to this
    // screen, so it must not be replaced while the buttons still hold those handlers.
    m_autoLevellingUp = std::make_unique<AutoHeroLevellingUp>(*this);
    AutoHeroLevellingUp* levelling = m_autoLevellingUp.get();
    m_levelUpHoldingButton->onHold.Add(levelling, [levelling] { levelling->LevelUp(); });
    m_levelUpHoldingButton->onHoldEnd.Add(levelling, [levelling] { levelling->StopLevelUp(); });
    m_milestoneButton->onClick.Add(levelling, [levelling] { levelling->LevelUpToNextMilestone(); });
    m_maxButton->onClick.Add(levelling, [levelling] { levelling->LevelUpToMaxPossibleLevel(); });
    m_abilityButton->onClick.Add(this, [this] { OnClickAbility(); });
    m_synergyButton->onClick.Add(this, [this] { OnClickSynergy(); });
    if (m_factionGroupButton) m_factionGroupButton->onClick.Add(this, [this] { OnClickFactionGroup(); });
    m_backButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroSelectionScreen"); });
    // The manager is given the described container, template, delay and offset, so those fields
    // have to be filled in before this runs.
    m_bonusNotifications =
        std::make_shared<NotificationsManager>(m_bonusNotificationsContainer, m_bonusNotificationTemplate,
                                               m_delayBetweenBonusNotificationsSecs, m_notificationsVerticalOffset);
    // The two extra buttons start hidden and appear only when AutoHeroLevellingUp offers them.
    HideMilestoneLevellingUpButton();
    HideMaxLevellingUpButton();
}

void HeroLevelUpScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    std::string heroId;
    if (const auto given = ExpectParameters<HeroLevelUpScreenParameters>(parameters)) {
        m_params = given;
        heroId = given->heroId;
        m_gearIdToRemove = given->gearIdToRemove;
    } else if (!parameters) {
        // Opened without parameters, the screen falls back to the first owned hero, or to an empty
        // id when the player owns none.
        m_params = nullptr;
        if (!ownedHeroes().empty()) heroId = ownedHeroes().front()->instanceId;
    }
    m_configuredHeroId = heroId;
    HeroScreen::OnConfigureWithParams(std::make_shared<HeroScreenParameters>(heroId));
}

void HeroLevelUpScreen::OnOpen() {
    RefillEquippedGear();
}

// m_equippedGear records what the slots last showed, and RefreshGearSlots plays the equip effect
// for a piece that is not in it. Filling it on opening keeps gear the hero already wore from being
// animated as new.
void HeroLevelUpScreen::RefillEquippedGear() {
    m_equippedGear = m_controller->GetEquippedGear(m_heroId);
}

void HeroLevelUpScreen::OnGetFocus() {
    HeroScreen::OnGetFocus();
    m_focusEvents.Listen();
    for (const auto& slot : m_gearSlots) {
        slot->Clear(true);
    }
    // A hero reached with the arrows gives way to the one the screen was configured with.
    SelectHero(m_params ? m_params->heroId : m_configuredHeroId);
}

// Queued stat texts are dropped, so they do not carry on for a hero the player has left.
void HeroLevelUpScreen::OnLoseFocus() {
    m_bonusNotifications->DequeueAllNotifications();
    m_focusEvents.Stop();
}

void HeroLevelUpScreen::OnBackButtonPressed() {
    // The handler of m_backButton in OnInitialize opens the same screen by name, so the two have
    // to be changed together.
    uiService()->OpenScreen("HeroSelectionScreen");
}

void HeroLevelUpScreen::SelectHero(const std::string& heroId) {
    // The refreshes below read m_heroId and m_hero, so the base selection has to come first.
    HeroScreen::SelectHero(heroId);
    RefreshHeroStats();
    RefreshHero3DModel();
    RefreshArrows();
    RefreshLevelUpPanel();
    RefreshAbility();
    RefreshTags();
    RefreshSynergy();
    RefreshAutoGearButtons();
}

void HeroLevelUpScreen::OnClickLeftArrow() {
    HeroScreen::OnClickLeftArrow();
    m_equippedGear.clear();
    // The record is refilled for the new hero before the slots are redrawn. Left with the previous
    // hero's pieces, it would make each differing slot play the equip effect just from browsing.
    RefillEquippedGear();
    RefreshGearSlots();
}

void HeroLevelUpScreen::OnClickRightArrow() {
    HeroScreen::OnClickRightArrow();
    m_equippedGear.clear();
    RefillEquippedGear();
    RefreshGearSlots();
}

void HeroLevelUpScreen::OnRefresh() {
    RefreshHeroStats();
    RefreshHero3DModel();
    RefreshArrows();
    RefreshLevelUpPanel();
    RefreshGearSlots();
    RefreshAutoGearButtons();
    RefreshAbility();
    RefreshTags();
    RefreshSynergy();
    // Shows the loss texts once: the call clears the id it reads, so later refreshes add nothing.
    ShowRemovedGearStats();
}

void HeroLevelUpScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // A currency change affects only the price and the level-up button, so the rest of the screen
    // is left alone.
    if (eventName == "CurrencyChanged") return RefreshLevelUpPanel();
    UpdateOwnedHeroesList();
    const auto* heroId = data.TryAs<std::string>();
    // Other events redraw the screen only when their data is a string equal to the current hero's
    // id. Data of another type or for another hero still updates the owned list but causes no
    // refresh.
    if (heroId && *heroId == m_heroId) Refresh();
}

void HeroLevelUpScreen::Toast(const std::string& tid) const {
    uiService()->ShowTextNotification(LocaliseTid(tid));
}

// Sends one level-up request and, when enqueueNotifications is set, plays the effects for it. A
// batch makes quiet calls first and passes its number of levels in levelUpsCount with the last; 0
// stands for a single level.
void HeroLevelUpScreen::OnLevelUpButton(bool enqueueNotifications, int levelUpsCount, int targetLevel,
                                        bool refreshAll) {
    if (!m_hero) return;
    // Read before the request, because a refresh triggered by it may change m_hero, and the gain
    // is counted from the old level.
    const int level = m_hero->level;
    const Requirements result = m_levelUpController->OnLevelUpHero(m_heroId, targetLevel, refreshAll);
    if (result == Requirements::NotEnoughCurrency) return Toast("TID_UI_NOT_ENOUGH_CURRENCY");
    if (result == Requirements::MaxLevelReached) return Toast("TID_UI_HERO_SCREEN_FEEDBACK_MAX_LEVEL");
    if (!enqueueNotifications) return;

    if (m_levelUpParticles) m_levelUpParticles->Replay();
    IHeroLevelUpScreenController::StatMap gain;
    if (levelUpsCount == 0) {
        gain = m_levelUpController->GetLevelUpStats(m_heroId, level);
    } else {
        // With level 7 and a count of 3 this adds up the increments for 7, 8 and 9, which is the
        // climb to 10. It holds only if m_hero still has the level from before the batch's first
        // request.
        for (int i = 0; i < levelUpsCount; ++i) {
            for (const auto& [stat, value] : m_levelUpController->GetLevelUpStats(m_heroId, level + i)) {
                gain[stat] += value;
            }
        }
    }
    ShowStatTexts(gain, true);
    for (const auto& animator :
         {m_levelAnimator, m_attackAnimator, m_defenseAnimator, m_healthAnimator, m_powerAnimator}) {
        if (animator) animator->ForceShow();
    }
}

void HeroLevelUpScreen::ShowStatTexts(const IHeroLevelUpScreenController::StatMap& stats, bool gained) {
    // Starts a new group, so the texts of this gain or loss are handled together and not as part
    // of the previous one.
    m_bonusNotifications->ResetNotificationGroup();
    for (const auto& [stat, value] : stats) {
        const std::string amount = StringUtils::FormatNumber(value, 2, 0, true, false);
        // The sign comes from gained and not from the value, so callers pass amounts without a
        // sign: 12 reads as +12 for a level-up and as -12 for a removed piece.
        const std::string text =
            gained ? Format("+{0} {1}", amount, LocaliseTid(stat)) : Format("-{0} {1}", amount, LocaliseTid(stat));
        m_bonusNotifications->EnqueueNotificationWithoutDelay({text, BonusNotificationSecs});
    }
}

void HeroLevelUpScreen::ShowMilestoneLevellingUpButton() {
    m_milestoneButton->SetObjectActive(true);
}

void HeroLevelUpScreen::HideMilestoneLevellingUpButton() {
    m_milestoneButton->SetObjectActive(false);
}

bool HeroLevelUpScreen::IsMilestoneLevellingUpButtonShown() const {
    // The button's own active state is the only record of whether it is shown. OfferExtraButtons
    // reads it back when it updates just the visible buttons.
    return m_milestoneButton->GetSceneObject().ActiveSelf();
}

bool HeroLevelUpScreen::IsMaxLevellingUpButtonShown() const {
    return m_maxButton->GetSceneObject().ActiveSelf();
}

void HeroLevelUpScreen::RefreshMilestoneLevellingUpButtonText(int level) {
    m_milestoneButtonText->Localise("TID_UI_HERO_SCREEN_AUTO_LEVEL_UP", {std::to_string(level)});
}

void HeroLevelUpScreen::ShowMaxLevellingUpButton() {
    m_maxButton->SetObjectActive(true);
}

void HeroLevelUpScreen::HideMaxLevellingUpButton() {
    m_maxButton->SetObjectActive(false);
}

void HeroLevelUpScreen::RefreshMaxLevellingUpButtonText(int level) {
    m_maxButtonText->Localise("TID_UI_HERO_SCREEN_AUTO_LEVEL_UP", {std::to_string(level)});
}

void HeroLevelUpScreen::ShowLevelUpFTUETooltip() {
    if (!m_levelUpTooltip) return;
    // The tooltip is anchored to its own rectangle with no offset, so it appears where the layout
    // placed it.
    m_levelUpTooltip->Init(
        engine::Ref<engine::RectTransform>(&engine::RectTransform::Of(m_levelUpTooltip->GetSceneObject())), {0, 0});
    m_levelUpTooltip->Show();
}

void HeroLevelUpScreen::RefreshLevelUpPanel() {
    // Without a hero the button and its badge are switched off, while the price and the info
    // message keep what they last showed.
    if (m_heroId.empty() || !m_hero) {
        m_levelUpButton->SetDisabled(true);
        SetActiveIfSet(m_levelUpNotification, false);
        return;
    }
    const auto data = m_levelUpController->GetLevelUpData(m_heroId);
    m_priceWidget->SetObjectActive(!data.maxLevelReached);
    m_priceWidget->Initialize(data.levelUpPrice);
    m_levelUpButton->SetDisabled(!data.canBeLeveledUp);
    // The message appears only at the level cap. A hero below the cap who lacks currency gets a
    // disabled button and a visible price, but no message.
    if (m_infoMessageAnim) {
        if (data.maxLevelReached) {
            if (m_infoMessageText) m_infoMessageText->Set(LocaliseTid("TID_UI_HERO_SCREEN_MAX_LEVEL_REACHED"));
            m_infoMessageAnim->ForceShow();
        } else {
            if (m_infoMessageText) m_infoMessageText->Set("");
            m_infoMessageAnim->Hide();
        }
    }
    // The badge follows the button, so it shows just when a level-up is possible.
    SetActiveIfSet(m_levelUpNotification, !m_levelUpButton->disabled());
}

void HeroLevelUpScreen::RefreshGearSlots() {
    if (m_heroId.empty() || !m_hero) return m_gearGroup->SetActive(false);
    m_gearGroup->SetActive(true);
    // Compares what the hero wears now with m_equippedGear, what the slots last showed, and brings
    // that record up to date slot by slot. Each slot is matched by gear type, so the hero is
    // expected to wear one piece of a type.
    const std::vector<UIGearDTOPtr> worn = m_controller->GetEquippedGear(m_heroId);
    for (int i = 0; i < Count(m_gearSlots); ++i) {
        GearSlot& slot = *m_gearSlots[i];
        if (slot.gearType() == UIGearDTO::GearType::None) {
            foundation::LogChannels::UI().LogError("No gearType set in the gear slot!");
            continue;
        }
        const std::string typeSku = UIGearDTO::TypeToSku(slot.gearType());
        const auto sameType = [&](const UIGearDTOPtr& gear) { return gear->gearType == slot.gearType(); };
        const auto piece = std::ranges::find_if(worn, sameType);
        const auto shown = std::ranges::find_if(m_equippedGear, sameType);
        bool markShown = false;
        if (piece == worn.end()) {
            // The mark for an empty slot appears only when the player owns no piece that fits it.
            // With a fitting piece, the slot itself is told that gear is available.
            const bool available = m_levelUpController->IsGearAvailable(m_heroId, typeSku);
            slot.Clear(available);
            markShown = !available;
            if (shown != m_equippedGear.end()) m_equippedGear.erase(shown);
        } else {
            slot.InitWithData(std::make_shared<UIGearSelectableDTO>(**piece));
            // The effect plays only when the piece differs from the one shown before. If the
            // record holds piece A and the hero now wears B, A is replaced by B and the effect
            // plays; on the next refresh the ids match and it stays still.
            if (shown == m_equippedGear.end() || (*shown)->instanceId != (*piece)->instanceId) {
                if (shown != m_equippedGear.end()) m_equippedGear.erase(shown);
                m_equippedGear.push_back(*piece);
                slot.ShowEquipEffect(true);
            }
        }
        if (HasIndex(m_emptySlotMarks, i)) SetActiveIfSet(m_emptySlotMarks[i], markShown);
    }
}

// Takes an int because it is exposed as an operation for the scene, and the number must be a
// GearType value. A filled slot opens the info popup, an empty one with fitting gear opens the
// equip popup, and one with none to offer shows the tooltip.
void HeroLevelUpScreen::OnGearSlotClicked(int gearType) {
    const auto type = static_cast<UIGearDTO::GearType>(gearType);
    const auto slot = std::ranges::find_if(m_gearSlots, [&](const auto& each) { return each->gearType() == type; });
    if (slot == m_gearSlots.end() || m_heroId.empty()) return;
    if ((*slot)->hasGear())
        return uiService()->OpenScreen("GearInfoPopup", std::make_shared<GearInfoPopup::Params>(m_heroId, type));
    if (m_levelUpController->IsGearAvailable(m_heroId, UIGearDTO::TypeToSku(type))) {
        return uiService()->OpenScreen("GearEquipPopup", std::make_shared<GearEquipPopup::Params>(m_heroId, type));
    }
    if (!m_gearTooltip) return;
    // The tooltip keeps its own column and takes the slot's height.
    engine::Transform& tip = m_gearTooltip->GetTransform();
    const engine::Vector3 at = tip.Position();
    tip.SetPosition({at.x, (*slot)->GetTransform().Position().y, at.z});
    m_gearTooltip->Init(engine::Ref<engine::RectTransform>(&engine::RectTransform::Of(m_gearTooltip->GetSceneObject())),
                        {0, 0});
    if (m_gearTooltipIcon) {
        // The slot's icon goes in first, so the tooltip has an image from the start and keeps it
        // when the type has no visuals config.
        m_gearTooltipIcon->SetSprite((*slot)->icon());
        m_gearTooltipLoad.RenewLifetime();
        const auto& catalog = *FindService<state::IContentService>()->catalog();
        if (const auto visuals =
                FindService<presentation::GameVisualsService>()->GetGearVisualsCollection()->GetDefaultVisualsConfig(
                    UIGearDTO::TypeToSku(type), catalog)) {
            ShowSprite(&m_gearTooltipLoad, m_gearTooltipIcon,
                       visuals->GetUIIcon(presentation::ICurrencyVisualsConfig::IconSize::Small));
        }
    }
    // Exactly one arrow is shown: the left one for Legs and Chest, the right one for the remaining
    // types.
    const bool left = type == UIGearDTO::GearType::Legs || type == UIGearDTO::GearType::Chest;
    SetActiveIfSet(m_gearTooltipLeftArrow, left);
    SetActiveIfSet(m_gearTooltipRightArrow, !left);
    m_gearTooltip->Show();
}

void HeroLevelUpScreen::RefreshAutoGearButtons() {
    if (m_heroId.empty() || !m_hero) return;
    m_unequipAllButton->SetDisabled(m_controller->GetEquippedGear(m_heroId).empty());
    m_autoEquipButton->SetDisabled(!m_levelUpController->IsBetterGearAvailable(m_heroId));
    // The badge repeats the button's state, so it has to be set after the button.
    SetActiveIfSet(m_autoEquipNotification, !m_autoEquipButton->disabled());
}

void HeroLevelUpScreen::RefreshAbility() {
    if (!m_hero) return;
    m_abilityTitle->Localise(m_hero->tidAbilityName);
    m_abilityDescription->Localise(m_hero->tidAbilityDescription);
}

void HeroLevelUpScreen::RefreshTags() {
    if (!m_hero) return;
    std::string tags;
    for (const std::string& tid : m_hero->tidTags) {
        // The line break goes before each tag but the first, so two tags give two lines with no
        // empty one at the end. A hero without tags gets an empty text, which clears the previous
        // hero's tags.
        if (!tags.empty()) tags += "\n";
        tags += LocaliseTid(tid);
    }
    m_tagText->SetText(tags);
}

void HeroLevelUpScreen::RefreshSynergy() {
    if (!m_hero) return;
    m_synergyTitle->Localise(m_hero->tidSinergyName);
    m_synergyDescription->Localise(m_hero->tidSinergyDescription);
    // The unlock rank itself counts as unlocked: with an unlock rank of 3, rank 2 is locked and
    // rank 3 is not. The title and description are set in both cases.
    const bool locked = m_hero->rank < m_hero->synergyUnlockRank;
    SetActiveIfSet(m_synergyLockIcon, locked);
    SetActiveIfSet(m_synergyLockIconPressed, locked);
    SetActiveIfSet(m_synergyLockText, locked);
    if (locked && m_synergyLockText)
        m_synergyLockText->Localise("TID_UI_HERO_SCREEN_SYNERGY_LOCKED", {LocaliseTid(m_hero->tidSynergyUnlockRank)});
}

void HeroLevelUpScreen::ShowRemovedGearStats() {
    if (!m_gearIdToRemove) return;
    ShowStatTexts(m_levelUpController->GetGearStats(*m_gearIdToRemove), false);
    m_gearIdToRemove.reset();
    // m_params may be used again after this, so its copy of the id is cleared as well. Otherwise
    // configuring the screen with the same object would show the loss a second time.
    if (m_params) m_params->gearIdToRemove.reset();
}

void HeroLevelUpScreen::OnClickUnequipAll() {
    if (m_unequipAllButton->disabled()) Toast("TID_UI_HERO_SCREEN_FEEDBACK_NO_GEAR_EQUIPED");
    messengerService()->Broadcast("ShowLoadingOverlay", false);
    m_levelUpController->UnequipAllGear(m_heroId, Bind(this, [this](bool success) {
                                            // The overlay is hidden before the result is checked,
                                            // so that a failed request does not leave it covering
                                            // the screen.
                                            messengerService()->Broadcast("HideLoadingOverlay");
                                            if (!success) return;
                                            // The old pieces are dropped from the record first, so
                                            // RefreshGearSlots starts from an empty one and
                                            // compares only with what the hero wears now.
                                            m_equippedGear.clear();
                                            RefreshGearSlots();
                                            RefreshAutoGearButtons();
                                        }));
}

void HeroLevelUpScreen::OnClickAutoEquip() {
    if (m_autoEquipButton->disabled()) Toast("TID_UI_HERO_SCREEN_FEEDBACK_NO_VALID_GEAR");
    messengerService()->Broadcast("ShowLoadingOverlay", false);
    m_levelUpController->AutoEquipGear(m_heroId, Bind(this, [this](bool success) {
                                           messengerService()->Broadcast("HideLoadingOverlay");
                                           if (success) RefreshAutoGearButtons();
                                       }));
}

void HeroLevelUpScreen::ToggleTooltip(const engine::Ref<UIStickyTooltip>& tooltip) {
    if (!tooltip) return;
    using State = UIStickyTooltip::State;
    // Both states count as open, so a second tap on the same button closes the tooltip. In any
    // other state the tap sets it up again and shows it.
    if (tooltip->state() == State::SafeFrames || tooltip->state() == State::WaitingForTouch) return tooltip->Hide();
    tooltip->Init(engine::Ref<engine::RectTransform>(&engine::RectTransform::Of(tooltip->GetSceneObject())), {0, 0});
    tooltip->Show();
}

void HeroLevelUpScreen::OnClickAbility() {
    ToggleTooltip(m_abilityTooltip);
}

void HeroLevelUpScreen::OnClickSynergy() {
    ToggleTooltip(m_synergyTooltip);
}

void HeroLevelUpScreen::OnClickFactionGroup() {
    ToggleTooltip(m_factionGroupTooltip);
}

}  // namespace kinfolds::ui
