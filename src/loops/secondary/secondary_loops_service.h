#pragma once

#include <span>
#include <string_view>

#include "engine/scene/ref.h"
#include "foundation/kernel/value_types.h"
#include "foundation/services/service_locator.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_dependencies.h"

namespace kinfolds::loops {

class SecondaryLoopsApplicationPauseModule;

// The loops that run beside the main loop: regular loops and campaigns. One of them at a time is live, which means
// shown and run frame by frame; the others are a snapshot that is caught up when it is needed.
//
// Loops are named by their content id. Callbacks may be empty, and may run long after the call: bind them.
class ISecondaryLoopsService : public virtual foundation::IService {
public:
    enum class StartLoopError {
        NotEnoughHeroes,
        TooManyHeroes,
        HeroAlreadyActive,
        NotEnoughCurrency,
        NotAvailable,
        NotCorrectAmountOfHeroes,
        LoopAlreadyActive,
        InvalidState,
        Unknown
    };
    enum class CancelLoopError { PlayerHasNoActiveSloop, SloopWithIdNotFound, InvalidState, Unknown };
    enum class CollectRewardError {
        WrongWaveInterval,
        WrongEndTimestamp,
        PlayerHasNoActiveSloop,
        SloopWithIdNotFound,
        InvalidState,
        Unknown
    };
    enum class RankUpError { NotEnoughCurrency, LoopAlreadyActive, Unknown };
    enum class ListError { PlayerHasNoSloop, Unknown };

    template <class Error>
    using OnFailure = std::function<void(Error)>;
    using ControllerPtr = std::shared_ptr<LoopClientControllerBase>;

    static constexpr int MaxHeroesInASecondaryLoop = 5;
    static constexpr int NonLiveLoopContentID = -1;

    virtual SecondaryLoopSnapshotsModule& snapshotsModule() const = 0;
    virtual SecondaryLoopsCampaignModule& GetCampaignModule() const = 0;
    virtual SecondaryLoopsSecondaryModule& GetSecondaryModule() const = 0;

    virtual const std::vector<SecondaryLoopDataPtr>& GetAllSecondaryLoops() const = 0;
    // Those whose row of the secondary loops table is enabled.
    virtual std::vector<SecondaryLoopDataPtr> GetAllEnabledSecondaryLoops() const = 0;
    // Null without a record.
    virtual SecondaryLoopDataPtr GetSecondaryLoopData(int loopContentId) const = 0;
    // Null too, with an error line, when the record is of the other kind.
    template <class T>
    std::shared_ptr<T> GetSecondaryLoopData(int loopContentId) const {
        const auto data = GetSecondaryLoopData(loopContentId);
        auto typed = std::dynamic_pointer_cast<T>(data);
        if (data && !typed) LogWrongKind(*data, typeid(T));
        return typed;
    }
    // The first campaign, or null.
    virtual std::shared_ptr<CampaignLoopData> GetCampaignLoopData() const = 0;
    virtual bool GetSecondaryLoopDataActive(int loopContentId) const = 0;
    virtual bool GetAutoAbilitiesFromPersistence(int loopContentId) const = 0;
    virtual void SaveAutoAbilitiesInPersistence(int loopContentId, bool autoAbilities) = 0;

    virtual bool IsCampaignLoop(int loopContentId) const = 0;
    // Hero content ids, and a reward expression. The stage matters to a campaign only; -1 is its current one.
    virtual std::vector<int> GetPossibleEnemies(int loopContentId, int stageLevel = -1) const = 0;
    virtual std::string GetPotentialRewards(int loopContentId, int stageLevel = -1) const = 0;
    virtual bool IsBossStage(int campaignLoopId, int chapter, int stage) const = 0;
    virtual bool IsSpecialRewardStage(int campaignLoopId, int chapter, int stage) const = 0;

    // In seconds from the loop's start; 0 for a loop with no time limit.
    virtual int GetEndTimeCondition(int loopContentId) const = 0;
    // Never negative; huge for a loop that has not started, and infinite for one with no time limit, which never
    // runs out of time.
    virtual double GetSecondsLeftToReachEndTimeCondition(int loopContentId) const = 0;
    virtual double GetSecondsLeftToReachEndTimeCondition(int loopContentId, DateTime now) const = 0;
    // Counted from the stored snapshot; may be negative, and is infinite for a loop with no time limit.
    virtual double GetBattleSecondsForLoopToFinish(int loopContentId) const = 0;

    // An id that the player does not own adds nothing.
    virtual int GetPlayerHeroesPower(const std::vector<std::string>& heroInstanceIds) const = 0;
    virtual int GetPlayerHeroesPower(const battle::HeroList& heroes) const = 0;
    virtual int GetPlayerHeroesPower(const std::vector<std::shared_ptr<battle::HeroInstance>>& heroes) const = 0;
    virtual int GetEnemiesPowerFromCampaignStage(int stageContentId) const = 0;

