/*
 * Holds a tutorial step until an event, a delay, a hero level, a loop's end, a team or a screen
 * arrives. Each OnExecute calls the base, which counts the run and sets the input blocker, and
 * then subscribes to a message or starts a delay. Waits whose condition may already hold also test
 * it right after subscribing, since no message might follow. Messages then lead to the same test
 * or to a direct match, and Complete ends the wait. The OnCompleted overrides drop the
 * subscription before the base lifts the blocker.
 */
#include "tutorial/actions/tutorial_actions_wait.h"

#include "base/waits.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "content/tables/hero.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_service.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_heroes.h"
#include "tutorial/actions/tutorial_action_ui.h"
#include "tutorial/overlay/tutorial_ui_root.h"

namespace kinfolds::tutorial {

using foundation::CoroutineManager;
using foundation::LogChannels;
using foundation::ServiceWrapper;
namespace Events = foundation::MessengerEvents;

// Forwards to the overlay's UI helper from here, so that the wait template in the header can block
// input without including that helper's header.
void wait_actions::ToggleBlocker(bool show) {
    ui_actions::ToggleOverlayBlocker(show);
}

namespace {

const content::IConsumerContentCatalog& Catalog() {
    return *ServiceWrapper<state::IContentService>()->catalog();
}

}  // namespace

// Event.

void TutorialActionWaitForEvent::OnExecute() {
    TutorialActionWait::OnExecute();
    // Listen removes this listener before adding it, so running the action again does not
    // subscribe it twice. An event sent before this point is not noticed.
    Listen(typedDefinition()->EventName, true);
}

void TutorialActionWaitForEvent::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    // The state is tested as well as the name, because a message may still arrive when the action
    // is no longer running.
    if (eventName == typedDefinition()->EventName && state() == State::Running) Complete();
}

void TutorialActionWaitForEvent::OnCompleted() {
    Listen(typedDefinition()->EventName, false);
    TutorialActionWait::OnCompleted();
}

// Frames and seconds.

void TutorialActionWaitForFrames::OnExecute() {
    TutorialActionWait::OnExecute();
    // The lambda keeps its own copy of the run number. If run 1 is cut short and run 2 starts, the
    // old delay still holds 1 while m_execution is 2, and CompleteIfStillRunning ignores it.
    const int execution = m_execution;
    CoroutineManager::DelayedCallByFrames(
        this, [this, execution] { CompleteIfStillRunning(execution); }, std::max(1, typedDefinition()->Amount));
}

void TutorialActionWaitForSeconds::OnExecute() {
    TutorialActionWait::OnExecute();
    const int execution = m_execution;
    const int milliseconds = ui_actions::ToMilliseconds(typedDefinition()->Duration);
    // A negative duration counts as 0, and dividing by a float keeps the fraction: 1500
    // milliseconds become 1.5 seconds, where whole-number division would give 1.
    CoroutineManager::DelayedCall(
        this, [this, execution] { CompleteIfStillRunning(execution); }, std::max(0, milliseconds) / 1000.0f, true);
}

// Hero level.

std::string TutorialActionWaitForHeroLevel::Awaited() const {
    return Format("a {0} of level {1}", typedDefinition()->HeroSku, typedDefinition()->Level);
}

void TutorialActionWaitForHeroLevel::OnExecute() {
    // Cleared first, so that a repeated run does not keep heroes collected by an earlier one. The
    // list is not refreshed during the run, so a hero gained later is not watched.
    m_targetHeroInstances.clear();
    for (const auto& hero : ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetAllHeroes()) {
        if (hero->sku == typedDefinition()->HeroSku) m_targetHeroInstances.push_back(hero);
    }
    TutorialActionWait::OnExecute();
    Listen(Events::HeroUpdated, true);
    // A hero may have reached the level before the action began, and then no update need come to
    // say so.
    Check();
}

void TutorialActionWaitForHeroLevel::Check() {
    if (state() != State::Running) return;
    for (const auto& hero : m_targetHeroInstances) {
        // One hero is enough, and a level above the target counts too: with Level 5, a hero that
        // goes straight from 4 to 6 ends the wait.
        if (hero->level >= typedDefinition()->Level) return Complete();
    }
}

