#pragma once

#include "base/task.h"
#include "engine/scene/component.h"
#include "presentation/config/game_visuals_service.h"

namespace kinfolds::content {
class IConsumerContentCatalog;
class IContentUpdater;
}  // namespace kinfolds::content

namespace kinfolds::foundation {
class CameraReferences;
class ILocaliser;
}  // namespace kinfolds::foundation

namespace kinfolds::presentation {
class AudioServiceSettings;
class GameQualityDatabase;
}  // namespace kinfolds::presentation

namespace kinfolds::state {
struct FeatureServiceSettings;
struct InGameSurveyServiceSettings;
class NetworkServiceTutorialSettings;
struct PrivacyServiceSettings;
class PersistenceDataTutorial;
}  // namespace kinfolds::state

namespace kinfolds::tutorial {
class TutorialServiceSettings;
}

namespace kinfolds::ui {
class UISettings;
}

namespace kinfolds::app {

// The composition root: it holds every settings asset and makes every service, in three stages that must run in order
// and once each. Services are disposed in the reverse of the order in which they are registered here.
class ServiceInstaller : public engine::Component {
public:
    using VisualsConfig = presentation::GameVisualsService::Databases;

    static void Describe(engine::Fields<ServiceInstaller>& fields);

    Task<> InstallCoreServicesAsync(engine::Ref<foundation::CameraReferences> cameraReferences);
    // The updater may be null.
    void InstallContentServices(const std::shared_ptr<content::IConsumerContentCatalog>& catalog,
                                const std::shared_ptr<content::IContentUpdater>& updater,
                                const std::shared_ptr<foundation::ILocaliser>& localiser);
    void InstallGameServices();
    void InstallCheatsServices();

    // Before the content stage. The environments and the icons stay as they are.
    void ApplyVisualConfig(VisualsConfig config);

    bool coreServicesInstalled = false;
    bool contentServicesInstalled = false;
    bool gameServicesInstalled = false;

private:
    Task<> InstallNetwork();
    void InstallPersistence();
    void MarkMainTutorialCompleted(state::PersistenceDataTutorial& record) const;
    void InstallPlayerServices();
    void InstallLoopServices();
    void InstallTutorial();
    void InstallPresentationServices();

    // False installs the offline substitute.
    bool m_installNetworking = true;
    // Under the data folder. The battle simulator has one of its own, so that it cannot touch the player's records.
    std::string m_persistenceFolder = "localPersistence/";
    std::optional<VisualsConfig> m_visuals;
    std::shared_ptr<presentation::GameQualityDatabase> m_gameQualityDatabase;
    std::shared_ptr<state::PrivacyServiceSettings> m_privacyServiceSettings;
    std::shared_ptr<ui::UISettings> m_uiSettings;
    std::shared_ptr<state::FeatureServiceSettings> m_featureServiceSettings;
    std::shared_ptr<state::InGameSurveyServiceSettings> m_inGameSurveySettings;
    std::shared_ptr<presentation::AudioServiceSettings> m_audioServiceSettings;
    std::shared_ptr<state::NetworkServiceTutorialSettings> m_networkServiceTutorialSettings;
    std::shared_ptr<tutorial::TutorialServiceSettings> m_tutorialServiceSettings;
};

}  // namespace kinfolds::app
