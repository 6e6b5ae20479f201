/*
 * Drives the display of one secondary loop's battle. The opening parameters pick the loop,
 * MakeSelectedLoopLive makes it the live one, and each refresh then fetches a new DTO and hands
 * over to RefreshCheckBattleState, which a derived screen supplies. Team health does not wait for
 * a refresh: it arrives in messages between OnOpen and OnClose, while a repeating routine keeps
 * the clock going. m_liveLoopId records which loop was made live, and 0 means that it has to be
 * done again.
 */
#include "ui/screens/battle/sec_loops_battle_screen.h"

#include <cmath>
#include <limits>

#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/animation/tween.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/time/time_utils.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "state/features/feature_service.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/battle_screen_controller.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"
#include "ui/screens/battle/portraits/hero_interactable_portrait.h"
#include "ui/screens/battle/portraits/portraits_module.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using foundation::CoroutineManager;
using loops::SecondaryLoopState;
using BattleScreen = SecLoopsBattleScreen;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

// In a battle message this value means that a side has no health to report. It is compared
// exactly, which works because -1 has an exact float form.
constexpr float kNoTeamHp = -1;
constexpr int kCurrentStage = -1;

// The front bar jumps to the new value while the trailing bar slides after it, so the loss shows
// for a moment as the gap between them. For a fall from 1 to 0.6, the front bar stands at 0.6 at
// once and the other takes TIME_HP_BAR_ANIMATION to get there. With kNoTeamHp both bars stay as
// they were.
void ShowTeamHp(engine::Slider& bar, engine::Slider& trailingBar, float hpNormalized) {
    if (hpNormalized == kNoTeamHp) return;
    bar.SetValue(hpNormalized);
    TweenSliderTo(trailingBar, hpNormalized, BattleScreen::TIME_HP_BAR_ANIMATION);
}

}  // namespace

void BattleScreen::Describe(engine::Fields<BattleScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_portraitsModule", &BattleScreen::m_portraitsModule);
    fields.Required("m_timelineSignalReceiver", &BattleScreen::m_timelineSignalReceiver);
    fields.Required("m_playerHpAnimationBar", &BattleScreen::m_playerHpAnimationBar);
    fields.Required("m_enemyHpAnimationBar", &BattleScreen::m_enemyHpAnimationBar);
    fields.Required("m_playerHpBar", &BattleScreen::m_playerHpBar);
    fields.Required("m_enemyHpBar", &BattleScreen::m_enemyHpBar);
    fields.Required("m_loopTimerText", &BattleScreen::m_loopTimerText);
    fields.Required("m_animatedTitleGroup", &BattleScreen::m_animatedTitleGroup);
    fields.Required("m_animatedTitleAnimator", &BattleScreen::m_animatedTitleAnimator);
    fields.Required("m_animatedTitleText", &BattleScreen::m_animatedTitleText);
    fields.Operation("OpenRewardsPopupDelayed", &BattleScreen::OpenRewardsPopupDelayed);
    // The one field that may be left out. ShowBattleHud walks the list, so an empty one gives it
    // nothing to switch.
    fields.Optional("m_battleHud", &BattleScreen::m_battleHud);
    fields.Operation("OnCutsceneFinished", &BattleScreen::OnCutsceneFinished);
    fields.Operation("OnCutsceneStarted", &BattleScreen::OnCutsceneStarted);
}

void BattleScreen::LoadController() {
    m_controller = std::make_shared<SecLoopsBattleScreenController>();
}

void BattleScreen::OnInitialize() {
    // The portraits share this screen's controller, so LoadController has to run before this, or
    // they would be given a null pointer.
    m_portraitsModule->SetUp(m_controller);
}

// Without parameters, or when the cast yields nothing, the earlier selection stays, and OnRefresh
// can make that same loop live again.
void BattleScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    if (!parameters) return;
    const auto battle = ExpectParameters<SecLoopsBattleScreenParameters>(parameters);
    if (!battle) return;
    m_parameters = battle;
    m_selectedLoopContentId = battle->loopContentId;
    MakeSelectedLoopLive();
}

