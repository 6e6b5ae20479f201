/*
 * Loads the overlay's initial cinematic, shows it and records that it was played. Play starts an
 * asynchronous load, whose callback activates the instance and listens for its director to stop;
 * the stop callback then destroys the instance. A failed load and a stop both finish in End, which
 * clears the two state flags. IsDue should have returned true before an object is made, as the
 * constructor follows the overlay and its settings unchecked.
 */
#include "app/startup/opening_cinematic.h"

#include "device/prefs/player_prefs.h"
#include "engine/animation/timeline.h"
#include "engine/render/gl/texture.h"
#include "engine/render/sprite.h"
#include "engine/ui/drawing/image.h"
#include "foundation/kernel/logging/log_channels.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/overlay/tutorial_ui_root.h"

namespace kinfolds::app {

// The sku is read through m_overlay because the parameter has been moved from by then, which
// relies on m_overlay being declared first.
OpeningCinematic::OpeningCinematic(engine::Ref<tutorial::TutorialUIRoot> overlay,
                                   std::shared_ptr<device::IQsPlayerPrefs> tutorialPrefs)
    : m_overlay(std::move(overlay)),
      m_tutorialPrefs(std::move(tutorialPrefs)),
      m_cinematicSku(m_overlay->settings()->initialCinematicSku()) {}

bool OpeningCinematic::IsDue(const tutorial::TutorialUIRoot& overlay, const device::IQsPlayerPrefs& tutorialPrefs) {
    return overlay.settings() && overlay.cinematicsLoader && !overlay.settings()->initialCinematicSku().empty() &&
           !tutorialPrefs.GetBool(CinematicPlayedKey, false);
}

void OpeningCinematic::Play() {
    // Set before the request, so that a callback run inside the call would still leave the flag
    // cleared.
    m_isLoading = true;
    m_overlay->cinematicsLoader->GetInstanceAsync(
        m_cinematicSku, [self = shared_from_this()](engine::Ref<tutorial::TutorialCinematicController> cinematic) {
            self->OnTutorialCinematicLoaded(std::move(cinematic));
        });
}

void OpeningCinematic::OnTutorialCinematicLoaded(engine::Ref<tutorial::TutorialCinematicController> cinematic) {
    m_isLoading = false;
    if (!cinematic || !cinematic->director) {
        foundation::LogChannels::Loading().LogErrorFormat("The opening cinematic \"{0}\" could not be played.",
                                                          m_cinematicSku);
        return End(false);
    }
    m_isPlaying = true;
    cinematic->GetSceneObject().SetActive(true);
    // Its pictures are decoded side by side on workers before its first frame draws them, rather than one after
    // another as that frame does.
    for (const auto& image : cinematic->GetComponentsInChildren<engine::Image>()) {
        if (image->GetSprite()) image->GetSprite()->texture->DecodeAhead();
    }
    cinematic->director->stopped.Add(this, [self = shared_from_this()](engine::TimelinePlayer& player) {
        // Removing the listener destroys the captured self, perhaps the last owner; without this
        // copy, End could write to a freed object.
        const auto keep = self;  // the listener goes while it runs
        keep->OnTutorialCinematicStopped(player);
    });
}

void OpeningCinematic::OnTutorialCinematicStopped(engine::TimelinePlayer& player) {
    // Comes before DestroyInstance, since the player belongs to the instance destroyed there.
    player.stopped.RemoveAll(this);
    if (m_overlay) m_overlay->cinematicsLoader->DestroyInstance(m_cinematicSku, true);
    End(true);
}

void OpeningCinematic::End(bool played) {
    if (played && m_tutorialPrefs) {
        m_tutorialPrefs->SetBool(CinematicPlayedKey, true);
        m_tutorialPrefs->Save();
    }
    m_isLoading = false;
    m_isPlaying = false;
}

}  // namespace kinfolds::app
