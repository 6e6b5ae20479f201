#include "play/runner/game/battle_verbs.h"

#include <iostream>

#include "base/format.h"
#include "base/numbers.h"
#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/main_loop_region.h"
#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/scene/scene.h"
#include "engine/ui/text/text.h"
#include "foundation/cameras/camera_service.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "play/runner/on_screen.h"
#include "play/runner/run.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/loop/environment_service.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/rules/power_rules.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"

namespace kinfolds::play {
namespace {

using loops::AsClient;
using loops::LoopClientControllerBase;

const battle::StatsData kTireless{.hp = 20000, .attack = 300, .critDmg = 1, .def = 50};

// Null until the heroes of the battle on screen have been let loose.
LoopClientControllerBase* BattleUnderWay() {
    for (const auto& view : engine::FindObjectsOfType<presentation::LoopView>()) {
        LoopClientControllerBase* controller = view->loopController();
        if (!controller || view->IsRunInBackground()) continue;
        const battle::HeroList& enemies = controller->sharedLoopModel()->GetEnemiesHeroes();
        if (!enemies.empty() && AsClient(enemies.front())->blackboard.isAttackAllowed) return controller;
    }
    return nullptr;
}

LoopClientControllerBase& WaitForBattle(Run& run) {
    run.WaitFor("a battle", [] { return BattleUnderWay() != nullptr; });
    return *BattleUnderWay();
}

// The figures that stand on the pre-battle slots: shown, and not yet taken by a battle.
int FiguresOnSlots() {
    return static_cast<int>(
        std::ranges::count_if(engine::FindObjectsOfType<presentation::HeroBattleInstanceView>(), [](const auto& view) {
            return view->GetSceneObject().ActiveInHierarchy() && view->isVisible() && !view->GetInstanceClient();
        }));
}

void ExpectSlotFigures(Run& run, const Arguments& count) {
    const int wanted = Parse<int>(count[0]);
    if (!run.PlayUntil([&] { return FiguresOnSlots() == wanted; }, 5))
        throw PlayFailure(Format("{0} figures stand on the slots", FiguresOnSlots()));
}

void Stalemate(Run& run, const Arguments&) {
    battle::LoopModel& model = *WaitForBattle(run).sharedLoopModel();
    model.autoAbilities = false;
    for (const battle::HeroPtr& hero : model.allHeroes()) {
        hero->ReplaceRawStatsData(kTireless);
        hero->SetHpAtMax();
        AsClient(hero)->blackboard.standby = true;
    }
}

void UseAbility(Run& run, const Arguments& arguments) {
    const std::string& sku = arguments[0];
    const auto* definition =
        foundation::ServiceWrapper<state::IContentService>()->catalog()->HeroTable()->GetDefinitionBySku(sku);
    if (!definition) throw PlayFailure("there is no hero " + sku);
    LoopClientControllerBase& battle = WaitForBattle(run);
    const battle::HeroPtr leaving = battle.sharedLoopModel()->GetAlliedHeroes().back();
    const int slot = leaving->battleSlot;
    battle.sharedLoopModel()->RemoveHero(leaving);

    const auto instance =
        std::make_shared<battle::HeroInstance>(leaving->model()->instanceId, definition->Id(), sku, 1, 1);
    const loops::ClientHeroPtr hero = AsClient(battle.GeneratePlayerHero(instance, kTireless));
    battle.AddHeroToLoop(hero, slot);
    battle.SetUpHero(*hero);
    hero->blackboard.isAttackAllowed = true;
    // The camera has settled on it by the time it attacks.
    run.WaitFor(sku + " to attack", [&] { return hero->blackboard.isAttacking; });
    run.Play(1);
    hero->ManualActivateAbility();
    run.WaitFor("the ability of " + sku, [&] { return hero->blackboard.isPerformingAbility; });
}

// Plays on until the battle on screen has run this long by its own clock, so that pictures of two builds, or of two
// stages, are taken at the same moments of their battles.
void PlayBattleUntil(Run& run, const Arguments& arguments) {
    const double seconds = Parse<double>(arguments[0]);
    const std::shared_ptr<battle::LoopModel> model = WaitForBattle(run).sharedLoopModel();
    if (!run.PlayUntil([&] { return model->currentTimeStamp >= seconds; }, seconds + 60)) {
        throw PlayFailure(Format("the battle did not reach {0} s", seconds));
    }
}

// One line a second for each hero of the battle on screen: what a change that should only alter how the battle looks
// must leave as it is, printed so that the lines of two builds can be compared.
void SampleBattle(Run& run, const Arguments& arguments) {
    const int seconds = std::stoi(arguments[0]);
    LoopClientControllerBase& battle = WaitForBattle(run);
    const std::shared_ptr<battle::LoopModel> model = battle.sharedLoopModel();
    for (int second = 0; second < seconds && !model->allHeroes().empty(); ++second) {
        for (const battle::HeroPtr& hero : model->allHeroes()) {
            const auto transform = AsClient(hero)->GetHeroTransform();
            const engine::Vector3 at = transform ? transform->Position() : engine::Vector3{0};
            std::cout << Format("{0} {1} {2} {3} {4} {5} {6} {7}", model->currentTimeStamp, hero->battleId,
                                hero->model()->sku, hero->battleSlot, hero->hp, hero->isDead ? "dead" : "alive", at.x,
                                at.z)
                      << std::endl;
        }
        run.Play(1);
    }
}

// The loop on screen stands in a scene that is shown and is the active one, its region's for the main loop, and no
// other loop's scene shows with it. It looks at once: an arena that comes late has left the player in the dark already.
// The number at the end of the text, 0 with none.
int TrailingNumber(const std::string& text) {
    const std::size_t digits = text.find_last_not_of("0123456789") + 1;
    return digits < text.size() ? std::stoi(text.substr(digits)) : 0;
}

void ExpectIdleShotNamed(Run& run, const Arguments& path) {
    const auto shown = [&] {
        const auto selectors = engine::FindObjectsOfType<presentation::BattleCameraSelector>();
        const int shot = !selectors.empty() && selectors[0]->isAfkCamera() ? selectors[0]->GetAfkCameraIndex() : 0;
        const std::vector<engine::SceneObject*> matches = ShownAtPath(path[0]);
        const int named = matches.empty() ? -1 : TrailingNumber(TextOf(*matches.back()));
        return std::pair{shot, named};
    };
    if (run.PlayUntil([&] { return shown().first == shown().second; }, 1)) return;
    const auto [shot, named] = shown();
    throw PlayFailure(named < 0 ? std::string("nothing like that is on screen")
                                : Format("it names shot {0}, where shot {1} is in use", named, shot));
}

void ExpectArena(Run&, const Arguments&) {
    std::vector<engine::Ref<presentation::LoopView>> onScreen;
    for (const auto& view : engine::FindObjectsOfType<presentation::LoopView>()) {
        if (view->loopController() && !view->IsRunInBackground()) onScreen.push_back(view);
    }
    if (onScreen.size() != 1) throw PlayFailure(Format("{0} loops are on screen", onScreen.size()));
    const engine::Ref<presentation::LoopEnvironment> environment = onScreen[0]->environment;
    if (!environment || !environment->GetSceneObject().ActiveInHierarchy())
        throw PlayFailure("the loop on screen stands in no scene");
    const std::string scene = environment->GetSceneObject().GetScene()->Name();
    const auto active = engine::SceneManager::ActiveScene();
    if (!active || active->Name() != scene)
        throw PlayFailure(
            Format("the loop stands in {0}, but {1} is the active scene", scene, active ? active->Name() : "none"));
    const auto shown = engine::FindObjectsOfType<presentation::LoopEnvironment>();
    if (shown.size() != 1) throw PlayFailure(Format("{0} scenes show at once", shown.size()));
    if (const auto* mainLoop = dynamic_cast<const loops::MainLoopControllerClient*>(onScreen[0]->loopController())) {
        const auto& catalog = *foundation::ServiceWrapper<state::IContentService>()->catalog();
        const auto* region =
            catalog.MainLoopRegionTable()->GetDefinition(mainLoop->regionController().GetCurrentRegionId());
        const std::string expected = region ? std::string(region->EnvironmentSku()) : "";
        if (expected != scene) throw PlayFailure(Format("the main loop stands in {0}, not in {1}", scene, expected));
    }
    std::cout << "arena " << scene << std::endl;
}

// Where each hero of the battle on screen stands in the picture, from the top left, for the key to a set of pictures
// that a reader is asked about. A fallen hero whose figure is still drawn is listed too, marked "fallen", so that the
// key says what the picture shows: a figure in its last upright moment or a body on the floor.
void ListHeroesOnScreen(Run& run, const Arguments&) {
    LoopClientControllerBase& battle = WaitForBattle(run);
    const auto camera = foundation::ServiceWrapper<foundation::ICameraService>()->sceneCamera();
    if (!camera) throw PlayFailure("there is no camera");
    std::cout << Format("on screen at {0} s of the battle", battle.sharedLoopModel()->currentTimeStamp) << std::endl;
    const auto bars = foundation::ServiceWrapper<ui::IUIService>()->lifeBarsManager();
    for (const battle::HeroPtr& hero : battle.sharedLoopModel()->allHeroes()) {
        const auto client = AsClient(hero);
        const auto anchor = client->GetHeroLifeBarAnchor();
        const auto feet = client->GetHeroTransform();
        if (!anchor || !feet || (hero->isDead && !client->IsOwnerVisible())) continue;
        // Where the figure is drawn, set apart from another's on one spot.
        const engine::Vector3 shift = client->heroView ? client->heroView->drawnShift() : engine::Vector3(0);
        const engine::Vector3 head = camera->WorldToViewportPoint(anchor->Position() + shift);
        const engine::Vector3 ground = camera->WorldToViewportPoint(feet->Position() + shift);
        std::cout << Format("{0} {1} #{7} head {2:F1} {3:F1} feet {4:F1} {5:F1} life {6}",
                            hero->IsAlly() ? "ally" : "enemy", hero->model()->sku, head.x * 100, (1 - head.y) * 100,
                            ground.x * 100, (1 - ground.y) * 100, RoundToInt(100 * hero->GetCurrentHpAsPercentage()),
                            hero->battleId);
        if (hero->isDead) std::cout << " fallen";
        // Where the middle of its bar stands, face and all, when one is shown.
        if (const auto bar = bars ? bars->ShownBarOf(hero->battleId) : nullptr) {
            const engine::Vector2 size(engine::Display::Size());
            engine::Rect whole = engine::RectTransform::Of(bar->GetSceneObject()).ScreenBounds();
            if (const auto face = bar->GetTransform().Find("Face")) {
                const engine::Rect ring = engine::RectTransform::Of(face->GetSceneObject()).ScreenBounds();
                whole = engine::Rect::FromCorners(glm::min(whole.min, ring.min), glm::max(whole.Max(), ring.Max()));
            }
            const engine::Vector2 centre = whole.Center() / size;
            std::cout << Format(" bar {0:F1} {1:F1}", 100 * centre.x, 100 * (1 - centre.y));
        }
        std::cout << std::endl;
    }
    // And whose each number on screen is, whether a loss, a heal or a critical hit, with where it stands.
    std::map<int, std::string> skus;
    for (const battle::HeroPtr& hero : battle.sharedLoopModel()->allHeroes()) {
        skus[hero->battleId] = hero->model()->sku;
    }
    const auto numbers = foundation::ServiceWrapper<ui::IUIService>()->damageFeedbackManager();
    for (const auto& text : numbers->GetComponentsInChildren<engine::Text>()) {
        const auto& feedback = *text->GetComponentInParent<ui::DamageFeedback>(true);
        const engine::Rect bounds = engine::RectTransform::Of(text->GetSceneObject()).ScreenBounds();
        const engine::Vector2 size(engine::Display::Size());
        const engine::Vector2 centre = bounds.Center() / size;
        using enum ui::DamageFeedback::Type;
        const char* kind = feedback.type() == Heal ? "heal" : feedback.type() == Critical ? "critical" : "loss";
        std::cout << Format("number \"{0}\" {1} of {2} #{5} at {3:F1} {4:F1}", text->GetText(), kind,
                            skus[feedback.heroId()], 100 * centre.x, 100 * (1 - centre.y), feedback.heroId())
                  << std::endl;
    }
}

// Prints who fought, at what level and power without gear, and how it ended.
void BattleReport(Run& run, const Arguments&) {
    const std::shared_ptr<battle::LoopModel> model = WaitForBattle(run).sharedLoopModel();
    std::string team;
    const state::PowerRules power(*foundation::ServiceWrapper<state::IContentService>()->catalog());
    int total = 0;
    for (const battle::HeroPtr& hero : model->GetAlliedHeroes()) {
        const auto& instance = *hero->model();
        const int heroPower = power.GetHeroPower(instance.contentId, instance.level, instance.rank);
        total += heroPower;
        team += Format(" {0}:{1}:{2}", instance.sku, instance.level, heroPower);
    }
    if (!run.PlayUntil([&] { return model->HasReachEndCondition(); }, 600)) throw PlayFailure("the battle did not end");
    std::cout << Format("battle {0} after {1:F1} s, team {2}:{3}", model->currentWaveCount > 1 ? "won" : "lost",
                        model->currentTimeStamp, total, team)
              << std::endl;
}

}  // namespace

void AddBattleVerbs(Verbs& verbs) {
    verbs.push_back(
        {"stalemate", "wait for a battle, then let nobody in it fall or use an ability unasked", Stalemate});
    verbs.push_back({"battle-at SECONDS", "play until the battle on screen has run this long", PlayBattleUntil});
    verbs.push_back({"sample SECONDS", "print each hero of the battle once a second: time, life, place", SampleBattle});
    verbs.push_back({"heroes-on-screen",
                     "print where in the picture each living hero of the battle stands, and each number, in percent",
                     ListHeroesOnScreen});
    verbs.push_back({"expect-arena",
                     "the loop on screen stands in its scene, shown and alone, now; print the scene's name",
                     ExpectArena});
    verbs.push_back({"expect-idle-shot-named PATH",
                     "the text of the object whose path ends so ends with the number of the idle camera's shot in "
                     "use, or with none while no idle shot is",
                     ExpectIdleShotNamed});
    verbs.push_back({"expect-slot-figures COUNT", "wait until so many heroes' figures stand on the pre-battle slots",
                     ExpectSlotFigures});
    verbs.push_back({"battle-report", "wait for a battle to end, and print its team and how it ended", BattleReport});
    verbs.push_back({"ability HERO", "put that hero in an ally's place and wait until its ability begins", UseAbility});
}

}  // namespace kinfolds::play
