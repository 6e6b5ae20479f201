#pragma once

#include <map>

#include "base/collections.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/battle_slot_view.h"
#include "presentation/loop/environment_service.h"
#include "presentation/loop/figure_spacing.h"
#include "presentation/loop/loop_view_controllers.h"

namespace kinfolds::engine {
class LineRenderer;
}

namespace kinfolds::state {
class IContentService;
}

namespace kinfolds::presentation {

class GridData;

using HeroViewsById = OrderedMap<std::int64_t, engine::Ref<HeroBattleInstanceView>>;

// Where development aids hook into a loop view. The hooks do nothing in the game as it ships.
class LoopViewDebugAddon : public engine::Component {
public:
    static void Describe(engine::Fields<LoopViewDebugAddon>& fields);

    void OnRemoveHero(const HeroBattleInstanceView& /*view*/) {}
    void UpdateAddon(const battle::HeroList& /*heroes*/, const HeroViewsById& /*views*/) {}
    void FillHeroDataDebugInfo(const battle::HeroBattleInstance& /*hero*/, foundation::HeroStatusData& /*status*/) {}
    engine::Ref<engine::LineRenderer> CreateDebugLineRenderer(const battle::HeroBattleInstance& hero);

private:
    std::shared_ptr<engine::Material> m_debugLineRendererMaterial;
};

// Shows one running loop: the views of its heroes, its environment, its effects and the spots on which the teams line
// up. Each frame it broadcasts what the battle screens show. In background mode the loop runs on with nothing shown.
class LoopView : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<LoopView>& fields);

    // The controller must be an Owner; the view forgets it when it ends.
    void SetController(LoopClientControllerBase& controller);
    // Null before SetController and once the controller has ended.
    LoopClientControllerBase* loopController() const {
        return m_controllerToken.IsAlive() ? m_loopController : nullptr;
    }
    void SetEnvironment(const std::string& envSku, engine::Ref<LoopEnvironment> loopEnvironment);
    // Copies the environment's grid into the loop model, unless that has one already.
    void SetNavigationGrid(LoopEnvironment& loopEnvironment, const GridData& gridData);
    // Keeps the pending views.
    void ResetLoopViewData();

    // Takes the slot's pending view if there is one. A hero whose sku has no pool stays without a view.
    void CreateHeroView(std::int64_t heroBattleId, int battleSlot);
    void AddPendingHeroView(engine::Ref<HeroBattleInstanceView> view, int battleSlot) {
        m_pendingHeroViewsBySlot[battleSlot] = std::move(view);
    }
    // Of the pending views only.
    void SwapBattlePositions(int position1, int position2);
    void RemoveHeroFromView(const battle::HeroBattleInstance& hero);
    void BeginDespawningCorpses();
    void SpawnClickerVFXOnHero(const battle::HeroBattleInstance& targetHero);

    void UpdateUI();
    // Broadcasts the final counts, without heroes.
    void OnSloopCompleted();
    // Of the allies and the current wave.
    void GetTeamNormalizedHps(float& allies, float& enemies) const;
    void BroadcastUpdateLoopUI(foundation::LoopScreenData data);

    void OnEnterRunInBackground();
    void OnExitRunInBackground();
    bool IsRunInBackground() const { return m_isInBackground; }

    // The enemies' spots show in a campaign only.
    void ShowBattleSpots();
    void HideBattleSpots();
    void ToggleBattleSpots(bool show) { show ? ShowBattleSpots() : HideBattleSpots(); }

    const std::shared_ptr<IPoolService>& poolService() const { return m_poolService.service(); }
    LoopViewVfxController& loopVfxController() { return m_loopVfxController; }
    const engine::Ref<LoopViewDarkerController>& loopDarkerController() const { return m_loopDarkerController; }
    const std::shared_ptr<BattleVisualConfig>& battleVisualConfig() const;
    const engine::Ref<AlliesBattleSlotGrid>& alliesBattleSlotGrid() const { return m_alliesBattleSlotGrid; }
    const engine::Ref<AlliesBattleSlotGrid>& enemiesBattleSlotGrid() const { return m_enemiesBattleSlotGrid; }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // Empty while none is shown.
    engine::Ref<LoopEnvironment> environment;
    // With the viewport position of a tap.
    Event<engine::Vector2> OnClickPerformed;

private:
    void OnDisable() override { m_loopDarkerController->Clear(); }

    // Throws InvalidOperationException when there is none.
    LoopClientControllerBase& Controller() const;
    battle::LoopModel& Model() const;
    void AddToModel(GridVisuals& grid, const battle::TilePtr& tile);
    // What a hero's words in the summary come from: while it stays the same, they do too.
    struct StatusSource {
        bool operator==(const StatusSource&) const = default;

        std::int64_t battleId = -1;
        const foundation::HeroInstance* model = nullptr;
        int contentId = 0;
        int rank = 0;
        int battleSlot = 0;
        battle::HeroType heroType{};
    };

    static StatusSource SourceOf(const battle::HeroBattleInstance& hero);
    // Fills in what changes from frame to frame, and the words only when their source has changed.
    void RefreshStatus(const battle::HeroBattleInstance& hero, foundation::HeroStatusData& status,
                       StatusSource& shown) const;
    void RefreshWords(const battle::HeroBattleInstance& hero, foundation::HeroStatusData& status) const;
    foundation::LoopScreenData Summary() const;
    // Broadcasts the summary without copying it.
    void BroadcastSummary();
    const char* ScreenEvent() const;
    void SetHeroesInBackground(bool inBackground);
    void SetFiguresApart();
    void ShowRegionEnvironment();

    bool m_isInBackground = false;
    engine::Ref<LoopViewDarkerController> m_loopDarkerController;
    LoopClientControllerBase* m_loopController = nullptr;
    LifetimeToken m_controllerToken;
    LoopViewVfxController m_loopVfxController{*this};
    engine::Ref<AlliesBattleSlotGrid> m_alliesBattleSlotGrid;
    engine::Ref<AlliesBattleSlotGrid> m_enemiesBattleSlotGrid;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IEnvironmentService> m_environmentService;
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<IPoolService> m_poolService;
    foundation::ServiceWrapper<AudioService> m_audioService;
    foundation::ServiceWrapper<ICameraKinfoldsService> m_cameraService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    HeroViewsById m_heroViewPerHeroId;
    // The summary of the last frame, kept so that its words are made again only when they change, with the source of
    // each hero's entry; and the room for the heroes of a frame.
    foundation::LoopScreenData m_summary;
    std::vector<StatusSource> m_summarySources;
    battle::HeroList m_summaryHeroes;
    std::map<int, engine::Ref<HeroBattleInstanceView>> m_pendingHeroViewsBySlot;
    FigureSpacing m_figureSpacing;
    std::vector<FigureSpacing::Figure> m_spacedFigures;
    std::string m_envSku;
    engine::Ref<LoopViewDebugAddon> m_loopViewDebugAddon;
};

}  // namespace kinfolds::presentation
