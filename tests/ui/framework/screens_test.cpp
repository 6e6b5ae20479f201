/*
 * Checks how the UI service loads, opens, closes and restores screens, using two small screens
 * that log their lifecycle hooks. Templates are written as text into the test's assets, screens
 * are requested through the service or the ui helper, and hook order, states and log lines are
 * compared. The service creates the screens, so tests steer and observe them through file-wide
 * variables, which the fixture clears. OpenScreen calls on the service take effect on a later
 * Step, and several tests look at the time in between.
 */
#include <gmock/gmock.h>

#include "platform/desktop.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"
#include "ui/framework/panels/action_error_popup.h"
#include "ui/framework/screens/screen_utils.h"

namespace kinfolds::ui {
namespace {

using testing::ElementsAre;
using State = Screen::State;

// Both screen types write here in call order, as id and hook name, for example "Home open".
std::vector<std::string> s_hooks;
// This and the next variable hold the id of the screen that is to redirect or to fail; when
// cleared, none does.
std::string s_redirectsToHome;
std::string s_failsToOpen;

// The letter fixes the template's path, so 'H' loads Assets/H.mould, and it makes 'H' the root
// screen. Refreshes are counted instead of logged, which keeps them out of the hook order.
template <char Letter>
struct Traced : Screen {
    static inline const device::AddressReference s_address{Format("Assets/{0}.mould", std::string(1, Letter))};

    void Note(const std::string& hook) const { s_hooks.push_back(screenId() + " " + hook); }
    void OnInitialize() override { Note("initialize"); }
    void OnConfigureWithParams(const ScreenParametersPtr&) override { Note("configure"); }
    void OnOpen() override {
        // Thrown before the hook is noted, so a failed opening leaves no "open" entry.
        if (s_failsToOpen == screenId()) throw InvalidOperationException(screenId() + " failed on purpose");
        Note("open");
    }
    void OnGetFocus() override { Note("focus"); }
    void OnLoseFocus() override { Note("unfocus"); }
    void OnClose() override { Note("close"); }
    void OnRefresh() override { ++refreshes; }
    bool screenIsRoot() const override { return Letter == 'H'; }
    bool CheckForRedirect() override {
        if (s_redirectsToHome == screenId()) uiService()->OpenScreen("Home");
        return s_redirectsToHome == screenId();
    }

    int refreshes = 0;
};
struct Home : Traced<'H'> {};
struct Detail : Traced<'D'> {};

class ScreensTest : public testing::Test {
protected:
    // The file-wide variables outlive a test, so they are cleared here. Home's template is ready
    // for use, while Detail's is left to the tests, as they need it missing or set up differently.
    ScreensTest() {
        RegisterScreens<Home, Detail>();
        s_hooks.clear();
        s_redirectsToHome.clear();
        s_failsToOpen.clear();
        game.AddAsset("H.mould", "rect: fill\nHome: {}");
    }

