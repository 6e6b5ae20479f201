/*
 * Shows a portrait for each slot of the kinfold and a message with its name, then leads on to the
 * main loop. The screen asks its controller for fresh data at every refresh, and the controller
 * gets it from the kinfold and stats services. Dismissing the pop-up goes through the controller
 * as well, which swaps the screens and takes the main loop out of the background.
 */
#include "ui/screens/kinfold/welcome_to_kinfold_screen.h"

#include "engine/assets/fields.h"
#include "engine/ui/text/markup.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "state/heroes/stats_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/main_loop/main_loop_widgets.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;

// The data is built by the static method of KinfoldScreenController, which is given the services
// held here; this class adds nothing to it.
UIKinfoldDTOPtr WelcomeToKinfoldScreenController::GetKinfoldInfo() {
    return KinfoldScreenController::GetKinfoldInfo(m_kinfoldService.service(), m_statsService.service());
}

void WelcomeToKinfoldScreenController::GoToMainLoop() {
    foundation::ServiceWrapper<IUIService> ui;
    ui->CloseScreen("WelcomeToKinfoldScreen", false);
    ui->OpenScreen("MainLoopScreen");
    // The popup can open during start-up, before the main loop has a controller.
    const foundation::ServiceWrapper<loops::IMainLoopService> mainLoop;
    // The service is tested first, because the second test already calls through it.
    if (mainLoop.service() && mainLoop->HasMainLoopController())
        mainLoop->GetMainLoopController()->SetRunOnBackGround(false);
}

void WelcomeToKinfoldScreen::Describe(Fields<WelcomeToKinfoldScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_welcomePopupAnim", &WelcomeToKinfoldScreen::m_welcomePopupAnim);
    fields.Required("m_heroesContainer", &WelcomeToKinfoldScreen::m_heroesContainer);
    fields.Required("m_portraitTemplate", &WelcomeToKinfoldScreen::m_portraitTemplate);
    fields.Required("m_messageText", &WelcomeToKinfoldScreen::m_messageText);
    fields.Operation("OnClickDismiss", &WelcomeToKinfoldScreen::OnClickDismiss);
}

void WelcomeToKinfoldScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    if (parameters) m_params = parameters;
}

void WelcomeToKinfoldScreen::OnGetFocus() {
    m_welcomePopupAnim->Show();
}

void WelcomeToKinfoldScreen::OnRefresh() {
    // Without this, every refresh would add another set of portraits to the last one.
    DiscardChildren(*m_heroesContainer);
    const UIKinfoldDTOPtr info = m_controller->GetKinfoldInfo();
    for (const auto& [position, slot] : info->slotsByBattlePos) {
        const Ref<HeroPortrait> portrait = Instantiate(m_portraitTemplate, m_heroesContainer.get());
        // A slot without visuals keeps the picture of the template but still gets its name.
        if (slot->visualsConfig)
            portrait->SetPortrait(
                slot->visualsConfig->GetUIIcon(presentation::ICurrencyVisualsConfig::IconSize::Small));
        portrait->SetHeroName(slot->memberName);
        // Everyone but the player moves to the front, so the player ends up last. Slots A, player,
        // B give the order B, A, player.
        if (!slot->isThePlayer) portrait->GetTransform().SetAsFirstSibling();
    }
    // The name goes into a sentence, so its markup is shown as typed rather than read.
    m_messageText->Localise(m_messageText->Tid, {EscapeMarkup(info->name)});
}

}  // namespace kinfolds::ui
