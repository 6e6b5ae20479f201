#pragma once

#include "base/collections.h"
#include "base/event.h"
#include "battle/fwd.h"
#include "battle/grid/navigation_tile.h"
#include "battle/heroes/hero_tags.h"
#include "battle/rewards/reward_pack_result.h"
#include "content/tables/fwd.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kinfolds::battle {

using LoopModelEventHeroBattleInstance = Event<HeroBattleInstance&>;
using LoopModelEventInt = Event<int>;
using LoopModelEventLong = Event<std::int64_t>;
using LoopModelEventLongInt = Event<std::int64_t, int>;

// The state of one loop battle: its heroes, clock, counts, rewards and grid. It only keeps the
// books and raises events; the heroes fight, and the controller decides what follows.
//
// The hero lists it hands out are its own and change as heroes die: walk a copy around anything
// that can deal damage.
class LoopModel {
public:
    using HeroType = battle::HeroType;
    using NeighbourCache = std::unordered_map<CubeIndex, TileList>;

    LoopModel() = default;
    LoopModel(const LoopModel&) = delete;
    LoopModel& operator=(const LoopModel&) = delete;
    virtual ~LoopModel() = default;

    // The model stops nothing itself; whoever runs the loop asks.
    virtual bool HasReachEndCondition() const = 0;
    virtual void WaveComplete(int completedWaveNumber) = 0;

    // Replaces the side's hero on that slot. A hero whose id is 0 or taken gets the smallest free one.
    void AddHero(HeroPtr hero, int battleSlot);
    // The same in line, taking over the caller's share, where battle/loops/loop_model_join.h is included: a loop
    // without frames adds every enemy of every wave. Neither is a virtual call, as a model hears of the player's
    // heroes by PlayerHeroJoins.
    void AddHeroInLine(HeroPtr&& hero, int battleSlot);
    virtual void RemoveHero(HeroPtr hero);
    void RemoveHeroesWithoutBattleSlot();

    // Null when there is none.
    HeroPtr GetHero(std::int64_t battleId) const;
    // The same, for a quick look that needs no share in the hero. Every step asks it of every hero.
    HeroBattleInstance* FindHero(std::int64_t battleId) const {
        if (battleId > 0 && battleId < std::ssize(m_heroByBattleId)) return m_heroByBattleId[battleId];
        return FindHeroWithLargeId(battleId);
    }
    virtual HeroPtr GetAllyAtBattleSlot(int slot) const;
    virtual HeroPtr GetEnemyAtBattleSlot(int slot) const;
    // Every step asks for both, so they are no virtual calls.
    const HeroList& GetAlliedHeroes() const { return m_alliesHeroes; }
    // Those of the wave being fought.
    const HeroList& GetEnemiesHeroes() const { return m_enemiesInCurrentWave; }
    // Goes up with every hero that joins or leaves the side, so one who noted it knows it as it was while it stays.
    std::uint64_t SideChanges(bool allies) const { return allies ? m_alliesChanges : m_enemiesChanges; }
    // In the order added, with the fallen of earlier waves.
    const HeroList& allHeroes() const { return m_allHeroes; }
    // A copy of allHeroes, or else the allies followed by the current wave.
    HeroList GetHeroesInLoop(bool includeFromOtherWaves) const;
    HeroList GetHeroesWithoutBattleSlot() const;
    int GetHeroCount(std::string_view heroSku, bool alliedHeroes, const content::IHeroTable& heroTable) const;
    int GetTagCount(std::string_view tagSku, bool alliedHeroes) const {
        return GetTagCount(TagKey{tagSku}, alliedHeroes);
    }
    int GetTagCount(TagKey tag, bool alliedHeroes) const;
    // Whether GetTagCount is at least `amount`, which it tells from the first heroes that make it up.
    bool HasTagCount(TagKey tag, bool alliedHeroes, int amount) const;

