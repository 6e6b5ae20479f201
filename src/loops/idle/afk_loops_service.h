#pragma once

#include <optional>

#include "engine/scene/fwd.h"
#include "foundation/services/service_locator.h"
#include "loops/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::presentation {
class ICameraKinfoldsService;
class IEnvironmentService;
class LoopEnvironment;
}  // namespace kinfolds::presentation

namespace kinfolds::loops {

class CampaignLoopData;
class ISecondaryLoopsService;
class PersistenceDataSecondaryLoops;

// Shows the battle behind the campaign screen, in which nothing is won or lost.
class IAFKLoopsService : public virtual foundation::IService {
public:
    // Replaces the idle battle, if there is one. It starts once its environment has loaded.
    virtual void SetAFKLoopAsLive() = 0;
    virtual void ClearDataFromLoopController() = 0;
    // The name of the current stage's environment; empty without a campaign.
    virtual std::string GetEnvForAFKLoop() const = 0;
    // The view that the secondary loops use.
    virtual engine::Ref<LoopView> GetLoopView() = 0;
};

class AFKLoopsService : public IAFKLoopsService {
public:
    static constexpr int MaxHeroesInASecondaryLoop = 5;
    static constexpr int NonLiveLoopContentID = -1;
    static constexpr int AFKCampaignLoopId = 1140001;

    AFKLoopsService(std::shared_ptr<PersistenceDataSecondaryLoops> persistenceData,
                    std::shared_ptr<state::IContentService> contentService,
                    std::shared_ptr<state::IHeroesService> heroesService,
                    std::shared_ptr<ICameraKinfoldsService> cameraKinfoldsService,
                    std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                    std::shared_ptr<GameVisualsService> gameVisualsService,
                    std::shared_ptr<IEnvironmentService> environmentService,
                    std::shared_ptr<ISecondaryLoopsService> secondaryLoopsService);
    void Dispose() override;

    void SetAFKLoopAsLive() override;
    void ClearDataFromLoopController() override;
    std::string GetEnvForAFKLoop() const override;
    engine::Ref<LoopView> GetLoopView() override;

    // Null while no idle battle runs.
    const std::shared_ptr<AFKLoopControllerClient>& controller() const { return m_afkController; }

private:
    void OnApplicationUpdate();
    std::optional<std::string> FindEnvironmentSku() const;
    void SetUpLoopWithEnvironment(const std::string& environmentSku, const engine::Ref<LoopEnvironment>& environment);
    void SetLiveLoopController(std::shared_ptr<AFKLoopControllerClient> controller, const CampaignLoopData& loopData);
    void AddHeroes(const CampaignLoopData& loopData);

    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<ICameraKinfoldsService> m_cameraKinfoldsService;
    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<PersistenceDataSecondaryLoops> m_persistenceData;
    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    engine::Ref<LoopView> m_afkLoopView;
    std::shared_ptr<ISecondaryLoopsService> m_secondaryLoopsService;
    std::shared_ptr<GameVisualsService> m_gameVisualsService;
    std::shared_ptr<IEnvironmentService> m_environmentService;
    std::shared_ptr<AFKLoopControllerClient> m_afkController;
    // Renewed whenever the battle is cleared, so that an environment that arrives late builds nothing.
    Owner m_pendingLoad;
};

}  // namespace kinfolds::loops
