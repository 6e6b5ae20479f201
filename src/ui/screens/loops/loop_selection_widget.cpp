/*
 * Runs a strip of pills for choosing among the player's unlocked loops. Opening the panel loads
 * the pill template once, then rebuilds the pills from the service's loops; messages about loop
 * changes rebuild them again. Each rebuild ends by reselecting the chosen loop, which refreshes
 * the pills and centres its pill in the strip. Showing and hiding along with the screens is a
 * separate path, which starts and stops the repeated refresh of the pills' timers. A click is
 * announced to the rest of the game by message.
 */
#include "ui/screens/loops/loop_selection_widget.h"

#include <algorithm>

#include "base/waits.h"
#include "engine/animation/tween.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/messaging/message_data.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/secondary/secondary_loops_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/menu/overlays.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/utils/layout_utils.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;

// Pairs with ChangesLoopList, which sorts out the same three events. An event added here has to be
// added there as well, or it will be ignored.
void ListenToLoopListChanges(foundation::IMessengerService& messenger, foundation::IMessageListener& listener) {
    messenger.AddListener(MessengerEvents::CheatsChanged, &listener);
    messenger.AddListener(MessengerEvents::SecondaryLoopFinished, &listener);
    messenger.AddListener(MessengerEvents::SecondaryLoopStateChanged, &listener);
}

// A cheat counts only when the message carries the lock override, since that can change which
// loops are locked and so left out of the strip. A message with another cheat, or with no cheat
// type in it, gives false.
bool ChangesLoopList(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::CheatsChanged) {
        const auto* cheat = data.TryAs<foundation::CheatType>();
        return cheat && *cheat == foundation::CheatType::SecondaryLoopLockOverride;
    }
    return eventName == MessengerEvents::SecondaryLoopFinished ||
           eventName == MessengerEvents::SecondaryLoopStateChanged;
}

void LoopSelectionWidget::Describe(engine::Fields<LoopSelectionWidget>& fields) {
    fields.Optional("m_animator", &LoopSelectionWidget::m_animator);
    fields.Optional("m_scrollRect", &LoopSelectionWidget::m_scrollRect);
    fields.Required("m_secLoopPillTemplate", &LoopSelectionWidget::m_secLoopPillTemplate);
    fields.Required("m_pillsHolder", &LoopSelectionWidget::m_pillsHolder);
    fields.Required("m_spinnerWidget", &LoopSelectionWidget::m_spinnerWidget);
    fields.Required("m_backButton", &LoopSelectionWidget::m_backButton);
}

void LoopSelectionWidget::Awake() {
    // The template may hold sample pills.
    foundation::DestroyAllChildren(m_pillsHolder);
    // The component is optional. Without it nothing here calls OnShow, so the repeated timer
    // refresh doesn't start.
    if (const auto visibility = GetComponent<ShowHideInScreens>()) {
        visibility->OnShow.Add(this, &LoopSelectionWidget::OnShow);
        visibility->OnHide.Add(this, &LoopSelectionWidget::OnHide);
    }
    m_backButton->onClick.Add(this, [this] { m_uiService->OpenScreen("RegularLoopSelectionScreen"); });
    ListenToLoopListChanges(*m_messengerService.service(), *this);
}

void LoopSelectionWidget::OpenPanel(bool animate) {
    // Swapping the flag makes a second call while open do nothing; ClosePanel mirrors this.
    if (std::exchange(m_isOpen, true)) return;
    SetObjectActive(true);
    if (m_animator) m_animator->Show(!animate);
    // Once the template is loaded, later openings rebuild the pills at once and skip the spinner.
    if (m_pills.HasPool()) return RefreshPanel();

    m_spinnerWidget->SetActive(true);
    m_pills.LoadTemplate(m_secLoopPillTemplate, m_pillsHolder, Bind(this, &LoopSelectionWidget::OnClickLoopPill),
                         Bind(this, [this] {
                             // The pills are created before the spinner goes, so the strip isn't
                             // seen empty in between.
                             RefreshPanel();
                             m_spinnerWidget->SetActive(false);
                         }));
}

void LoopSelectionWidget::ClosePanel(bool animate) {
    if (!std::exchange(m_isOpen, false)) return;
    // With an animator the object stays active so that the hiding can play; without one it is
    // switched off at once.
    m_animator ? m_animator->Hide(!animate) : SetObjectActive(false);
}

std::vector<UISecondaryLoopDTOPtr> LoopSelectionWidget::GetAllSecondaryLoops() const {
    std::vector<UISecondaryLoopDTOPtr> loops = BuildLoopViewModels(*m_secondaryLoopsService.service());
    std::erase_if(loops, [](const auto& loop) { return loop->state == loops::SecondaryLoopState::Locked; });
    return loops;
}

