/*
 * Drives the interface's overlay with simulated taps, keys and elapsed time: modal panels, the
 * back key, toasts, the main menu, the blocker and the tutorial layer. A test calls the UI service
 * or broadcasts a message, lets time run, then checks scene objects, recorded requests or captured
 * errors. The menu and mission tests swap in a recording service before they act. The waits
 * matter, since a panel refuses taps while it comes in and toasts come and go by the clock.
 */
#include <gmock/gmock.h>

#include "base/frame_time.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/mission.h"
#include "device/assets/asset_refs_service.h"
#include "engine/assets/assets.h"
#include "engine/ui/pointer/pointer_router.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/message_data.h"
#include "state/ports/ui_badge_service.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/ui/inert_badges.h"
#include "support/ui/test_ui.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/panels/notifications.h"
#include "ui/screens/missions/missions_screen_controller.h"

namespace kinfolds::ui {
namespace {

using engine::SceneObject;
using testing::ElementsAre;
using Reason = IUIService::ModalPanelReason;
namespace MessengerEvents = foundation::MessengerEvents;

// Members are built in the order written: ui needs game, and service refers to what ui holds, so
// it still means the real service after a test registers another one.
class OverlayTest : public testing::Test {
protected:
    static std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (const auto& toast : engine::FindObjectsOfType<TextNotification>()) {
            texts.push_back(toast->GetComponentInChildren<engine::Text>()->GetText());
        }
        return texts;
    }

    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    test::LogCapture log;
    IUIService& service = *ui.service;
};

TEST_F(OverlayTest, AModalPanelTakesOneAnswerOnceItIsIn) {
    std::vector<std::string> answers;
    // The text pointer is captured by value because the parameter is gone by the time the button
    // is tapped.
    const auto answer = [&](const char* text) {
        return ModalButtonSetup{text, [&, text] { answers.emplace_back(text); }};
    };
    const auto panel = service.OpenModalPanel("", "Sure?", false, Reason::UIFlow, answer("yes"));
    // Answers are written in capitals, like the game's other buttons.
    EXPECT_EQ(game.Get<engine::Text>("YesButton/Label")->GetText(), "YES");
    // No time has passed, so the panel is still coming in and must not take this tap. The later
    // press beside the window must not close it either, as the third argument, false, forbids
    // dismissal.
    game.Tap("YesButton");
    game.Run(0.4);
    game.Press({5, 5});
    game.Release();
    EXPECT_EQ(panel->reason(), Reason::UIFlow);
    EXPECT_FALSE(SceneObject::Find("TitlePlate"));

    // This tap counts. The direct call after it bypasses the pointer, so the panel itself has to
    // refuse a second answer.
    game.Tap("YesButton");
    panel->OnClickYesButton();
    game.Run(0.4);
    // This panel may be dismissed, and a press outside the window then counts as its second
    // button, "no".
    service.OpenModalPanel("Title", "Sure?", true, Reason::UIFlow, answer("yes"), answer("no"));
    game.Run(0.4);
    game.Press({5, 5});
    game.Release();
    EXPECT_THAT(answers, ElementsAre("yes", "no"));
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

TEST_F(OverlayTest, TheBackKeyClosesTheTopPanelUnlessTheBehaviourSaysOtherwise) {
    const auto panel = service.OpenModalPanel("", "Hello", true, Reason::UIFlow);
    game.Run(0.4);
    service.SetBackButtonBehaviour(IUIService::BackButtonBehaviour::DoNothing);
    game.Hit(engine::Key::Escape);
    EXPECT_EQ(panel->reason(), Reason::UIFlow);
    service.SetBackButtonBehaviour(IUIService::BackButtonBehaviour::Default);
    game.Hit(engine::Key::Escape);
    game.Run(0.4);
    EXPECT_FALSE(SceneObject::Find("Window"));

    // With no panel up, Escape brings the quit offer. The system message replaces it, and the
    // logged pair of reasons proves that the offer was there.
    game.Hit(engine::Key::Escape);
    service.OpenSystemMessagePanel("", "Lost", false, Reason::ConnectionLost);
    EXPECT_TRUE(log.Has("Old: ExitGame New: ConnectionLost"));
}

// As during the tutorial: whatever screen is up, the back key offers to quit, and a second press takes the offer back.
TEST_F(OverlayTest, WhenTheBackKeyOffersToQuitItAlsoClosesThatOffer) {
    service.SetBackButtonBehaviour(IUIService::BackButtonBehaviour::ExitGame);
    // Advances time by 0.4 seconds on every call so that the panel's animation can end. A window
    // that is gone and one that is merely inactive both count as no offer.
    const auto quitOffered = [&] {
        game.Run(0.4);
        const auto window = SceneObject::Find("Window");
        return window && window->ActiveInHierarchy();
    };
    for (int round = 0; round < 2; ++round) {
        game.Hit(engine::Key::Escape);
        EXPECT_TRUE(quitOffered()) << round;
        game.Hit(engine::Key::Escape);
        EXPECT_FALSE(quitOffered()) << round;
    }
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

// A restart's loading screen covers the first screen as it comes up behind it: a quit dialog there would wait out of
// sight, and the first tap after the cover goes would land on QUIT.
TEST_F(OverlayTest, TheBackKeyOffersNothingWhileTheLoadingScreenCoversTheInterface) {
    const auto quitOffered = [&] {
        game.Run(0.4);
        const auto window = SceneObject::Find("Window");
        return window && window->ActiveInHierarchy();
    };
    // With no panel up, both behaviours lead to the quit offer, so both must respect the cover.
    // Covering takes an open offer away, and uncovering does not bring it back: Escape has to be
    // pressed again. The last Escape leaves nothing open for the next pass.
    for (const auto behaviour : {IUIService::BackButtonBehaviour::Default, IUIService::BackButtonBehaviour::ExitGame}) {
        service.SetBackButtonBehaviour(behaviour);
        game.Hit(engine::Key::Escape);
        ASSERT_TRUE(quitOffered());
        service.SetCoveredByLoading(true);
        EXPECT_FALSE(quitOffered());
        game.Hit(engine::Key::Escape);
        EXPECT_FALSE(quitOffered());
        service.SetCoveredByLoading(false);
        game.Hit(engine::Key::Escape);
        EXPECT_TRUE(quitOffered());
        game.Hit(engine::Key::Escape);
        EXPECT_FALSE(quitOffered());
    }
}

TEST_F(OverlayTest, ToastsFollowOneASecondAndAReusedOneGetsItsFullTime) {
    Time::SetTimeScale(0);
    service.ShowTextNotification("first");
    service.ShowTextNotification("second", 5);
    game.Run(0.4);
    EXPECT_THAT(Toasts(), ElementsAre("first"));
    game.Tap("Message");
    game.Run(0.4);
    EXPECT_THAT(Toasts(), testing::IsEmpty());
    game.Run(4.5);
    EXPECT_THAT(Toasts(), ElementsAre("second"));
    game.Run(1.5);
    EXPECT_THAT(Toasts(), testing::IsEmpty());
}

// A spacing of 40 puts the toasts 40 and 80 below the template's place. In the second round the
// drops would grow if a reused toast started from where it last stood.
TEST_F(OverlayTest, StackedToastsStartFromTheTemplatesPlaceEachTime) {
    const auto toast = engine::Assets::Load<TextNotification>("Assets/Moulds/UI/Root/PF_TextNotification.mould");
    NotificationsManager manager(game.RectOf("Overlay"), toast, 0, 40);
    for (int round = 0; round < 2; ++round) {
        manager.EnqueueNotificationWithoutDelay({"a", 1});
        manager.EnqueueNotificationWithoutDelay({"b", 1});
        game.Run(0.5);
        std::vector<float> drops;
        for (const auto& shown : engine::FindObjectsOfType<TextNotification>()) {
            drops.push_back((toast->GetComponent<engine::RectTransform>()->AnchoredPosition() -
                             shown->GetComponent<engine::RectTransform>()->AnchoredPosition())
                                .y);
        }
        EXPECT_THAT(drops, testing::UnorderedElementsAre(40, 80));
        // With the 0.5 seconds above, this outlasts the one-second toasts, so the next round finds
        // just its own two.
        game.Run(1.5);
    }
}

TEST_F(OverlayTest, AToastStandsWhereItsScreenAsksAndThenBackInItsUsualPlace) {
    const auto toast = engine::Assets::Load<TextNotification>("Assets/Moulds/UI/Root/PF_TextNotification.mould");
    const float usual = toast->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
    NotificationsManager manager(game.RectOf("Overlay"), toast, 0, 0);
    const auto shownAt = [] {
        std::vector<float> places;
        for (const auto& shown : engine::FindObjectsOfType<TextNotification>())
            places.push_back(shown->GetComponent<engine::RectTransform>()->AnchoredPosition().y);
        return places;
    };
    // The third value is a distance down, so 934 shows as an anchored y of -934. It must not stick
    // to the toast when the next message reuses it.
    manager.EnqueueNotification({"over the offers", 1, 934.f});
    game.Run(0.5);
    EXPECT_THAT(shownAt(), ElementsAre(-934.f));
    game.Run(1.5);
    // The same pooled toast, for a screen that gives no place.
    manager.EnqueueNotification({"usual", 1});
    game.Run(0.5);
    EXPECT_THAT(shownAt(), ElementsAre(usual));
}

TEST_F(OverlayTest, PreviewingAnUnknownCurrencyOpensNothing) {
    // A sku that the table lacks, and a pill whose content id was never set.
    service.OpenCurrencyPreview(-1);
    service.OpenCurrencyPreview(0);
    // Gives a queued screen the chance to open, so that finding no current screen means something.
    game.Step(2);
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("no currency -1"), testing::HasSubstr("no currency 0")));
    EXPECT_FALSE(service.GetCurrentScreen());
}

// Keeps the latest state, whatever category or sku it was set for. It starts as Viewed, which the
// menu test does not expect, so a Done there proves that a badge was set.
struct NotingBadges : test::InertBadges {
    void SetNotificationState(Category, const std::string&, State state) override { last = state; }

