#pragma once

#include <any>

#include "base/block_pool.h"
#include "battle/loops/loop_controller_base.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "foundation/kernel/indexed_dictionary.h"
#include "foundation/kernel/job_system.h"

namespace kinfolds::battle {

// Collects records of a replay by type, for whoever wants to inspect it. The runner adds none
// itself, so that a replay's memory does not grow with its length.
class LoopStandaloneActionsRecorder {
public:
    enum class ActionType { Hero = 0, WaveComplete = 1, EnemiesSpawn = 2, AllyKilled = 3, EnemyKilled = 4 };

    struct StandaloneRecorderAction {
        HeroBattleAction heroBattleAction;
        ActionType actionType = ActionType::Hero;
        // A HeroBattleAction for `Hero`, a list of LoopMemberRawData for `EnemiesSpawn`.
        std::any data;

        std::string ToString() const;
    };

    using ActionList = std::vector<StandaloneRecorderAction>;

    void AddNewAction(ActionType type, std::any data);
    ActionList GetActionsOfType(ActionType type) const;

    foundation::IndexedDictionary<ActionType, std::shared_ptr<ActionList>> actionsPerformedByType;
};

// Runs a loop without frames: each step jumps the clock to the earliest thing any hero is going
// to do, and does it. The clock can also jump back, when a hero that slept, was down or had no
// target makes up its missed attacks. A loop that cannot go on logs why and sets the clock to
// Never, which ends any replay.
class LoopStandaloneControllerBase : public LoopControllerBase {
public:
    // Steps in a row that may leave the clock short of its highest reading before the loop counts as stuck.
    static constexpr int MaxStepsWithoutProgress = 10'000;

    double timestamp() const { return sharedLoopModel()->currentTimeStamp; }

    void Update() override { ExecuteNextActionAndUpdate(); }
    // One step, and the action it moved the clock to.
    HeroBattleAction ExecuteNextActionAndUpdate();
    // On equal times the first hero wins, allies before enemies.
    HeroBattleAction GetNextAction() const;
    void DoHeroBattleAction(const HeroBattleAction& action);
    // Makes sure that a wave stands, that the fallen will come back and that everyone has a target.
    void SetUpStartingState();

    void GenerateLoopStateFromData(const LoopRawState& state, bool recalculateAllyStats) override;
    void AddHeroToLoop(HeroPtr hero, int battleSlot) override;
    // Adds the wave's enemies to the model without AddHeroToLoop: an override of that which does more for a hero does
    // it for the enemies of a wave in its own override of this.
    void AddNextEnemyWaveToLoop(EnemyWave&& wave) override;
    HeroPtr GenerateHeroBattleInstance(std::shared_ptr<HeroInstance> heroModel,
                                       const BattleStatusData& battleStatus) override;
    bool isStandalone() const override { return true; }
    bool needsSyncs() const override { return false; }

    LoopStandaloneActionsRecorder actionsRecorder;

protected:
    using LoopControllerBase::LoopControllerBase;

    void Initialize() override;
    HeroPtr GenerateHeroOfKind(const std::shared_ptr<HeroInstance>& heroModel, const BattleStatusData& battleStatus,
                               HeroType heroType, HeroTemplate& kind,
                               const HeroBattleInstance::HeldParts* shared) final;
    using LoopControllerBase::SpawnWave;
    // The base's, with every enemy of a record that a kept entry stands for made in line, and added to the model as
    // AddNextEnemyWaveToLoop here adds it as soon as it is made: a subclass that overrides that to do more for the
    // enemies of a wave spawns its waves through the base's.
    void SpawnWave(const std::vector<KeptLoopMember>& enemies);
    // Removes the fallen enemies; a subclass then spawns the next wave.
    void OnWaveComplete(int completedWaveNumber) override;
    void OnHeroRemoved(HeroBattleInstance& hero) override { OnFinishedHeroRemoved(hero); }
    void OnEnemyKilled(HeroBattleInstance& /*enemy*/) override {}

private:
    // GenerateHeroOfKind from the parts it works out, in line where the controller makes the enemies of a wave
    // itself from those it keeps.
    HeroPtr MakeHero(const HeroBattleInstance::Parts& parts, const BattleStatusData& battleStatus);
    // Adds one enemy of a wave to the model, as AddNextEnemyWaveToLoop adds each.
    void JoinEnemy(HeroPtr&& enemy, int position);
    // The hero whose kept action comes first, or null where the sides are empty.
    HeroBattleInstanceStandalone* RetargetAndGetNextAction();
    // Looks at the heroes of each side that someone joined or left since it was last looked at, and throws unless all
    // of them are heroes without frames.
    [[gnu::noinline]] void CheckSides(const LoopModel& model);
    // With every hero of the sides known to be one without frames, and with the targeting as the kind that it is,
    // where that is known.
    template <class Targeting>
    HeroBattleInstanceStandalone* RetargetAndGetNextActionOf(const LoopModel& model, Targeting& targeting);
    // Whichever of those the targeting asks for.
    HeroBattleInstanceStandalone* RetargetAndGetNextActionOf(const LoopModel& model) {
        if (m_standaloneTargeting) [[likely]] {
            return RetargetAndGetNextActionOf(model, *m_standaloneTargeting);
        }
        return RetargetAndGetNextActionOf(model, *m_targetingSystem);
    }
    // With the hero of the model that the action's owner names, or null for none.
    void DoHeroBattleActionOf(const HeroBattleAction& action, HeroBattleInstance* owner);
    void Attack(HeroBattleInstanceStandalone& owner, std::int64_t targetId);
    // The caller holds the owner through the cast, which can end in its death and its leaving the loop.
    void UseAbility(HeroBattleInstanceStandalone& owner);
    // What the jobs do in a step that has just retargeted every hero and found the action and the hero it is kept on:
    // the retarget job would find nothing to do, and the action job the same action. In line in the step, as is the
    // watch for a stall, since every step runs both.
    [[gnu::always_inline]] inline void RunJobsOfStep(const HeroBattleAction& action,
                                                     HeroBattleInstanceStandalone* owner);
    [[gnu::always_inline]] inline void WatchForStall(const HeroBattleAction& action);
    // Logs why and sets the clock to Never, which ends any replay.
    void EndStalledLoop(const HeroBattleAction& action);
    void LogError(std::string_view problem, const HeroBattleAction& action) const;

    foundation::JobSystem<LoopStandaloneControllerBase> m_systems;
    // Whether the jobs include SceneSystemLoopGroupRevive, for the steps that run theirs without the job system.
    bool m_revivesTeam = false;
    // ILoopTargetingSystem::ChoosesByPlace of the targeting, which stays the same for the loop's life, so that those
    // that lose their target together in a step share the first one's choice at once.
    signed char m_choosesByPlace = -1;
    // The targeting, where it is the one for heroes without frames, which the loops without frames mostly have.
    LoopStandaloneTargetingSystem* m_standaloneTargeting = nullptr;
    // The sides as CheckSides last found them, holding only heroes without frames: the model and its counts of the
    // heroes that joined or left each side.
    struct CheckedSides {
        const LoopModel* model = nullptr;
        std::uint64_t allies = 0;
        std::uint64_t enemies = 0;
    };
    CheckedSides m_checkedSides;
    // The memory of the heroes that have gone, for those of the next waves: a long replay makes two or more enemies for
    // every wave and drops them at the next.
    PoolAllocator<HeroBattleInstanceStandalone> m_heroMemory;
    double m_highestTimestamp = 0;
    int m_stepsWithoutProgress = 0;
};

}  // namespace kinfolds::battle
