/*
 * Runs tutorial steps that act on registered UI elements: switching buttons, guiding a tap or a
 * hero drag under a highlight, pointing at targets during a battle, and waiting for targets to
 * appear. A waiting step hooks itself to clicks, drag items or broadcast messages, ends through
 * Complete when the awaited thing happens, and drops those hooks in OnCompleted. Several steps are
 * coroutines that may resume after they have ended, so the state is tested again before anything
 * lasting is changed. The drag step also locks the board, and must restore it before letting go of
 * it.
 */
#include "tutorial/actions/tutorial_actions_ui.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_service.h"
#include "state/content/content_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/screens/loops/prebattle/prebattle_drag_and_drop.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/loops/prebattle/prebattle_widget.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::tutorial {

using namespace engine;
using foundation::LogChannels;
namespace Events = foundation::MessengerEvents;
using State = TutorialAction::State;

namespace ui_actions {

// Null means either that no element has this id or that no tutorial service is registered; the
// locator is only asked for a service it has.
ui::TutorialUIElement* FindRegisteredElement(const std::string& id) {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<ITutorialService>()) return nullptr;
    return locator.Get<ITutorialService>()->GetUIElement(id);
}

Ref<TutorialUIRoot> OverlayRoot() {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<ui::IUIService>()) return nullptr;
    return locator.Get<ui::IUIService>()->tutorialUI();
}

void ToggleOverlayBlocker(bool show) {
    if (const auto root = OverlayRoot()) root->ToggleUIBlocker(show);
}

// An empty id stands both for no UI service and for no current screen, so callers cannot tell the
// two apart.
std::string CurrentScreenId() {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<ui::IUIService>()) return {};
    const Ref<ui::Screen> screen = locator.Get<ui::IUIService>()->GetCurrentScreen();
    return screen ? screen->screenId() : std::string();
}

// The cast drops the fraction instead of rounding. 0.25 gives 250, but 0.7f is stored as about
// 0.69999999 and gives 699.
int ToMilliseconds(float seconds) {
    return static_cast<int>(static_cast<double>(seconds) * 1000.0);
}

}  // namespace ui_actions

// Searches an element's children once per id and remembers the answer until OnExecuteAsync clears
// the map. A missing button is remembered too, as null, so the search is not repeated for it.
template <class TDefinition>
Ref<ui::ExtendedButton> TutorialActionEnableDisable<TDefinition>::FindButton(ui::TutorialUIElement& element) {
    auto [found, added] = m_targetExtendedButtonsByUIElementId.try_emplace(element.id());
    if (added) found->second = element.GetComponentInChildren<ui::ExtendedButton>(true);
    return found->second;
}

// True means enabled, the opposite of the button's own disabled flag. A target without a button
// reports true.
template <class TDefinition>
bool TutorialActionEnableDisable<TDefinition>::GetToggleState(ui::TutorialUIElement& element) {
    const auto button = FindButton(element);
    return button ? !button->disabled() : true;
}

template <class TDefinition>
void TutorialActionEnableDisable<TDefinition>::SetToggleState(ui::TutorialUIElement& element, bool state) {
    if (const auto button = FindButton(element)) button->SetDisabled(!state);
}

// The member definitions above are visible in this source file alone, so each definition type used
// with the template needs an instantiation here, or its users fail to link.
template class TutorialActionEnableDisable<content::TutorialActionEnableDefinition>;
template class TutorialActionEnableDisable<content::TutorialActionDisableDefinition>;

namespace {

// Names the screen's runtime class for error messages. The null test comes first because typeid on
// a dereferenced null pointer throws.
std::string ScreenClassName(const ui::Screen* screen) {
    return screen ? engine::ShortTypeName(typeid(*screen)) : std::string();
}

}  // namespace

// Tap.

Task<bool> TutorialActionTap::OnExecuteAsync() {
    // The base waits for the targets and requests the highlight, but does not wait for it to load,
    // so the buttons can be hooked before anything is shown.
    const bool ready = co_await TutorialActionHighlightBase::OnExecuteAsync();
    if (!ready) co_return false;
    // Walks a copy, so a change to the target list during the loop cannot invalidate the
    // iteration.
    for (const auto& element : std::vector(m_targetElements)) {
        if (element) AddTargetButton(*element);
    }
    // With no button to tap, the player could never finish the step, so it ends at once.
    if (m_targetButtons.empty()) Complete();
    co_return ready;
}

Ref<Button> TutorialActionTap::GetTargetButton(ui::TutorialUIElement& element) {
    return element.GetComponentInChildren<Button>(true);
}

