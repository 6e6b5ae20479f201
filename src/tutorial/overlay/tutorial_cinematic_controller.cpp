/*
 * Runs a tutorial cinematic on a timeline player and decides which touch controls the player sees.
 * Awake collects the checkpoint and pause times from the timeline, and Start rewinds and plays.
 * Taps on the skip area are counted until they earn the skip button, which jumps to the next
 * checkpoint or to the end. Pause swaps the skip controls for the tap-to-continue group, and
 * Resume swaps them back. After the last checkpoint, Update offers that group early, while the
 * timeline still plays.
 */
#include "tutorial/overlay/tutorial_cinematic_controller.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/extensions/timeline_extensions.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::tutorial {

void TutorialCinematicSkipCheckpointMarker::Describe(engine::Fields<TutorialCinematicSkipCheckpointMarker>& fields) {
    fields.Base<engine::Marker>();
}

void TutorialCinematicSkipCheckpointsTrack::Describe(engine::Fields<TutorialCinematicSkipCheckpointsTrack>& fields) {
    fields.Base<engine::MarkerTrack>();
}

void TutorialCinematicController::TouchGroup::Describe(engine::Fields<TouchGroup>& fields) {
    fields.Optional("rootObject", &TouchGroup::rootObject);
    fields.Optional("button", &TouchGroup::button);
}

// The groups and their members are optional in the template, which is why the code below tests
// each rootObject and button before using it.
void TutorialCinematicController::Describe(engine::Fields<TutorialCinematicController>& fields) {
    fields.Optional("m_tapToContinueGroup", &TutorialCinematicController::m_tapToContinueGroup);
    fields.Optional("m_skipTouchAreaGroup", &TutorialCinematicController::m_skipTouchAreaGroup);
    fields.Optional("m_skipButtonGroup", &TutorialCinematicController::m_skipButtonGroup);
    fields.Optional("m_tapsToShowSkipButton", &TutorialCinematicController::m_tapsToShowSkipButton);
    fields.Operation("OnPauseSignal", &TutorialCinematicController::OnPauseSignal);
    fields.Operation("OnTapToContinue", &TutorialCinematicController::OnTapToContinue);
    fields.Operation("OnSkipTouchArea", &TutorialCinematicController::OnSkipTouchArea);
    fields.Operation("OnSkipButton", &TutorialCinematicController::OnSkipButton);
}

void TutorialCinematicController::Awake() {
    director = GetComponent<engine::TimelinePlayer>();
    const std::shared_ptr<engine::Timeline> timeline = director ? director->timeline : nullptr;
    if (const auto track = foundation::FindTrackRecursively<TutorialCinematicSkipCheckpointsTrack>(timeline)) {
        for (const auto& marker : track->markers) {
            if (std::dynamic_pointer_cast<TutorialCinematicSkipCheckpointMarker>(marker)) {
                m_skipCheckpointMarkers.push_back(marker);
            }
        }
        // Sorted by time, because SkipToNextCheckPoint walks the markers as successive intervals
        // and FinalPauseAhead takes the last one as the latest.
        std::ranges::stable_sort(m_skipCheckpointMarkers, {}, [](const auto& marker) { return marker->time; });
    }
    if (const auto signals = foundation::FindTrackRecursively<engine::SignalTrack>(timeline)) {
        for (const auto& signal : signals->signals) {
            if (signal.signal == "OnPauseSignal") m_pauseTimes.push_back(signal.time);
        }
        // Ascending order lets FinalPauseAhead take the first time after now as the nearest pause.
        std::ranges::sort(m_pauseTimes);
    }

    const auto& locator = foundation::ServiceLocator::Instance();
    // Analytics is optional: without the service an error is logged, OnSkipButton sends no report,
    // and the cinematic plays as usual.
    if (locator.IsRegistered<analytics::IAnalyticsService>()) {
        m_analyticsService = locator.Get<analytics::IAnalyticsService>();
    }
    if (!m_analyticsService) {
        foundation::LogChannels::Loading().LogError(
            "Attempting to retrieve the Analytics service for the tutorial cinematic, however the service is null.");
    }
}

// Playing always starts from the beginning, even when an owner has started the player already.
void TutorialCinematicController::Start() {
    Show(m_tapToContinueGroup, false);
    SmartToggleSkipGroup(true);
    if (!director) return;
    director->SetTime(0);
    director->Play();
}

// The last part has no checkpoint to skip to, and plays on until its pause before it waits for a tap: a tap meanwhile
// is answered at once, as the one at the pause would be, rather than let pass.
void TutorialCinematicController::Update() {
    if (!director || director->State() != engine::TimelinePlayer::PlayState::Playing) return;
    // The ActiveSelf test keeps this from activating the group again on each frame once it is
    // visible.
    if (FinalPauseAhead() && m_tapToContinueGroup.rootObject && !m_tapToContinueGroup.rootObject->ActiveSelf())
        Show(m_tapToContinueGroup, true);
}

