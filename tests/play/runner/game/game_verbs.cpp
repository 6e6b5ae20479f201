#include <algorithm>
#include <array>
#include <iostream>
#include <regex>
#include <set>

#include "app/application/launch_options.h"
#include "app/startup/loading_screen.h"
#include "base/files.h"
#include "base/format.h"
#include "base/text.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "content/tables/main_loop_region.h"
#include "engine/scene/component.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"
#include "foundation/localization/localization_service.h"
#include "kinfold/kinfold_service.h"
#include "kinfold/modules/kinfold_members_module.h"
#include "launcher/game_launch.h"
#include "network/network_service.h"
#include "platform/folders.h"
#include "play/runner/game/battle_verbs.h"
#include "play/runner/game/game_verbs.h"
#include "play/runner/game/gear_verbs.h"
#include "play/runner/game/stranger_verbs.h"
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
#include "tutorial/overlay/tutorial_ui_highlight.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/tutorial_ui_element.h"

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

// Whether the developer tools are on, once a script has said so; it holds over cold restarts.
std::optional<bool> s_developerTools;

void MonkeyMischief(Run& run, Random& random);

// The actions whose refusal or loss the monkey tries: those that spend, earn or change the account.
constexpr std::array kMonkeyFaults = {
    "shops/purchaseNormalItem",
    "shops/purchaseRandomItem",
    "shops/purchaseAllItems",
    "shops/refresh",
    "heroes/levelUp",
    "gear/equip",
    "gear/levelUp",
    "campaign/start",
    "campaign/stop",
    "campaign/afk/collect",
    "mission/collect",
    "mainloop/collectRewards",
    "secondaryloops/start",
    "secondaryloops/cancel",
    "secondaryloops/collectRewards",
};

// Whether the words, in capitals, are a hero's name: a hero is pointed at by its portrait, which shows no name.
bool IsHeroName(const std::string& words) {
    const auto content = ServiceWrapper<state::IContentService>().service();
    if (!content) return false;
    const auto heroes = content->catalog()->HeroTable()->GetDefinitions();
    return std::ranges::any_of(heroes,
                               [&](const auto* hero) { return ToUpper(foundation::Localise(hero->Name())) == words; });
}

// A tutorial message that tells the player to tap something by its name, as "Tap Battle to meet them", names what its
// highlight points at: the name is one of the texts shown on the target, however cased. So a button renamed without
// its message, or a message that names another, fails the script where it shows.
void RequireTutorialTapsNameTheirTargets() {
    static const std::regex named(R"(\bTap ([A-Z][\w']*(?: [A-Z][\w']*)*))");
    for (const auto& highlight : engine::FindObjectsOfType<tutorial::TutorialUIHighlight>()) {
        const auto& layout = highlight->currentLayout();
        if (!layout || !layout->GetSceneObject().ActiveInHierarchy() || highlight->targets.empty()) continue;
        const auto& target = highlight->targets.front();
        if (!target) continue;
        for (const auto& message : layout->GetComponentsInChildren<engine::Text>()) {
            std::smatch match;
            const std::string words = message->PlainText();
            if (!std::regex_search(words, match, named)) continue;
            const std::string name = ToUpper(match[1].str());
            if (IsHeroName(name)) continue;
            const auto shown = target->GetComponentsInChildren<engine::Text>();
            const bool found = std::ranges::any_of(
                shown, [&](const auto& text) { return ContainsText(ToUpper(text->PlainText()), name); });
            if (!found) {
                throw PlayFailure(Format("the tutorial says \"{0}\", and what it points at, {1}, shows no {2}", words,
                                         target->GetSceneObject().Name(), match[1].str()));
            }
        }
    }
}

