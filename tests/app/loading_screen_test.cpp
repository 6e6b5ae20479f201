#include <gtest/gtest.h>

#include "app/composition/service_installer.h"
#include "app/startup/loading_screen.h"
#include "app/startup/service_dependencies.h"
#include "engine/render/gl/texture.h"
#include "engine/render/sprite.h"
#include "engine/render/window/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/image.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/network/scripted_network_service.h"

namespace kinfolds::app {

// Puts a loading screen together with only what the step that waits for the network service needs: no step runs by
// itself, since the screen's object stays inactive.
struct LoadingScreenProbe {
    static void Prepare(LoadingScreen& screen, std::shared_ptr<ServiceDependencies> services,
                        engine::Ref<ServiceInstaller> installer) {
        screen.m_services = std::move(services);
        screen.m_serviceInstaller = installer;
    }
    static Task<> InstallGameServices(LoadingScreen& screen) { return screen.InstallGameServicesLoadingStep(); }
    static Task<> WaitForBootstrap(LoadingScreen& screen) { return screen.WaitForBootstrapLoadingStep(); }
    static void HandOver(LoadingScreen& screen, engine::Ref<engine::Canvas> canvas) {
        // The hand-over step does this first, before the interface it covered takes the back key again.
        screen.m_parentCanvas = canvas;
        screen.StopShowing();
    }
};

namespace {

class ErrorPopups : public IErrorDispatcherService {
public:
    void ShowErrorPopup(const std::string& description, const std::string&, ButtonFlags) override {
        titles.push_back(description);
    }
    void ShowUnusableContent(const std::vector<std::string>& problems) override {
        titles.insert(titles.end(), problems.begin(), problems.end());
    }
    void WatchContent() override {}
    void Dispose() override {}

    std::vector<std::string> titles;
};

// Counts how often the step asks whether the service is up, so that a wait that outlives its screen shows.
class SlowNetwork : public test::ScriptedNetworkService {
public:
    SlowNetwork() { initialised = false; }
    bool IsInitialised() const override {
        ++asked;
        return initialised;
    }

    mutable int asked = 0;
};

// Step 10 waits for the network service to come up, then installs the game services. The installer here has none of
// the services that the game stage builds on, so the step fails as soon as it gets that far: its log line shows that it
// did.
class LoadingScreenWait : public testing::Test {
protected:
    LoadingScreenWait() {
        object->SetActive(false);
        screen = object->AddComponent<LoadingScreen>();
        services->networkService.Set(network);
        services->errorDispatcherService.Set(popups);
        LoadingScreenProbe::Prepare(*screen, services, object->AddComponent<ServiceInstaller>());
    }

    bool InstallsGameServices() const { return log.Has("Installing Game Services"); }