// Also called by OnRefresh when the selected loop is not the live one. The end flag is cleared so
// that the newly watched loop can have its own end sequence, and the HUD is switched on because a
// cutscene may have hidden it.
void BattleScreen::MakeSelectedLoopLive() {
    m_controller->SetLiveSecondaryLoop(m_selectedLoopContentId);
    m_liveLoopId = m_selectedLoopContentId;
    m_endSequenceBegun = false;
    ShowBattleHud(true);
    uiService()->lifeBarsManager()->Show(m_liveLoopId);
    uiService()->damageFeedbackManager()->Show();
}

void BattleScreen::RefreshLoopData() {
    m_uiLoopDTO = m_controller->GetSecondaryLoopData(m_selectedLoopContentId, kCurrentStage);
}

// Fetches the data first, so the decision rests on the state of now and not on that of the last
// refresh. True tells the caller that the player is being led elsewhere. The results go through
// the delayed call even with a delay of 0, so OnClose can still cancel them.
bool BattleScreen::RedirectUnlessRunning(const std::string& briefingScreenId) {
    RefreshLoopData();
    switch (m_uiLoopDTO->state) {
        case SecondaryLoopState::Runnable:
        case SecondaryLoopState::Locked: uiService()->OpenScreen(briefingScreenId); return true;
        case SecondaryLoopState::Completed: OpenRewardsPopupInternal(false, 0); return true;
        default: return false;
    }
}

void BattleScreen::OnOpen() {
    messengerService()->AddListener(MessengerEvents::UpdateSecondaryLoopScreen, this);
    // Stopped before the handle is overwritten, or a second opening could leave two routines
    // running with only one of them within reach.
    m_periodicRefresh.Stop();
    m_periodicRefresh = CoroutineManager::InvokeRepeating(this, [this] { RefreshPeriodical(); }, 0, 1);
    for (const auto& bar : {m_playerHpBar, m_enemyHpBar, m_playerHpAnimationBar, m_enemyHpAnimationBar}) {
        // A slide left over from an earlier battle would go on pulling its bar away from full, so
        // it is ended before the value is set.
        engine::Tweens::Kill(*bar);
        bar->SetValue(1);
    }
    ShowBattleHud(true);
}

void BattleScreen::OnClose() {
    messengerService()->RemoveListener(MessengerEvents::UpdateSecondaryLoopScreen, this);
    m_periodicRefresh.Stop();
    // The results wait for the player's return instead of opening over another screen.
    m_pendingRewardsPopup.Stop();
    m_cutsceneService->UnloadCurrentCutscene();
    m_controller->ClearSecondaryLoopsView();
    // Coming back through the history must make the loop live again.
    m_liveLoopId = 0;
    // The main loop's screen may have shown them for its own battle already.
    if (!uiService()->lifeBarsManager()->showsMainLoop()) {
        uiService()->lifeBarsManager()->Hide();
        uiService()->damageFeedbackManager()->Hide();
    }
}

// State changes are heard only while the screen has the focus, whereas the health messages are
// heard for as long as it is open. The bars therefore keep moving beneath a popup.
void BattleScreen::OnGetFocus() {
    messengerService()->AddListener(MessengerEvents::SecondaryLoopStateChanged, this);
    m_cutsceneService->Initialize(m_timelineSignalReceiver);
}

void BattleScreen::OnLoseFocus() {
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopStateChanged, this);
}

// The order matters. After a close m_liveLoopId is 0, so a selected loop 7 is made live again
// before its data is read, and both the state check and the portraits need the DTO that is fetched
// here.
void BattleScreen::OnRefresh() {
    if (m_selectedLoopContentId != m_liveLoopId) MakeSelectedLoopLive();
    RefreshLoopData();
    // A start that the server refused has been undone, which leaves no battle to watch.
    if (isFocused() && m_uiLoopDTO->state == SecondaryLoopState::Runnable && CheckForRedirect()) return;
    RefreshCheckBattleState();
    RefreshHeroPortraits();
}

void BattleScreen::RefreshHeroPortraits() {
    m_portraitsModule->RefreshHeroPortraits(m_selectedLoopContentId, m_uiLoopDTO->state);
}

// A state change is known by its name and leads to a full refresh. Other events are told apart by
// what they carry, and one without LoopScreenData is ignored.
void BattleScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::SecondaryLoopStateChanged) {
        Refresh();
    } else if (const auto* battle = data.TryAs<foundation::LoopScreenData>()) {
        ShowBattleData(*battle);
    }
}

