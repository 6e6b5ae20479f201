/*
 * Carries out the tutorial actions that change game state: rewards, battle settings, shops and
 * hero choices. An action usually reads typedDefinition(), turns content skus into ids through the
 * catalog tables and passes them to a service, a loop controller or a screen. Three of them share
 * FindTargetHero(), which logs its own error, so they just test for an empty result. When
 * something needed is missing, the action logs and gives up, and the tutorial goes on. Actions
 * whose instantAction() is false call Complete() themselves, also when they skip; a coroutine that
 * finds the action no longer Running returns without it.
 */
#include "tutorial/actions/tutorial_actions_game_state.h"

#include <algorithm>
#include <limits>

#include "base/waits.h"
#include "battle/rewards/reward_pack_result.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "content/tables/hero.h"
#include "content/tables/main_loop_stat_modifier.h"
#include "content/tables/shop.h"
#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/records/persistence_data_heroes.h"
#include "state/shops/shop_service.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "tutorial/tutorial_step.h"
#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/screens/heroes/hero_level_up_screen.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/loops/prebattle/prebattle_widget.h"
#include "ui/screens/shop/shop_screen.h"

namespace kinfolds::tutorial {

using foundation::LogChannels;
using foundation::ServiceWrapper;
using State = TutorialAction::State;

namespace {

// Dereferences the catalog without a test, so content must be loaded before an action that calls
// this runs.
const content::IConsumerContentCatalog& Catalog() {
    return *ServiceWrapper<state::IContentService>()->catalog();
}

// Goes from sku to id to controller. The result can be null, and both callers test it before use.
std::shared_ptr<loops::LoopClientControllerBase> LoopController(const std::string& loopSku) {
    const int loopId = Catalog().LoopTable()->GetIdFromSku(loopSku);
    return ServiceWrapper<loops::ISecondaryLoopsService>()->GetLoopById(loopId);
}

std::string WrongScreenMessage(const std::string& debugId, const char* expected, const std::string& found) {
    return Format(
        "Cannot execute \"{0}\" action, the current UI screen is wrong. Expected \"{1}\", got \"{2}\".\nAction will be "
        "skipped.",
        debugId, expected, found);
}

}  // namespace

std::string CurrentScreenClassName(const ui::IUIService& uiService) {
    const engine::Ref<ui::Screen> screen = uiService.GetCurrentScreen();
    if (!screen) return {};
    // Dereferenced first because typeid on a reference to a polymorphic object gives the class of
    // the object itself; on the pointer it would give the pointer type, the same for all screens.
    const ui::Screen& shown = *screen;
    return engine::ShortTypeName(typeid(shown));
}

// Tries the instance id first and falls back on the sku when no instance id is given. Each way of
// failing logs its own error and returns nullopt, so callers need no message of their own.
template <class TDefinition>
std::optional<std::string> TutorialActionHero<TDefinition>::FindTargetHero() const {
    const auto& definition = *this->typedDefinition();
    const ServiceWrapper<state::IHeroesService> heroesService;
    const auto& heroes = *heroesService->heroesPersistenceData();
    const auto& log = LogChannels::Tutorial();
    // A given instance id is final: if the player does not own that hero, the search ends here and
    // HeroSku is not tried, even when it is filled in.
    if (!definition.HeroInstanceId.empty()) {
        const auto ids = heroes.GetHeroInstanceIds();
        if (std::ranges::find(ids, definition.HeroInstanceId) != ids.end()) return definition.HeroInstanceId;
        log.LogErrorFormat(
            "Cannot execute \"{0}\" action, the given Hero Instance Id \"{1}\" doesn't correspond to "
            "any hero owned by the player.\nAction will be skipped.",
            definition.DebugId, definition.HeroInstanceId);
        return std::nullopt;
    }
    if (definition.HeroSku.empty()) {
        log.LogErrorFormat(
            "Cannot execute \"{0}\" action, neither the \"{1}\" nor the \"{2}\" parameters are defined. "
            "One of them must be defined.\nAction will be skipped.",
            definition.DebugId, "HeroInstanceId", "HeroSku");
        return std::nullopt;
    }
    const int heroId = heroesService->heroContentService()->heroTable()->GetIdFromSku(definition.HeroSku);
    // A negative id marks a sku that the hero table does not know. Catching it here keeps a
    // mistyped sku apart from a real hero the player does not own, which is reported below.
    if (heroId < 0) {
        log.LogErrorFormat(
            "Cannot execute \"{0}\" action, the given Hero Sku \"{1}\" doesn't exist.\nAction will be "
            "skipped.",
            definition.DebugId, definition.HeroSku);
        return std::nullopt;
    }
    const ServiceWrapper<state::StatsService> stats;
    std::optional<std::string> picked;
    // Starting from the lowest value lets a hero with a power of 0 still be picked. The strict
    // comparison below keeps the first among equals: with powers 500, 800 and 800 the second hero
    // is chosen, and the third does not replace it.
    auto bestPower = std::numeric_limits<long long>::min();
    for (const auto& hero : heroes.GetAllHeroes()) {
        if (hero->contentId != heroId) continue;
        const long long power = stats->GetHeroWithGearPower(*hero);
        if (power > bestPower) {
            bestPower = power;
            picked = hero->instanceId;
        }
    }
    if (!picked) {
        log.LogErrorFormat(
            "Cannot execute \"{0}\" action, the player doesn't own any hero with the given Sku "
            "\"{1}\".\nAction will be skipped.",
            definition.DebugId, definition.HeroSku);
    }
    return picked;
}

// The body of FindTargetHero() is in this file and not in the header, so a new action built on
// TutorialActionHero needs its definition type added to these instantiations, or it will not link.
template class TutorialActionHero<content::TutorialActionAssignHeroToLoopDefinition>;
template class TutorialActionHero<content::TutorialActionSelectHeroDefinition>;
template class TutorialActionHero<content::TutorialActionSetMainLoopHeroDefinition>;

void TutorialActionAddRewardsToMainLoop::OnExecute() {
    const ServiceWrapper<loops::IMainLoopService> mainLoop;
    // Every entry is queued as a pack of its own, so a definition with three currencies enqueues
    // three pending rewards.
    for (const auto& [currencySku, amount] : typedDefinition()->Rewards) {
        battle::RewardPackResult reward;
        // The clamp has to come before the cast: an amount of -5 becomes 0, whereas cast directly
        // to 32 unsigned bits it would become 4294967291.
        reward.Add(currencySku, static_cast<std::uint32_t>(std::max(0, amount)));
        mainLoop->EnqueuePendingReward(reward);
    }
}

// Runs in stages: check the screen, find the hero, wait for the widget to be configured, then fill
// the slot. The first two happen before any wait, so a wrong screen or an unknown hero ends the
// action at once.
Task<> TutorialActionAssignHeroToLoop::Run() {
    const auto& definition = *typedDefinition();
    const engine::Ref<ui::Screen> screen = m_uiService->GetCurrentScreen();
    const auto* preBattle = dynamic_cast<const ui::SecLoopsPreBattleScreen*>(screen.get());
    if (!preBattle) {
        LogChannels::Tutorial().LogError(WrongScreenMessage(definition.DebugId, "SecLoopsPreBattleScreen",
                                                            CurrentScreenClassName(*m_uiService.service())));
        co_return Complete();
    }
    const std::optional<std::string> hero = FindTargetHero();
    if (!hero) co_return Complete();
    const engine::Ref<ui::PrebattleWidget> widget = preBattle->prebattleWidget();
    // Polls until the widget is configured. The widget and the state are tested again on each
    // pass, because either can change while the coroutine is suspended.
    while (widget && !widget->isConfigured() && state() == State::Running)
        co_await DelayRealtime(25);
    // The action was ended from elsewhere during the wait, so it neither touches the widget nor
    // completes again.
    if (state() != State::Running) co_return;
    // A screen without its widget has nowhere to put the hero; left running, the action would hold the tutorial.
    if (!widget) co_return Complete();
    int slot = definition.SlotIdx;
    // Values below -1 ask for the first available slot, and a negative answer to that falls back
    // to slot 0. A slot of -1 is passed on as it is: -2 leads to a search, -1 and 3 do not.
    if (slot < -1) slot = std::max(0, widget->GetFirstAvailableSlot());
    widget->AssignHeroToSlot(*hero, slot);
    Complete();
}

void TutorialActionChangeBattleStats::OnExecute() {
    const auto& definition = *typedDefinition();
    const auto& catalog = *m_contentService->catalog();
    const int loopId = catalog.LoopTable()->GetIdFromSku(definition.LoopSku);
    const auto controller = m_sloopsService->GetLoopById(loopId);
    // dynamic_cast on a null pointer gives null, so an unknown loop, a controller without this
    // interface and a missing calculator all end in the one warning below.
    const auto* access = dynamic_cast<const loops::ITutorialLoopStatsAccess*>(controller.get());
    const auto calculator = access ? access->GetTutorialStatsCalculator() : nullptr;
    if (!calculator) {
        LogChannels::Tutorial().LogWarningFormat(
            "Trying to change battle stats for loop {0}, but it doesn't have a {1}, {2} or {3}! Skipping action.",
            definition.LoopSku, "LoopControllerBase", "LoopEnemiesGenerator", "TutorialStatsCalculator");
        return;
    }
    // An empty modifier sku means clear, which is also the test closingAction() uses. Both calls
    // take the loop id, so setting and clearing must name the same LoopSku to undo each other.
    if (definition.StatsModifierSku.empty()) return calculator->ClearModifier(loopId);
    calculator->SetModifier(loopId, catalog.MainLoopStatModifierTable()->GetIdFromSku(definition.StatsModifierSku));
}

void TutorialActionFinalize::OnExecute() {
    const auto& targets = typedDefinition()->TargetActionIds;
    // Iterates over a copy of the step's list, so the loop stays valid if Finish() leads to a
    // change in the original.
    for (const auto& action : std::vector(parentStep()->actions())) {
        const std::string& id = action->definition()->ActionId;
        // An action without an id is never matched, even if the target list holds an empty string.
        if (!id.empty() && std::ranges::find(targets, id) != targets.end()) action->Finish();
    }
}

void TutorialActionPauseBattle::OnExecute() {
    const auto& definition = *typedDefinition();
    const auto controller = LoopController(definition.LoopSku);
    if (!controller) {
        LogChannels::Tutorial().LogWarningFormat(
            "Trying to pause the battle of loop {0}, but it doesn't have a {1}. Skipping action.", definition.LoopSku,
            "LoopControllerBase");
        return;
    }
    // The two branches form a pair: a script that freezes a loop needs a second action with Pause
    // off and the same LoopSku to let time run again.
    if (definition.Pause) {
        controller->battleCommander().FreezeTime();
    } else {
        controller->battleCommander().ResetBattleTimeScale();
    }
}

void TutorialActionRefreshShop::OnExecute() {
    // The flush must stay second: called first, it could not send anything that the shop update
    // puts in the queue.
    ServiceWrapper<state::ShopService>()->UpdateAllShopsFromServer(state::ShopRefreshType::Init);
    ServiceWrapper<network::INetworkService>()->FlushGameActions();
}

// Completes on every path, with the wrong screen and with no hero found as well, since this action
// is not instant and a missing Complete() would leave it running.
void TutorialActionSelectHero::OnExecute() {
    const engine::Ref<ui::Screen> screen = m_uiService->GetCurrentScreen();
    auto* levelUp = dynamic_cast<ui::HeroLevelUpScreen*>(screen.get());
    if (!levelUp) {
        LogChannels::Tutorial().LogError(WrongScreenMessage(typedDefinition()->DebugId, "HeroLevelUpScreen",
                                                            CurrentScreenClassName(*m_uiService.service())));
        return Complete();
    }
    if (const std::optional<std::string> hero = FindTargetHero()) levelUp->SelectHero(*hero);
    Complete();
}

void TutorialActionSetActiveShop::OnExecute() {
    // Looks the shop up by type instead of taking the current screen, so it can be set while
    // another screen is in front.
    const engine::Ref<ui::ShopScreen> shop = m_uiService->GetScreen<ui::ShopScreen>();
    if (!shop) {
        LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, the {1} is not loaded.\nAction will be "
            "skipped.",
            typedDefinition()->DebugId, "ShopScreen");
        return;
    }
    shop->SetActiveShop(Catalog().ShopTable()->GetIdFromSku(typedDefinition()->ShopSku));
}