    void AuthorDetail(const std::string& fields, const std::string& more = "") {
        game.AddAsset("D.mould", "rect: fill\nDetail: {" + fields + "}\n" + more);
    }
    // Empties the log as it returns it, so the next call yields just the hooks that came after.
    static std::vector<std::string> TakeHooks() { return std::exchange(s_hooks, {}); }

    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    test::LogCapture log;
    IUIService& service = *ui.service;
};

TEST_F(ScreensTest, OpeningClosesTheOthersAndClosingRestoresThem) {
    AuthorDetail("");
    const auto parameters = std::make_shared<ScreenParameters>();
    const auto home = ui.Open("Home", parameters).As<Home>();
    EXPECT_THAT(TakeHooks(), ElementsAre("Home initialize", "Home configure", "Home open", "Home focus"));
    EXPECT_EQ(home->refreshes, 1);

    ui.Open("Detail");
    // Detail has no "configure" because it was opened without parameters. Home loses focus twice,
    // before it closes and again as focus passes on, so OnLoseFocus must bear repetition.
    EXPECT_THAT(TakeHooks(), ElementsAre("Detail initialize", "Home unfocus", "Home close", "Detail open",
                                         "Home unfocus", "Detail focus"));
    game.Hit(engine::Key::Escape);
    // Home is restored as the same instance: configured again with its first parameters, but not
    // initialized again.
    EXPECT_THAT(TakeHooks(), ElementsAre("Detail unfocus", "Detail close", "Home configure", "Home open",
                                         "Detail unfocus", "Home focus"));
    EXPECT_EQ(home->configParameters(), parameters);

    game.Hit(engine::Key::Escape);
    game.Run(0.4);
    game.Tap("YesButton");
    EXPECT_TRUE(game.engine.IsQuitting());
}

TEST_F(ScreensTest, RequestsDuringALoadAreFoldedIntoIt) {
    AuthorDetail("");
    const auto last = std::make_shared<ScreenParameters>();
    // Nothing loads until Step, so these four calls meet during the load. Home opens once with the
    // later parameters. Detail's close cancels its opening, yet the screen is still built and ends
    // as Closed, not None.
    service.OpenScreen<Home>(std::make_shared<ScreenParameters>());
    service.OpenScreen<Home>(last);
    service.OpenScreen<Detail>();
    service.CloseScreen<Detail>();
    EXPECT_EQ(service.GetScreenState<Home>(), State::None);
    game.Step();
    EXPECT_EQ(service.GetCurrentScreen()->configParameters(), last);
    EXPECT_EQ(service.GetScreenState<Detail>(), State::Closed);
    EXPECT_EQ(std::ranges::count(s_hooks, "Home open"), 1);
    EXPECT_EQ(std::ranges::count(s_hooks, "Detail open"), 0);
}

TEST_F(ScreensTest, AFailedLoadIsTriedAgain) {
    // A template that does not load is content that the game cannot use, told by its file.
    EXPECT_FALSE(ui.Open("Detail"));
    EXPECT_TRUE(log.Has("An asset could not be loaded: Assets/D.mould: There is no asset at Assets/D.mould"));
    AuthorDetail("");
    EXPECT_EQ(ui.Open("Detail")->state(), State::Foreground);

    // A template without a screen is refused, and asked for anew on the next request.
    game.AddAsset("H.mould", "rect: fill");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Without this, the second attempt would pass on the first one's message.
        log.Clear();
        EXPECT_FALSE(ui.Open("Home"));
        EXPECT_TRUE(log.Has("The screen H doesnt contain a Screen component")) << attempt;
    }

