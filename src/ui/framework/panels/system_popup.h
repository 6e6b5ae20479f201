#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/event.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Button;
class Text;
}  // namespace kinfolds::engine
namespace kinfolds::foundation {
class IApplicationService;
}

namespace kinfolds::ui {

// A popup with one button that needs no UI service, for the moments before there is one. It brings its own canvas,
// and with it the routing of the pointer. A text that is set empty is hidden.
class SystemPopup : public engine::Component {
public:
    static void Describe(engine::Fields<SystemPopup>& fields);

    const std::string& titleText() const;
    const std::string& messageText() const;
    const std::string& buttonText() const;
    void SetTitleText(std::string text) { SetTextAndActivate(*m_titleText, std::move(text)); }
    void SetMessageText(std::string text) { SetTextAndActivate(*m_messageText, std::move(text)); }
    void SetButtonText(std::string text) { SetTextAndActivate(*m_buttonText, std::move(text)); }

    Event<> onClick;

protected:
    void Awake() override;

private:
    static void SetTextAndActivate(engine::Text& label, std::string text);

    engine::Ref<engine::Text> m_titleText;
    engine::Ref<engine::Text> m_messageText;
    engine::Ref<engine::Text> m_buttonText;
    engine::Ref<engine::Button> m_button;
};

// Its button restarts the application.
class SystemPopupNoInternet : public SystemPopup {
public:
    static constexpr const char* kResource = "SystemPopups/PF_PopupSystemNoInternet";

    // Makes the service that restarts when none is registered yet. Whoever shows the popup sets it.
    std::function<std::shared_ptr<foundation::IApplicationService>()> createApplicationService;

private:
    void Awake() override;
    void Restart() const;
};

}  // namespace kinfolds::ui
