#pragma once

#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/secondary/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::presentation {
class IEnvironmentService;
class LoopEnvironment;
}  // namespace kinfolds::presentation

namespace kinfolds::loops {

// Runs the live secondary loop in the game scene: loads its environment, builds its controller and updates it every
// frame until it ends. It also tells the screens when any loop has run out of time or waits for its first heroes.
class SecondaryLoopLiveLoader : public engine::Component {
public:
    static void Describe(engine::Fields<SecondaryLoopLiveLoader>& fields);

    // Null while no loop is live, and while its environment loads.
    const std::shared_ptr<LoopClientControllerBase>& Controller() const { return m_liveLoopController; }
    const engine::Ref<LoopView>& liveLoopView() const { return m_liveLoopView; }
    bool IsLiveLoopRunning() const;

    // Supersedes a loop whose environment is still loading.
    void CreateSecondaryLoop(int loopContentId);
    // The environment stays loaded.
    void ClearLoopView();

private:
    void Update() override;

    void CreateLiveSecondaryLoop();
    void SetUpLoopWithEnvironment(const std::string& environmentSku, const engine::Ref<LoopEnvironment>& environment);
    std::shared_ptr<LoopClientControllerBase> CreateController(const SecondaryLoopDataPtr& data) const;
    void UpdateLiveLoop();
    void CheckForClaimableAdventureLoop();
    void CheckForNewAdventureLoop();
    // Broadcasts the first loop that matches, unless it was the first one last time too.
    void AnnounceFirst(const std::function<bool(const SecondaryLoopData&)>& matches, int& announcedId,
                       const char* eventName);

    engine::Ref<LoopView> m_liveLoopView;
    foundation::ServiceWrapper<ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<state::RandomService> m_randomService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<IEnvironmentService> m_environmentService;
    foundation::ServiceWrapper<network::INetworkService> m_networkService;
    // The environment's callback is bound to this, which is renewed whenever the answer is no longer wanted.
    Owner m_pendingEnvironment;
    int m_liveLoopContentId = -1;
    std::shared_ptr<LoopClientControllerBase> m_liveLoopController;
    bool m_liveLoopFinished = false;
    int m_finishedAdventureLoopContentId = -1;
    int m_newAdventureLoopContentId = -1;
    int m_interval = 5;
};

}  // namespace kinfolds::loops