    // True for an empty list.
    static bool AreAllHeroesDead(const HeroList& heroes);
    bool AreAllAlliesDead() const { return AreAllHeroesDead(GetAlliedHeroes()); }
    bool AreAllEnemiesDead() const { return AreAllHeroesDead(GetEnemiesHeroes()); }

    // Keeps a hero that deals a blow in reach until the blow is over, without a share of its own: a death can end the
    // wave and take heroes out of the loop, and one that leaves meanwhile keeps the loop's share in it here. Blows
    // dealt within a blow keep theirs too.
    class BlowKeeper {
    public:
        BlowKeeper(LoopModel& loop, const HeroBattleInstance& dealer)
            : m_loop(loop), m_dealer(&dealer), m_outer(std::exchange(loop.m_blowKeepers, this)) {}
        BlowKeeper(const BlowKeeper&) = delete;
        BlowKeeper& operator=(const BlowKeeper&) = delete;
        ~BlowKeeper() { m_loop.m_blowKeepers = m_outer; }

    private:
        friend class LoopModel;

        LoopModel& m_loop;
        const HeroBattleInstance* m_dealer;
        BlowKeeper* m_outer;
        // Let go of last, once the loop no longer names this keeper.
        HeroPtr m_kept;
    };

    void HeroHpDropToZero(HeroBattleInstance& hero);
    virtual void AllyKilled(HeroBattleInstance& ally);
    // Clears the targets on it, and completes the wave when this was its last enemy.
    virtual void EnemyKilled(HeroBattleInstance& enemy);
    // Clears the attack target of every hero that is after this one.
    void InvalidateTarget(int battleId);
    // Has every hero of the wave and the allies that is after this one look at its target again, as it ran out of hit
    // points. A hero that leaves or a killed enemy clears the targets on it (InvalidateTarget), and one that comes is
    // after nobody, as it takes a free id. Nobody else needs to look at their target again.
    void TargetMayHaveFallen(const HeroBattleInstance& target);
    // Counts the taunts that heroes of the loop hold, by the battle id of the hero that cast them, so that a death
    // looks for taunts to end only when its hero has some in play.
    void TauntCast(int casterBattleId);
    void TauntEnded(int casterBattleId);
    // In line, as every death asks, and mostly none is held.
    bool HasTauntsCastBy(int casterBattleId) const {
        for (const auto& [caster, count] : m_tauntsByCaster) {
            if (caster == casterBattleId) return true;
        }
        return false;
    }

    std::int64_t GetKillCount() const { return m_killCount; }
    virtual void UpdateKillCount(std::int64_t count) { m_killCount = count; }
    // At least 1. No virtual call, as every change of wave sets it, and the main loop's twice.
    void SetWaveCount(int waveNumber) { currentWaveCount = waveNumber < 1 ? 1 : waveNumber; }
    void SetCurrentTimestamp(double seconds) { currentTimeStamp = seconds; }

    void AddReward(const RewardPackResult& reward) { m_rewardsInLoop.Add(reward); }
    void SetRewardPack(RewardPackResult rewards) { m_rewardsInLoop = std::move(rewards); }
    const RewardPackResult& GetRewardsInLoop() const { return m_rewardsInLoop; }
    RewardPackResult& GetRewardsInLoop() { return m_rewardsInLoop; }

    bool IsGridReady() const { return !m_grid.empty(); }
    const NavigationGrid& GetGrid() const { return m_grid; }
    void SetGrid(NavigationGrid grid) { m_grid = std::move(grid); }
    void ClearTiles() { m_grid.clear(); }
    // Throws ArgumentException for an index already present.
    void AddTile(CubeIndex index, TilePtr tile);
    // Null outside the grid.
    TilePtr GetTile(CubeIndex index) const;
    // Once for each grid, after its last tile.
    void CacheNeighbours();
    const NeighbourCache& cachedNeighbours() const { return m_cachedNeighbours; }

