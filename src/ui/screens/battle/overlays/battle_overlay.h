#pragma once

#include <optional>

#include "ui/widgets/fwd.h"

namespace kinfolds::foundation {
class ICameraService;
}

namespace kinfolds::ui {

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
