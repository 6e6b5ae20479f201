/*
 * Joins a running loop's model to what is on screen: it copies the generated grid into the model,
 * pairs heroes with pooled views, and turns battle state into a summary that is broadcast to the
 * battle screens. A controller has to be set first, since model access goes through it and throws
 * without one. UpdateUI then drives the frame: it refreshes the summary, broadcasts it, hands the
 * heroes to the camera and spaces the figures. The map of views by battle id links these steps,
 * and the background flag stops the frame's work and hides hero views while the loop itself runs
 * on.
 */
#include "presentation/loop/loop_view.h"

#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/main_loop_region.h"
#include "content/tables/rank.h"
#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/render/effects/lines.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_events.h"
#include "loops/controllers/campaign_loop_controller.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/grid_visuals.h"
#include "state/content/content_service.h"

namespace kinfolds::presentation {

using battle::HeroBattleInstance;
using engine::Ref;
using foundation::LoopScreenData;
using HideFlag = HeroBattleInstanceView::HideFlag;
namespace Events = foundation::MessengerEvents;

namespace {

// The loop gets a free tile with the constraints of the grid's own, and no attack line.
battle::TilePtr CopyForLoop(const Tile& tile) {
    // The new tile is a separate object, so what the battle later does to its own tile leaves the
    // grid component's tile as it was.
    const battle::NavigationTile& source = tile.navigationTile;
    // The position is read from the tile's transform in the scene, so the environment has to stand
    // in its place before the grid is copied.
    auto copy = std::make_shared<battle::NavigationTile>(
        true, source.index, foundation::Float3Extensions::ToFloat3(tile.GetTransform().Position()));
    copy->obstacle = source.obstacle;
    copy->allowFlyingOnly = source.allowFlyingOnly;
    copy->enemyInstantiatePoint = source.enemyInstantiatePoint;
    copy->enemySpawnPoint = source.enemySpawnPoint;
    copy->heroSpawnPoint = source.heroSpawnPoint;
    copy->heroPreparationPoint = source.heroPreparationPoint;
    copy->enemyPreparationPoint = source.enemyPreparationPoint;
    copy->priority = source.priority;
    return copy;
}

// Adds up hit points over a team, so heroes weigh by their size: 50 of 100 and 300 of 300 give 350
// / 400 = 0.875, not the 0.75 that averaging the two shares would give. A team with no heroes sums
// to a maximum of 0 and yields 0 instead of a division by zero.
struct HpSum {
    float Share() const { return maximum > 0 ? current / maximum : 0; }

