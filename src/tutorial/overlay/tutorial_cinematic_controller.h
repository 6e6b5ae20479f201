#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/animation/timeline.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Button;
}
namespace kinfolds::analytics {
class IAnalyticsService;
}

namespace kinfolds::tutorial {

// A point of a cinematic to which the skip button jumps.
class TutorialCinematicSkipCheckpointMarker : public engine::Marker {
public:
    static void Describe(engine::Fields<TutorialCinematicSkipCheckpointMarker>& fields);
};

// The track that carries a cinematic's skip checkpoints; the first one of the timeline is read.
class TutorialCinematicSkipCheckpointsTrack : public engine::MarkerTrack {
public:
    static void Describe(engine::Fields<TutorialCinematicSkipCheckpointsTrack>& fields);
};

// Plays the timeline of a tutorial cinematic from its start. Pause signals on the timeline hold it until the player
// taps to continue; a few taps on the skip area bring up a skip button, which jumps to the next checkpoint, or past the
// last one to the end. It tells nobody when it ends: its owner listens to the player's stop.
class TutorialCinematicController : public engine::Component {
public:
    struct TouchGroup {
        static void Describe(engine::Fields<TouchGroup>& fields);

        engine::Ref<engine::SceneObject> rootObject;
        engine::Ref<engine::Button> button;
    };

    static void Describe(engine::Fields<TutorialCinematicController>& fields);

    void SmartToggleSkipGroup(bool show);
    void SkipToNextCheckPoint();
    void Pause();
    void Resume();

    void OnTapToContinue();
    void OnSkipTouchArea();
    void OnSkipButton();
    // Bound to the pause signals of the timeline.
    void OnPauseSignal() { Pause(); }

    const std::vector<std::shared_ptr<engine::Marker>>& skipCheckpointMarkers() const {
        return m_skipCheckpointMarkers;
    }
    int skipTapCount() const { return m_skipTapCount; }

    engine::Ref<engine::TimelinePlayer> director;

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Show(const TouchGroup& group, bool visible);
    // The pause that the last part, past every skip checkpoint, is playing towards, if it is.
    std::optional<double> FinalPauseAhead() const;

    TouchGroup m_tapToContinueGroup;
    TouchGroup m_skipTouchAreaGroup;
    TouchGroup m_skipButtonGroup;
    int m_tapsToShowSkipButton = 3;

    std::vector<std::shared_ptr<engine::Marker>> m_skipCheckpointMarkers;
    // The times of the pause signals, in order.
    std::vector<double> m_pauseTimes;
    int m_skipTapCount = 0;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
};

}  // namespace kinfolds::tutorial