// Gives the next pause once the last checkpoint is reached, and nothing before that or when no
// pause is left. With checkpoints at 5 and 12 and pauses at 8 and 20, time 6 gives nothing, 13
// gives 20, and 21 gives nothing.
std::optional<double> TutorialCinematicController::FinalPauseAhead() const {
    if (!director || m_skipCheckpointMarkers.empty()) return std::nullopt;
    const double now = director->Time();
    if (now < m_skipCheckpointMarkers.back()->time) return std::nullopt;
    const auto pause = std::ranges::find_if(m_pauseTimes, [now](double time) { return time > now; });
    return pause == m_pauseTimes.end() ? std::nullopt : std::optional(*pause);
}

void TutorialCinematicController::OnTapToContinue() {
    // A paused cinematic goes straight to Resume. While it plays, a tap counts only if a final
    // pause lies ahead, and it then moves the time beyond that pause first.
    if (director && director->State() == engine::TimelinePlayer::PlayState::Playing) {
        const auto pause = FinalPauseAhead();
        if (!pause) return;
        // Just past the pause, so that it does not stop the cinematic again.
        director->SetTime(*pause + 1e-3);
    }
    Resume();
}

void TutorialCinematicController::OnEnable() {
    if (m_tapToContinueGroup.button) {
        m_tapToContinueGroup.button->onClick.Add(this, &TutorialCinematicController::OnTapToContinue);
    }
    if (m_skipTouchAreaGroup.button) {
        m_skipTouchAreaGroup.button->onClick.Add(this, &TutorialCinematicController::OnSkipTouchArea);
    }
    if (m_skipButtonGroup.button) {
        m_skipButtonGroup.button->onClick.Add(this, &TutorialCinematicController::OnSkipButton);
    }
}

// Mirrors OnEnable, so that switching the object off and on does not leave a button with two
// handlers that would count one tap twice.
void TutorialCinematicController::OnDisable() {
    if (m_tapToContinueGroup.button) m_tapToContinueGroup.button->onClick.RemoveAll(this);
    if (m_skipTouchAreaGroup.button) m_skipTouchAreaGroup.button->onClick.RemoveAll(this);
    if (m_skipButtonGroup.button) m_skipButtonGroup.button->onClick.RemoveAll(this);
}

void TutorialCinematicController::Show(const TouchGroup& group, bool visible) {
    if (group.rootObject) group.rootObject->SetActive(visible);
}

// Shows one of the two skip controls, or neither when show is false. If 3 taps are needed, the
// touch area stays for the first two, and the third puts the button in its place.
void TutorialCinematicController::SmartToggleSkipGroup(bool show) {
    const bool earned = m_skipTapCount >= m_tapsToShowSkipButton;
    Show(m_skipTouchAreaGroup, show && !earned);
    Show(m_skipButtonGroup, show && earned);
}

void TutorialCinematicController::OnSkipTouchArea() {
    ++m_skipTapCount;
    SmartToggleSkipGroup(true);
}

void TutorialCinematicController::OnSkipButton() {
    if (m_analyticsService && m_analyticsService->reporter())
        m_analyticsService->reporter()->SendGameCinematicSkipped();
    SkipToNextCheckPoint();
}

void TutorialCinematicController::SkipToNextCheckPoint() {
    if (!director) return;
    const double now = director->Time();
    double lowerBound = 0;
    for (const auto& marker : m_skipCheckpointMarkers) {
        // Each interval includes its start but not its end. With markers at 5 and 12, time 3 goes
        // to 5, and time 5 goes on to 12 instead of staying where it is.
        if (lowerBound <= now && now < marker->time) return director->SetTime(marker->time);
        lowerBound = marker->time;
    }
    // Reached at or after the last marker, or when there are none: the skip then goes to the end
    // of the timeline.
    director->SetTime(director->Duration());
}

// The skip controls are hidden while paused, which leaves the tap to continue as the one way on
// among the three groups.
void TutorialCinematicController::Pause() {
    SmartToggleSkipGroup(false);
    Show(m_tapToContinueGroup, true);
    if (director) director->Pause();
}

void TutorialCinematicController::Resume() {
    Show(m_skipTouchAreaGroup, true);
    // The tap count is kept through a pause, so a skip button earned earlier comes back without
    // new taps.
    Show(m_skipButtonGroup, m_skipTapCount >= m_tapsToShowSkipButton);
    Show(m_tapToContinueGroup, false);
    if (director) director->Resume();
}

}  // namespace kinfolds::tutorial