    test::TestEngine game;
    test::LogCapture log;
    std::shared_ptr<SlowNetwork> network = std::make_shared<SlowNetwork>();
    std::shared_ptr<ErrorPopups> popups = std::make_shared<ErrorPopups>();
    std::shared_ptr<ServiceDependencies> services = std::make_shared<ServiceDependencies>();
    engine::Ref<engine::SceneObject> object = engine::SceneObject::Create("Loading");
    engine::Ref<LoadingScreen> screen;
};

TEST_F(LoadingScreenWait, GoesOnOnceTheNetworkServiceIsUp) {
    const auto step = LoadingScreenProbe::InstallGameServices(*screen);
    game.Run(5);
    EXPECT_FALSE(step.IsCompleted());
    EXPECT_FALSE(InstallsGameServices());
    network->initialised = true;
    ASSERT_TRUE(game.RunUntil([&] { return step.IsCompleted(); }, 1));
    EXPECT_TRUE(InstallsGameServices());
    EXPECT_TRUE(popups->titles.empty());
    EXPECT_FALSE(log.Has("LOGIN TIMEOUT"));
    EXPECT_TRUE(step.Failure()) << "the installer here lacks the services of the earlier stages";
}

// A network service whose start failed never comes up: after 30 s the player is told that the login timed out.
TEST_F(LoadingScreenWait, GivesUpAfterTheTimeOutWithTheLoginTimeOutPopup) {
    const auto step = LoadingScreenProbe::InstallGameServices(*screen);
    game.Run(LoadingScreen::ActionsRequestTimeout - 1);
    EXPECT_FALSE(step.IsCompleted());
    EXPECT_TRUE(popups->titles.empty());
    ASSERT_TRUE(game.RunUntil([&] { return step.IsCompleted(); }, 2));
    EXPECT_EQ(popups->titles, std::vector<std::string>{"Login timed out"});
    EXPECT_TRUE(log.Has("LOGIN TIMEOUT! >_<"));
    EXPECT_TRUE(InstallsGameServices());
    EXPECT_TRUE(step.Failure());
}

// While the server is away, as while it restarts, a wait for it goes on however long, and has its whole time again once
// the server is back.
TEST_F(LoadingScreenWait, AWaitForTheServerLastsWhileTheServerIsAway) {
    network->serverAway = true;
    const auto step = LoadingScreenProbe::WaitForBootstrap(*screen);
    game.Run(LoadingScreen::ActionsRequestTimeout * 3);
    EXPECT_FALSE(step.IsCompleted());
    network->serverAway = false;
    game.Run(LoadingScreen::ActionsRequestTimeout - 1);
    EXPECT_FALSE(step.IsCompleted());
    ASSERT_TRUE(game.RunUntil([&] { return step.IsCompleted(); }, 2));
    EXPECT_TRUE(log.Has("BOOTSTRAP TIMEOUT"));
}

// The screen is unloaded while it waits, as on a restart: the wait ends with it and neither asks nor tells anything.
TEST_F(LoadingScreenWait, EndsWithTheScreen) {
    const auto step = LoadingScreenProbe::InstallGameServices(*screen);
    game.Run(5);
    engine::Destroy(object);
    game.Step();
    const int asked = network->asked;
    game.Run(LoadingScreen::ActionsRequestTimeout + 5);
    EXPECT_FALSE(screen);
    EXPECT_TRUE(step.IsCanceled());
    EXPECT_EQ(network->asked, asked);
    EXPECT_TRUE(popups->titles.empty());
    EXPECT_FALSE(log.Has("LOGIN TIMEOUT"));
    EXPECT_FALSE(InstallsGameServices());
}

// The last step lets go of the loading screen's scene, which goes in a later frame; the first screen is drawn
// meanwhile. The loading screen is drawn no more, and its pictures' copies on the graphics card go at once, so that
// they never stand beside the first screen's.
TEST(LoadingScreenHandOver, HidesTheScreenAndLetsGoOfItsPicturesAtOnce) {
    const test::TestEngine game;
    const test::LogCapture log;
    engine::Window::RequireContext();
    const auto root = engine::SceneObject::Create("Loading");
    const auto canvas = root->AddComponent<engine::Canvas>();
    const auto object = engine::SceneObject::Create("Screen");
    object->GetTransform().SetParent(&root->GetTransform());
    object->SetActive(false);
    const auto screen = object->AddComponent<LoadingScreen>();
    int draws = 0;
    auto picture = std::make_shared<engine::Sprite>();
    picture->texture = std::make_shared<engine::Texture>(glm::ivec2(2), [&draws] { ++draws; });
    const auto image = engine::SceneObject::Create("Background");
    image->GetTransform().SetParent(&object->GetTransform());
    image->AddComponent<engine::Image>()->SetSprite(picture);
    picture->texture->Bind();
    picture->texture->Bind();
    EXPECT_EQ(draws, 1);

    LoadingScreenProbe::HandOver(*screen, canvas);
    EXPECT_FALSE(canvas->IsEnabled());
    EXPECT_TRUE(screen) << "the scene itself goes in a later frame";
    picture->texture->Bind();
    EXPECT_EQ(draws, 2);
}

// A player without heroes is reported with averages of 0, not the result of dividing by no heroes.
TEST(LoadingScreenInventory, AveragesAreZeroWithoutHeroesAndRoundedToThreeDecimals) {
    EXPECT_EQ(LoadingScreen::InventoryAverage(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(7, 3), 2.333f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(12, 4), 3.0f);
}

}  // namespace
}  // namespace kinfolds::app