// Hooks the click and, when the element also holds a drag item, its state changes. An element
// without a button is passed over entirely, drag item included.
void TutorialActionTap::AddTargetButton(ui::TutorialUIElement& element) {
    const Ref<Button> button = GetTargetButton(element);
    if (!button) return;
    button->onClick.Add(this, &TutorialActionTap::OnTargetClick);
    m_targetButtons.push_back(button);
    if (const Ref<ui::DragItem> item = element.GetComponentInChildren<ui::DragItem>(true)) {
        item->onStateChanged.Add(this, &TutorialActionTap::OnTargetItemStateChanged);
        m_targetItems.push_back(item);
    }
}

void TutorialActionTap::OnTargetClick() {
    if (state() == State::Running) Complete();
}

// Only a direct change from Dragging to Assigned counts. An item that becomes Assigned from
// another state, or is dropped elsewhere, leaves the step running.
void TutorialActionTap::OnTargetItemStateChanged(ui::DragItem&, ui::DragItem::State from, ui::DragItem::State to) {
    if (from == ui::DragItem::State::Dragging && to == ui::DragItem::State::Assigned && state() == State::Running) {
        Complete();
    }
}

// The highlight is refitted in any state, but buttons are hooked only while running: OnCompleted
// has already removed the handlers by then, and a later one would stay behind.
void TutorialActionTap::OnTargetElementAdded(ui::TutorialUIElement& element) {
    Refit();
    if (state() == State::Running) AddTargetButton(element);
}

// Unhooks what AddTargetButton hooked. Losing the last button does not complete the step; it goes
// on waiting for a target to be added.
void TutorialActionTap::OnTargetElementRemoved(ui::TutorialUIElement& element) {
    Refit();
    const Ref<Button> button = GetTargetButton(element);
    if (!button) return;
    button->onClick.Remove(this, &TutorialActionTap::OnTargetClick);
    std::erase(m_targetButtons, button);
    if (const Ref<ui::DragItem> item = element.GetComponentInChildren<ui::DragItem>(true)) {
        item->onStateChanged.Remove(this, &TutorialActionTap::OnTargetItemStateChanged);
        std::erase(m_targetItems, item);
    }
}

// Submits the first hooked button in the player's place and leaves completion to the click
// handler. Without a button it does nothing.
void TutorialActionTap::OnTimeOut() {
    if (m_targetButtons.empty()) return;
    // Keeps its own reference, since completing the step during OnSubmit empties m_targetButtons.
    const Ref<Button> button = m_targetButtons.front();
    LogChannels::Tutorial().LogInformationFormat("{0} Timeout: simulating click on button {1}",
                                                 typedDefinition()->DebugId, button->GetSceneObject().Name());
    button->OnSubmit();
}

// Each member is emptied before its contents are used, so a nested call finds nothing left to
// undo. Clearing m_highlight also stops a highlight still waiting for its delay from being shown,
// and turns later refits into no-ops.
void TutorialActionTap::OnCompleted() {
    if (m_highlight) std::exchange(m_highlight, nullptr)->Hide();
    for (const auto& button : std::exchange(m_targetButtons, {})) {
        if (button) button->onClick.Remove(this, &TutorialActionTap::OnTargetClick);
    }
    for (const auto& item : std::exchange(m_targetItems, {})) {
        if (item) item->onStateChanged.Remove(this, &TutorialActionTap::OnTargetItemStateChanged);
    }
    TutorialActionHighlightBase::OnCompleted();
}

// Drag hero.

bool TutorialActionDragHero::Fail(const std::string& message) {
    // Completes as well as logging, so a step that cannot be carried out does not hold up the
    // tutorial. The result is always false, which lets callers return it directly as "not ready".
    LogChannels::Tutorial().LogError(message);
    Complete();
    return false;
}

