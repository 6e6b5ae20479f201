#pragma once

#include "foundation/components/callback_relays.h"
#include "foundation/triggers/trigger_condition.h"
#include "loops/secondary/fwd.h"
#include "state/state_fwd.h"

// The questions that triggers ask about the player and the loops.
namespace kinfolds::loops {

// A condition whose answer can change only with one messenger event, which it hears while it is enabled.
class MessageCondition : public foundation::TriggerCondition, public foundation::IMessageListener {
public:
    void OnEnable() override { m_messengerService->AddListener(m_eventName, this); }
    void OnDisable() override { m_messengerService->RemoveListener(m_eventName, this); }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    explicit MessageCondition(const char* eventName) : m_eventName(eventName) {}

    // Whether a broadcast with this payload calls for a new check.
    virtual bool IsAffectedBy(const foundation::MessageData& /*data*/) { return true; }

private:
    const char* m_eventName;
};

// A condition about one loop, checked again when its event names that loop.
class LoopCondition : public MessageCondition {
public:
    static void Describe(engine::Fields<LoopCondition>& fields);

    void Clear() override;

    int loopContentId = 0;

protected:
    using MessageCondition::MessageCondition;

    bool IsAffectedBy(const foundation::MessageData& data) override;

    foundation::ServiceWrapper<ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
};

// The player has reached a level. As text: "playerLevel:LEVEL".
class PlayerLevelCondition : public MessageCondition {
public:
    static constexpr const char* Sku = "playerLevel";
    static void Describe(engine::Fields<PlayerLevelCondition>& fields);

    PlayerLevelCondition() : MessageCondition(foundation::MessengerEvents::PlayerLevelUp) {}

    std::string sku() const override { return Sku; }
    void Clear() override;
    bool Check() override;
    void InitFromString(const std::string& rawString) override;

    int level = 1;

private:
    foundation::ServiceWrapper<state::IPlayerProfileService> m_playerProfileService;
};

// The wallet holds at least an amount of a currency.
class CurrencyHasFungibleCondition : public MessageCondition {
public:
    static constexpr const char* Sku = "currencyHasFungible";
    static void Describe(engine::Fields<CurrencyHasFungibleCondition>& fields);

    CurrencyHasFungibleCondition() : MessageCondition(foundation::MessengerEvents::CurrencyChanged) {}

    std::string sku() const override { return Sku; }
    void Clear() override;
    bool Check() override;

    int fungibleCurrencyContentId = -1;
    std::uint64_t minCurrencyToHave = 1;

private:
    bool IsAffectedBy(const foundation::MessageData& data) override;

    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

// A campaign has moved past a stage. As text: "campaignLoopStageCompleted:CAMPAIGN_SKU:STAGE_SKU".
class CampaignLoopStageCompletedCondition : public LoopCondition {
public:
    static constexpr const char* Sku = "campaignLoopStageCompleted";
    static void Describe(engine::Fields<CampaignLoopStageCompletedCondition>& fields);

    CampaignLoopStageCompletedCondition() : LoopCondition(foundation::MessengerEvents::SecondaryLoopFinished) {}

    std::string sku() const override { return Sku; }
    bool Check() override;
    void InitFromString(const std::string& rawString) override;

    int chapterIdx = 1;
    int stageIdx = 1;
};

// A regular loop has reached a rank. As text: "loopRank:LOOP_SKU:RANK".
class SecondaryLoopRankCondition : public LoopCondition {
public:
    static constexpr const char* Sku = "loopRank";
    static void Describe(engine::Fields<SecondaryLoopRankCondition>& fields);

    SecondaryLoopRankCondition() : LoopCondition(foundation::MessengerEvents::SecondaryLoopRankedUp) {}

    std::string sku() const override { return Sku; }
    bool Check() override;
    void InitFromString(const std::string& rawString) override;

    int rank = 0;
};

// A loop is in one of the listed states.
class SecondaryLoopStateCondition : public LoopCondition {
public:
    static constexpr const char* Sku = "secondaryLoopState";
    static void Describe(engine::Fields<SecondaryLoopStateCondition>& fields);

    SecondaryLoopStateCondition() : LoopCondition(foundation::MessengerEvents::SecondaryLoopStateChanged) {}

    std::string sku() const override { return Sku; }
    bool Check() override;

    std::vector<SecondaryLoopState> targetStates{SecondaryLoopState::Completed};
};

// A loop's rewards have just been collected: it holds for one successful check after each collection.
class SecondaryLoopRewardsCollectedCondition : public LoopCondition {
public:
    static constexpr const char* Sku = "secondaryLoopRewardsCollected";
    static void Describe(engine::Fields<SecondaryLoopRewardsCollectedCondition>& fields);

    SecondaryLoopRewardsCollectedCondition()
        : LoopCondition(foundation::MessengerEvents::SecondaryLoopRewardsProcessed) {}

    std::string sku() const override { return Sku; }
    bool Check() override { return m_rewardsCollected; }
    void Reset() override { m_rewardsCollected = false; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    bool m_rewardsCollected = false;
};

// A regular loop has been collected a number of times since the account began.
class RegularLoopCollectedCountCondition : public LoopCondition {
public:
    static constexpr const char* Sku = "regularLoopCollectedCount";
    static void Describe(engine::Fields<RegularLoopCollectedCountCondition>& fields);

    RegularLoopCollectedCountCondition() : LoopCondition(foundation::MessengerEvents::NewProgressRecorded) {}

    std::string sku() const override { return Sku; }
    void Clear() override;
    bool Check() override;

    int minCollectedAmount = 1;

private:
    bool IsAffectedBy(const foundation::MessageData& data) override;

    foundation::ServiceWrapper<state::IProgressRecorderService> m_progressRecorderService;
};

// All of some scene objects, or any of them, are active. One that has been destroyed is not.
class SceneObjectActiveCondition : public foundation::TriggerCondition {
public:
    enum class Mode { All = 0, Any = 1 };

    static constexpr const char* Sku = "sceneObjectActive";
    static void Describe(engine::Fields<SceneObjectActiveCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;
    void OnEnable() override;
    void OnDisable() override { m_listening.RenewLifetime(); }

    std::vector<engine::Ref<foundation::ComponentMessageDispatcher>> targetObjects;
    Mode mode = Mode::All;

private:
    Owner m_listening;
};

}  // namespace kinfolds::loops