void LoopSelectionWidget::RefreshPanel() {
    std::vector<UISecondaryLoopDTOPtr> loops = GetAllSecondaryLoops();
    // The first regular loop is the default selection, also while the pills' template is still loading.
    if (m_selectedLoopContentId == LoopPillList::kNoLoop) {
        // The loops come in display order, so this takes the first one that isn't the campaign.
        // With the campaign first, then loops 7 and 9, it selects 7. If the campaign is the only
        // loop, nothing is selected.
        const auto first = std::ranges::find_if(
            loops, [](const UISecondaryLoopDTOPtr& loop) { return !dynamic_cast<UICampaignLoopDTO*>(loop.get()); });
        if (first != loops.end()) m_selectedLoopContentId = (*first)->loopContentId;
    }
    // The list is moved away here, so the search for a default has to come before it.
    m_pills.Recreate(std::move(loops), m_selectedLoopContentId);
    SetSelectedLoop(m_selectedLoopContentId);
    m_isLoaded = true;
}

void LoopSelectionWidget::SetSelectedLoop(int loopContentId) {
    m_selectedLoopContentId = loopContentId;
    RefreshLoopPills();
    RefreshLoopPillTimers();
    if (const auto pill = m_pills.Find(loopContentId); pill && m_scrollRect) CentreOn(pill);
}

// The pill is taken by value because the caller doesn't wait for the task: its own reference is
// gone by the time the frames have passed.
Task<> LoopSelectionWidget::CentreOn(engine::Ref<SecondaryLoopPill> pill) {
    // The strip's first layouts take longer to settle.
    co_await WaitForFrames(firstTimeRefreshingScrollView() ? 10 : 2);
    ++m_refreshCounter;
    const float centred = ScrollRectExtensions::CalculateNormalizedPositionToCenterTarget(
        *m_scrollRect, engine::Horizontal, engine::RectTransform::Of(pill->GetSceneObject()));
    // The animation outlives this coroutine, so its callback keeps its own reference to the scroll
    // view instead of reaching through the widget.
    engine::Tweens::Value(
        *m_scrollRect, m_scrollRect->NormalizedPosition(engine::Horizontal), centred, 0.25f,
        [scroll = m_scrollRect](float position) { scroll->SetNormalizedPosition(engine::Horizontal, position); })
        .SetEase(engine::Ease::OutQuad)
        .Play();
}

void LoopSelectionWidget::OnShow() {
    if (ShouldNotShow()) return SetObjectActive(false);
    // Already shown over the info screen, the strip keeps its pills and its running timer as they
    // are.
    if (IsScreenActive("RegularLoopsInfoScreen") && m_isShowing) return;
    RefreshLoopPills();
    // Stops the previous repetition first, since OnShow can run several times without an OnHide
    // and each run would otherwise add another. A new one starts only if some loop is running, as
    // there is no countdown to keep up otherwise.
    m_timerRefresh.Stop();
    if (m_pills.AnyLoopIsRunning()) {
        m_timerRefresh = foundation::CoroutineManager::InvokeRepeating(this, [this] { RefreshLoopPillTimers(); }, 0, 1);
    }
    m_isShowing = true;
}

void LoopSelectionWidget::OnHide() {
    m_timerRefresh.Stop();
    m_isShowing = false;
}

// The enemies popup hides the strip just when the pre-battle screen is active with it; either of
// the two alone does not.
bool LoopSelectionWidget::ShouldNotShow() const {
    return IsScreenActive("CampaignInfoScreen") ||
           (IsScreenActive("EnemiesTypePopup") && IsScreenActive("RegularPreBattleScreen")) ||
           IsScreenActive("SecondaryLoopsTrackPopupScreen") || IsScreenActive("CampaignLoopsVictoryPopupScreen") ||
           IsScreenActive("ShopScreen");
}

// A screen in the background counts as active, so one that is covered by a popup still hides the
// strip.
bool LoopSelectionWidget::IsScreenActive(const std::string& screenId) const {
    const Screen::State state = m_uiService->GetScreenState(screenId);
    return state == Screen::State::Foreground || state == Screen::State::Background;
}

void LoopSelectionWidget::OnClickLoopPill(SecondaryLoopPill& pill) {
    const int loopContentId = pill.loopContentId();
    SetSelectedLoop(loopContentId);
    // Sent for clicks only: the selection restored by RefreshPanel goes through SetSelectedLoop
    // and is not announced.
    m_messengerService->Broadcast(MessengerEvents::SecondaryLoopSelected, loopContentId);
}

void LoopSelectionWidget::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (ChangesLoopList(eventName, data)) RefreshPanel();
}

}  // namespace kinfolds::ui