Task<bool> TutorialActionDragHero::OnExecuteAsync() {
    const auto& definition = *typedDefinition();
    const Ref<ui::Screen> screen = m_uiService->GetCurrentScreen();
    const auto* preBattle = dynamic_cast<const ui::SecLoopsPreBattleScreen*>(screen.get());
    if (!preBattle) {
        co_return Fail(
            Format("Cannot execute \"{0}\" action, the current UI screen is wrong. Expected \"{1}\", got "
                   "\"{2}\".\nAction will be skipped.",
                   definition.DebugId, "SecLoopsPreBattleScreen", ScreenClassName(screen.get())));
    }
    const Ref<ui::PrebattleWidget> widget = preBattle->prebattleWidget();
    // Polls every 25 ms of real time, so the wait goes on even while game time is stopped.
    while (widget && !widget->isConfigured() && state() == State::Running)
        co_await DelayRealtime(25);
    // Ended meanwhile: the board is left as it is, since nothing would unlock it.
    if (state() != State::Running || !widget) co_return false;
    m_dragAndDropSystem = widget->dragAndDropSystem();
    const auto& slots = m_dragAndDropSystem->slots();
    const int slotCount = static_cast<int>(slots.size());
    // Slot numbers count from zero: on a board of five, slot 4 is the last one accepted and 5 ends
    // the step. From here on, each failure clears m_dragAndDropSystem first, so that completion
    // finds no board to restore.
    if (definition.FromSlot >= slotCount || definition.ToSlot >= slotCount) {
        m_dragAndDropSystem = nullptr;
        co_return Fail(Format("Cannot execute \"{0}\" action, the board has only {1} slots.\nAction will be skipped.",
                              definition.DebugId, slotCount));
    }
    if (!slots[definition.FromSlot]->isOccupied()) {
        m_dragAndDropSystem = nullptr;
        co_return Fail(
            Format("Cannot execute \"{0}\" action, \"{1}\" {2} doesn't have any hero assigned. \nAction will "
                   "be skipped.",
                   definition.DebugId, "FromSlot", definition.FromSlot));
    }
    if (!slots[definition.ToSlot]->isAvailable()) {
        m_dragAndDropSystem = nullptr;
        co_return Fail(
            Format("Cannot execute \"{0}\" action, \"{1}\" {2} is not available (probably already "
                   "occupied). \nAction will be skipped.",
                   definition.DebugId, "ToSlot", definition.ToSlot));
    }
    // Locks before the base starts waiting for its targets, so the player cannot rearrange other
    // slots in the meantime.
    LockBoard();
    ListenToSlots(false);
    ListenToSlots(true);
    co_return co_await TutorialActionHighlightBase::OnExecuteAsync();
}

// Records every slot's disabled state, then blocks all but the two in the drag. With five slots
// and a drag from 1 to 3, slots 0, 2 and 4 are blocked. The filled backup also marks the board as
// locked for RestoreBoard.
void TutorialActionDragHero::LockBoard() {
    const auto& definition = *typedDefinition();
    const auto& slots = m_dragAndDropSystem->slots();
    m_slotsDisabledStateBackup.assign(slots.size(), false);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        m_slotsDisabledStateBackup[i] = slots[i]->isDisabled();
        if (i == definition.FromSlot || i == definition.ToSlot) continue;
        slots[i]->SetDisabled(true, false);
        m_dragAndDropSystem->ForceSlotBlocked(i, true);
    }
    m_allowClickingBackup = m_dragAndDropSystem->allowClicking;
    m_unassignItemWhenDraggingOutsideBackup = m_dragAndDropSystem->unassignItemWhenDraggingOutside;
    m_dragAndDropSystem->allowClicking = false;
    m_dragAndDropSystem->unassignItemWhenDraggingOutside = false;
}

// Does nothing unless LockBoard has run; clearing the backup at the end makes a second call
// harmless. The loop stops at the shorter of the two lists, in case the number of slots has
// changed.
void TutorialActionDragHero::RestoreBoard() {
    if (!m_dragAndDropSystem || m_slotsDisabledStateBackup.empty()) return;
    const auto& slots = m_dragAndDropSystem->slots();
    for (int i = 0; i < static_cast<int>(slots.size()) && i < static_cast<int>(m_slotsDisabledStateBackup.size());
         ++i) {
        m_dragAndDropSystem->ForceSlotBlocked(i, false);
        slots[i]->SetDisabled(m_slotsDisabledStateBackup[i], false);
    }
    m_dragAndDropSystem->allowClicking = m_allowClickingBackup;
    m_dragAndDropSystem->unassignItemWhenDraggingOutside = m_unassignItemWhenDraggingOutsideBackup;
    m_slotsDisabledStateBackup.clear();
}

Task<> TutorialActionDragHero::OnHighlightLoadedAsync(Ref<TutorialUIHighlight> highlight) {
    co_await TutorialActionHighlightBase::OnHighlightLoadedAsync(highlight);
    // The base may have waited out a delay, during which the step can end and release the board,
    // so both are tested before the slots are read.
    if (IsFinished() || !m_dragAndDropSystem) co_return;
    // Only the finger highlight can act out the drag; other kinds stay as the base showed them.
    auto* finger = dynamic_cast<TutorialUIHighlight_Finger*>(m_highlight.get());
    if (!finger) co_return;
    const auto& slots = m_dragAndDropSystem->slots();
    finger->SetFingerAnim(slots[typedDefinition()->FromSlot]->GetTransform().Position(),
                          slots[typedDefinition()->ToSlot]->GetTransform().Position());
}

