/*
 * Colours the tutorial's full-screen shade, and gives the fake loading screen either its real
 * controller or a mock.
 */
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/drawing/image.h"

namespace kinfolds::tutorial {

using namespace engine;

void TutorialUIShadowPopup::Describe(Fields<TutorialUIShadowPopup>& fields) {
    fields.Base<ui::Popup>();
    fields.Required("m_shadowImage", &TutorialUIShadowPopup::m_shadowImage);
}

void TutorialUIShadowPopup::OnInitialize() {
    // Must be read before the first configuration paints over it, or the template's own colour
    // would be lost.
    m_defaultColor = m_shadowImage->GetColor();
}

void TutorialUIShadowPopup::OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) {
    m_params = ui::ParametersAs<Params>(parameters);
    // Missing parameters and parameters without a colour both fall back to the template's. A shade
    // shown in red and then configured without a colour therefore does not stay red.
    const std::optional<Color> color = m_params && m_params->color ? m_params->color : m_defaultColor;
    if (color) m_shadowImage->SetColor(*color);
}

void TutorialFakeLoadingScreen::Describe(Fields<TutorialFakeLoadingScreen>& fields) {
    fields.Base<ui::Screen>();
    fields.Optional("m_useMockData", &TutorialFakeLoadingScreen::m_useMockData);
    fields.Optional("m_mockModel", &TutorialFakeLoadingScreen::m_mockModel);
}

void TutorialFakeLoadingScreen::LoadController() {
    m_controller = ui::ChooseController<ITutorialFakeLoadingScreenController, TutorialFakeLoadingScreenController>(
        m_useMockData, m_mockModel);
}

}  // namespace kinfolds::tutorial