// In the script's first scene unless another is named.
launcher::GameLaunch& Launch(Run& run, const std::string& scene = {}) {
    auto& launch = engine::Engine::System<RunningGame>().launch;
    if (launch) return *launch;
    launch = std::make_unique<launcher::GameLaunch>(launcher::GameLaunch::Options{
        .server = run.options.server,
        .scene = scene.empty() ? run.options.scene : scene,
        .dev = s_developerTools.value_or(run.options.dev),
        .tutorial = run.options.tutorial,
        .trustedCertificates = run.options.trustedCertificates,
    });
    run.engineEnding.Clear();
    run.engineEnding.AddUnowned([] { engine::Engine::System<RunningGame>().launch.reset(); });
    run.monkeyAvoids = ConfirmsQuitting;
    // The server does not carry out the actions that come after a failed one in its packet, whatever they are.
    run.followingErrors = {"was not processed by server due to an issue when executing a previous action"};
    // An error that comes while the exit panel is open takes the panel over, as the back key takes an error's panel
    // over with the exit panel, and the panel says so.
    run.monkeyExpects = {"initialized for another reason => Old: ExitGame New: ", " New: ExitGame"};
    // A wait of the start-up looks at its time limit before its reply, so time away in the middle of one ends it.
    run.monkeyExpectsAfterAway = {"TIMEOUT"};
    run.waitsOnServer = [] { return static_cast<bool>(engine::FindObjectOfType<app::LoadingScreen>()); };
    run.monkeyMischief = [&run](Random& random) { MonkeyMischief(run, random); };
    run.invariant = RequireTutorialTapsNameTheirTargets;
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

// A refused or lost request now and then, and a restart, in place or cold, less often.
void MonkeyMischief(Run& run, Random& random) {
    const int roll = random.Range(0, 10);
    if (roll < 7) {
        const char* action = kMonkeyFaults[random.Range(0, static_cast<int>(kMonkeyFaults.size()))];
        Server(run).InjectFault(action, roll < 5 ? server::Fault::Refuse : server::Fault::Drop);
    } else {
        Restart(run, roll < 9 ? Arguments{} : Arguments{"cold"});
    }
}

}  // namespace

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

namespace {

void RestartIn(Run& run, const Arguments& arguments) {
    run.RestartEngine();
    Launch(run, arguments[0]);
    run.Step();
}

// The bytes of every file below a folder of the saved game, by path.
std::map<Path, std::string> FilesBelow(const Path& folder) {
    std::map<Path, std::string> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), folder)] = ReadFile(entry.path());
    }
    return files;
}

struct NotedFiles {
    std::map<std::string, std::map<Path, std::string>> byFolder;
};

NotedFiles& Noted() {
    static NotedFiles noted;
    return noted;
}

void NoteFiles(Run&, const Arguments& arguments) {
    auto files = FilesBelow(platform::Folders::PersistentData() / arguments[0]);
    if (files.empty()) throw PlayFailure(Format("there are no files in {0}", arguments[0]));
    Noted().byFolder[arguments[0]] = std::move(files);
}

void ExpectSameFiles(Run&, const Arguments& arguments) {
    const auto noted = Noted().byFolder.find(arguments[0]);
    if (noted == Noted().byFolder.end()) throw PlayFailure(Format("{0} was not noted", arguments[0]));
    const auto now = FilesBelow(platform::Folders::PersistentData() / arguments[0]);
    for (const auto& [path, bytes] : noted->second) {
        const auto found = now.find(path);
        if (found == now.end()) throw PlayFailure(Format("{0} is gone", path.string()));
        if (found->second != bytes) throw PlayFailure(Format("{0} has changed", path.string()));
    }
    for (const auto& [path, bytes] : now) {
        if (!noted->second.contains(path)) throw PlayFailure(Format("{0} is new", path.string()));
    }
}

void WaitScreen(Run& run, const Arguments& arguments) {
    const auto isShown = [&] {
        return CurrentScreen() && CurrentScreen()->screenId() == arguments[0] && CurrentScreen()->isInitialized();
    };
    const double patience = arguments.size() > 1 ? Parse<double>(arguments[1]) : Run::kPatience;
    if (!run.PlayUntil(isShown, patience))
        throw PlayFailure(Format("{0} did not open; the screen is {1}", arguments[0],
                                 CurrentScreen() ? CurrentScreen()->screenId() : "none"));
}