    float current = 0;
    float maximum = 0;
};

}  // namespace

void LoopViewDebugAddon::Describe(engine::Fields<LoopViewDebugAddon>& fields) {
    // The material may be absent from the asset, which is why CreateDebugLineRenderer tests it
    // before use.
    fields.Optional("m_debugLineRendererMaterial", &LoopViewDebugAddon::m_debugLineRendererMaterial);
}

Ref<engine::LineRenderer> LoopViewDebugAddon::CreateDebugLineRenderer(const HeroBattleInstance& hero) {
    const auto line =
        engine::SceneObject::Create(Format("hero{0}_DebugTargetLine", hero.model()->instanceId), &GetTransform())
            ->AddComponent<engine::LineRenderer>();
    // Green fading to red, together with an end width of zero, lets the line's direction be read
    // from its look.
    line->startColor = {0, 1, 0, 1};
    line->endColor = {1, 0, 0, 1};
    line->endWidth = 0;
    if (m_debugLineRendererMaterial) line->SetMaterial(m_debugLineRendererMaterial);
    return line;
}

void LoopView::Describe(engine::Fields<LoopView>& fields) {
    // These four references are used elsewhere in the class without null checks, so they are
    // required here.
    fields.Required("m_loopDarkerController", &LoopView::m_loopDarkerController);
    fields.Required("m_alliesBattleSlotGrid", &LoopView::m_alliesBattleSlotGrid);
    fields.Required("m_enemiesBattleSlotGrid", &LoopView::m_enemiesBattleSlotGrid);
    fields.Required("m_loopViewDebugAddon", &LoopView::m_loopViewDebugAddon);
}

void LoopView::SetController(LoopClientControllerBase& controller) {
    m_loopController = &controller;
    // The raw pointer is not owned. The token taken with it lets loopController() return null once
    // the controller has ended, so read the pointer through that method or Controller().
    m_controllerToken = controller.Token();
    // Without remembered sources, the next UpdateUI writes the words of the summary anew, with
    // names supplied by the new controller.
    m_summarySources.clear();
    m_loopDarkerController->Clear();
    for (const char* event : {Events::PlayerNameChanged, Events::KinfoldMembersChanged}) {
        // Removing before adding keeps one registration per event when a second controller is set
        // on the same view.
        m_messengerService->RemoveListener(event, this);
        m_messengerService->AddListener(event, this);
    }
}

LoopClientControllerBase& LoopView::Controller() const {
    // Goes through loopController() and so also throws for a controller that was set but has since
    // ended.
    if (!loopController()) throw InvalidOperationException("The loop view has no controller.");
    return *m_loopController;
}

battle::LoopModel& LoopView::Model() const {
    return *Controller().GetLoopModel();
}

const std::shared_ptr<BattleVisualConfig>& LoopView::battleVisualConfig() const {
    return m_gameVisualsService->globalVisualsDatabase()->GetBattleVisualConfig();
}

void LoopView::SetEnvironment(const std::string& envSku, Ref<LoopEnvironment> loopEnvironment) {
    // Only records the pair. Loading, showing and hiding the scene is left to the callers and the
    // environment service.
    m_envSku = envSku;
    environment = std::move(loopEnvironment);
}

void LoopView::SetNavigationGrid(LoopEnvironment& loopEnvironment, const GridData& gridData) {
    // A model whose grid is ready keeps its tiles, because replacing them would leave heroes and
    // spawn points holding tiles outside the grid.
    if (Model().IsGridReady()) return;
    Model().ClearTiles();
    GridVisuals& grid = *loopEnvironment.grid;
    // The order matters: the layout is loaded before cells are generated from it, and the
    // constraints are applied to generated tiles before CopyForLoop reads them.
    grid.LoadGridData(gridData);
    grid.GenerateGrid();
    grid.ApplyGridConstraints(gridData);
    for (const auto& [index, tile] : grid.tiles()) {
        AddToModel(grid, CopyForLoop(*tile));
    }
    // Runs after the loop because a tile's neighbours can only be found once they have been added
    // too.
    Model().CacheNeighbours();
}

void LoopView::AddToModel(GridVisuals& grid, const battle::TilePtr& tile) {
    battle::LoopModel& model = Model();
    // For the numbered points -1 means none, so 0 is a valid number. The pointer stored in the
    // grid's list is the one passed to the model, so both refer to the same tile. One tile may
    // join several lists.
    if (tile->heroSpawnPoint != -1) model.AddAllySpawnPoint(grid.heroSpawnPoint.emplace_back(tile));
    if (tile->heroPreparationPoint != -1) model.AddAllyPreparationPoint(grid.heroPreparationPoint.emplace_back(tile));
    // A plain yes or no, and kept in the grid's list only: the model gets no separate entry for
    // it.
    if (tile->enemyInstantiatePoint) grid.enemyInstantiatePoint.push_back(tile);
    if (tile->enemySpawnPoint != -1) model.AddEnemySpawnPoint(grid.enemySpawnPoint.emplace_back(tile));
    if (tile->enemyPreparationPoint != -1)
        model.AddEnemyPreparationPoint(grid.enemyPreparationPoint.emplace_back(tile));
    model.AddTile(tile->index, tile);
}

void LoopView::ResetLoopViewData() {
    StopAllRoutines();
    // The map is emptied before the first view goes back, so nothing reached from the pool can
    // find a view here that is already being returned.
    for (const auto& [battleId, view] : std::exchange(m_heroViewPerHeroId, {})) {
        m_poolService->ReturnHeroView(view);
    }
    m_loopVfxController.ClearAllVfx();
    // The sku is cleared in the same step, so a second reset does not hide the environment again.
    if (!m_envSku.empty()) m_environmentService->HideEnvironment(std::exchange(m_envSku, {}));
}

void LoopView::CreateHeroView(std::int64_t heroBattleId, int battleSlot) {
    // A hero that already has a view keeps it, and a view pending for the slot stays pending.
    if (m_heroViewPerHeroId.contains(heroBattleId)) return;
    const ClientHeroPtr hero = NotNull(AsClient(Model().GetHero(heroBattleId)), "hero");
    // Extracting takes the entry out of the map, so a pending view is used for one hero at most.
    // An entry that holds a null view is dropped and the pool is asked instead.
    const auto pending = m_pendingHeroViewsBySlot.extract(battleSlot);
    const Ref<HeroBattleInstanceView> view =
        pending && pending.mapped() ? pending.mapped() : m_poolService->GetHeroView(hero->model()->sku);
    if (!view) return;

    // The name is set before Initialize, so it is in place while the view sets itself up.
    view->nameToDisplay = Controller().GetHeroNameToDisplay(*hero);
    view->Initialize(hero);
    hero->Initialize(*view);
    m_heroViewPerHeroId[heroBattleId] = view;
    // A hero may join while the loop runs in the background. Its view missed the earlier
    // SetHeroesInBackground pass, so it takes the current state here.
    view->SetHideFlag(HideFlag::InBackground, m_isInBackground);
}

void LoopView::SwapBattlePositions(int position1, int position2) {
    // Both entries leave the map before either is written back; otherwise the first write would
    // overwrite the second view. With a view in slot 1 and none in slot 3, swapping 1 and 3 leaves
    // it in slot 3 and slot 1 without an entry. Equal positions put the view back where it was.
    auto first = m_pendingHeroViewsBySlot.extract(position1);
    auto second = m_pendingHeroViewsBySlot.extract(position2);
    if (first) m_pendingHeroViewsBySlot[position2] = first.mapped();
    if (second) m_pendingHeroViewsBySlot[position1] = second.mapped();
}

void LoopView::RemoveHeroFromView(const HeroBattleInstance& hero) {
    // The view is held in a local reference, since erasing the entry drops the map's own.
    const Ref<HeroBattleInstanceView> view = ValueOr(m_heroViewPerHeroId, hero.battleId);
    m_heroViewPerHeroId.erase(hero.battleId);
    if (!view) return;
    m_loopViewDebugAddon->OnRemoveHero(*view);
    // Frees the hero's tile while the view still knows its hero, so this comes before the view
    // goes back to the pool.
    if (const ClientHeroPtr& shown = view->GetInstanceClient()) shown->navigationSystem.SetTileFree();
    m_poolService->ReturnHeroView(view);
}

void LoopView::BeginDespawningCorpses() {
    // Heroes without a battle slot are taken as the corpses. Their views stay in the map here;
    // RemoveHeroFromView takes them out.
    for (const battle::HeroPtr& corpse : Model().GetHeroesWithoutBattleSlot()) {
        if (const auto view = ValueOr(m_heroViewPerHeroId, corpse->battleId)) view->BeginDespawning();
    }
}

void LoopView::SpawnClickerVFXOnHero(const HeroBattleInstance& targetHero) {
    const Ref<HeroBattleInstanceView> view = ValueOr(m_heroViewPerHeroId, targetHero.battleId);
    if (!view)
        return foundation::LogChannels::Loops().LogInformationFormat(
            "[Clicker] Could not find view of hero with battle id {0}", targetHero.battleId);
    const engine::Vector3 position = view->GetTransform().Position();
    // The height is set to 0, so the effect appears at ground level below the hero, whatever the
    // height of its view.
    m_poolService->SpawnVFX(m_gameVisualsService->GetClickerVfx(), nullptr, {position.x, 0, position.z},
                            view->GetInstanceClient().get());
}

void LoopView::UpdateUI() {
    if (m_isInBackground) return;
    // A listener may change the model's own list.
    const battle::HeroList& heroes = Model().allHeroes();
    // The shared pointers in this copy also keep the heroes alive until the end of the frame's
    // work, even if a listener removes one from the model.
    m_summaryHeroes.assign(heroes.begin(), heroes.end());
    const LoopScreenData totals = Summary();
    // Copied field by field, because assigning the totals whole would wipe the hero entries whose
    // words are being reused.
    m_summary.killCount = totals.killCount;
    m_summary.waveCount = totals.waveCount;
    m_summary.allyTeamHpNormalized = totals.allyTeamHpNormalized;
    m_summary.enemyTeamHpNormalized = totals.enemyTeamHpNormalized;
    // Entries and sources are matched by index and must stay the same length. When the first of
    // heroes 7, 8, 9 leaves, entry 0 still carries the source of 7 while hero 8 is now there;
    // RefreshStatus sees the mismatch and rewrites the words. Entries added by growth have battle
    // id -1 and so differ from a real hero's.
    m_summary.heroData.resize(m_summaryHeroes.size());
    m_summarySources.resize(m_summaryHeroes.size());
    for (size_t i = 0; i < m_summaryHeroes.size(); ++i) {
        const HeroBattleInstance& hero = *m_summaryHeroes[i];
        RefreshStatus(hero, m_summary.heroData[i], m_summarySources[i]);
        m_loopViewDebugAddon->FillHeroDataDebugInfo(hero, m_summary.heroData[i]);
    }
    m_loopViewDebugAddon->UpdateAddon(m_summaryHeroes, m_heroViewPerHeroId);
    BroadcastSummary();
    m_cameraService->UpdateAllHeroesTargetGroup(m_summaryHeroes);
    // Lets go of the heroes, so this list does not keep removed ones alive until the next frame.
    m_summaryHeroes.clear();
    SetFiguresApart();
}

// From where the heroes stood at the end of the last frame, as the camera saw them: the figures ease to their places,
// so a frame late is not seen.
void LoopView::SetFiguresApart() {
    m_spacedFigures.clear();
    for (const auto& [battleId, view] : m_heroViewPerHeroId) {
        if (!view) continue;
        const ClientHeroPtr& hero = view->GetInstanceClient();
        const bool fallen = hero && hero->isDead;
        // A fallen hero lies beside where it stood, and is seen where its body lies.
        const engine::Vector3 place =
            fallen ? view->GetPivot(PivotPosition::Chest).Position() : view->GetTransform().Position();
        // A view without a hero is still entered, but as not shown.
        m_spacedFigures.push_back({.id = battleId,
                                   .place = place,
                                   .width = view->figureWidth(),
                                   .height = view->figureHeight(),
                                   .shown = hero && view->isVisible(),
                                   .fallen = fallen});
    }
    // Without a camera nothing is seen, and nothing is set apart.
    const engine::Ref<engine::Camera> camera = m_cameraService->sceneCamera();
    // The update below still runs with the empty list and a default sight, and the shifts are then
    // read back as on other frames.
    if (!camera) m_spacedFigures.clear();
    const engine::Transform* eye = camera ? &camera->GetTransform() : nullptr;
    m_figureSpacing.Update(m_spacedFigures,
                           eye ? FigureSpacing::Sight{.eye = eye->Position(),
                                                      .forward = eye->Forward(),
                                                      .right = eye->Right(),
                                                      .up = eye->Up()}
                               : FigureSpacing::Sight{},
                           Time::UnscaledDeltaTime());
    for (const auto& [battleId, view] : m_heroViewPerHeroId) {
        if (view) view->SetDrawnShift(m_figureSpacing.ShiftOf(battleId));
    }
}

// Holds numbers and a pointer that is only compared, never followed, so checking a hero for
// changes each frame builds no strings.
LoopView::StatusSource LoopView::SourceOf(const HeroBattleInstance& hero) {
    const foundation::HeroInstance& model = *hero.model();
    return {.battleId = hero.battleId,
            .model = &model,
            .contentId = model.contentId,
            .rank = model.rank,
            .battleSlot = hero.battleSlot,
            .heroType = hero.heroType};
}

void LoopView::RefreshStatus(const HeroBattleInstance& hero, foundation::HeroStatusData& status,
                             StatusSource& shown) const {
    // The cast to a reference throws std::bad_cast for a hero that is not a client instance, so
    // the loop shown here must be made of those.
    const auto& client = dynamic_cast<const HeroBattleInstanceClient&>(hero);
    const foundation::HeroInstance& model = *hero.model();
    // The sku test covers an entry that was lost while its source was kept, as after a failed
    // broadcast: the source still matches, but the empty entry does not.
    if (const StatusSource source = SourceOf(hero); source != shown || status.sku != model.sku) {
        RefreshWords(hero, status);
        shown = source;
    }
    const Ref<HeroBattleInstanceView> view = ValueOr(m_heroViewPerHeroId, hero.battleId);
    // A hero whose sku has no pool has no view, and reports the viewport origin as its position.
    status.screenPos = view ? m_cameraService->GetViewportPositionFromWorldPosition(view->lifeBarAnchor->Position())
                            : engine::Vector2(0);
    status.heroType = hero.heroType;
    status.level = model.level;
    status.battleSlot = hero.battleSlot;
    status.lifePercentage = hero.GetCurrentHpAsPercentage();
    status.abilityCooldownPercentage = client.GetCurrentAbilityCooldownAsPercentage();
    status.canAbilityBePerform = client.CanAbilityBePerformed();
    status.isInCorrectStateToPerformAbility = client.blackboard.isAttacking;
    status.abilityPendingToPerform = client.abilityPendantToPerform;
    status.isPerformingAbility = client.blackboard.isPerformingAbility;
    // The entry is reused from the last frame, so old text is removed before UpdateUI lets the
    // debug addon fill it.
    status.debugMessage.clear();
}

void LoopView::RefreshWords(const HeroBattleInstance& hero, foundation::HeroStatusData& status) const {
    const auto& catalog = *m_contentService->catalog();
    const foundation::HeroInstance& model = *hero.model();
    // The definition may be missing, in which case the role is left empty while the other words
    // are still filled in.
    const auto* row = catalog.HeroTable()->GetDefinition(model.contentId);
    status.sku = model.sku;
    status.rankSku = catalog.RankTable()->GetSkuByNumericValue(model.rank);
    status.roleSku = row ? row->RoleSku() : "";
    status.displayName = Controller().GetHeroNameToDisplay(hero);
}

LoopScreenData LoopView::Summary() const {
    // The hero list is left empty; UpdateUI fills it separately in the kept summary.
    LoopScreenData data{.killCount = Model().GetKillCount(), .waveCount = Model().currentWaveCount};
    GetTeamNormalizedHps(data.allyTeamHpNormalized, data.enemyTeamHpNormalized);
    return data;
}

void LoopView::GetTeamNormalizedHps(float& allies, float& enemies) const {
    HpSum allySum;
    HpSum enemySum;
    for (const battle::HeroPtr& hero : Model().GetHeroesInLoop(false)) {
        // Whoever is not an ally counts as an enemy.
        HpSum& sum = hero->IsAlly() ? allySum : enemySum;
        sum.current += hero->hp;
        sum.maximum += hero->stats.hp;
    }
    allies = allySum.Share();
    enemies = enemySum.Share();
}

void LoopView::OnSloopCompleted() {
    BroadcastUpdateLoopUI(Summary());
}

void LoopView::BroadcastUpdateLoopUI(LoopScreenData data) {
    m_messengerService->Broadcast(ScreenEvent(), std::move(data));
}

// The summary travels in the message and comes back for the next frame. Should a listener fail, the next frame
// starts from an empty one, whose entries lack their skus and so are written whole again.
void LoopView::BroadcastSummary() {
    foundation::MessageData message(std::move(m_summary));
    m_messengerService->Broadcast(ScreenEvent(), message);
    m_summary = message.Take<LoopScreenData>();
}

const char* LoopView::ScreenEvent() const {
    return Controller().isMainLoop() ? Events::UpdateMainLoopScreen : Events::UpdateSecondaryLoopScreen;
}

void LoopView::OnEnterRunInBackground() {
    // Set first, so an UpdateUI call from here on returns early and cannot overwrite the empty
    // data broadcast next.
    m_isInBackground = true;
    BroadcastUpdateLoopUI(LoopScreenData::EmptyData());
    // The exchange makes a repeated call skip the hiding. The sku is kept, so ResetLoopViewData
    // can still name the scene.
    if (std::exchange(environment, nullptr)) m_environmentService->HideEnvironment(m_envSku);
    m_audioService->StopAllSfx();
    SetHeroesInBackground(true);
    m_loopDarkerController->Clear();
    m_loopVfxController.SetVisibility(false);
}

void LoopView::OnExitRunInBackground() {
    m_isInBackground = false;
    // Entering the background dropped the environment, so it is requested again here. For a loop
    // other than the main one this request does nothing.
    if (!environment) ShowRegionEnvironment();
    if (!m_envSku.empty()) m_environmentService->SetActiveScene(m_envSku);
    SetHeroesInBackground(false);
    m_loopVfxController.SetVisibility(true);
}

void LoopView::ShowRegionEnvironment() {
    const auto* mainLoop = dynamic_cast<const MainLoopControllerClient*>(loopController());
    if (!mainLoop) return;
    const auto* region = m_contentService->catalog()->MainLoopRegionTable()->GetDefinition(
        mainLoop->regionController().GetCurrentRegionId());
    const std::string scene = m_gameVisualsService->GetEnvironmentBySku(region ? region->EnvironmentSku() : "")->scene;
    m_environmentService->ActivateEnvironment(scene,
                                              Bind(this,
                                                   [this, scene](Ref<LoopEnvironment> loaded) {
                                                       // A failed load leaves the current environment and
                                                       // sku untouched.
                                                       if (!loaded) return;
                                                       loaded->GetTransform().SetPosition(engine::Vector3(0));
                                                       // The player may have left again while it loaded.
                                                       SetEnvironment(scene, m_isInBackground ? nullptr : loaded);
                                                       if (m_isInBackground)
                                                           m_environmentService->HideEnvironment(scene);
                                                   }),
                                              true);
}

void LoopView::SetHeroesInBackground(bool inBackground) {
    // Reaches only the views that exist now; CreateHeroView sets the same flag on later ones.
    for (const auto& [battleId, view] : m_heroViewPerHeroId) {
        if (view) view->SetHideFlag(HideFlag::InBackground, inBackground);
    }
}

void LoopView::ShowBattleSpots() {
    m_alliesBattleSlotGrid->Show();
    if (!dynamic_cast<const CampaignLoopControllerClient*>(loopController())) return;
    // The enemies' slots are filled before they are shown, so the grid does not appear with old
    // contents.
    m_enemiesBattleSlotGrid->FillSlots();
    m_enemiesBattleSlotGrid->Show();
}

void LoopView::HideBattleSpots() {
    // Hidden without asking for the kind of loop, so the spots also go away when the controller
    // has ended.
    m_alliesBattleSlotGrid->Hide();
    m_enemiesBattleSlotGrid->Hide();
}

void LoopView::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // The names that the summary shows may have changed.
    m_summarySources.clear();
    const auto* mainLoop = dynamic_cast<const MainLoopControllerClient*>(loopController());
    if (!mainLoop || eventName != Events::PlayerNameChanged) return;
    for (const auto& [slot, hero] : mainLoop->GetLoopModel()->GetPlayerHeroes()) {
        // A slot may be empty, and its hero may have no view. The payload is read as a name change
        // only after the event's name has been checked above, since the other event need not carry
        // that type.
        if (const auto view = hero ? ValueOr(m_heroViewPerHeroId, hero->battleId) : nullptr)
            view->nameToDisplay = data.As<foundation::PlayerNameChangedData>().playerName;
    }
}

}  // namespace kinfolds::presentation
