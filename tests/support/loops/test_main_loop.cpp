/*
 * Joins a client's main loop to a real server that runs in the same process. The constructor
 * copies the heroes of the server's record into the client's state, registers the services the
 * loop needs and hooks Exchange to the end of the frame. Start then asks for the loop and runs
 * frames until a controller exists. RunUntilState reads that controller, so Start has to come
 * first.
 */
#include "support/loops/test_main_loop.h"

#include "content/catalog/consumer_content_catalog.h"
#include "device/prefs/player_prefs_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "loops/main_loop/main_loop_live_loader.h"
#include "state/settings/game_settings_service.h"

namespace kinfolds::test {

using std::make_shared;

namespace {

struct SilentInterface : kinfold::IKinfoldUI {
    void ShowTextNotification(const std::string&) override {}
    void OpenWelcomeToKinfoldScreen() override {}
    bool IsKinfoldIntroduced() const override { return true; }
};

}  // namespace

// Members are built in the order the header declares them, so the mediator already exists when the
// state's options take a copy of its pointer, and the account exists before its record is read
// below.
TestMainLoop::TestMainLoop(std::uint64_t seed, std::shared_ptr<content::IConsumerContentCatalog> catalog)
    : game(seed), state({.catalog = std::move(catalog), .loopsMediator = mediator}) {
    const auto heroes = state.heroes->heroesPersistenceData();
    state.network->uuid = account.Id();
    const server::records::Player player = account.Record();
    // The client keeps the server's instance ids, so both sides mean the same hero by an id.
    for (const auto& hero : player.heroes()) {
        heroIds.push_back(hero.instanceid());
        heroes->AddHero(hero.instanceid(), hero.contentid(), hero.level(), hero.rank());
    }

    state.Add<device::IPlayerPrefsService>(make_shared<device::PlayerPrefsService>(foundation::QsLogger::Instance()));
    const auto settings = state.Add<state::IGameSettingsService>(make_shared<state::GameSettingsService>());
    service = state.Add<loops::IMainLoopService>(
        make_shared<loops::MainLoopService>(state.network, state.engineEvents, state.messenger, state.rewards,
                                            *state.catalog, state.progressRecorder, state.profile, stage.features));
    kinfold = state.Add<kinfold::IKinfoldService>(make_shared<kinfold::KinfoldService>(
        state.persistence->CreatePersistence<kinfold::PersistenceDataKinfold>(), mediator, state.network,
        state.messenger, make_shared<SilentInterface>(), settings, service, heroes, state.contentService,
        foundation::ServiceLocator::Instance().Get<foundation::ILocalizationService>()));
    // The two services refer to each other. Kinfold takes the loop service in its constructor, so
    // the loop service can get kinfold only afterwards.
    service->InjectDependencies(kinfold);
    mediator->InjectDependencies(kinfold, state.heroes, service, nullptr, state.messenger);

    // The flag is read again at each end of frame, so a test may change it at any time. Requests
    // held back meanwhile go out in the first exchange after it turns true.
    game.engine.On(engine::Phase::EndOfFrame).Add(&m_exchanges, [this] {
        if (isServerAnswering) Exchange();
    });
}

void TestMainLoop::Start() {
    stage.FillPools();
    engine::SceneObject::Create("MainLoop")->AddComponent<loops::MainLoopLiveLoader>();
    service->SendGetMainLoopRequest();
    service->StartMainLoopIfUnlocked();
    // The reply to the request above comes from the end-of-frame exchange while these frames run,
    // so isServerAnswering must be true here.
    if (!game.RunUntil([this] { return service->HasMainLoopController(); }))
        throw InvalidOperationException("The main loop did not start.");
    controller = service->GetMainLoopController();
}

void TestMainLoop::Exchange() {
    // The size is read again on each pass because a callback may send more, which is then answered
    // in the same call. Appending to a deque leaves references to its elements valid, so `action`
    // survives that.
    for (std::size_t i = 0; i < state.network->sent.size(); ++i) {
        auto& action = state.network->sent[i];
        // Marks the action before its callback runs and skips it when it was marked already, so
        // none is answered twice.
        if (std::exchange(action.answered, true)) continue;
        // Each action travels in a packet of its own, so its reply is at index 0 and a refusal
        // concerns this action alone.
        const server::PacketResult result = account.Send(account.Packet({{action.name, action.request}}));
        if (result.outcome == server::PacketResult::Outcome::Done) {
            InvokeIfSet(action.callbackOK, result.response.actions(0).response());
        } else {
            InvokeIfSet(action.callbackKO, network::ResponseStatus(network::StatusCode::BadRequest, result.reason));
        }
    }
}

bool TestMainLoop::RunUntilState(const std::string& name, double seconds) {
    return game.RunUntil([&] { return controller->CurrentStateName() == name; }, seconds);
}

void TestMainLoop::PauseFor(double seconds) {
    state.engineEvents->ApplicationPause.Invoke(true);
    // No frame runs between the two events, so the game meets the whole pause as one jump of the
    // clock.
    game.clock.Advance(seconds);
    state.engineEvents->ApplicationPause.Invoke(false);
}

}  // namespace kinfolds::test
