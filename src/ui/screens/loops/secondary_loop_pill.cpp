/*
 * Draws one loop as a pill and manages the pooled pills of a whole list. LoopPillList loads the
 * template, makes the pool and hands each pill its view model through Init, which draws it
 * according to its state. List and pill share the same view model object, so a pill that marks its
 * loop Completed changes what the list sees too. RefreshTimers then moves the countdowns on by the
 * server's clock. Until the pool exists, the list only stores data.
 */
#include "ui/screens/loops/secondary_loop_pill.h"

#include <cmath>
#include <limits>

#include "device/assets/asset_refs_service.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/binders/number_binders.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using loops::SecondaryLoopState;

void SecondaryLoopPill::Describe(engine::Fields<SecondaryLoopPill>& fields) {
    fields.Required("m_titleText", &SecondaryLoopPill::m_titleText);
    fields.Required("m_backgroundImage", &SecondaryLoopPill::m_backgroundImage);
    fields.Required("m_foregroundImage", &SecondaryLoopPill::m_foregroundImage);
    fields.Required("m_lockedState", &SecondaryLoopPill::m_lockedState);
    fields.Required("m_newState", &SecondaryLoopPill::m_newState);
    fields.Required("m_inactiveState", &SecondaryLoopPill::m_inactiveState);
    fields.Required("m_runningState", &SecondaryLoopPill::m_runningState);
    fields.Required("m_claimState", &SecondaryLoopPill::m_claimState);
    fields.Required("m_timer", &SecondaryLoopPill::m_timer);
    fields.Required("m_timerText", &SecondaryLoopPill::m_timerText);
    fields.Required("m_timerClockImage", &SecondaryLoopPill::m_timerClockImage);
    fields.Required("m_iconImage", &SecondaryLoopPill::m_iconImage);
    fields.Required("m_icon", &SecondaryLoopPill::m_icon);
    fields.Required("m_generalInfo", &SecondaryLoopPill::m_generalInfo);
    fields.Required("m_sliderBinder", &SecondaryLoopPill::m_sliderBinder);
    fields.Required("m_pillButton", &SecondaryLoopPill::m_pillButton);
    fields.Required("m_animator", &SecondaryLoopPill::m_animator);
    fields.Required("m_tutorialUIElement", &SecondaryLoopPill::m_tutorialUIElement);
    fields.Required("m_rankNumberText", &SecondaryLoopPill::m_rankNumberText);
    fields.Required("m_lockInfoText", &SecondaryLoopPill::m_lockInfoText);
    fields.Required("m_lockedAnimation", &SecondaryLoopPill::m_lockedAnimation);
    fields.Optional("m_secondsToMakeTimerWarning", &SecondaryLoopPill::m_secondsToMakeTimerWarning);
    fields.Optional("m_warningColor", &SecondaryLoopPill::m_warningColor);
}

// Starts with an empty view model, so that loopContentId and State can be asked before the first
// Init.
SecondaryLoopPill::SecondaryLoopPill() : m_loopUIData(std::make_shared<UIRegularLoopDTO>()) {}

int SecondaryLoopPill::loopContentId() const {
    return m_loopUIData->loopContentId;
}

SecondaryLoopState SecondaryLoopPill::State() const {
    return m_loopUIData->state;
}

void SecondaryLoopPill::Awake() {
    m_pillButton->onClick.Add(this, &SecondaryLoopPill::OnClick);
}

void SecondaryLoopPill::Update() {
    // A change of state in the shared view model does not reach the slider by itself, so it is
    // stopped here too.
    if (State() != SecondaryLoopState::Running) m_sliderBinder->StopSliderMovement();
}

void SecondaryLoopPill::OnGetFromPool() {
    m_tutorialUIElement->RegisterToService();
    GetSceneObject().SetName("PF_SecondaryLoopPill_" + m_loopUIData->sku);
}

void SecondaryLoopPill::OnReturnToPool() {
    GetSceneObject().SetName("PF_SecondaryLoopPill_UNUSED");
    m_tutorialUIElement->UnregisterFromService();
}

void SecondaryLoopPill::Init(UISecondaryLoopDTOPtr loopUIData, bool selected, const std::string& tutorialIdPrefix) {
    // The steps below read m_loopUIData, so it has to be replaced first.
    m_loopUIData = std::move(loopUIData);
    ShowPictures();
    m_sliderBinder->StopSliderMovement();
    selected ? m_animator->ForceShow() : m_animator->Hide();
    const std::string tutorialId = tutorialIdPrefix + m_loopUIData->sku;
    if (tutorialId != m_tutorialUIElement->id()) m_tutorialUIElement->SetId(tutorialId);
    Refresh();
}