void TutorialActionSetAllyStartingAbilityCooldown::OnExecute() {
    const auto& definition = *typedDefinition();
    const auto controller = LoopController(definition.LoopSku);
    if (!controller) {
        LogChannels::Tutorial().LogWarningFormat(
            "Trying to change ability cooldown for loop {0}, but it doesn't have a  {1}. Skipping action.",
            definition.LoopSku, "LoopControllerBase");
        return;
    }
    // Turns whole percent into a fraction, so 50 becomes 0.5. The value is not clamped here: 150
    // is passed on as 1.5.
    const float fraction = static_cast<float>(definition.Percentage) / 100.0f;
    for (const auto& hero : controller->GetAlliedHeroes()) {
        // Heroes are matched by sku, so several allies with the same sku are all changed, and an
        // empty HeroSkus list changes nobody.
        if (std::ranges::find(definition.HeroSkus, hero->model()->sku) == definition.HeroSkus.end()) continue;
        if (auto* client = dynamic_cast<loops::HeroBattleInstanceClient*>(hero.get())) {
            client->SetAbilityCooldownByPercentage(fraction);
        }
    }
}

void TutorialActionSetHeroIsDiscoverFlag::OnExecute() {
    const auto& definition = *typedDefinition();
    const ServiceWrapper<state::IHeroesService> heroes;
    for (const std::string& sku : definition.HeroSkus) {
        const int heroId = Catalog().HeroTable()->GetIdFromSku(sku);
        if (definition.IsDiscovered) {
            heroes->heroesPersistenceData()->DiscoverHero(heroId);
            // A hero marked as discovered also leaves the list of new heroes waiting to be shown.
            // The other branch does not put it back on that list.
            std::erase(heroes->newHeroesPendingToShow, heroId);
        } else {
            heroes->heroesPersistenceData()->UndiscoverHero(heroId);
        }
    }
}

