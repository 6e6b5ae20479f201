#pragma once

#include "foundation/messaging/messenger_service.h"
#include "presentation/effects/vfx_view.h"

namespace kinfolds::engine {
class SignalReceiver;
}

namespace kinfolds::loops {
class ISecondaryLoopsService;
class SecondaryLoopVictoryCutsceneDatabase;
}  // namespace kinfolds::loops

namespace kinfolds::presentation {

enum class CutsceneType { Victory = 0 };

// Lets the timeline beside it direct the heroes that have been placed for it.
class CutsceneCast : public engine::Component {
public:
    static void Describe(engine::Fields<CutsceneCast>& fields);

    // On every living ally that is shown.
    void PlayHeroAnimation(std::string state);
};

// Plays a short scene with the survivors of a won battle, on the victory slots of its environment.
class CutsceneService : public virtual foundation::IService, public foundation::IMessageListener {
public:
    CutsceneService(std::shared_ptr<SecondaryLoopVictoryCutsceneDatabase> victoryCutsceneDatabase,
                    std::shared_ptr<ISecondaryLoopsService> secondaryLoopsService,
                    std::shared_ptr<IPoolService> poolService,
                    std::shared_ptr<foundation::IMessengerService> messengerService);
    void Dispose() override;

    // It gets the signals of every cutscene: "OnCutsceneFinished" when the scene has been seen.
    void Initialize(engine::Ref<engine::SignalReceiver> signalReceiver) {
        m_signalReceiver = std::move(signalReceiver);
    }
    bool CanCutsceneBePlayed(int loopContentId) const;
    // In a later frame. Always answers true.
    bool Play(CutsceneType type, int loopContentId, bool isCampaignLoop);
    // Now, for the loop that last had one.
    bool Play(CutsceneType type);
    void UnloadCurrentCutscene();

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    engine::Routine PlayLater(int loopContentId, CutsceneType type, float delay);
    battle::HeroList LivingAllies(int loopContentId) const;
    bool PlayVictoryCutscene();
    void StartTimeline();

    std::shared_ptr<SecondaryLoopVictoryCutsceneDatabase> m_victoryCutsceneDatabase;
    std::shared_ptr<ISecondaryLoopsService> m_secondaryLoopsService;
    std::shared_ptr<IPoolService> m_poolService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    int m_loopContentId = 0;
    VFXHandle m_cutsceneInstance;
    engine::Ref<engine::SignalReceiver> m_signalReceiver;
};

}  // namespace kinfolds::presentation