    void AddAllySpawnPoint(TilePtr tile) { heroSpawnPoint.push_back(std::move(tile)); }
    void AddEnemySpawnPoint(TilePtr tile) { enemySpawnPoint.push_back(std::move(tile)); }
    void AddAllyPreparationPoint(TilePtr tile) { heroPreparationPoint.push_back(std::move(tile)); }
    void AddEnemyPreparationPoint(TilePtr tile) { enemyPreparationPoint.push_back(std::move(tile)); }
    // Null when no tile has that number; a missing spawn point is also logged.
    TilePtr GetAllyTileSpawnPoint(int position) const;
    TilePtr GetEnemyTileSpawnPoint(int position) const;
    TilePtr GetAllyTilePreparationPoint(int position) const;
    TilePtr GetEnemyTilePreparationPoint(int position) const;

    int currentWaveCount = 1;
    // The battle clock, in seconds.
    double currentTimeStamp = 0;
    // Whether the player's heroes use their abilities without being tapped.
    bool autoAbilities = true;
    int abilityTapCount = 0;

    TileList enemySpawnPoint;
    TileList heroSpawnPoint;
    TileList enemyPreparationPoint;
    TileList heroPreparationPoint;

    LoopModelEventHeroBattleInstance onHeroRemoved;
    LoopModelEventHeroBattleInstance onEnemyKilled;
    LoopModelEventHeroBattleInstance onAllyKilled;
    // With the completed wave's number; `currentWaveCount` already holds the next.
    LoopModelEventInt onWaveComplete;

protected:
    // A model that keeps the player's own heroes apart hears of each that joins, before it joins, and of each that
    // leaves, before it is looked for: most heroes that come and go are the enemies of the waves, which go through
    // AddHero and RemoveHero without a call for them.
    virtual void PlayerHeroJoins(const HeroPtr& /*hero*/, int /*battleSlot*/) {}
    virtual void PlayerHeroLeaves(const HeroPtr& /*hero*/) {}
    // Counts the wave up and raises `onWaveComplete`.
    void AdvanceWave(int completedWaveNumber);
    // The enemy loses its slot but stays in the loop.
    void RemoveFromCurrentWave(HeroBattleInstance& enemy);

private:
    // For a hero that joins or leaves it, which it counts.
    HeroList& SideOf(const HeroBattleInstance& hero);
    void CloseWave();
    // Whether no hero of the loop has a target or a taunt: so from a close of the wave that found no taunt, while
    // the wave completes, until a target or a taunt is set (HeroBattleInstance::TargetsSetOnThisThread) or a hero
    // joins.
    bool NobodyNamesATarget() const;

    HeroList m_allHeroes;
    HeroList m_alliesHeroes;
    HeroList m_enemiesInCurrentWave;
    std::uint64_t m_alliesChanges = 0;
    std::uint64_t m_enemiesChanges = 0;
    // Ids below this are looked up by index, as every step of a replay looks several up; the ids that the model
    // gives out are the smallest free ones. A saved loop may name larger ids, which are kept apart and scanned.
    static constexpr int IndexedBattleIds = 64;

    // RemoveHero once the player's own heroes have heard of it. The fallen of every wave leave through
    // RemoveHeroesWithoutBattleSlot instead, which takes them all out of allHeroes at once.
    void TakeOut(HeroBattleInstance& hero);
    // Hands the share to the innermost blow under way that the hero deals and keeps none yet, if there is one.
    void KeepIfDealingBlow(HeroPtr& share);
    // The rest of TakeOut, once the hero is out of allHeroes: its side, the index, the targets on it, and the word of
    // its leaving. In line, as every fallen enemy of every wave goes through it.
    [[gnu::always_inline]] inline void LeaveSide(HeroBattleInstance& hero);
    void IndexHero(HeroBattleInstance& hero);
    void IndexHeroAtFirstFree(HeroBattleInstance& hero);
    // RemoveHero, out of the way of AddHeroInLine, which mostly finds nobody to make room for.
    [[gnu::noinline]] void RemoveHeroOf(const HeroPtr& hero);
    // Where the id has no place in the index yet: the index grows to it, or the hero is kept apart.
    void IndexHeroAnew(HeroBattleInstance& hero);
    HeroBattleInstance* FindHeroWithLargeId(std::int64_t battleId) const;
    void UnindexHero(const HeroBattleInstance& hero);
    // Where the hero does not stand in the place of its id.
    void UnindexHeroElsewhere(const HeroBattleInstance& hero);

