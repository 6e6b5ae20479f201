/*
 * Gives each state its look and runs the timers that end a queued tap and the display of a cast. A
 * state never switches to another here: when its time is up it changes a flag on the portrait, and
 * the portrait's next UpdatePortraitState chooses the state that follows.
 */
#include "ui/screens/battle/portraits/portrait_states.h"

#include "base/frame_time.h"
#include "ui/screens/battle/portraits/hero_interactable_portrait.h"

namespace kinfolds::ui {

// Usable only after SetFSM, which Enter calls ahead of everything else.
HeroInteractablePortrait& HeroInteractablePortraitFSMState::portraitScript() const {
    return m_fsm->portraitScript;
}

float HeroInteractablePortraitFSMState::enqueuedCooldown() const {
    return portraitScript().enqueuedCooldown();
}

// Sets every part of the look, so no state has to undo what the one before it did. What a caller
// leaves out of the Look takes its default.
void HeroInteractablePortraitFSMState::Show(const Look& look) {
    HeroInteractablePortrait& portrait = portraitScript();
    portrait.SetButtonInteractable(look.interactable);
    portrait.SetGlowBGActive(look.glow);
    portrait.SetShineActive(look.shine);
    portrait.SetPositionTweenActive(look.raised);
    portrait.SetExpandPortraitActive(look.expanded);
    m_colors = look.colors;
    KeepColors();
}

void HeroInteractablePortraitFSMState::KeepColors() const {
    HeroInteractablePortrait& portrait = portraitScript();
    switch (m_colors) {
        case Colors::InCooldown: return portrait.SetColorFX(portrait.abilityInCooldownEffectSetup());
        case Colors::Ready: return portrait.SetColorFX(portrait.abilityReadyEffectSetup());
        case Colors::Dead: return portrait.SetColorFX(portrait.deadEffectSetup());
    }
}

void AbilityEnqueuedState::EnterState(const State*) {
    Show({.glow = true, .shine = true, .raised = true});
    m_timeEnqueuedCooldown = enqueuedCooldown();
}

// Only the flag is cleared here, and the state stays until the next status. If that status finds
// the hero ready, the queued tap still casts.
void AbilityEnqueuedState::Update() {
    KeepColors();
    m_timeEnqueuedCooldown -= Time::DeltaTime();
    if (m_timeEnqueuedCooldown <= 0) portraitScript().moveToEnqueuedState = false;
}

void AbilityReadyState::EnterState(const State*) {
    Show({.interactable = true, .glow = true, .shine = true, .raised = true});
    m_messengerService->Broadcast(foundation::MessengerEvents::AbilityReadyToTap);
}

void AbilityPerformingState::EnterState(const State*) {
    Show({.glow = true, .raised = true, .expanded = true});
    // Started afresh on every entry, or a second cast would begin with the spent timer of the
    // first.
    m_currentAbilityFXCooldown = m_abilityFXLenght;
    portraitScript().LaunchAbilityFX();
}

void AbilityPerformingState::Update() {
    KeepColors();
    m_currentAbilityFXCooldown -= Time::DeltaTime();
    if (m_currentAbilityFXCooldown <= 0) portraitScript().isAbilityStateUsable = false;
}

// The new state is made current before its EnterState runs, so code reached from there, such as a
// listener to AbilityReadyToTap, already meets it. `previous` keeps the old state alive until
// then, and is null on the first entry.
void HeroInteractablePortraitFSM::Enter(const std::shared_ptr<HeroInteractablePortraitFSMState>& next) {
    next->SetFSM(*this);
    if (m_currentState) m_currentState->ExitState(*next);
    const auto previous = std::exchange(m_currentState, next);
    next->EnterState(previous.get());
}

void HeroInteractablePortraitFSM::Update() {
    if (m_currentState) m_currentState->Update();
}

}  // namespace kinfolds::ui
