/*
 * Sets up a small battle in which a test places heroes by hand and lets them fight. The
 * constructor fills the pools, spawns the view, builds the controller around the model and ties
 * its Update to the engine's, so battle time passes only as the game is stepped. Heroes are added
 * through one common path and placed relative to a middle tile. Fight and PerformAbility then set
 * the flags that set them going.
 */
#include "support/loops/test_arena.h"

#include "battle/damage/health_processor.h"
#include "battle/passives/passive_factory.h"
#include "battle/snapshot/loop_raw_state.h"
#include "battle/status_effects/status_effect.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/status_effect.h"
#include "foundation/kernel/random_md5.h"
#include "loops/control/loop_client_targeting_system.h"
#include "presentation/abilities/ability_factory_client.h"

namespace kinfolds::test {

using loops::ClientHeroPtr;
using std::make_shared;

namespace {

// Supplies no wave members of its own, so the heroes are those the test adds. Its state machine
// has a single state and therefore nowhere else to go.
class ArenaController : public loops::LoopClientControllerBase {
public:
    explicit ArenaController(loops::ClientLoopParts parts) : LoopClientControllerBase(std::move(parts)) {}

    battle::LoopModel* GetLoopModel() const override { return sharedLoopModel().get(); }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override { return {}; }
    int GetCurrentRegionIndex() const override { return 0; }
    float GetSecondsForHeroToRevive() const override { return 5; }
    bool IsSlotZeroUsed() const override { return false; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return false; }
    bool needsSyncs() const override { return false; }
    bool teamRevive() const override { return false; }
    int GetStartingWave() const override { return 1; }

private:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>&) override {}
    std::shared_ptr<foundation::FSM> ConstructFSM() override {
        const auto machine = make_shared<foundation::FSM>("Arena");
        machine->AddState(make_shared<foundation::FSMConfigurableState>("Fighting", *machine));
        return machine;
    }
};

}  // namespace

// The seed goes to both the game and the random source of the health processor, so one number
// governs the two.
TestArena::TestArena(std::uint64_t seed, const std::set<std::string>& unpooled)
    : game(seed), model(make_shared<battle::RegularLoopModel>(0, 0)) {
    stage.FillPools(unpooled);
    view = stage.SpawnLoopView();
    model->autoAbilities = false;
    const content::IConsumerContentCatalog& catalog = *state.catalog;
    controller = battle::LoopControllerBase::Create<ArenaController>(loops::ClientLoopParts{
        model, catalog, make_shared<battle::LoopHealthProcessor>(make_shared<battle::RandomMD5>(seed)), nullptr,
        make_shared<presentation::AbilityFactoryClient>(catalog), make_shared<battle::PassiveFactory>(catalog),
        make_shared<battle::StatusEffectFactory>(catalog.StatusEffectTable()),
        make_shared<loops::LoopClientTargetingSystem>(model), view});
    stage.ShowEnvironment(*view);
    view->HideBattleSpots();
    // The tile nearest to the zero position becomes the origin for the places that tests give.
    m_middle = battle::NavigationGraph(model).GetClosestTile({}, true)->index;
    // The callback captures this and reads controller from it, so the arena has to stay at its
    // address while the engine can run frames.
    game.engine.On(engine::Phase::Update).Add(controller.get(), [this] { controller->Update(); });
}

TestArena::~TestArena() {
    controller->Destroy();
}

// The place is an offset: a zero index is the middle tile itself. AddHero checks the result for
// null before using it.
battle::TilePtr TestArena::TileAt(battle::CubeIndex place) const {
    return model->GetTile(m_middle + place);
}

ClientHeroPtr TestArena::AddAlly(const std::string& sku, battle::CubeIndex place) {
    return AddHero(sku, battle::HeroType::Player, place);
}

ClientHeroPtr TestArena::AddEnemy(const std::string& sku, battle::CubeIndex place) {
    const ClientHeroPtr enemy = AddHero(sku, battle::HeroType::Enemy, place);
    // Stops its ability timer.
    enemy->blackboard.standby = true;
    return enemy;
}

// Heroes get the same fixed stats whatever their sku, with hp ten thousand times the attack. The
// sku must exist in the hero table, and the place must have a tile.
ClientHeroPtr TestArena::AddHero(const std::string& sku, battle::HeroType type, battle::CubeIndex place) {
    const int contentId = NotNull(state.catalog->HeroTable()->GetDefinitionBySku(sku), "sku")->Id();
    battle::BattleStatusData status;
    status.heroType = static_cast<int>(type);
    status.stats.hp = 1'000'000;
    status.stats.attack = 100;
    status.stats.critDmg = 1;
    status.stats.def = 50;
    // The running number gives each hero its own instance id, so the same sku can be added twice.
    const auto instance = make_shared<battle::HeroInstance>(std::to_string(++m_added), contentId, sku, 1, 1);
    const ClientHeroPtr hero = loops::AsClient(controller->GenerateHeroBattleInstance(instance, status));

    const battle::HeroList& side = hero->IsAlly() ? model->GetAlliedHeroes() : model->GetEnemiesHeroes();
    // Positions count from 1 on each side: a side that holds two heroes gives the next one 3.
    controller->AddHeroToLoop(hero, static_cast<int>(side.size()) + 1);
    hero->SetSpawnTile(NotNull(TileAt(place), "place"));
    // The spawn tile and the visible position are set separately, so both must name the same tile.
    // Allies and enemies are then turned in opposite directions.
    hero->GetHeroTransform()->SetPosition(loops::PositionOf(*TileAt(place)));
    hero->GetHeroTransform()->SetEulerAngles({0, hero->IsAlly() ? 90 : -90, 0});
    return hero;
}

// Touches only the heroes present now; one added later needs another call.
void TestArena::Fight() {
    for (const battle::HeroPtr& hero : model->allHeroes()) {
        loops::AsClient(hero)->blackboard.isAttackAllowed = true;
    }
}

bool TestArena::PerformAbility(const ClientHeroPtr& hero, double seconds) {
    hero->blackboard.isAttackAllowed = true;
    hero->abilityPendantToPerform = true;
    // Both flags are needed. RunUntil tests before the first frame, when the ability is still
    // pending and may not have begun, so checking isPerformingAbility alone could end the wait at
    // once. On a timeout the result is false and the request is not withdrawn.
    return game.RunUntil([&] { return !hero->abilityPendantToPerform && !hero->blackboard.isPerformingAbility; },
                         seconds);
}

}  // namespace kinfolds::test
