#pragma once

#include "foundation/services/service_locator.h"
#include "kinfold/kinfold_ports.h"
#include "loops/ports/screen_states.h"
#include "state/offline/game_action_mocks.h"

namespace kinfolds::ui {
class IUIService;
}

// Where lower code needs higher code, the interface lies with the caller and these connect the two.
namespace kinfolds::app {

// The interface, as the kinfold and the loops see it.
class InterfaceBridge : public kinfold::IKinfoldUI, public loops::IScreenStates {
public:
    explicit InterfaceBridge(std::shared_ptr<ui::IUIService> uiService) : m_uiService(std::move(uiService)) {}

    void ShowTextNotification(const std::string& text) override;
    void OpenWelcomeToKinfoldScreen() override;
    // Once the tutorial's kinfold sequence is over, or when the tutorial is off.
    bool IsKinfoldIntroduced() const override;
    bool IsScreenClosed(const std::string& screenId) const override;
    void Dispose() override {}

private:
    std::shared_ptr<ui::IUIService> m_uiService;
};

// The main loop and the kinfold record, as the offline substitute sees them.
class OfflineGameBridge : public state::GameActionMocks::IOfflineGame {
public:
    std::optional<MainLoopProgress> GetMainLoopProgress() const override;
    rpc::dtos::kinfolds::KinfoldDTO ReadKinfold(const std::string& recordText) override;
};

}  // namespace kinfolds::app
