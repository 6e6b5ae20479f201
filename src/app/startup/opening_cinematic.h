#pragma once

#include <memory>
#include <string>

#include "base/owner.h"
#include "engine/scene/ref.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}
namespace kinfolds::engine {
class TimelinePlayer;
}
namespace kinfolds::tutorial {
class TutorialCinematicController;
class TutorialUIRoot;
}  // namespace kinfolds::tutorial

namespace kinfolds::app {

// Plays the opening cinematic once, while the start-up goes on behind it. When its player stops, the instance and its
// template go, and the tutorial's preferences remember that it was played. A cinematic that cannot be loaded ends at
// once, so that the start-up never waits for it in vain, and is tried again at the next start. Its loading and its
// player keep it, so that one that loads late still plays, and is remembered, after the loading screen has gone.
// Make it with std::make_shared.
class OpeningCinematic : public virtual Owner, public std::enable_shared_from_this<OpeningCinematic> {
public:
    static constexpr const char* CinematicPlayedKey = "cinematic_played";

    OpeningCinematic(engine::Ref<tutorial::TutorialUIRoot> overlay,
                     std::shared_ptr<device::IQsPlayerPrefs> tutorialPrefs);

    // Whether a new player should see it: the overlay names one, and it has not been played on this device.
    static bool IsDue(const tutorial::TutorialUIRoot& overlay, const device::IQsPlayerPrefs& tutorialPrefs);

    void Play();
    // From the end of its loading until its player stops.
    bool isPlaying() const { return m_isPlaying; }
    bool isLoading() const { return m_isLoading; }

private:
    void OnTutorialCinematicLoaded(engine::Ref<tutorial::TutorialCinematicController> cinematic);
    void OnTutorialCinematicStopped(engine::TimelinePlayer& player);
    void End(bool played);

    engine::Ref<tutorial::TutorialUIRoot> m_overlay;
    std::shared_ptr<device::IQsPlayerPrefs> m_tutorialPrefs;
    std::string m_cinematicSku;
    bool m_isLoading = false;
    bool m_isPlaying = false;
};

}  // namespace kinfolds::app
