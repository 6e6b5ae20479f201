#pragma once

#include <optional>

#include "ui/widgets/fwd.h"

namespace kinfolds::foundation {
class ICameraService;
}

namespace kinfolds::loops {
class HeroBattleInstanceClient;
}

namespace kinfolds::ui {

// Where a hero's bar and numbers hover: its life-bar anchor, which keeps to the standing hero's head height, brought
// down with the head while the hero's pose has sunk it well below where it stands, as when he lies on the ground.
// Nothing when the hero has no anchor.
std::optional<engine::Vector3> LifeBarPointOf(const loops::HeroBattleInstanceClient& hero);
// Where the hero's figure is drawn standing, given where the hero stands.
engine::Vector3 FeetPointOf(const loops::HeroBattleInstanceClient& hero, const engine::Transform& feet);

// A layer of the interface's root whose children hover over points of the battle. It hears its messages exactly while
// its object is active.
class BattleOverlay : public engine::Component, public foundation::IMessageListener {
public:
    void Hide() { SetObjectActive(false); }

protected:
    explicit BattleOverlay(std::vector<const char*> events) : m_events(std::move(events)) {}

    // A developer's switch, which is on unless it has been turned off.
    static bool IsCheatSwitchOn(const char* key);

    // Answers the point of the screen, from 0 to 1 across, or nothing while there is no camera.
    std::optional<engine::Vector2> PlaceOver(const engine::Component& child, engine::Vector3 worldPosition) const;
    // The same point, without moving anything there.
    std::optional<engine::Vector2> ViewportPointOf(engine::Vector3 worldPosition) const;

private:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<const char*> m_events;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<foundation::ICameraService> m_cameraService;
};

}  // namespace kinfolds::ui