    virtual bool IsHeroInASecondaryLoop(const std::string& heroInstanceId) const = 0;
    virtual bool IsHeroInARegularLoop(const std::string& heroInstanceId) const = 0;
    virtual bool IsHeroInACampaignLoop(const std::string& heroInstanceId) const = 0;
    virtual foundation::Range GetLoopRequiredHeroAmount(int loopContentId) const = 0;
    virtual bool CanHeroBeAssignedToLoop(const std::string& heroInstanceId, int loopContentId) const = 0;
    // Does nothing for a hero that the player does not own.
    virtual void AddHeroToLoop(int loopContentId, int battleSlot, const std::string& heroInstanceId) = 0;

    // Null for a loop that has not been shown yet.
    virtual ControllerPtr GetLoopById(int loopContentId) const = 0;
    virtual bool IsSecondaryLoopRegistered(int loopContentId) const = 0;
    // Destroys the controller that it replaces.
    virtual void RegisterSecondaryLoop(int loopContentId, ControllerPtr controller) = 0;
    virtual void ClearDataFromLoopController(int loopContentId) = 0;
    // Forgets the battle and makes the loop runnable.
    virtual void ResetLoopDataCompletely(int loopContentId) = 0;

    // The game scene's loader; throws when the scene has none.
    virtual SecondaryLoopLiveLoader& liveLoopLoader() = 0;
    virtual int GetLiveLoopContentId() const = 0;
    // A restart keeps the live regular loop as a quit does; tells whether there was one to keep.
    virtual bool KeepLiveLoopAsOnQuit() = 0;
    // The controller follows when the loop's environment has loaded.
    virtual void SetLoopAsLive(int loopContentId) = 0;
    virtual void SetLiveLoopController(const ControllerPtr& controller, int loopContentId) = 0;
    virtual void RunBlackboxToCurrentTimestamp(int loopContentId) = 0;
    virtual void ClearLoopView() = 0;

    // Starts at once with the heroes placed in the loop's controller; a regular loop is undone if the server disagrees.
    virtual void StartLoop(int loopContentId, Action onRequestSent = {}, Action onSuccess = {},
                           OnFailure<StartLoopError> onFailure = {}) = 0;
    virtual void OnLiveLoopCompleted(int loopContentId, bool completedThroughBlackbox) = 0;
    // The wallet changes when the server confirms.
    virtual void CollectLoopReward(int loopContentId, Action onRequestSent = {}, Action onSuccess = {},
                                   OnFailure<CollectRewardError> onFailure = {}) = 0;

    // Index i describes battle slot i + 1; an empty slot reads "NULL_SKU" and -1.
    virtual void ExtractHeroTrackingData(int maxHeroes, const HeroesBySlot& heroes, std::span<std::string> skus,
                                         std::span<int> ranks, std::span<int> levels, std::span<int> powers) const = 0;

private:
    static void LogWrongKind(const SecondaryLoopData& data, const std::type_info& wanted);
};

class SecondaryLoopsService : public ISecondaryLoopsService {
public:
    explicit SecondaryLoopsService(SecondaryLoopsDependencies dependencies);
    ~SecondaryLoopsService() override;

    // Replies that are still on their way are dropped.
    void Dispose() override;