    State last = State::Viewed;
};

// The screens behind the menu need the whole game, so this notes what is asked for instead of opening it.
struct NotingService : UIService {
    using UIService::UIService;
    // Screens and toasts share one list, so their order relative to each other can be checked.
    void OpenScreen(const std::string& screenId, ScreenParametersPtr) override { requests.push_back(screenId); }
    void ShowTextNotification(const std::string& text, float) override { requests.push_back(text); }

    std::vector<std::string> requests;
};

using Feature = state::FeatureService::Feature;

// Puts a noting UI service in the real one's place, with the features given locked behind the first campaign.
std::shared_ptr<NotingService> NoteRequestsWithLocked(test::TestState& services, test::TestUi& ui,
                                                      std::initializer_list<Feature> locked) {
    auto& locator = foundation::ServiceLocator::Instance();
    const auto noting =
        std::make_shared<NotingService>(locator.Get<device::IAssetRefsService>(), services.messenger,
                                        services.engineEvents, nullptr, nullptr, ui.service->settings());
    // The two overrides merely append to requests, so they go on working after the disposal.
    noting->Dispose();
    locator.Unregister<IUIService>();
    services.Add<IUIService>(noting);
    // The first campaign in the table serves as the lock, so the table must not be empty.
    const int campaign = services.catalog->CampaignLoopTable()->GetDefinitionIds().front();
    for (const Feature feature : locked) {
        ui.features->settings->featuresUnlockedAfterCampaignLoopStage[feature].campaignLoopContentId = campaign;
    }
    // Injected again after the settings change, so that the feature service works from the locks
    // just written.
    ui.features->InjectDependencies(nullptr, services.contentService, locator.Get<foundation::ILocalizationService>());
    return noting;
}

TEST_F(OverlayTest, TheMenuOpensWhatIsUnlockedAndNotAlreadyShown) {
    const auto noting = NoteRequestsWithLocked(services, ui, {Feature::Shop});
    const auto badges = services.Add<state::IUIBadgeService>(std::make_shared<NotingBadges>());

    game.ShowCanvas("  Menu: {use: Assets/Moulds/UI/Root/PF_MainMenu.mould}");
    EXPECT_FALSE(SceneObject::Find("Bar"));
    // The bar is absent until the menu hears which screen is shown. Naming the campaign screen
    // also makes the campaign button ask for what is already there.
    services.messenger->Broadcast(MessengerEvents::ScreenChanged,
                                  foundation::ScreenChangedEventData{.screenToName = "CampaignBattleScreen"});
    // The campaign tap asks for nothing, the locked shop gives the lock's word, and the other two
    // ask for their screens. Missions is then tapped with no pause after Heroes and must add
    // nothing, which is why the loop waits before its taps.
    for (const char* button : {"CampaignButton", "ShopButton/Lock", "KinfoldButton", "HeroesButton"}) {
        game.Run(0.4);
        game.Tap(button);
    }
    game.Tap("MissionsButton");
    EXPECT_THAT(noting->requests,
                ElementsAre("TID_UI_FEATURE_LOCKED_FEEDBACK_CL_STAGE", "MainLoopScreen", "HeroSelectionScreen"));

    EXPECT_EQ(badges->last, NotingBadges::State::Done);
    // The message carries default data, so the change to New has to come from the balance, which
    // is therefore set first.
    services.SetBalance("itemShopTicket", 1);
    services.messenger->Broadcast(MessengerEvents::CurrencyChanged, foundation::CurrencyMessageData{});
    EXPECT_EQ(badges->last, NotingBadges::State::New);
}

// A mission's GO keeps to the menu's locks: while the shop and the kinfold are locked it gives their lock's word and
// opens nothing, as the menu's buttons do.
TEST_F(OverlayTest, AMissionLeadsNowhereTheMenuKeepsLocked) {
    const auto noting = NoteRequestsWithLocked(services, ui, {Feature::Shop, Feature::MainLoop});

    // Takes the first mission with the given objective. If there is none, the test is marked as
    // failed but goes on with 0 as the id.
    const auto missionFor = [&](const std::string& objective) {
        const auto& table = services.catalog->MissionTable();
        for (const int id : table->GetDefinitionIds()) {
            if (table->GetDefinition(id)->ObjectiveSku() == objective) return id;
        }
        ADD_FAILURE() << "no mission for " << objective;
        return 0;
    };
    MissionsScreenController missions;
    for (const char* objective : {"hero_get", "shop_buy", "loop_kinfold_collect_reward"}) {
        missions.RedirectToRelatedScreen(missionFor(objective));
    }
    EXPECT_THAT(noting->requests,
                ElementsAre("TID_UI_FEATURE_LOCKED_FEEDBACK_CL_STAGE", "TID_UI_FEATURE_LOCKED_FEEDBACK_CL_STAGE",
                            "TID_UI_FEATURE_LOCKED_FEEDBACK_CL_STAGE"));
}

TEST_F(OverlayTest, OneHideLiftsABlockHoweverOftenItWasShown) {
    game.ShowCanvas("  Blocker: {use: Assets/Moulds/UI/Root/PF_UIBlocker.mould}");
    // Blocking is on or off, not counted: with a count, two shows and one hide would leave one,
    // and the last hit test would still find the blocker.
    services.messenger->Broadcast(MessengerEvents::ShowUIBlock);
    services.messenger->Broadcast(MessengerEvents::ShowUIBlock);
    EXPECT_TRUE(engine::PointerRouter::HitTest({5, 5}));
    services.messenger->Broadcast(MessengerEvents::HideUIBlock);
    EXPECT_FALSE(engine::PointerRouter::HitTest({5, 5}));
}

// The tutorial brings its own layer: it joins the overlay once, beneath the system messages, and the overlay's elements
// keep it beneath the blocker.
TEST_F(OverlayTest, AnAddedTutorialLayerStaysOneAndBeneathTheSystemMessagesAndTheBlocker) {
    services.Add<state::IUIBadgeService>(std::make_shared<test::InertBadges>());
    EXPECT_FALSE(service.isTutorialUIInitialized());
    const auto layerTemplate =
        engine::Assets::Load<SceneObject>(game.AddAsset("Layer.mould", "name: Layer\nrect: fill"));
    const auto layer = service.InstallTutorialUI(layerTemplate);
    EXPECT_TRUE(service.isTutorialUIInitialized());
    EXPECT_EQ(service.InstallTutorialUI(layerTemplate), layer);
    const engine::Transform& overlay = *layer->GetTransform().Parent();
    // The last child has index ChildCount() - 1, so exactly one child lies in front of the layer;
    // among five children the layer would be at 3.
    EXPECT_EQ(layer->GetTransform().SiblingIndex(), overlay.ChildCount() - 2) << "beneath the system messages";

    service.InstallOverlayElements();
    const auto blocker = overlay.Find("UIBlocker(Clone)");
    ASSERT_TRUE(blocker);
    EXPECT_LT(layer->GetTransform().SiblingIndex(), blocker->SiblingIndex());
}

}  // namespace

}  // namespace kinfolds::ui
