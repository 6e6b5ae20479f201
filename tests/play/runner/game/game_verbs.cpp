#include "app/startup/loading_screen.h"
#include "base/format.h"
#include "content/currency/currency_table.h"
#include "engine/scene/component.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/application/application_service.h"
#include "launcher/game_launch.h"
#include "network/network_service.h"
#include "play/runner/game/battle_verbs.h"
#include "play/runner/game/tutorial_overlay_showcase.h"
#include "play/runner/game/widget_showcase.h"
#include "play/runner/on_screen.h"
#include "play/runner/script.h"
#include "server/game/inventory.h"
#include "server/game_server.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_heroes.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::play {
namespace {

using foundation::ServiceLocator;
using foundation::ServiceWrapper;

// The game of a run, from its first launch until the engine ends.
struct RunningGame {
    std::unique_ptr<launcher::GameLaunch> launch;
};

engine::Ref<ui::Screen> CurrentScreen() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return locator.IsRegistered<ui::IUIService>() ? locator.Get<ui::IUIService>()->GetCurrentScreen() : nullptr;
}

bool ConfirmsQuitting(const engine::SceneObject& control) {
    const auto panel = control.GetComponentInParent<ui::ModalPanel>();
    return panel && panel->reason() == ui::IUIService::ModalPanelReason::ExitGame && control.Name() == "YesButton";
}

launcher::GameLaunch& Launch(Run& run) {
    auto& launch = engine::Engine::System<RunningGame>().launch;
    if (launch) return *launch;
    launch = std::make_unique<launcher::GameLaunch>(
        launcher::GameLaunch::Options{run.options.server, run.options.scene, run.options.dev, run.options.tutorial});
    run.engineEnding.Clear();
    run.engineEnding.AddUnowned([] { engine::Engine::System<RunningGame>().launch.reset(); });
    run.monkeyAvoids = ConfirmsQuitting;
    return *launch;
}

server::LocalServer& Server(Run& run) {
    server::LocalServer* server = Launch(run).Server();
    if (!server) throw PlayFailure("the local server is not running");
    return *server;
}

// Presses what a player would to get past the consent popup and the opening.
void PassInterruptions() {
    for (const char* path : {"AcceptButton", "SkipButton"}) {
        for (const engine::SceneObject* object : ShownAtPath(path)) {
            const auto button = object->GetComponent<engine::Button>();
            if (button && ReachablePoint(*object)) return button->onClick.Invoke();
        }
    }
}

void WaitForStartUp(Run& run) {
    const auto isLoading = [] { return static_cast<bool>(engine::FindObjectOfType<app::LoadingScreen>()); };
    run.WaitFor("the loading screen", isLoading);
    run.WaitFor("the start-up to end", [&] {
        PassInterruptions();
        return !isLoading();
    });
}

void Boot(Run& run, const Arguments&) {
    Launch(run);
    if (run.options.scene.empty()) WaitForStartUp(run);
}

void Restart(Run& run, const Arguments& arguments) {
    if (arguments.empty()) {
        ServiceWrapper<foundation::IApplicationService>()->RestartApp();
        run.Step();
    } else {
        run.RestartEngine();
    }
    Boot(run, {});
}

void WaitScreen(Run& run, const Arguments& arguments) {
    const auto isShown = [&] {
        return CurrentScreen() && CurrentScreen()->screenId() == arguments[0] && CurrentScreen()->isInitialized();
    };
    if (!run.PlayUntil(isShown))
        throw PlayFailure(Format("{0} did not open; the screen is {1}", arguments[0],
                                 CurrentScreen() ? CurrentScreen()->screenId() : "none"));
}

void Fault(Run& run, const Arguments& arguments) {
    const auto fault = ParseEnum<server::Fault>(arguments[1], true);
    if (!fault) throw PlayFailure("a fault is refuse or drop");
    Server(run).InjectFault(arguments[0], *fault);
}

void SwitchServer(Run& run, const Arguments& arguments) {
    arguments[0] == "stop" ? Launch(run).StopServer() : Launch(run).StartServer();
}

void WithAccount(Run& run, const std::function<void(server::ActionContext&)>& work) {
    Server(run).Game().WithRecords(ServiceWrapper<network::INetworkService>()->GetUUID(), work);
}