void TutorialActionWaitForHeroLevel::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::HeroUpdated) Check();
}

void TutorialActionWaitForHeroLevel::OnCompleted() {
    Listen(Events::HeroUpdated, false);
    TutorialActionWait::OnCompleted();
}

// Loop.

void TutorialActionWaitForLoop::OnExecute() {
    m_loopContentId = Catalog().LoopTable()->GetIdFromSku(typedDefinition()->LoopSku);
    TutorialActionWait::OnExecute();
    Listen(Events::SecondaryLoopStateChanged, true);
    Check();
}

void TutorialActionWaitForLoop::Check() {
    if (state() != State::Running) return;
    // A negative id means that there is no loop to look up. It takes the same way out as an id for
    // which the service has no data: log, then complete, so that the step is not held by a loop
    // that cannot end.
    const auto data = m_loopContentId < 0
                          ? nullptr
                          : ServiceWrapper<loops::ISecondaryLoopsService>()->GetSecondaryLoopData(m_loopContentId);
    if (!data) {
        LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, the loop \"{1}\" is not one of the player's secondary loops.\nAction will "
            "be skipped.",
            typedDefinition()->DebugId, typedDefinition()->LoopSku);
        return Complete();
    }
    // Any state but Running ends the wait, including that of a loop which was not running when the
    // action started.
    if (data->state != loops::SecondaryLoopState::Running) Complete();
}

void TutorialActionWaitForLoop::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::SecondaryLoopStateChanged) Check();
}

void TutorialActionWaitForLoop::OnCompleted() {
    Listen(Events::SecondaryLoopStateChanged, false);
    TutorialActionWait::OnCompleted();
}

// Loop team.

void TutorialActionWaitForLoopTeam::InitFromDefinition(
    std::shared_ptr<const content::TutorialActionDefinition> definition, TutorialStep* parentStep) {
    // The definition is moved into the base here, so everything below reads it through
    // typedDefinition() and must come after this call.
    TutorialActionWait::InitFromDefinition(std::move(definition), parentStep);
    const auto& typed = *typedDefinition();
    const auto& catalog = Catalog();
    // Without a LoopSku the id stays -1, and OnBroadcastMessage skips the comparison, so a team on
    // any loop's board can count.
    if (!typed.LoopSku.empty()) m_targetLoopContentId = catalog.LoopTable()->GetIdFromSku(typed.LoopSku);
    if (typed.RequiredHeroSkus && !typed.RequiredHeroSkus->empty()) {
        m_requiredHeroesAmountByContentId.emplace();
        for (const std::string& sku : *typed.RequiredHeroSkus) {
            // A sku listed twice asks for two such heroes: the list A, A, B gives A 2 and B 1.
            AddAmountToDictionary(*m_requiredHeroesAmountByContentId, catalog.HeroTable()->GetIdFromSku(sku), 1);
        }
    }
    // A missing or empty list leaves the optional unset, which means no restriction. A set that
    // existed but was empty would make IsTeamSuitable turn down every team.
    if (typed.AcceptedHeroSkus && !typed.AcceptedHeroSkus->empty()) {
        m_acceptedHeroesContentIds.emplace();
        for (const std::string& sku : *typed.AcceptedHeroSkus) {
            m_acceptedHeroesContentIds->insert(catalog.HeroTable()->GetIdFromSku(sku));
        }
    }
}

void TutorialActionWaitForLoopTeam::OnExecute() {
    TutorialActionWait::OnExecute();
    Listen(Events::SecondaryLoopSlotChanged, true);
}

void TutorialActionWaitForLoopTeam::OnBroadcastMessage(const std::string& eventName,
                                                       const foundation::MessageData& data) {
    if (eventName != Events::SecondaryLoopSlotChanged || state() != State::Running) return;
    // The slots come from the message itself, so one that carries no pre-battle data is passed
    // over.
    const auto* slots = data.TryAs<foundation::LoopPrebattleData>();
    if (!slots) return;
    if (!typedDefinition()->LoopSku.empty() && slots->loopContentId != m_targetLoopContentId) return;
    if (IsTeamSuitable(slots->heroesInstanceIds)) Complete();
}