    using ISecondaryLoopsService::GetSecondaryLoopData;
    SecondaryLoopSnapshotsModule& snapshotsModule() const override;
    SecondaryLoopsCampaignModule& GetCampaignModule() const override;
    SecondaryLoopsSecondaryModule& GetSecondaryModule() const override;
    const std::vector<SecondaryLoopDataPtr>& GetAllSecondaryLoops() const override;
    std::vector<SecondaryLoopDataPtr> GetAllEnabledSecondaryLoops() const override;
    SecondaryLoopDataPtr GetSecondaryLoopData(int loopContentId) const override;
    std::shared_ptr<CampaignLoopData> GetCampaignLoopData() const override;
    bool GetSecondaryLoopDataActive(int loopContentId) const override;
    bool GetAutoAbilitiesFromPersistence(int loopContentId) const override;
    void SaveAutoAbilitiesInPersistence(int loopContentId, bool autoAbilities) override;
    bool IsCampaignLoop(int loopContentId) const override;
    std::vector<int> GetPossibleEnemies(int loopContentId, int stageLevel = -1) const override;
    std::string GetPotentialRewards(int loopContentId, int stageLevel = -1) const override;
    bool IsBossStage(int campaignLoopId, int chapter, int stage) const override;
    bool IsSpecialRewardStage(int campaignLoopId, int chapter, int stage) const override;
    int GetEndTimeCondition(int loopContentId) const override;
    double GetSecondsLeftToReachEndTimeCondition(int loopContentId) const override;
    double GetSecondsLeftToReachEndTimeCondition(int loopContentId, DateTime now) const override;
    double GetBattleSecondsForLoopToFinish(int loopContentId) const override;
    int GetPlayerHeroesPower(const std::vector<std::string>& heroInstanceIds) const override;
    int GetPlayerHeroesPower(const battle::HeroList& heroes) const override;
    int GetPlayerHeroesPower(const std::vector<std::shared_ptr<battle::HeroInstance>>& heroes) const override;
    int GetEnemiesPowerFromCampaignStage(int stageContentId) const override;
    bool IsHeroInASecondaryLoop(const std::string& heroInstanceId) const override;
    bool IsHeroInARegularLoop(const std::string& heroInstanceId) const override;
    bool IsHeroInACampaignLoop(const std::string& heroInstanceId) const override;
    foundation::Range GetLoopRequiredHeroAmount(int loopContentId) const override;
    bool CanHeroBeAssignedToLoop(const std::string& heroInstanceId, int loopContentId) const override;
    void AddHeroToLoop(int loopContentId, int battleSlot, const std::string& heroInstanceId) override;
    ControllerPtr GetLoopById(int loopContentId) const override;
    bool IsSecondaryLoopRegistered(int loopContentId) const override;
    void RegisterSecondaryLoop(int loopContentId, ControllerPtr controller) override;
    void ClearDataFromLoopController(int loopContentId) override;
    void ResetLoopDataCompletely(int loopContentId) override;
    SecondaryLoopLiveLoader& liveLoopLoader() override;
    int GetLiveLoopContentId() const override;
    bool KeepLiveLoopAsOnQuit() override;
    void SetLoopAsLive(int loopContentId) override;
    void SetLiveLoopController(const ControllerPtr& controller, int loopContentId) override;
    void RunBlackboxToCurrentTimestamp(int loopContentId) override;
    void ClearLoopView() override;
    void StartLoop(int loopContentId, Action onRequestSent = {}, Action onSuccess = {},
                   OnFailure<StartLoopError> onFailure = {}) override;
    void OnLiveLoopCompleted(int loopContentId, bool completedThroughBlackbox) override;
    void CollectLoopReward(int loopContentId, Action onRequestSent = {}, Action onSuccess = {},
                           OnFailure<CollectRewardError> onFailure = {}) override;
    void ExtractHeroTrackingData(int maxHeroes, const HeroesBySlot& heroes, std::span<std::string> skus,
                                 std::span<int> ranks, std::span<int> levels, std::span<int> powers) const override;

    const SecondaryLoopsDependencies& dependencies() const { return m_services; }
    // -1 for an id that is no loop's.
    int GetLoopTypeId(int loopContentId) const;
    std::string GetLoopSku(int loopContentId) const;
    // Throws for a loop that has no controller.
    LoopClientControllerBase& RequireController(int loopContentId) const;
    // Null unless the loop is live and its environment has loaded. A controller from an earlier showing is empty.
    ControllerPtr GetShownController(int loopContentId) const;
    bool IsHeroInTypeOfLoop(const std::string& heroInstanceId, int loopTypeId) const;
    // Queues the request; a campaign's battle is never sent.
    void SendSaveSnapshotRequest(int loopContentId, bool hasLoopEnded, const battle::LoopRawState& snapshot,
                                 DateTime savedAt);
    void OnLoopUnlocked(int loopContentId);
    static void OnErrorResponse(std::string_view actionName, std::string_view message);
    static void OnException(std::string_view actionName, const std::exception& exception);

private:
    // False once a restart has taken the game scene, and the loader with it, away.
    bool HasLiveLoopLoader();
    void ResumeRunningLoop(LoopClientControllerBase& controller, const SecondaryLoopData& data);
    void StartLocally(LoopClientControllerBase& controller, int loopContentId);
    void BroadcastUpdated(int loopContentId) const;
    int GetRank(int loopContentId) const;

    SecondaryLoopsDependencies m_services;
    OrderedMap<int, ControllerPtr> m_loops;
    std::shared_ptr<battle::RegularLoopManagedContent> m_regularLoopManagedContent;
    std::shared_ptr<battle::CampaignLoopManagedContent> m_campaignLoopManagedContent;
    int m_liveLoopContentId = NonLiveLoopContentID;
    bool m_liveLoopHasController = false;
    std::unique_ptr<SecondaryLoopSnapshotsModule> m_snapshotsModule;
    std::unique_ptr<SecondaryLoopsApplicationPauseModule> m_applicationPauseModule;
    std::unique_ptr<SecondaryLoopsCampaignModule> m_campaignModule;
    std::unique_ptr<SecondaryLoopsSecondaryModule> m_secondaryModule;
    engine::Ref<SecondaryLoopLiveLoader> m_liveLoopLoader;
};

}  // namespace kinfolds::loops
