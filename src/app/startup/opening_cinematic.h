#pragma once

#include <memory>
#include <string>

#include "base/owner.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}
namespace kinfolds::engine {
class TimelinePlayer;
}
namespace kinfolds::tutorial {
class ITutorialCinematicSource;
}

namespace kinfolds::app {

// Plays the opening cinematic once, while the start-up goes on behind it. When its player stops, the instance and its
// template go, and the tutorial's preferences remember that it was played. A cinematic that cannot be loaded ends at
// once, so that the start-up never waits for it in vain, and is tried again at the next start.
class OpeningCinematic : public virtual Owner {
public:
    static constexpr const char* CinematicPlayedKey = "cinematic_played";

    OpeningCinematic(tutorial::ITutorialCinematicSource& source, std::shared_ptr<device::IQsPlayerPrefs> tutorialPrefs);

    // Whether a new player should see it: it has an id and has not been played on this device.
    static bool IsDue(const tutorial::ITutorialCinematicSource& source, const device::IQsPlayerPrefs& tutorialPrefs);

    void Play();
    bool isPlaying() const { return m_isPlaying; }

private:
    void OnStopped(engine::TimelinePlayer& player);
    void End(bool played);

    tutorial::ITutorialCinematicSource& m_source;
    std::shared_ptr<device::IQsPlayerPrefs> m_tutorialPrefs;
    std::string m_cinematicSku;
    bool m_isPlaying = false;
};

}  // namespace kinfolds::app