    std::vector<HeroBattleInstance*> m_heroByBattleId;
    // Every place of the index from 1 up to this one holds a hero, and this one, where the index reaches it, none.
    int m_firstFreeIndex = 1;
    std::vector<std::pair<int, HeroBattleInstance*>> m_heroesWithLargeIds;
    // The room of the list of those that left without a battle slot last, which the next wave's fallen take.
    HeroList m_leavingRoom;
    std::int64_t m_killCount = 0;
    // The count of targets set when the close of the wave left nobody naming one, if it did; a count never reached
    // otherwise. The fallen of every wave leave meanwhile, and a look for who names each would find nobody.
    static constexpr std::uint64_t TargetsNotCleared = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_targetsClearedAt = TargetsNotCleared;
    // The innermost blow under way, which leads to those it is dealt within.
    BlowKeeper* m_blowKeepers = nullptr;
    // Caster's battle id and how many of its taunts are held; none at 0.
    std::vector<std::pair<int, int>> m_tauntsByCaster;
    RewardPackResult m_rewardsInLoop;
    NavigationGrid m_grid;
    NeighbourCache m_cachedNeighbours;
};

// The endless loop, in which the player's own heroes stand beside those of friends.
class MainLoopModel : public LoopModel {
public:
    bool HasReachEndCondition() const override { return false; }
    void WaveComplete(int completedWaveNumber) override { AdvanceWave(completedWaveNumber); }

    // By battle slot.
    const OrderedMap<int, HeroPtr>& GetPlayerHeroes() const { return m_playerHeroes; }
    void ChangePlayerHero(HeroPtr hero, int slot);

protected:
    void PlayerHeroJoins(const HeroPtr& hero, int battleSlot) override;
    void PlayerHeroLeaves(const HeroPtr& hero) override;

private:
    OrderedMap<int, HeroPtr> m_playerHeroes;
};

// A loop that ends after a time or after a number of waves.
class SecondaryLoopModel : public LoopModel {
public:
    explicit SecondaryLoopModel(int loopContentId) : contentId(loopContentId) {}

    bool HasReachEndCondition() const override;
    void WaveComplete(int completedWaveNumber) override { AdvanceWave(completedWaveNumber); }

    // 0 switches a condition off.
    void SetEndConditions(double timeCondition, int waveCondition);
    double endTimeCondition() const { return m_endTimeCondition; }
    int endWaveCondition() const { return m_endWaveCondition; }
    int numberOfCompletedWaves() const { return currentWaveCount - 1; }

    int contentId;

private:
    double m_endTimeCondition = 0;
    int m_endWaveCondition = 0;
};

// A secondary loop that the player ranks up.
class RegularLoopModel : public SecondaryLoopModel {
public:
    RegularLoopModel(int loopContentId, int rank) : SecondaryLoopModel(loopContentId), rank(rank) {}

    int rank;
};

// A campaign stage, which also ends when every ally is down.
class CampaignLoopModel : public SecondaryLoopModel {
public:
    using SecondaryLoopModel::SecondaryLoopModel;

    bool HasReachEndCondition() const override;
    bool HasCompletedEnoughWaveForVictory() const { return numberOfCompletedWaves() >= stageWinWaveCondition; }

    int stageWinWaveCondition = 1;
};

}  // namespace kinfolds::battle