void Grant(Run& run, const Arguments& arguments) {
    WithAccount(run, [&](server::ActionContext& context) {
        server::Inventory(context).Grant(server::RollRewards(context, arguments[0]));
    });
}

void ReachStage(Run& run, const Arguments& arguments) {
    WithAccount(run, [&](server::ActionContext& context) {
        auto& campaign = server::CallersCampaign(context, context.Caller().campaigns().begin()->first);
        campaign.set_chapter(Parse<int>(arguments[0]));
        campaign.set_stage(Parse<int>(arguments[1]) - 1);
    });
}

// Empty when the client and the server agree on balances and heroes.
std::string Disagreement(server::ActionContext& context) {
    server::Inventory inventory(context);
    for (const auto* currency : context.catalog.CurrencyTable()->GetDefinitions()) {
        if (!currency->Fungible()) continue;
        const auto ours = ServiceWrapper<state::ICurrencyService>()->GetAmount(currency->Id());
        if (std::cmp_not_equal(ours, inventory.Balance(currency->Sku())))
            return Format("{0} is {1} here and {2} on the server", currency->Sku(), ours,
                          inventory.Balance(currency->Sku()));
    }
    const auto heroes = ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetAllHeroes();
    if (Count(heroes) != context.Caller().heroes_size())
        return Format("{0} heroes here and {1} on the server", Count(heroes), context.Caller().heroes_size());
    for (const auto& hero : heroes) {
        const server::HeroDTO* theirs = inventory.FindHero(hero->instanceId);
        if (!theirs || theirs->level() != hero->level || theirs->rank() != hero->rank ||
            inventory.HeroWithGear(hero->instanceId).gear_size() != Count(hero->equippedGear())) {
            return hero->sku + " differs on the server";
        }
    }
    return {};
}

void ExpectSynced(Run& run, const Arguments&) {
    std::string difference;
    const auto agree = [&] {
        WithAccount(run, [&](server::ActionContext& context) { difference = Disagreement(context); });
        return difference.empty();
    };
    if (!run.PlayUntil(agree, 15)) throw PlayFailure(difference);
}

// The server has had the report of this tutorial step.
void ExpectReported(Run& run, const Arguments& arguments) {
    std::string missing;
    const auto reported = [&] {
        WithAccount(run, [&](server::ActionContext& context) {
            missing.clear();
            for (const std::string& step : arguments) {
                if (!Contains(context.Caller().tutorial_steps(), step)) missing += (missing.empty() ? "" : ", ") + step;
            }
        });
        return missing.empty();
    };
    if (!run.PlayUntil(reported, 15)) throw PlayFailure("the server has no report of " + missing);
}

}  // namespace

void AddGameVerbs(Verbs& verbs) {
    launcher::GameLaunch::RegisterTypes();
    RegisterWidgetShowcase();
    RegisterTutorialOverlayShowcase();
    AddBattleVerbs(verbs);
    verbs.insert(
        verbs.end(),
        {
            {"boot", "start the game, pass consent and the opening, wait for the first screen", Boot},
            {"launch", "start the game and wait for nothing", [](Run& run, const Arguments&) { Launch(run); }},
            {"restart [cold]", "restart in place, or quit and start again, and boot", Restart},
            {"wait-screen NAME", "wait until this screen is the current one", WaitScreen},
            {"open NAME", "open a screen directly",
             [](Run&, const Arguments& arguments) { ServiceWrapper<ui::IUIService>()->OpenScreen(arguments[0]); }},
            {"fault ACTION refuse|drop", "make the server refuse or lose the next such action", Fault},
            {"server stop|start", "stop the local server, or start it again", SwitchServer},
            {"grant REWARD", "give the account a reward such as A[sc:500;hero_volt:2]; it shows after a restart",
             Grant},
            {"reach-stage CHAPTER STAGE", "move the account's campaign on; it shows after a restart", ReachStage},
            {"expect-synced", "expect the wallet and the heroes to equal the server's", ExpectSynced},
            {"expect-reported STEP", "expect the server to have the report of this tutorial step", ExpectReported},
        });
}

}  // namespace kinfolds::play