void TutorialActionSetMainLoopHero::OnExecute() {
    // With no hero found the current main loop hero stays, and the error has already been logged.
    if (const std::optional<std::string> hero = FindTargetHero()) {
        ServiceWrapper<kinfold::IKinfoldService>()->SetHero(1, *hero);
    }
}

// Checks the screen and the hero before touching the loop, so a skipped start leaves the loop as
// it was.
Task<> TutorialActionStartInRunningBattle::Run() {
    if (!dynamic_cast<const TutorialFakeLoadingScreen*>(m_uiService->GetCurrentScreen().get())) {
        LogChannels::Tutorial().LogWarningFormat(
            "The action {0} can only be started from the screen {1}. Current "
            "screen: {2}",
            "TutorialActionStartInRunningBattle", "TutorialFakeLoadingScreen",
            CurrentScreenClassName(*m_uiService.service()));
        // Left running, it would hold the tutorial until a time-out that scripts do not give it.
        co_return Complete();
    }
    const auto hero = m_heroService->heroesPersistenceData()->GetFirstHero();
    if (!hero) {
        LogChannels::Tutorial().LogError(
            "The action TutorialActionStartInRunningBattle needs a hero of the player to start the battle "
            "with.\nAction "
            "will be skipped.");
        co_return Complete();
    }
    const auto& loopsService = m_secondaryLoopsService;
    loopsService->SetLoopAsLive(LoopContentId);
    // The loop may not be registered right after SetLoopAsLive(). The calls below need it, and the
    // controller is used without a null test on the strength of this wait.
    while (!loopsService->IsSecondaryLoopRegistered(LoopContentId))
        co_await DelayRealtime(25);
    if (state() != State::Running) co_return;
    // The order matters: the hero joins before the battle is prepared, and the loop is started
    // before the screen that shows it is opened.
    loopsService->AddHeroToLoop(LoopContentId, 2, hero->instanceId);
    loopsService->GetLoopById(LoopContentId)->battleCommander().fsm->SendEvent("LoopPrepareBattle");
    loopsService->StartLoop(LoopContentId);
    auto parameters = std::make_shared<ui::SecLoopsBattleScreenParameters>();
    parameters->loopContentId = LoopContentId;
    parameters->launchLoopTitleAnimation = false;
    m_uiService->OpenScreen("CampaignBattleScreen", std::move(parameters));
    Complete();
}

}  // namespace kinfolds::tutorial
