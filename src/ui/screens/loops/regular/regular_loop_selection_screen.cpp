/*
 * Fills the list of regular loops with pills, keeps their countdowns going and opens the info
 * screen for a tapped loop. An OnOpen that finds no loaded template starts the load and runs again
 * once the pills exist; with a loaded template it goes straight to the timers. A change to the
 * loop list rebuilds the pills, while the repeating timer only updates them.
 */
#include "ui/screens/loops/regular/regular_loop_selection_screen.h"

#include "engine/assets/fields.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/secondary/secondary_loops_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/loop_selection_widget.h"

namespace kinfolds::ui {

void RegularLoopSelectionScreenController::CreatePills(const engine::AssetReference& pillTemplate,
                                                       engine::Ref<engine::Transform> pillsParent,
                                                       Action onPillsCreated) {
    m_pills.LoadTemplate(pillTemplate, std::move(pillsParent),
                         Bind(this, &RegularLoopSelectionScreenController::OnClickPill),
                         Bind(this, [this, onPillsCreated] {
                             RecreatePills();
                             InvokeIfSet(onPillsCreated);
                         }));
}

void RegularLoopSelectionScreenController::RecreatePills() {
    m_pills.Recreate(GetLoopsData(), LoopPillList::kNoLoop);
    // Init writes the full duration into the timer text, so the timers are refreshed straight
    // after it: a loop of 600 seconds with 90 left would otherwise read 600 until the next tick.
    RefreshPillTimers();
}

std::vector<UISecondaryLoopDTOPtr> RegularLoopSelectionScreenController::GetLoopsData() const {
    return BuildLoopViewModels(*m_secondaryLoopsService.service());
}

void RegularLoopSelectionScreenController::OnClickPill(SecondaryLoopPill& pill) {
    if (pill.State() == loops::SecondaryLoopState::Locked) return pill.PlayLockedFeedback();
    const int loopContentId = pill.loopContentId();
    // The widget must hold the new loop before the info screen opens, because that screen reads
    // its loop from the widget and not from parameters.
    m_uiService->loopSelectionWidget()->SetSelectedLoop(loopContentId);
    m_uiService->OpenScreen("RegularLoopsInfoScreen");
    // An info screen that already holds this id ignores the message in OnSecLoopSelected.
    m_messengerService->Broadcast(foundation::MessengerEvents::SecondaryLoopSelected, loopContentId);
}

void RegularLoopSelectionScreen::Describe(engine::Fields<RegularLoopSelectionScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_pillTemplate", &RegularLoopSelectionScreen::m_pillTemplate);
    fields.Required("m_pillsParent", &RegularLoopSelectionScreen::m_pillsParent);
}

void RegularLoopSelectionScreen::Awake() {
    Screen::Awake();
    ListenToLoopListChanges(*messengerService().service(), *this);
}

void RegularLoopSelectionScreen::OnOpen() {
    if (!m_controller.HasLoadedPillTemplate()) {
        return m_controller.CreatePills(m_pillTemplate, m_pillsParent, Bind(this, [this] {
                                            // The load may end after the screen was closed, and
                                            // then no timer is started.
                                            if (isOpen()) OnOpen();
                                        }));
    }
    // Stopping first keeps a repeated OnOpen from leaving two timers running.
    m_timerRefresh.Stop();
    if (!m_controller.AnyLoopIsRunning()) return;
    m_timerRefresh =
        foundation::CoroutineManager::InvokeRepeating(this, [this] { m_controller.RefreshPillTimers(); }, 0, 1);
}

void RegularLoopSelectionScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (ChangesLoopList(eventName, data)) OnRefresh();
}

}  // namespace kinfolds::ui