void SecondaryLoopPill::ShowPictures() {
    if (const auto visuals = m_gameVisualsService->GetUIAssetsFromSecondaryLoopSku(loopContentId())) {
        m_backgroundImage->SetSprite(visuals->BackgroundSprite);
        m_foregroundImage->SetSprite(visuals->ForegroundSprite);
    }
    // The pill is reused for other loops, so the lifetime tied to the icon load is renewed before
    // each new load.
    m_iconLoad.RenewLifetime();
    LoadSprite(&m_iconLoad, m_loopUIData->icon, [this](const std::shared_ptr<engine::Sprite>& sprite) {
        m_icon->SetActive(sprite != nullptr);
        m_iconImage->SetSprite(sprite);
    });
}

void SecondaryLoopPill::Refresh() {
    switch (State()) {
        case SecondaryLoopState::Locked: OnLockedState(); break;
        case SecondaryLoopState::Runnable: OnRunnableState(); break;
        case SecondaryLoopState::Running: OnRunningState(); break;
        case SecondaryLoopState::Completed: OnCompletedState(); break;
        case SecondaryLoopState::Queued:
        // These two states leave the panels as they are and still run the common part below.
        case SecondaryLoopState::Hidden: break;
    }
    m_generalInfo->SetActive(State() != SecondaryLoopState::Locked);
    m_timer->SetActive(State() != SecondaryLoopState::Completed);
    m_titleText->Localise(m_loopUIData->loopNameTid);
    m_rankNumberText->SetText(foundation::StringUtils::FormatNumber(RegularLoop() ? RegularLoop()->loopLevel : 0));
    // An end time of 0 stands for no limit and is passed on as infinity, as 0 seconds left would
    // count as a warning under any threshold of 0 or more. For a limited loop the full duration
    // stands here until RefreshTimers writes the time left.
    RefreshTimerText(m_loopUIData->endTimeCondition == 0 ? std::numeric_limits<double>::infinity()
                                                         : m_loopUIData->endTimeCondition);
}

void SecondaryLoopPill::OnLockedState() {
    HideAllPanelsExcept(m_lockedState);
    m_sliderBinder->StopSliderMovement();
    if (!RegularLoop()) return m_lockInfoText->SetText("?");
    for (const auto& condition : RegularLoop()->unlockConditions) {
        // Shows the first condition that is still unmet: if the first of three is checked and the
        // second is not, the second gives the text.
        if (condition->isChecked()) continue;
        return m_lockInfoText->SetText(condition->GetLocalizedDescription(*foundation::CurrentLocaliser()));
    }
}

void SecondaryLoopPill::OnRunnableState() {
    HideAllPanelsExcept(m_inactiveState);
    // Has to follow HideAllPanelsExcept, which also switches off m_newState.
    m_newState->SetActive(IsLoopNew());
    m_sliderBinder->StopSliderMovement();
}

void SecondaryLoopPill::OnCompletedState() {
    HideAllPanelsExcept(m_claimState);
    m_sliderBinder->SetMinValue();
}

void SecondaryLoopPill::HideAllPanelsExcept(const engine::Ref<engine::SceneObject>& shown) {
    for (const auto& panel : {m_lockedState, m_newState, m_inactiveState, m_runningState, m_claimState}) {
        panel->SetActive(panel == shown);
    }
}

void SecondaryLoopPill::RefreshTimer(double secondsLeftsToEnd) {
    if (secondsLeftsToEnd <= 0) {
        m_sliderBinder->StopSliderMovement();
        // Changes the state alone; the panels follow only with a Refresh, which
        // SetPillHasCompleted makes itself.
        m_loopUIData->state = SecondaryLoopState::Completed;
    } else if (std::isfinite(secondsLeftsToEnd) && !m_sliderBinder->IsMoving() &&
               State() == SecondaryLoopState::Running) {
        // Starts only while the slider is at rest, so repeated ticks do not restart it, and not
        // for an infinite time. With 90 seconds left of 600, it is started with 90 and 600.
        m_sliderBinder->StartSliderMovement(static_cast<float>(secondsLeftsToEnd),
                                            static_cast<float>(m_loopUIData->endTimeCondition));
    }
    RefreshTimerText(std::max(secondsLeftsToEnd, 0.0));
}

void SecondaryLoopPill::RefreshTimerText(double seconds) {
    // The threshold itself counts as a warning: with a threshold of 60, 60 seconds take the
    // warning colour and 61 take white.
    const engine::Color color = seconds <= m_secondsToMakeTimerWarning ? m_warningColor : engine::Color::White();
    m_timerText->SetText(FormatTimeLeft(seconds, 2));
    m_timerText->SetColor(color);
    m_timerClockImage->SetColor(color);
}

