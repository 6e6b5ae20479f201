/*
 * Declares the main loop screen, which is both a Screen with its open and close steps and a
 * listener to game messages. The public click operations are called from the screen's buttons, and
 * the private refresh methods draw from the controller. Two small fields remember what was last
 * drawn, so that the frequent battle messages cause little work.
 */
#pragma once

#include "device/assets/address_references.h"
#include "foundation/messaging/message_data.h"
#include "foundation/pools/pool.h"
#include "ui/framework/screens/screen.h"
#include "ui/widgets/trails/currency_trail_manager.h"

namespace kinfolds::ui {

class HeroPortrait;
class IMainLoopScreenController;
class LoopScreenDebugAddon;

// What lies over the kinfold's endless battle: the region and wave, the kinfold's heroes and power, and the way to the
// rewards that wait. While it is closed that battle goes on in the background.
class MainLoopScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::MainLoop::PF_MainLoopScreen;

    static void Describe(engine::Fields<MainLoopScreen>& fields);

    void OnClickKinfoldButton();
    // There is no inventory to open.
    void OnClickInventory() {}
    void OnClickShowRewards();
    void OnClickNextRegion();
    // Gets every event the screen has signed up for and tells them apart by name; the type of the
    // data depends on the event.
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnClose() override;
    void OnDestroy() override;
    void OnRefresh() override;

    void RefreshLoadingOverlay();
    void RefreshRegion();
    void RefreshHeroPanel();
    void RefreshRewardsPopup();
    void UpdateKinfoldPower();
    // Expects data for the whole team, since portraits that get no hero are cleared and hidden.
    void ShowBattleData(const foundation::LoopScreenData& battle);
    void ShowHero(HeroPortrait& portrait, const foundation::HeroStatusData& hero) const;

    void CreateRewardIconsPool(const engine::Ref<engine::SceneObject>& loaded);
    engine::Ref<RewardIcon> CreateRewardIcon();
    // The position is in viewport coordinates, not world ones.
    void SpawnRewardIcon(engine::Vector3 viewportPosition);

    engine::Ref<engine::SceneObject> m_loadingOverlay;
    engine::Ref<engine::SceneObject> m_regionPanel;
    engine::Ref<QsText> m_regionNameText;
    engine::Ref<engine::Text> m_waveCountText;
    engine::Ref<engine::SceneObject> m_nextRegionButton;
    engine::Ref<CurrencyCounterGroup> m_currencyCounters;
    engine::Ref<engine::SceneObject> m_heroesPanel;
    engine::Ref<engine::RectTransform> m_heroPortraits;
    engine::Ref<engine::Text> m_teamScore;
    // Filled from the front in the order of the heroes in the battle data. Their number is the
    // most heroes that can be shown.
    std::vector<engine::Ref<HeroPortrait>> m_portraits;
    engine::AssetReference m_rewardIconTemplate;
    engine::Ref<engine::RectTransform> m_rewardIconTarget;
    engine::Ref<engine::RectTransform> m_rewardIconsHolder;
    // Empty until the template has loaded, so test it before use.
    std::optional<foundation::SceneObjectPool<RewardIcon>> m_rewardIconsPool;
    // The loaded icon that each pooled icon is instantiated from; it is not itself handed out by
    // the pool.
    engine::Ref<RewardIcon> m_rewardIconInstance;
    engine::Ref<engine::TweenAnimation> m_onRewardReceiveAnim;
    engine::Ref<LoopScreenDebugAddon> m_loopScreenDebugAddon;
    std::shared_ptr<IMainLoopScreenController> m_controller;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_visualsService;
    // Set on every opening and cleared by the first battle data with heroes.
    bool m_kinfoldsPowerNeedsUpdate = true;
    // The wave of the last battle data, compared with the next to notice a new wave. It is not
    // reset on opening.
    int m_shownWave = 0;
};

}  // namespace kinfolds::ui
