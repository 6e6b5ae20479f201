/*
 * Declares the survey popup and the controller between it and the survey service. The popup sees
 * only an id and a layout, never the survey itself. Init has to come before the controller's other
 * calls, as they all work on the survey it found.
 */
#pragma once

#include "device/assets/address_references.h"
#include "foundation/kernel/collections/serializable_dictionary.h"
#include "state/survey/in_game_survey_service.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Button;
}

namespace kinfolds::ui {

class IInGameSurveyPopupController {
public:
    // A copy of the two values that the popup may need, so it holds no pointer into the survey.
    struct SurveyDTO {
        std::string id;
        state::SurveyPopupLayout popupLayout;
    };

    virtual ~IInGameSurveyPopupController() = default;

    virtual void Init(const std::string& surveyId) = 0;
    // Nothing, with an error line, without a survey. The other two then do nothing.
    virtual std::optional<SurveyDTO> GetSurveyData() const = 0;
    virtual void OpenSurvey() = 0;
    virtual void DeclineSurvey() = 0;
};

class InGameSurveyPopupController : public IInGameSurveyPopupController {
public:
    // Replaces the survey of an earlier call. A failed lookup is not reported here but by
    // GetSurveyData.
    void Init(const std::string& surveyId) override { m_survey = m_surveyService->GetSurvey(surveyId); }
    std::optional<SurveyDTO> GetSurveyData() const override;
    void OpenSurvey() override;
    void DeclineSurvey() override;

private:
    foundation::ServiceWrapper<state::IInGameSurveyService> m_surveyService;
    // Null before Init and when the lookup finds nothing; each use tests it.
    state::SurveyPtr m_survey;
};

// Invites the player to a survey. Closing it in any way but by its button declines.
class InGameSurveyPopup : public Popup {
public:
    // The caller passes this when opening the popup. The popup also copes with getting no such
    // parameters.
    struct Params : ScreenParameters {
        explicit Params(std::string id = {}) : surveyId(std::move(id)) {}

        std::string surveyId;
    };

    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::InGameSurvey::PF_InGameSurveyPopup;

    static void Describe(engine::Fields<InGameSurveyPopup>& fields);

private:
    void Awake() override;
    void LoadController() override { m_controller = std::make_shared<InGameSurveyPopupController>(); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnRefresh() override;
    void OnClose() override;
    void OnOpenSurveyClick();

    engine::Ref<engine::Button> m_openSurveyButton;
    // One scene object for each layout, of which the survey's own is shown. Entries may be null
    // and are then skipped.
    foundation::SerializableDictionary<state::SurveyPopupLayout, engine::Ref<engine::SceneObject>> m_layouts;
    bool m_surveyOpened = false;
    // Set on configuring and read by OnRefresh, which closes a popup that has nothing to offer.
    bool m_hasSurvey = false;
    std::shared_ptr<IInGameSurveyPopupController> m_controller;
};

}  // namespace kinfolds::ui