void BattleScreen::ShowBattleData(const foundation::LoopScreenData& battle) {
    m_portraitsModule->RefreshBattleData(battle.heroData);
    ShowTeamHp(*m_playerHpBar, *m_playerHpAnimationBar, battle.allyTeamHpNormalized);
    ShowTeamHp(*m_enemyHpBar, *m_enemyHpAnimationBar, battle.enemyTeamHpNormalized);
    // A message can come after OnOpen but before the first refresh has fetched a DTO. The wave is
    // written into the cached copy, which the next RefreshLoopData replaces.
    if (m_uiLoopDTO) m_uiLoopDTO->currentWave = battle.waveCount;
}

// The routine starts in OnOpen, perhaps before there is a DTO. Once the loop is no longer running
// the clock keeps its last text.
void BattleScreen::RefreshPeriodical() {
    if (m_uiLoopDTO && m_uiLoopDTO->state == SecondaryLoopState::Running) RefreshTimer();
}

// With an end time of 90 and 35.5 elapsed, 54.5 remain; with 93 elapsed the result is held at 0
// and does not turn negative.
void BattleScreen::RefreshTimer() {
    const double elapsed = m_controller->GetLoopModelElapsedSecs(m_selectedLoopContentId);
    // A loop with no time limit has an end time of 0, and its time never runs out.
    const double remaining = m_uiLoopDTO->endTimeCondition == 0
                                 ? std::numeric_limits<double>::infinity()
                                 : std::max(m_uiLoopDTO->endTimeCondition - elapsed, 0.0);
    // Stores the new value and compares it with the old one in a single step, so the text is
    // formatted only after a change. Infinity equals itself, so a loop without a limit is not
    // formatted again each time.
    if (std::exchange(m_lastRemainingSecs, remaining) == remaining) return;
    m_loopTimerText->SetText(FormatTimeLeft(remaining, 3));
}

// The flag takes the present state and gives back the previous one. Running stores false and
// returns false, the first Completed finds false and returns true, and the next finds true and
// returns false. A state other than Completed arms it again.
bool BattleScreen::BeginEndSequence() {
    const bool completed = m_uiLoopDTO->state == SecondaryLoopState::Completed;
    return !std::exchange(m_endSequenceBegun, completed) && completed;
}

// The checks run from left to right, and Play comes last because it is the step that starts
// something. It is not reached when the feature is off or the cutscene cannot be played.
bool BattleScreen::TryPlayVictoryCutscene(bool isCampaignLoop) {
    const bool plays = m_featureService->victoryCutsceneEnabled() &&
                       m_cutsceneService->CanCutsceneBePlayed(m_liveLoopId) &&
                       m_cutsceneService->Play(presentation::CutsceneType::Victory, m_liveLoopId, isCampaignLoop);
    // Its timeline says so too, but only from its first frame, after the camera has cut to the winners.
    if (plays) OnCutsceneStarted();
    return plays;
}

// This can run twice for one cutscene, directly and by the timeline's signal, so what it does must
// bear repeating. The HUD returns through OnOpen or MakeSelectedLoopLive.
void BattleScreen::OnCutsceneStarted() {
    ShowBattleHud(false);
    m_animatedTitleGroup->SetActive(false);
    uiService()->lifeBarsManager()->Hide();
    uiService()->damageFeedbackManager()->Hide();
}

void BattleScreen::ShowBattleHud(bool show) {
    for (const auto& part : m_battleHud) {
        part->SetActive(show);
    }
}

// The handle is kept so that OnClose can cancel a popup that is still waiting. The flag is
// captured by value, since the call outlives this method.
void BattleScreen::OpenRewardsPopupInternal(bool playVictoryAnimation, float delay) {
    m_pendingRewardsPopup = CoroutineManager::DelayedCall(
        this, [this, playVictoryAnimation] { OpenRewardsPopupDelayed(playVictoryAnimation); }, delay, true);
}

// The text is set before the group is switched on, so the title does not appear with its earlier
// words.
void BattleScreen::ShowAnimatedTitle(const std::string& title) {
    m_animatedTitleText->SetText(title);
    // An animator starts afresh when its object is switched on.
    m_animatedTitleAnimator->SetObjectActive(false);
    m_animatedTitleAnimator->SetObjectActive(true);
    m_animatedTitleGroup->SetActive(true);
}

}  // namespace kinfolds::ui
