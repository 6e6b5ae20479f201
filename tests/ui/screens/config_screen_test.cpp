/*
 * Tests the options screen by tapping, typing and moving sliders, then reading the effects from
 * the services behind it, the toasts, the clipboard and the analytics events. The fixture
 * registers settings and privacy services beside simple doubles for badges and tutorial progress,
 * and the tests decide when the network answers. Closing and reopening the screen shows what
 * carries over from one opening to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "loops/ports/tutorial_progress.h"
#include "platform/desktop.h"
#include "player/playerActions.pb.h"
#include "presentation/audio/audio_service.h"
#include "presentation/config/quality_settings_service.h"
#include "protocol/actions.h"
#include "state/ports/ui_badge_service.h"
#include "state/privacy/privacy_service.h"
#include "state/settings/game_settings_service.h"
#include "state/survey/in_game_survey_service.h"
#include "support/loops/test_stage.h"
#include "support/state/test_state.h"
#include "support/ui/inert_badges.h"
#include "support/ui/test_ui.h"
#include "ui/framework/panels/notifications.h"

namespace kinfolds::ui {
namespace {

using engine::Key;
using foundation::ServiceWrapper;
using testing::ElementsAre;

// Remembers which badges the screen marks as seen.
struct ViewedBadges : test::InertBadges {
    void MarkAsViewed(Category, const std::string& sku) override { viewed.push_back(sku); }

    std::vector<std::string> viewed;
};

struct Tutorial : loops::ITutorialProgress {
    bool IsInitialSequenceCompleted() const override { return isCompleted; }
    void Dispose() override {}

    bool isCompleted = false;
};

class Options : public testing::Test {
protected:
    // Runs after the members are built, ui included, so these services are in place before a
    // screen opens but not before ui exists.
    Options() {
        services.Add<state::IGameSettingsService>(std::make_shared<state::GameSettingsService>());
        services.Add<state::IInGameSurveyService>(std::make_shared<state::InGameSurveyService_FeatureDisabled>());
        const auto settings = std::make_shared<state::PrivacyServiceSettings>();
        settings->offlineMode = true;
        const auto privacy = services.Add<state::IPrivacyService>(
            std::make_shared<state::PrivacyService>(network::Environment(), settings));
        privacy->Initialize();
        privacy->provider()->SetUserAge(privacy->GetAdultAge());
    }

    // The sliders and the privacy button are used through this tab; the name field and the copy
    // button are used without it.
    void OpenSettings() {
        ui.Open("ConfigScreen");
        game.Tap("SettingsTab");
    }

    // Inactive toasts are left out, so one that has finished but still exists does not count.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (const auto& toast : engine::FindObjectsOfType<TextNotification>()) {
            if (toast->IsActiveAndEnabled()) texts.push_back(toast->GetComponentInChildren<engine::Text>()->GetText());
        }
        return texts;
    }

    void Close() {
        game.Tap("CloseButton");
        game.Run(0.4);
    }

    test::TestInterface game;
    test::TestState services;
    test::TestStage stage{game, services};
    // Add registers the object under its interface and gives it back as its own type, through
    // which the tests reach viewed and, below, isCompleted.
    std::shared_ptr<ViewedBadges> badges = services.Add<state::IUIBadgeService>(std::make_shared<ViewedBadges>());
    std::shared_ptr<Tutorial> tutorial = services.Add<loops::ITutorialProgress>(std::make_shared<Tutorial>());
    test::TestUi ui{game};
};

TEST_F(Options, ARenameSaysSoOnceTheServerTakesItARefusedOneGoesBackAndDetailsCanBeCopied) {
    services.social->InitPlayerName("An");
    ui.Open("ConfigScreen");
    EXPECT_THAT(badges->viewed, ElementsAre("change_name"));
    game.Tap("CopyButton");
    EXPECT_EQ(platform::Desktop::Clipboard(), "User Id: player-1 / Tracking Id: DUMMY_ID / v: 1.0.0 (Local)");
    EXPECT_THAT(Toasts(), ElementsAre("TID_UI_OPTIONS_COPIED"));
    // Lets the toast go, so that the check for no toasts below concerns the rename alone.
    game.Run(3);

    // Typing adds to the text already there: "An" plus "a". The name changes locally on Return,
    // but the toast waits for the server's reply.
    game.Tap("NameField");
    game.Type("a");
    game.Hit(Key::Return);
    EXPECT_EQ(services.social->GetPlayerName(), "Ana");
    game.Run(0.4);
    EXPECT_THAT(Toasts(), testing::IsEmpty());
    services.network->Reply(protocol::NetworkActionsNames::Player::ChangeName);
    game.Run(0.4);
    EXPECT_THAT(Toasts(), ElementsAre("TID_UI_PLAYER_NAME_CHANGED"));
    game.Run(3);

    game.Tap("NameField");
    game.Type("s");
    game.Hit(Key::Return);
    EXPECT_EQ(services.social->GetPlayerName(), "Anas");
    // The refusal puts back the last accepted name, "Ana", not the "An" that the test began with.
    services.network->Fail("player/changeName");
    EXPECT_EQ(game.Get<engine::InputField>("NameField")->GetText(), "Ana");
    game.Run(0.4);
    EXPECT_THAT(Toasts(), ElementsAre(""));
}

TEST_F(Options, SlidersActAtOnceAndEachOpeningReportsOnlyItsOwnChange) {
    ServiceWrapper<presentation::QualitySettingsService> quality;
    OpenSettings();
    game.Tap("Quality/Slider");
    // Volumes run from 0 to 1 and are reported in percent, so 0.55 and 0.25 appear as 55 and 25
    // below.
    game.Get<engine::Slider>("Music/Slider")->SetValue(0.55f);
    game.Get<engine::Slider>("Effects/Slider")->SetValue(0.25f);
    EXPECT_EQ(quality->GetQualityProfile(), 1);
    EXPECT_EQ(ServiceWrapper<presentation::AudioService>()->musicVolume(), 0.55f);
    Close();

    // This opening changes nothing and must add no event, so one report is expected for the two
    // openings together.
    OpenSettings();
    EXPECT_EQ(game.Get<engine::Slider>("Effects/Slider")->Value(), 0.25f);
    Close();
    EXPECT_THAT(services.analytics->Sent(analytics::GameAnalyticsEventID::GameSettingChange),
                ElementsAre(testing::MatchesRegex(".deviceQuality:Mid, .*:55, .*:25.")));
}

TEST_F(Options, PrivacySettingsWaitForTheTutorial) {
    OpenSettings();
    // RectOf throws when it cannot find the element, which is how a button's absence is checked.
    EXPECT_ANY_THROW(game.RectOf("PrivacyButton"));
    EXPECT_ANY_THROW(game.RectOf("SurveyButton"));
    Close();

    // The flag changes while the screen is closed, so this shows that a new opening reads it, not
    // that an open screen reacts.
    tutorial->isCompleted = true;
    OpenSettings();
    game.Tap("PrivacyButton");
    game.Run(0.4);
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "PopupConsent_LT_Settings");
}

}  // namespace
}  // namespace kinfolds::ui
