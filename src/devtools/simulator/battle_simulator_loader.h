#pragma once

#include "base/task.h"
#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/services/service_locator.h"
#include "loops/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::app {
class ServiceInstaller;
}

namespace kinfolds::device {
class IAssetRefsService;
}

namespace kinfolds::engine {
class AudioController;
}

namespace kinfolds::loops {
class MainLoopSnapshotsModule;
}

namespace kinfolds::state {
class IGameSettingsService;
}

namespace kinfolds::ui {
class IUIService;
}

namespace kinfolds::foundation {
class CameraReferences;
}

namespace kinfolds::presentation {
class BattleCameraSelector;
class EnvironmentVisualsConfig;
class GameVisualsService;
class IPoolService;
class LoopEnvironment;
class PlayAudio;
}  // namespace kinfolds::presentation

namespace kinfolds::devtools {

class BattleSimulatorConfig;
class BattleSimulatorController;
class BattleSimulatorEnemiesGenerator;
class BattleSimulatorLoopParts;
class BattleSimulatorUI;

// The battle scene of the simulator. It installs the game's services itself, with no server, no stored records and no
// start-up flow, loads the chosen environment, fills the pools, and starts the configured battle on the real battle
// code. The scene's installer keeps its records in a folder of its own, so that nothing here touches the player's save.
class BattleSimulatorLoader : public engine::Component, public foundation::IMessageListener {
public:
    static constexpr int kSimulatorLoopId = -1;

    static void Describe(engine::Fields<BattleSimulatorLoader>& fields);
    ~BattleSimulatorLoader() override;

    const std::shared_ptr<BattleSimulatorController>& GetController() const { return m_loopController; }
    const std::shared_ptr<BattleSimulatorConfig>& GetConfig() const { return m_config; }
    const engine::Ref<presentation::BattleCameraSelector>& battleCameraSelector() const {
        return m_battleCameraSelector;
    }
    loops::MainLoopSnapshotsModule* mainLoopSnapshotsModule() const { return m_mainLoopSnapshotsModule.get(); }
    // Whether the heroes are in and the battle screen is open.
    bool isBattleStarted() const { return m_battleStarted; }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    // Unloads the environment that was loaded, then calls back.
    void UnloadScene(Action onUnloaded);
    // Ends every service; the next battle installs them again.
    void Dispose();
    // Sets each of them dead, a frame later. Nothing calls it: dead allies are created dead.
    void ApplyDeathToHeroes(std::vector<std::shared_ptr<loops::HeroBattleInstanceClient>> allies);
    void CreateDirectionalLight();

private:
    void Awake() override;
    void Update() override;

    Task<> InstallServicesAsync();
    void InitServicesAndControllers();
    engine::Routine PreloadHeroesAndVFX();
    std::vector<engine::AssetReference> CollectEffects() const;
    void InstantiateViewAndSetUp(const engine::Ref<engine::SceneObject>& viewTemplate);
    void Setup();
    engine::Routine WaitUntilSetupFinished();
    engine::Routine DeathRoutine(std::vector<std::shared_ptr<loops::HeroBattleInstanceClient>> allies);
    void RegisterHeroes();
    void RecordInKinfold(const std::shared_ptr<foundation::HeroInstance>& hero, int slot) const;
    void OpenBattleScreen() const;
    void SetUpNavigationGrid() const;
    void LoadEnvironmentScene();
    void LoadEnvironmentSceneAsync();
    void OnSceneLoaded(const engine::Ref<engine::Scene>& scene);

    // Set in the scene.
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    engine::Ref<engine::SceneObject> m_frameRateCounter;
    engine::AssetReference m_mainLoopViewTemplate;
    engine::AssetReference m_secondaryLoopViewTemplate;
    std::shared_ptr<BattleSimulatorConfig> m_config;
    engine::Ref<foundation::CameraReferences> m_cameraReferences;
    engine::Ref<app::ServiceInstaller> m_serviceInstaller;
    engine::Ref<BattleSimulatorUI> m_battleSimulatorUI;
    engine::Ref<presentation::PlayAudio> m_music;
    engine::Ref<presentation::BattleCameraSelector> m_battleCameraSelector;

    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
    std::shared_ptr<state::RandomService> m_randomService;
    std::shared_ptr<ui::IUIService> m_uiService;
    std::shared_ptr<state::StatsService> m_statsService;
    std::shared_ptr<state::IGameSettingsService> m_gameSettingsService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;

    std::shared_ptr<BattleSimulatorLoopParts> m_parts;
    std::shared_ptr<BattleSimulatorEnemiesGenerator> m_enemiesGenerator;
    std::shared_ptr<battle::AbilityFactory> m_abilityFactory;
    std::shared_ptr<loops::MainLoopSnapshotsModule> m_mainLoopSnapshotsModule;
    engine::Ref<loops::LoopView> m_loopView;
    std::shared_ptr<BattleSimulatorController> m_loopController;

    engine::Ref<presentation::LoopEnvironment> m_loopEnvironment;
    std::string m_sceneName;
    // The environment that was asked for, which is the one to unload.
    std::shared_ptr<presentation::EnvironmentVisualsConfig> m_loadedEnvConfig;
    bool m_servicesInstalled = false;
    bool m_heroesPreloaded = false;
    bool m_effectsPreloaded = false;
    bool m_setupCompleted = false;
    bool m_environmentSceneCompleted = false;
    bool m_battleStarted = false;
    bool m_disposed = false;
};

}  // namespace kinfolds::devtools