// Counts the placed heroes by kind from scratch, then applies two tests: every required amount
// must be met, and enough heroes must be placed. Ids for which no hero is found add nothing to the
// counts by kind.
bool TutorialActionWaitForLoopTeam::IsTeamSuitable(const std::vector<std::string>& heroInstanceIds) {
    m_equippedHeroesAmountByContentId.clear();
    const auto heroes = ServiceWrapper<state::IHeroesService>()->heroesPersistenceData();
    for (const std::string& instanceId : heroInstanceIds) {
        if (const auto hero = heroes->GetHero(instanceId)) {
            AddAmountToDictionary(m_equippedHeroesAmountByContentId, hero->contentId, 1);
        }
    }
    if (m_requiredHeroesAmountByContentId) {
        for (const auto& [contentId, required] : *m_requiredHeroesAmountByContentId) {
            if (GetAmountFromDictionary(m_equippedHeroesAmountByContentId, contentId) < required) return false;
        }
    }
    const int heroCount = typedDefinition()->HeroCount;
    // With a set of accepted kinds, only those heroes count towards HeroCount. If it is 2 and A
    // and B are accepted, a team of A and C reaches 1 and fails, while two of A pass.
    if (m_acceptedHeroesContentIds) {
        int accepted = 0;
        for (const auto& [contentId, placed] : m_equippedHeroesAmountByContentId) {
            if (!m_acceptedHeroesContentIds->contains(contentId)) continue;
            accepted += placed;
            if (accepted >= heroCount) return true;
        }
        return false;
    }
    return static_cast<int>(heroInstanceIds.size()) >= heroCount;
}

void TutorialActionWaitForLoopTeam::OnCompleted() {
    Listen(Events::SecondaryLoopSlotChanged, false);
    TutorialActionWait::OnCompleted();
}

// Screen.

std::string TutorialActionWaitForScreen::Awaited() const {
    const std::string shown = ui_actions::CurrentScreenId();
    return Format("the screen {0} (shown: {1})", typedDefinition()->ScreenId, shown.empty() ? "none" : shown);
}

bool TutorialActionWaitForScreen::IsScreenOpen() const {
    // Needs m_screenType to be set. OnExecute returns before it subscribes or asks when the id
    // names no screen, so neither caller gets here with null.
    const ui::Screen::State screenState = m_uiService->GetScreenState(m_screenType->id);
    return screenState == ui::Screen::State::Foreground || screenState == ui::Screen::State::Background;
}

void TutorialActionWaitForScreen::OnExecute() {
    m_screenType = ui::ScreenUtils::GetScreenType(typedDefinition()->ScreenId);
    // The base goes before any Complete below, since completing lifts the blocker that this call
    // puts up. In the other order, the blocker would stay after the wait had ended.
    TutorialActionWait::OnExecute();
    if (!m_screenType) {
        LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, \"{1}\" names no screen.\nAction will be skipped.",
            typedDefinition()->DebugId, typedDefinition()->ScreenId);
        return Complete();
    }
    Listen(Events::ScreenOpened, true);
    if (IsScreenOpen()) Complete();
}

void TutorialActionWaitForScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    // The message only prompts a look at the awaited screen's state, so another screen opening
    // does not end the wait by itself.
    if (eventName != Events::ScreenOpened || state() != State::Running || !IsScreenOpen()) return;
    const int execution = m_execution;
    // Several messages may each queue a call before the frame has passed. The first completes the
    // action, and the rest find it no longer running.
    CoroutineManager::DelayedCallByFrames(this, [this, execution] { CompleteIfStillRunning(execution); }, 1);
}

void TutorialActionWaitForScreen::OnCompleted() {
    Listen(Events::ScreenOpened, false);
    TutorialActionWait::OnCompleted();
}

}  // namespace kinfolds::tutorial