void TutorialActionDragHero::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    TutorialActionHighlightBase::OnBroadcastMessage(eventName, data);
    if (eventName != Events::SecondaryLoopSlotChanged || !m_dragAndDropSystem || state() != State::Running) return;
    const auto& slots = m_dragAndDropSystem->slots();
    // Judges by the board, not by the message's contents. For a drag from 1 to 3, a message sent
    // when 1 is empty but 3 is not yet filled does not complete the step.
    if (!slots[typedDefinition()->FromSlot]->isOccupied() && slots[typedDefinition()->ToSlot]->isOccupied()) {
        Complete();
    }
}

void TutorialActionDragHero::OnCompleted() {
    TutorialActionHighlightBase::OnCompleted();
    // Stops listening before restoring, so slot changes caused by the restore are not heard. The
    // board reference goes last because RestoreBoard needs it.
    ListenToSlots(false);
    RestoreBoard();
    m_dragAndDropSystem = nullptr;
}

void TutorialActionDragHero::ListenToSlots(bool listen) {
    m_messengerService->SetListening({Events::SecondaryLoopSlotChanged}, this, m_listeningToSlots, listen);
}

// Highlight during battle.

bool TutorialActionHighlightDuringBattle::IsLoopRunning() const {
    // A negative id or a loop without data counts as not running.
    const auto data =
        m_loopContentId < 0
            ? nullptr
            : foundation::ServiceWrapper<loops::ISecondaryLoopsService>()->GetSecondaryLoopData(m_loopContentId);
    return data && data->state == loops::SecondaryLoopState::Running;
}

// Checks the loop before the base starts, so no highlight is requested without a battle. An
// unknown loop is logged as an error, while a known one that is not running completes quietly.
void TutorialActionHighlightDuringBattle::OnExecute() {
    const auto& definition = *typedDefinition();
    m_loopContentId =
        foundation::ServiceWrapper<state::IContentService>()->catalog()->LoopTable()->GetIdFromSku(definition.LoopSku);
    const auto data =
        m_loopContentId < 0
            ? nullptr
            : foundation::ServiceWrapper<loops::ISecondaryLoopsService>()->GetSecondaryLoopData(m_loopContentId);
    if (!data) {
        LogChannels::Tutorial().LogErrorFormat(
            "Cannot execute \"{0}\" action, the loop \"{1}\" is not one of the player's secondary loops.\nAction will "
            "be skipped.",
            definition.DebugId, definition.LoopSku);
        return Complete();
    }
    if (data->state != loops::SecondaryLoopState::Running) return Complete();
    // Listens before the base waits for its targets, so a battle that ends during that wait still
    // completes the step.
    ListenToLoops(true);
    TutorialActionHighlightBase::OnExecute();
}

void TutorialActionHighlightDuringBattle::OnBroadcastMessage(const std::string& eventName,
                                                             const foundation::MessageData& data) {
    TutorialActionHighlightBase::OnBroadcastMessage(eventName, data);
    if (eventName != Events::SecondaryLoopStateChanged || state() != State::Running) return;
    const int* loopId = data.TryAs<int>();
    // A message naming another loop is ignored: with loop 7 followed, 9 returns here. One that
    // carries no id goes on to the check below, which reads the loop's current state.
    if (loopId && *loopId != m_loopContentId) return;
    if (!IsLoopRunning()) Complete();
}

void TutorialActionHighlightDuringBattle::OnCompleted() {
    ListenToLoops(false);
    TutorialActionHighlightBase::OnCompleted();
}

// Stops listening here as well as in OnCompleted, so finalization ends the subscription whichever
// way it was reached.
void TutorialActionHighlightDuringBattle::OnFinalize() {
    ListenToLoops(false);
    TutorialActionHighlightBase::OnFinalize();
}

void TutorialActionHighlightDuringBattle::ListenToLoops(bool listen) {
    m_messengerService->SetListening({Events::SecondaryLoopStateChanged}, this, m_listeningToLoops, listen);
}

// Wait for elements.

Task<bool> TutorialActionWaitForUIElements::OnExecuteAsync() {
    // Because waitForAllElements is true, the base reports ready only with all targets present. A
    // false result is passed on without completing here.
    const bool ready = co_await TutorialActionUI::OnExecuteAsync();
    if (ready) Complete();
    co_return ready;
}

}  // namespace kinfolds::tutorial