    ui.Open("Nowhere");
    EXPECT_TRUE(log.Has("The class Nowhere is not a Screen"));
    ui.Open("ModalPanel");
    EXPECT_TRUE(log.Has("The screen ModalPanel doesnt define s_address"));
}

// Left half made, it would show so and fail again as it refreshes. Whoever waits for it learns why, where otherwise the
// frame loop only logs it.
TEST_F(ScreensTest, AScreenThatFailsAsItIsBuiltIsTakenAwayAndWhoeverWaitsForItIsTold) {
    AuthorDetail("");
    s_failsToOpen = "Detail";
    // Awaiting decides where the failure goes: it is kept for ScreenOpeningFailure and stays out
    // of the log.
    service.AwaitScreen("Detail");
    service.OpenScreen<Detail>();
    game.Step();
    const std::exception_ptr failure = service.ScreenOpeningFailure("Detail");
    ASSERT_TRUE(failure);
    EXPECT_EQ(MessageOf(failure), "Detail failed on purpose");
    EXPECT_FALSE(log.Has("failed on purpose"));
    EXPECT_EQ(service.GetScreenState<Detail>(), State::None);
    EXPECT_FALSE(service.GetCurrentScreen());

    // A new request drops the old failure at once, before any frame. The earlier wait covered one
    // opening, so this failure is logged and not kept.
    service.OpenScreen<Detail>();
    EXPECT_FALSE(service.ScreenOpeningFailure("Detail"));
    game.Step();
    EXPECT_TRUE(log.Has("failed on purpose"));
    EXPECT_FALSE(service.ScreenOpeningFailure("Detail"));
    EXPECT_EQ(service.GetScreenState<Detail>(), State::None);

    s_failsToOpen.clear();
    EXPECT_EQ(ui.Open("Detail")->state(), State::Foreground);
}

TEST_F(ScreensTest, AScreenThatFirstRedirectedIsOpenedLater) {
    AuthorDetail("m_closeOtherScreensOnOpen: false");
    game.AddAsset("H.mould", "rect: fill\nHome: {m_closeOtherScreensOnOpen: false}");
    s_redirectsToHome = "Detail";
    ui.Open("Detail");
    EXPECT_EQ(service.GetCurrentScreen()->screenId(), "Home");
    s_redirectsToHome.clear();
    TakeHooks();
    ui.Open("Detail");
    // There is no "Detail initialize", as the redirected attempt had already built the screen
    // without opening it. Home stayed open behind it, so returning there moves the focus without
    // another "open".
    EXPECT_THAT(TakeHooks(), ElementsAre("Detail open", "Home unfocus", "Detail focus"));
    ui.Open("Home");
    EXPECT_THAT(TakeHooks(), ElementsAre("Detail unfocus", "Home focus"));
}

TEST_F(ScreensTest, TransitionsPostponeClosingAndAnOpeningCancelsTheRestore) {
    AuthorDetail("m_screenTransitionAnimator: ., m_destroyOnClose: true", "ShowHideAnimator: {style: fadeInOut}");
    ui.Open("Home");
    service.OpenScreen<Detail>();
    // The fade has just begun, so Home is still open behind Detail and closes when the fade ends.
    // Closing Detail waits for its fade in the same way.
    game.Step();
    EXPECT_EQ(service.GetScreenState<Home>(), State::Background);
    game.Run(0.4);
    EXPECT_EQ(service.GetScreenState<Home>(), State::Closed);

    service.CloseScreen<Detail>();
    EXPECT_EQ(service.GetScreenState<Detail>(), State::Foreground);
    game.Run(0.4);
    EXPECT_FALSE(service.GetScreen<Detail>());
    EXPECT_EQ(service.GetScreenState<Home>(), State::Foreground);

    // The loading screen opens while Detail is still closing, so Home, which that close would have
    // brought back, must stay closed.
    ui.Open("Detail");
    service.CloseScreen<Detail>();
    ui.Open("LoadingOverlayScreen");
    EXPECT_EQ(service.GetScreenState<Home>(), State::Closed);
}

TEST_F(ScreensTest, GoingBackWalksTheHistoryAndThenQuits) {
    // The unknown name comes first to show that it does not stop Home from being preloaded, which
    // leaves Home built but Closed.
    AuthorDetail("m_screensToPreload: [Nowhere, Home]");
    ui.Open("Detail");
    EXPECT_EQ(service.GetScreenState<Home>(), State::Closed);
    ui.Open("Home");
    ui.Open("LoadingOverlayScreen");
    // Newest first, without the current screen. Two steps back use it up, and the third quits with
    // no dialog, unlike Escape on a root screen.
    EXPECT_THAT(*service.backHistory(), ElementsAre("Home", "Detail"));
    for (const char* expected : {"Home", "Detail"}) {
        service.GoBack();
        EXPECT_EQ(service.GetCurrentScreen()->screenId(), expected);
    }
    service.GoBack();
    game.Step();
    EXPECT_TRUE(game.engine.IsQuitting());
}

TEST_F(ScreensTest, ScreenTimeCountsPausesApart) {
    ui.Open("Home");
    services.engineEvents->ApplicationPause.Invoke(true);
    // The clock moves between pause and resume, so these 90 seconds must be reported as background
    // time.
    game.clock.Advance(90);
    services.engineEvents->ApplicationPause.Invoke(false);
    const auto reports = services.analytics->Sent(analytics::GameAnalyticsEventID::GameplayGameTime);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_THAT(reports.back(), testing::AllOf(testing::HasSubstr("app_in_background"), testing::HasSubstr("Home"),
                                               testing::HasSubstr(":90")));
}

TEST_F(ScreensTest, TheErrorPopupStaysInFrontUntilIgnored) {
    const auto error = std::make_shared<ActionErrorPopupParameters>();
    error->buttons = ActionErrorPopupParameters::ButtonFlags::Ignore;
    error->errorDescription = "Out of sync";
    AuthorDetail("m_closeOtherScreensOnOpen: false");
    ui.Open("ActionErrorPopup", error);
    ui.Open("Detail");
    // Detail was opened later but has to wait behind the popup until Ignore is tapped.
    EXPECT_EQ(service.GetCurrentScreen()->screenId(), "ActionErrorPopup");
    EXPECT_FALSE(engine::SceneObject::Find("RestartButton"));

    game.Tap("CopyButton");
    EXPECT_THAT(platform::Desktop::Clipboard(), testing::StartsWith("Out of sync\n\n\n\nUser Id: "));
    game.Tap("IgnoreButton");
    game.Step(3);
    EXPECT_EQ(service.GetCurrentScreen()->screenId(), "Detail");
}

}  // namespace

}  // namespace kinfolds::ui