void SecondaryLoopPill::SetPillHasCompleted() {
    m_sliderBinder->StopSliderMovement();
    // The state is changed in the shared view model before Refresh, which picks the panel from it;
    // RefreshTimers then skips this loop on its next run.
    m_loopUIData->state = SecondaryLoopState::Completed;
    Refresh();
}

void SecondaryLoopPill::PlayLockedFeedback() {
    m_lockedAnimation->Restart();
}

// Counts as new only a regular loop that was never started and had something to unlock; a loop
// without unlock conditions is not marked.
bool SecondaryLoopPill::IsLoopNew() const {
    return m_loopUIData->timesStarted < 1 && RegularLoop() && !RegularLoop()->unlockConditions.empty();
}

// Null for a view model that is not a regular loop's, so callers test it before use.
const UIRegularLoopDTO* SecondaryLoopPill::RegularLoop() const {
    return dynamic_cast<const UIRegularLoopDTO*>(m_loopUIData.get());
}

void LoopPillList::LoadTemplate(const engine::AssetReference& pillTemplate, engine::Ref<engine::Transform> parent,
                                std::function<void(SecondaryLoopPill&)> onClick, Action onLoaded) {
    const auto createPool = [=, this](const Pill& original) {
        // Two loads can be under way at once; the later one keeps the existing pool and does not
        // call onLoaded.
        if (m_pillsPool) return;
        m_pillsPool = std::make_unique<foundation::Pool<SecondaryLoopPill>>([=] {
            const Pill pill = engine::Instantiate(original, parent.get());
            // Added once when the instance is made and not in Init, so a pill that is reused does
            // not gain a second handler.
            pill->onClick.AddUnowned(onClick);
            return pill;
        });
        onLoaded();
    };
    foundation::ServiceLocator::Instance().Get<device::IAssetRefsService>()->LoadAssetAsync<SecondaryLoopPill>(
        pillTemplate, Bind(this, createPool));
}

void LoopPillList::Recreate(std::vector<UISecondaryLoopDTOPtr> loopsData, int selectedLoopId) {
    m_loopsData = std::move(loopsData);
    if (!m_pillsPool) return;
    m_pillsPool->ReturnAll();
    m_pills.clear();
    for (const UISecondaryLoopDTOPtr& loop : m_loopsData) {
        // Campaign loops get no pill, though their data stays in m_loopsData.
        if (dynamic_cast<UICampaignLoopDTO*>(loop.get())) continue;
        const Pill& pill = m_pills.emplace_back(m_pillsPool->Get());
        // A pill from the pool may stand anywhere among its siblings; moving each one to the end
        // in turn gives the order of the data.
        pill->GetTransform().SetAsLastSibling();
        pill->Init(loop, loop->loopContentId == selectedLoopId, m_tutorialIdPrefix);
    }
}

void LoopPillList::Reinitialise(std::vector<UISecondaryLoopDTOPtr> loopsData, int selectedLoopId) {
    m_loopsData = std::move(loopsData);
    for (const Pill& pill : m_pills) {
        // Pills are matched by content id; one whose loop is gone from the new data keeps its old
        // contents.
        if (const auto loop = DataOf(*pill))
            pill->Init(loop, loop->loopContentId == selectedLoopId, m_tutorialIdPrefix);
    }
}

void LoopPillList::RefreshTimers() {
    // One reading of the clock serves all pills, so their countdowns agree.
    const DateTime now = m_networkService->ServerTimeUTC();
    for (const Pill& pill : m_pills) {
        const UISecondaryLoopDTOPtr loop = DataOf(*pill);
        if (pill->loopContentId() <= 0 || !loop || loop->state != SecondaryLoopState::Running) continue;
        const double secondsLeft =
            m_secondaryLoopsService->GetSecondsLeftToReachEndTimeCondition(loop->loopContentId, now);
        secondsLeft > 0 ? pill->RefreshTimer(secondsLeft) : pill->SetPillHasCompleted();
    }
}

bool LoopPillList::AnyLoopIsRunning() const {
    return std::ranges::any_of(m_pills, [](const Pill& pill) { return pill->State() == SecondaryLoopState::Running; });
}

// Answers null when no pill shows the loop.
LoopPillList::Pill LoopPillList::Find(int loopContentId) const {
    const auto found =
        std::ranges::find(m_pills, loopContentId, [](const Pill& pill) { return pill->loopContentId(); });
    return found == m_pills.end() ? nullptr : *found;
}

// Looks in the data handed over last, not in the pill, and answers null when the loop is no longer
// there.
UISecondaryLoopDTOPtr LoopPillList::DataOf(const SecondaryLoopPill& pill) const {
    const auto found = std::ranges::find(m_loopsData, pill.loopContentId(), &UISecondaryLoopDTO::loopContentId);
    return found == m_loopsData.end() ? nullptr : *found;
}

}  // namespace kinfolds::ui