void Fault(Run& run, const Arguments& arguments) {
    const auto fault = ParseEnum<server::Fault>(arguments[1], true);
    if (!fault) throw PlayFailure("a fault is refuse or drop");
    Server(run).InjectFault(arguments[0], *fault);
}

void SwitchServer(Run& run, const Arguments& arguments) {
    // With nothing closed, the script would show no reconnection at all. A connection with a call under way is not
    // idle: the game plays on until its call is answered, as a server closes a connection only once it is idle.
    if (arguments[0] == "close-idle") {
        if (!run.PlayUntil([&] { return Server(run).Gate().CloseIdle() > 0; }))
            throw PlayFailure("the game had no connection open to close");
        return;
    }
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

void HeroLevel(Run& run, const Arguments& arguments) {
    const auto* hero =
        ServiceWrapper<state::IContentService>()->catalog()->HeroTable()->GetDefinitionBySku(arguments[0]);
    if (!hero) throw PlayFailure("there is no hero " + arguments[0]);
    const int level = Parse<int>(arguments[1]);
    if (level < 1) throw PlayFailure("a level is 1 or more");
    bool found = false;
    WithAccount(run, [&](server::ActionContext& context) {
        for (auto& owned : *context.Caller().mutable_heroes()) {
            if (owned.contentid() != hero->Id()) continue;
            owned.set_level(level);
            found = true;
        }
    });
    if (!found) throw PlayFailure("the account has no " + arguments[0]);
}

// Moves a kinfold of the local server to the first wave of another region, so that a script can join kinfolds that
// fight in every one of them.
void KinfoldRegion(Run& run, const Arguments& arguments) {
    const int region = Parse<int>(arguments[1]);
    const int wave = arguments.size() > 2 ? Parse<int>(arguments[2]) : 1;
    bool known = false;
    WithAccount(run, [&](server::ActionContext& context) {
        const std::optional<std::string> id = context.store.KinfoldNamed(arguments[0]);
        known = id && context.catalog.MainLoopRegionTable()->GetRegionDefinitionsByRegionIndex(region);
        if (!known) return;
        server::records::Kinfold& kinfold = context.store.GetKinfold(*id);
        kinfold.set_region(region);
        kinfold.set_wave(std::max(wave, 1));
    });
    if (!known) throw PlayFailure(Format("there is no kinfold {0} or no region {1}", arguments[0], region));
}

// The player's kinfold as the game holds it: its name, and each slot by battle position with its member and hero.
void PrintKinfold(Run&, const Arguments& arguments) {
    const auto service = ServiceWrapper<kinfold::IKinfoldService>();
    const std::string playerId = ServiceWrapper<network::INetworkService>()->GetUUID();
    const auto slots = service->GetKinfoldSlots();
    std::map<int, std::string> byPosition;
    int players = 0;
    for (const int key : slots.Keys()) {
        const kinfold::SlotPtr& slot = slots[key];
        const kinfold::MemberPtr member = service->members().GetKinfoldMemberInstanceBySlot(key);
        if (member && member->uuid == playerId) ++players;
        byPosition[slot->battlePosition] =
            Format("{0}{1} {2}", member ? member->name : "?", member && member->uuid == playerId ? " (player)" : "",
                   slot->heroInstance ? slot->heroInstance->sku : "none");
    }
    std::cout << "kinfold " << service->GetKinfoldName() << ":";
    for (const auto& [position, who] : byPosition) {
        std::cout << Format(" {0} {1};", position, who);
    }
    std::cout << std::endl;
    if (!arguments.empty() && players != Parse<int>(arguments[0]))
        throw PlayFailure(Format("the player holds {0} of the kinfold's slots", players));
}

void SwitchDeveloperTools(Run&, const Arguments& arguments) {
    if (arguments[0] != "on" && arguments[0] != "off") throw PlayFailure("the developer tools are on or off");
    s_developerTools = arguments[0] == "on";
}

// Asks for currency through the cheat action, as the cheats menu does, so that a script can see how the server answers
// when the menu is not there.
void CheatGrant(Run&, const Arguments& arguments) {
    const auto wallet = ServiceWrapper<state::ICurrencyService>();
    const int id = wallet->currencyTable()->GetIdFromSku(arguments[0]);
    if (id < 0) throw PlayFailure("there is no such currency");
    wallet->SendCheatAddCurrenciesRequest({{id, Parse<uint64_t>(arguments[1])}}, [] {});
    ServiceWrapper<network::INetworkService>()->FlushGameActions();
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

// The pieces of gear that the rewards on screen show, and what the account and the game owned of them then.
struct NotedGear {
    std::multiset<int> shown;
    std::multiset<int> servers;
    std::map<int, uint64_t> ours;
};

NotedGear& ShownGear() {
    static NotedGear noted;
    return noted;
}

std::string CurrencySku(int id) {
    return ServiceWrapper<state::ICurrencyService>()->currencyTable()->GetDefinition(id)->Sku();
}

// By content id, a piece for each one of a pill's amount.
std::multiset<int> GearOnScreen() {
    const auto& catalog = *ServiceWrapper<state::IContentService>()->catalog();
    std::multiset<int> gear;
    for (const engine::SceneObject* object : ShownObjects()) {
        const auto pill = object->GetComponent<ui::RewardPill>();
        if (!pill || !pill->data()) continue;
        const int id = catalog.CurrencyTable()->GetIdFromSku(pill->data()->Sku());
        if (!catalog.GearTable()->GetDefinition(id)) continue;
        for (uint64_t i = 0; i < pill->data()->amount; ++i) {
            gear.insert(id);
        }
    }
    return gear;
}

std::multiset<int> ServersGear(Run& run) {
    std::multiset<int> gear;
    WithAccount(run, [&](server::ActionContext& context) {
        for (const auto& item : context.Caller().gear()) {
            gear.insert(item.contentid());
        }
    });
    return gear;
}

void NoteShownGear(Run& run, const Arguments&) {
    NotedGear noted{.shown = GearOnScreen(), .servers = ServersGear(run)};
    if (noted.shown.empty()) throw PlayFailure("no gear is shown");
    for (const int id : noted.shown) {
        noted.ours[id] = ServiceWrapper<state::ICurrencyService>()->GetAmount(id);
    }
    std::cout << "gear shown:";
    for (const int id : noted.shown) {
        std::cout << " " << CurrencySku(id);
    }
    std::cout << std::endl;
    ShownGear() = std::move(noted);
}

// Empty when the account and the game have each gained exactly the gear noted as shown.
std::string GearNotPaidAsShown(Run& run) {
    const NotedGear& noted = ShownGear();
    std::multiset<int> gained = ServersGear(run);
    for (const int id : noted.servers) {
        const auto held = gained.find(id);
        if (held == gained.end()) return "the server has lost a piece of gear";
        gained.erase(held);
    }
    if (gained != noted.shown) {
        std::string paid;
        for (const int id : gained) {
            paid += " " + CurrencySku(id);
        }
        return "the server paid" + (paid.empty() ? std::string(" no gear") : paid);
    }
    for (const auto& [id, before] : noted.ours) {
        const uint64_t now = ServiceWrapper<state::ICurrencyService>()->GetAmount(id);
        if (now != before + noted.shown.count(id)) return Format("the game holds {0} of {1}", now, CurrencySku(id));
    }
    return {};
}

void ExpectShownGearOwned(Run& run, const Arguments&) {
    if (ShownGear().shown.empty()) throw PlayFailure("no gear was noted");
    std::string difference;
    if (!run.PlayUntil([&] { return (difference = GearNotPaidAsShown(run)).empty(); }, 15))
        throw PlayFailure(difference);
}

// One line, flushed at once so that it survives a kill: "wallet heroes=N sku=amount ..." for every balance.
void PrintWallet(Run&, const Arguments&) {
    const auto wallet = ServiceWrapper<state::ICurrencyService>();
    const auto heroes = ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetAllHeroes();
    std::string line = Format("wallet heroes={0}", Count(heroes));
    for (const auto* currency : wallet->currencyTable()->GetDefinitions()) {
        if (currency->Fungible()) line += Format(" {0}={1}", currency->Sku(), wallet->GetAmount(currency->Id()));
    }
    std::cout << line << std::endl;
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

// Where the developer tools add themselves is the one step of the start-up that outside code reaches, so a failure
// there stands for any step that fails. Only the next start-up fails.
void BreakStartUp(Run&, const Arguments&) {
    const auto armed = std::make_shared<bool>(true);
    app::LaunchOptions::Current().installCheats.AddUnowned([armed] {
        if (std::exchange(*armed, false)) throw InvalidOperationException("The start-up was broken on purpose.");
    });
}

// The tutorial chooses the first screen this way; here a script does, at the same hook as above.
void FirstScreen(Run&, const Arguments& arguments) {
    const auto armed = std::make_shared<bool>(true);
    app::LaunchOptions::Current().installCheats.AddUnowned([armed, screen = arguments[0]] {
        if (std::exchange(*armed, false))
            ServiceWrapper<foundation::IMessengerService>()->Broadcast(foundation::MessengerEvents::SetInitialScreen,
                                                                       screen);
    });
}

}  // namespace

void AddGameVerbs(Verbs& verbs) {
    launcher::GameLaunch::RegisterTypes();
    RegisterWidgetShowcase();
    RegisterTutorialOverlayShowcase();
    AddBattleVerbs(verbs);
    AddGearVerbs(verbs);
    AddStrangerVerbs(verbs);
    verbs.insert(
        verbs.end(),
        {
            {"boot", "start the game, pass consent and the opening, wait for the first screen", Boot},
            {"launch", "start the game and wait for nothing", [](Run& run, const Arguments&) { Launch(run); }},
            {"break-start-up", "make a step of the next start-up fail", BreakStartUp},
            {"first-screen NAME", "make the next start-up open this screen first", FirstScreen},
            {"restart [cold]", "restart in place, or quit and start again, and boot", Restart},
            {"restart-in SCENE", "quit, and start again in this scene", RestartIn},
            {"note-files FOLDER", "remember the bytes of the files below this folder of the saved game", NoteFiles},
            {"expect-same-files FOLDER", "expect those files to be there unchanged, and no others", ExpectSameFiles},
            {"wait-screen NAME [SECONDS]", "wait until this screen is the current one, a minute unless told",
             WaitScreen},
            {"open NAME", "open a screen directly",
             [](Run&, const Arguments& arguments) { ServiceWrapper<ui::IUIService>()->OpenScreen(arguments[0]); }},
            {"fault ACTION refuse|drop", "make the server refuse or lose the next such action", Fault},
            {"server stop|start|close-idle",
             "stop the local server, or start it again, or make it close every connection without a call under way, "
             "as it closes those idle for long, once the game's calls leave one so",
             SwitchServer},
            {"grant REWARD", "give the account a reward such as A[sc:500;hero_volt:2]; it shows after a restart",
             Grant},
            {"reach-stage CHAPTER STAGE", "move the account's campaign on; it shows after a restart", ReachStage},
            {"hero-level HERO LEVEL", "set the level of the account's heroes of this kind; it shows after a restart",
             HeroLevel},
            {"kinfold-region NAME REGION [WAVE]",
             "move a kinfold of the server to a wave of this region, the first unless told", KinfoldRegion},
            {"kinfold [HEROES]",
             "print the player's kinfold, each battle position with its member and hero; expect the player to hold "
             "this many of them",
             PrintKinfold},
            {"expect-synced", "expect the wallet and the heroes to equal the server's", ExpectSynced},
            {"note-shown-gear", "remember the gear that the rewards on screen show, and what is owned of it",
             NoteShownGear},
            {"expect-shown-gear-owned",
             "expect the account and the game each to have gained exactly the gear noted as shown",
             ExpectShownGearOwned},
            {"wallet", "print the number of heroes and the balances", PrintWallet},
            {"expect-reported STEP", "expect the server to have the report of this tutorial step", ExpectReported},
            {"dev on|off", "turn the developer tools on or off from the next cold restart", SwitchDeveloperTools},
            {"cheat-grant SKU AMOUNT", "ask the server for currency through the cheat action", CheatGrant},
        });
}

}  // namespace kinfolds::play
