/*
 * Drives the privacy consent popups and the in-game survey popup through a simulated interface and
 * checks what reaches the privacy provider, analytics, the clipboard and the profile prefs. Two
 * fixtures each build a real service over test state, register it there and open screens with
 * parameters; the tests then tap named objects and read the service back. Where a check depends on
 * an animation or a late answer, the test first advances time with game.Run. Desktop is reached
 * through static calls, so a handler that a test connects has to be disconnected again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/prefs/player_prefs.h"
#include "engine/ui/text/text.h"
#include "foundation/triggers/trigger_condition.h"
#include "platform/desktop.h"
#include "state/privacy/privacy_service.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/panels/notifications.h"
#include "ui/screens/config/settings_view.h"
#include "ui/screens/consent/popup_consent.h"
#include "ui/screens/survey/in_game_survey_popup.h"

namespace kinfolds::ui {
namespace {

using analytics::AnalyticsEventID;
using platform::Desktop;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using SurveyState = state::InGameSurvey::SurveyState;

class Consent : public testing::Test {
protected:
    Consent() {
        const auto settings = std::make_shared<state::PrivacyServiceSettings>();
        settings->offlineMode = true;
        privacy = services.Add<state::IPrivacyService>(
            std::make_shared<state::PrivacyService>(network::Environment(), settings));
        privacy->Initialize();
    }

    // Both consents start switched on, so one tap on a switch means a refusal.
    engine::Ref<Screen> OpenWithBothOn(const std::string& screenId) {
        const auto parameters = std::make_shared<PopupConsent::Params>();
        parameters->initialAnalyticsConsent = parameters->initialMarketingConsent = true;
        parameters->privacyService = privacy;
        return ui.Open(screenId, parameters);
    }

    // The two checkboxes and whether the flow is completed.
    std::string Stored() const {
        const auto provider = privacy->provider();
        return Format("{0} {1} {2}", provider->GetCheckboxStatus(analytics::PrivacyCheckboxType::AnalyticsTracking),
                      provider->GetCheckboxStatus(analytics::PrivacyCheckboxType::MarketingTracking),
                      provider->GetPrivacyFlowCompleted());
    }

    // The order matters: ui is built from game, so game must be declared first and is destroyed
    // after it.
    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    std::shared_ptr<state::IPrivacyService> privacy;
};

TEST_F(Consent, TheLiveTestPopupGrantsBothOnlyWhenAccepted) {
    PopupConsentController::OpenPopupFromLoading(privacy);
    game.Run(0.4);
    // Fetched while the popup is the current screen, because it is asked again after the accepting
    // tap.
    const auto controller = ui.service->GetCurrentScreen().As<IPopupConsent>()->controller();
    game.Tap("PrivacyPolicyLink");
    EXPECT_THAT(Desktop::LastOpenedLink(), testing::EndsWith("/privacy/"));
    // With no browser to open, the player is given the address.
    EXPECT_THAT(Desktop::Clipboard(), testing::EndsWith("/privacy/"));
    EXPECT_EQ(Stored(), "Undetermined Undetermined False");

    game.Tap("AcceptButton");
    EXPECT_TRUE(controller->isAccepted());
    EXPECT_EQ(Stored(), "Allowed Allowed True");
    EXPECT_THAT(services.analytics->Sent(AnalyticsEventID::ConsentPopupDisplay), ElementsAre("{source:Homepage}"));
    EXPECT_THAT(services.analytics->Sent(AnalyticsEventID::ConsentPopup),
                ElementsAre(HasSubstr("analyticsOptIn:True, marketingOptIn:True")));
}

// The desktop answers after a while; a browser that never came is not announced, and the address is given instead.
TEST_F(Consent, ThePrivacyPolicyLinkSaysWhatTheDesktopDidOnceItAnswers) {
    // Hidden notifications are skipped, so the list holds just the texts on display.
    const auto toasts = [] {
        std::vector<std::string> texts;
        for (const auto& toast : engine::FindObjectsOfType<TextNotification>()) {
            if (toast->IsActiveAndEnabled()) texts.push_back(toast->GetComponentInChildren<engine::Text>()->GetText());
        }
        return texts;
    };
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        // The first pass leaves the address on the clipboard; uncleared, it would break the check
        // for an empty one in the second.
        Desktop::SetClipboard("");
        // The lambda holds a copy, yet SetResult on the local one finishes the task handed out, so
        // the answer comes exactly when the test wants it.
        TaskSource<bool> answer;
        Desktop::Connect({.openLink = [answer](const std::string&) { return answer.GetTask(); }});
        PopupConsentController::OpenPopupFromSettings(privacy);
        game.Run(0.4);
        game.Tap("PrivacyPolicyLink");
        game.Run(0.2);
        EXPECT_THAT(toasts(), IsEmpty());
        answer.SetResult(opens);
        game.Run(0.2);
        EXPECT_THAT(toasts(), ElementsAre(HasSubstr(opens ? "LINK_OPENED" : "LINK_COPIED")));
        EXPECT_EQ(Desktop::Clipboard().empty(), opens);
        Desktop::Connect({});
        game.Tap("AcceptButton");
        // Lets the toast go away, as the next pass starts by expecting none.
        game.Run(3);
    }
}

// Switches here change only the popup: the store stays undetermined until AcceptButton writes both
// choices and completes the flow.
TEST_F(Consent, TheFullLoadingPopupStoresARefusalOnAccepting) {
    OpenWithBothOn("PopupConsent_Loading");
    game.Tap("ShowPreferences");
    game.Tap("Marketing/Switch");
    EXPECT_EQ(Stored(), "Undetermined Undetermined False");
    game.Tap("AcceptButton");
    EXPECT_EQ(Stored(), "Allowed Denied True");
}

TEST_F(Consent, TheFullSettingsPopupStoresEachChangeAndSaysSoForTwoSeconds) {
    const auto popup = OpenWithBothOn("PopupConsent_Settings");
    const auto notice = popup->GetTransform().FindDeep("Applied")->GetComponent<ShowHideAnimator>();
    EXPECT_EQ(notice->state(), ShowHideAnimator::State::Hidden);
    popup->LoseFocus();
    popup->GetFocus();

    game.Tap("Analytics/Switch");
    EXPECT_EQ(Stored(), "Denied Allowed False");
    game.Run(1);
    game.Tap("Marketing/Switch");
    // This is 2.7 seconds after the first change but 1.7 after the second, and the notice is still
    // up, so a new change restarts its two seconds. At 2.3 seconds after the second it is gone.
    game.Run(1.7);
    EXPECT_EQ(notice->state(), ShowHideAnimator::State::Visible);
    game.Run(0.6);
    EXPECT_EQ(notice->state(), ShowHideAnimator::State::Hidden);
    game.Tap("CloseButton");
    // Two changes give one event, which carries the final choices.
    EXPECT_THAT(services.analytics->Sent(AnalyticsEventID::ConsentPopup),
                ElementsAre(HasSubstr("analyticsOptIn:False, marketingOptIn:False")));
}

class Survey : public testing::Test {
protected:
    // Keeps a survey from being offered by CheckSurveys, while GetSurvey can still find it.
    struct Never : foundation::TriggerCondition {
        std::string sku() const override { return "never"; }
        bool Check() override { return false; }
    };

    Survey() {
        const auto settings = std::make_shared<state::InGameSurveyServiceSettings>();
        // The blocked survey stands first, so getting spring shows that it was passed over. One
        // address has a query and the other has none, which the link checks rely on.
        settings->surveyTriggers = {{{"later", {std::make_shared<Never>()}}, "https://ask.example/later"},
                                    {{"spring"}, "https://ask.example/?v=2", state::SurveyPopupLayout::Brute}};
        surveys = services.Add<state::IInGameSurveyService>(
            std::make_shared<state::InGameSurveyService>(settings, services.profilePrefs, services.analytics));
    }

    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    std::shared_ptr<state::IInGameSurveyService> surveys;
};

TEST_F(Survey, ADeclinedSurveyIsOfferedOnlyByTheOptionsUntilItIsOpened) {
    const state::SurveyPtr survey = surveys->CheckSurveys();
    ASSERT_EQ(survey->config.id, "spring");
    const auto popup = ui.Open("InGameSurveyPopup", std::make_shared<InGameSurveyPopup::Params>("spring"));
    EXPECT_FALSE(popup->GetTransform().FindDeep("Guide")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(popup->GetTransform().FindDeep("Brute")->GetSceneObject().ActiveSelf());
    game.Tap("CloseButton");
    game.Run(0.4);
    EXPECT_EQ(services.profilePrefs->GetInt("InGameSurvey.spring.state"), 1);
    // Declining is remembered, so the survey no longer comes up by itself, but the settings
    // controller below still opens it.
    EXPECT_FALSE(surveys->CheckSurveys());

    SettingsScreenController options;
    options.OpenSurvey();
    game.Run(0.4);
    game.Tap("OpenSurveyButton");
    game.Run(0.4);
    // UID joins with an ampersand because this address already has a query; the one for later has
    // none, so there it starts with a question mark.
    EXPECT_EQ(Desktop::LastOpenedLink(), "https://ask.example/?v=2&UID=DUMMY_ID");
    EXPECT_EQ(survey->state(), SurveyState::Completed);
    EXPECT_EQ(options.GetNextAvailableSurvey(), "");

    surveys->GetSurvey("later")->Open();
    EXPECT_EQ(Desktop::LastOpenedLink(), "https://ask.example/later?UID=DUMMY_ID");
}

TEST_F(Survey, AnUnknownIdIsLoggedAndThePopupCloses) {
    // Has to exist before the popup opens, since the error is logged during that call.
    const test::LogCapture log;
    EXPECT_FALSE(ui.Open("InGameSurveyPopup", std::make_shared<InGameSurveyPopup::Params>("none"))->isOpen());
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("given Id is not valid")));
}

}  // namespace
}  // namespace kinfolds::ui
