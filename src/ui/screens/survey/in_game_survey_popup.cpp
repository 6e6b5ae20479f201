/*
 * Runs the survey invitation: configuring the popup looks up the survey and picks the layout, and
 * closing it settles the answer. The button opens the survey and closes the popup, and
 * m_surveyOpened keeps that close from counting as a refusal.
 */
#include "ui/screens/survey/in_game_survey_popup.h"

#include "engine/ui/controls/selectable.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::ui {

std::optional<IInGameSurveyPopupController::SurveyDTO> InGameSurveyPopupController::GetSurveyData() const {
    if (m_survey) return SurveyDTO{m_survey->config.id, m_survey->config.popupLayout};
    foundation::LogChannels::UI().LogError(
        "Attempting to retrieve survey data, but screen controller hasn't been initialize or given Id is not valid");
    return std::nullopt;
}

void InGameSurveyPopupController::OpenSurvey() {
    if (m_survey) m_survey->Open();
}

void InGameSurveyPopupController::DeclineSurvey() {
    if (m_survey) m_survey->Decline();
}

void InGameSurveyPopup::Describe(engine::Fields<InGameSurveyPopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_openSurveyButton", &InGameSurveyPopup::m_openSurveyButton);
    fields.Required("m_layouts", &InGameSurveyPopup::m_layouts);
}

void InGameSurveyPopup::Awake() {
    Popup::Awake();
    m_openSurveyButton->onClick.Add(this, &InGameSurveyPopup::OnOpenSurveyClick);
}

void InGameSurveyPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    const auto given = ParametersAs<Params>(parameters);
    m_controller->Init(given ? given->surveyId : "");
    const auto survey = m_controller->GetSurveyData();
    // Remembered so that OnRefresh need not ask again, since each failed GetSurveyData logs an
    // error.
    m_hasSurvey = survey.has_value();
    for (const auto& [layout, object] : m_layouts) {
        // Sets every layout, on or off, so none stays visible from an earlier survey. Without a
        // survey all are hidden, and the test of survey guards the access to its layout.
        if (object) object->SetActive(survey && layout == survey->popupLayout);
    }
}

void InGameSurveyPopup::OnOpen() {
    // A popup that opens again must not keep the flag from last time, or closing it would no
    // longer decline.
    m_surveyOpened = false;
}

// Not while it is being configured: the manager is then still opening it.
void InGameSurveyPopup::OnRefresh() {
    // This close also goes through DeclineSurvey, which does nothing without a survey.
    if (!m_hasSurvey && isOpen()) Close();
}

void InGameSurveyPopup::OnClose() {
    if (!m_surveyOpened) m_controller->DeclineSurvey();
}

void InGameSurveyPopup::OnOpenSurveyClick() {
    m_controller->OpenSurvey();
    // Must be set before Close, because OnClose reads it to decide whether to decline.
    m_surveyOpened = true;
    Close();
}

}  // namespace kinfolds::ui
