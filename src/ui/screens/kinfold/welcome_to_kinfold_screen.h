/*
 * Declares the welcome pop-up and the controller that stands between it and the services. The
 * screen knows the controller only by its interface, and LoadController makes the concrete one.
 * That has to happen before a refresh or a dismissal, since both call straight through the
 * pointer.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_screen_controller.h"

namespace kinfolds::ui {

class HeroPortrait;
class QsText;
class ShowHideAnimator;

// The two things that the screen needs from outside: the data to show and the way out. The screen
// itself therefore touches no service.
class IWelcomeToKinfoldScreenController {
public:
    virtual ~IWelcomeToKinfoldScreenController() = default;

    virtual UIKinfoldDTOPtr GetKinfoldInfo() = 0;
    virtual void GoToMainLoop() = 0;
};

class WelcomeToKinfoldScreenController : public IWelcomeToKinfoldScreenController {
public:
    UIKinfoldDTOPtr GetKinfoldInfo() override;
    void GoToMainLoop() override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<state::StatsService> m_statsService;
};

// Greets the player in the kinfold that they have just made or joined, with its members' heroes.
class WelcomeToKinfoldScreen : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::WelcomeToKinfold::PF_WelcomeToKinfoldScreen;

    struct Params : ScreenParameters {};

    static void Describe(engine::Fields<WelcomeToKinfoldScreen>& fields);

    // Describe publishes this as an operation under the same name; no code in the class calls it.
    void OnClickDismiss() { m_controller->GoToMainLoop(); }

private:
    void LoadController() override { m_controller = std::make_shared<WelcomeToKinfoldScreenController>(); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnGetFocus() override;
    void OnRefresh() override;

    engine::Ref<ShowHideAnimator> m_welcomePopupAnim;
    engine::Ref<engine::Transform> m_heroesContainer;
    engine::Ref<HeroPortrait> m_portraitTemplate;
    engine::Ref<QsText> m_messageText;
    std::shared_ptr<IWelcomeToKinfoldScreenController> m_controller;
    ScreenParametersPtr m_params;
};

}  // namespace kinfolds::ui
