/*
 * Connects scene objects and animator states to the audio service. A component compares each
 * moment of its life with its one configured trigger and plays its sound on a match, while clicks
 * and toggles are wired up as listeners in Awake. The service is looked up at the time of playing,
 * so these objects can exist before it does. The animator variant adds checks that keep it quiet
 * for battles out of view.
 */
#include "presentation/audio/play_audio.h"

#include "engine/animation/animator.h"
#include "engine/assets/fields.h"
#include "engine/audio/sound_id.h"
#include "engine/ui/controls/toggle.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/audio/audio_service.h"
#include "presentation/effects/effect_parts.h"
#include "presentation/loop/loop_view.h"
#include "presentation/optional_service.h"

namespace kinfolds::presentation {

namespace {

void LogMissingControl(const char* control) {
    foundation::LogChannels::UI().LogErrorFormat(
        "Trying to trigger an OnClick event but there is no {0} component in the object", control);
}

}  // namespace

void PlayAudioBase::Describe(engine::Fields<PlayAudioBase>& fields) {
    fields.Optional("m_triggerEvent", &PlayAudioBase::triggerEvent);
    fields.Optional("m_soundType", &PlayAudioBase::soundType);
    engine::DescribeSoundId(fields, "m_audioId", &PlayAudioBase::audioId);
    fields.Operation("Play", &PlayAudioBase::Play);
    fields.Operation("Stop", &PlayAudioBase::Stop);
}

void PlayAudioBase::Awake() {
    if (triggerEvent == EventType::OnClickToggle) {
        // The control must sit on the same object. If it is missing, the error is logged and no
        // listener is added, so the trigger never fires.
        const auto toggle = GetComponent<engine::Toggle>();
        if (!toggle) return LogMissingControl("Toggle");
        // The new value is ignored, so switching the toggle on and switching it off both play the
        // sound.
        toggle->onValueChanged.Add(this, [this](bool) { Play(); });
    } else if (triggerEvent == EventType::OnClick) {
        const auto button = GetComponent<engine::Button>();
        if (!button) return LogMissingControl("Button");
        button->onClick.Add(this, &PlayAudioBase::Play);
    }
    // Has no effect for the two click triggers, since triggerEvent holds a single value.
    PlayOn(EventType::OnCreation);
}

void PlayAudioBase::Stop() {
    // Uses the service kept by the last play. The stop goes by audioId, not by a handle to the
    // sound this component started.
    if (m_audioService) m_audioService->StopSFX(audioId);
}

void PlayAudioBase::PlayOn(EventType moment) {
    if (moment == triggerEvent) Play();
}

void PlayAudioBase::PlayAudioInternal() {
    // Looked up again on each play, which also replaces the service that Stop will use, with null
    // if there is none now.
    m_audioService = FindService<AudioService>();
    if (!m_audioService) return;
    if (soundType == SoundType::Music) m_audioService->PlayMusic(audioId);
    if (soundType == SoundType::SFX) m_audioService->PlaySFX(audioId, GetTransform().Position());
}

void PlayAudioAnimator::Describe(engine::Fields<PlayAudioAnimator>& fields) {
    engine::DescribeSoundId(fields, "m_audioId", &PlayAudioAnimator::m_audioId, true);
}

void PlayAudioAnimator::OnStateEnter(engine::Animator& animator) {
    const auto portal = animator.GetComponentInParent<VFX_EnemiesPortal>();
    // A state without a portal above it, or a portal without a loop view, is not held back here
    // and goes on to the next test.
    if (portal && portal->loopView && portal->loopView->IsRunInBackground()) return;
    const auto audio = FindService<AudioService>();
    // The screen test is made here and not in PlaySFX, so sounds from PlayAudioBase still play
    // while the battle screens are closed.
    if (audio && !audio->IsAnyUIBlocking()) audio->PlaySFX(m_audioId, animator.GetTransform().Position());
}

}  // namespace kinfolds::presentation
