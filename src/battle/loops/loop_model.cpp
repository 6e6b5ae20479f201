#include "battle/loops/loop_model.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "battle/grid/navigation_graph.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model_join.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "content/tables/hero.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

HeroPtr HeroAtSlot(const HeroList& heroes, int slot) {
    const auto found = std::ranges::find(heroes, slot, &HeroBattleInstance::battleSlot);
    return found == heroes.end() ? nullptr : *found;
}

TilePtr FindPoint(const TileList& tiles, int NavigationTile::* number, int position) {
    const auto found = std::ranges::find(tiles, position, number);
    return found == tiles.end() ? nullptr : *found;
}

TilePtr FindSpawnPoint(const TileList& tiles, int NavigationTile::* number, int position, std::string_view side) {
    TilePtr tile = FindPoint(tiles, number, position);
    if (!tile) {
        foundation::StandaloneLog::LogError(
            Format("Could not find a spawn point for {0} in battle position {1}", side, position));
    }
    return tile;
}

}  // namespace

inline bool LoopModel::NobodyNamesATarget() const {
    return m_targetsClearedAt == HeroBattleInstance::TargetsSetOnThisThread();
}

void LoopModel::AddHero(HeroPtr hero, int battleSlot) {
    AddHeroInLine(std::move(hero), battleSlot);
}

void LoopModel::RemoveHeroOf(const HeroPtr& hero) {
    RemoveHero(hero);
}

// By the hero rather than by its id, which its owner may have changed since; a hero stands in one place of the index,
// which is mostly that of its id.
void LoopModel::UnindexHero(const HeroBattleInstance& hero) {
    if (hero.battleId > 0 && hero.battleId < std::ssize(m_heroByBattleId) && m_heroByBattleId[hero.battleId] == &hero) {
        m_heroByBattleId[hero.battleId] = nullptr;
        m_firstFreeIndex = std::min(m_firstFreeIndex, hero.battleId);
        return;
    }
    UnindexHeroElsewhere(hero);
}

void LoopModel::UnindexHeroElsewhere(const HeroBattleInstance& hero) {
    std::ranges::replace(m_heroByBattleId, &hero, nullptr);
    for (int index = 1; index < m_firstFreeIndex; ++index) {
        if (!m_heroByBattleId[index]) {
            m_firstFreeIndex = index;
            break;
        }
    }
    std::erase_if(m_heroesWithLargeIds, [&](const auto& entry) { return entry.second == &hero; });
}

void LoopModel::RemoveHero(HeroPtr hero) {
    if (hero->IsPlayer()) PlayerHeroLeaves(hero);
    TakeOut(*hero);
}

// A hero stands in the list once, since AddHero takes it out first, and a leaving hero is mostly one of the last, a
// fallen enemy of the latest wave, so it is looked for from the end. The caller holds it meanwhile.
void LoopModel::TakeOut(HeroBattleInstance& hero) {
    std::size_t place = m_allHeroes.size();
    while (place > 0 && m_allHeroes[place - 1].get() != &hero) {
        --place;
    }
    if (place == 0) return;
    // The heroes after it move up a place each by a swap, which neither takes nor lets go of a share, and its own
    // share goes last, unless a blow that it deals is under way.
    for (; place < m_allHeroes.size(); ++place)
        m_allHeroes[place - 1].swap(m_allHeroes[place]);
    KeepIfDealingBlow(m_allHeroes.back());
    m_allHeroes.pop_back();
    LeaveSide(hero);
}

inline void LoopModel::KeepIfDealingBlow(HeroPtr& share) {
    for (BlowKeeper* keeper = m_blowKeepers; keeper; keeper = keeper->m_outer) {
        if (keeper->m_dealer == share.get() && !keeper->m_kept) {
            keeper->m_kept = std::move(share);
            return;
        }
    }
}

// Mostly a fallen enemy, which stands on neither side by now.
inline void LoopModel::LeaveSide(HeroBattleInstance& hero) {
    HeroList& side = SideOf(hero);
    if (const auto onSide = std::ranges::find(side, &hero, &HeroPtr::get); onSide != side.end()) side.erase(onSide);
    UnindexHero(hero);
    // As the fallen of a wave leave while it completes, nobody names them.
    if (!NobodyNamesATarget() || hero.battleId == HeroBattleInstance::InvalidHeroBattleId)
        InvalidateTarget(hero.battleId);
    onHeroRemoved.Invoke(hero);
}

// All that leave go out of the list in one pass, in which those that stay move up over them and the list's shares in
// them go to `leaving`, without a share taken or let go of. Then each leaves the rest of the loop in its turn, still
// whole as it is heard of: one that is taken out meanwhile is out of the list already and leaves in its turn, and one
// that is brought back meanwhile leaves again, as RemoveHero would take it. A removal of the fallen heard of meanwhile
// finds no room kept, and makes its own.
void LoopModel::RemoveHeroesWithoutBattleSlot() {
    const auto first = std::ranges::find_if(m_allHeroes, &HeroBattleInstance::HasNoBattleSlot);
    if (first == m_allHeroes.end()) return;
    HeroList leaving = std::move(m_leavingRoom);
    // Room for all of them before the first moves, so that the list is never left with a hole.
    leaving.reserve(static_cast<std::size_t>(m_allHeroes.end() - first));
    auto staying = first;
    for (auto hero = first; hero != m_allHeroes.end(); ++hero) {
        if ((*hero)->HasNoBattleSlot()) {
            leaving.push_back(std::move(*hero));
        } else {
            staying++->swap(*hero);
        }
    }
    // What is left behind them holds no share.
    while (m_allHeroes.end() != staying)
        m_allHeroes.pop_back();
    // Every hero that joins a side or leaves one counts once, so a hero of the loop joined meanwhile only where the
    // count went further than the turns of those that left.
    std::uint64_t leftSoFar = m_alliesChanges + m_enemiesChanges;
    bool joinedMeanwhile = false;
    for (HeroPtr& hero : leaving) {
        if (hero->IsPlayer()) PlayerHeroLeaves(hero);
        const std::uint64_t changes = m_alliesChanges + m_enemiesChanges;
        joinedMeanwhile = joinedMeanwhile || changes != leftSoFar;
        if (joinedMeanwhile && Contains(m_allHeroes, hero)) {
            // It came back, with an id of its own, while the place of the id that it had, and its place on the side
            // if it still had one, name it too.
            UnindexHeroElsewhere(*hero);
            std::erase(hero->IsAlly() ? m_alliesHeroes : m_enemiesInCurrentWave, hero);
            TakeOut(*hero);
        } else {
            LeaveSide(*hero);
        }
        leftSoFar = changes + 1;
        KeepIfDealingBlow(hero);
        hero.reset();
    }
    leaving.clear();
    // Any room that a removal heard of meanwhile kept goes with `leaving`.
    m_leavingRoom.swap(leaving);
}

HeroPtr LoopModel::GetHero(std::int64_t battleId) const {
    HeroBattleInstance* hero = FindHero(battleId);
    return hero ? hero->shared_from_this() : nullptr;
}

HeroBattleInstance* LoopModel::FindHeroWithLargeId(std::int64_t battleId) const {
    for (const auto& [id, hero] : m_heroesWithLargeIds) {
        if (id == battleId) return hero;
    }
    return nullptr;
}

void LoopModel::IndexHeroAnew(HeroBattleInstance& hero) {
    if (hero.battleId > 0 && hero.battleId < IndexedBattleIds) {
        if (hero.battleId >= std::ssize(m_heroByBattleId)) m_heroByBattleId.resize(hero.battleId + 1);
        m_heroByBattleId[hero.battleId] = &hero;
        while (m_firstFreeIndex < std::ssize(m_heroByBattleId) && m_heroByBattleId[m_firstFreeIndex]) {
            ++m_firstFreeIndex;
        }
    } else {
        m_heroesWithLargeIds.emplace_back(hero.battleId, &hero);
    }
}

HeroPtr LoopModel::GetAllyAtBattleSlot(int slot) const {
    return HeroAtSlot(m_alliesHeroes, slot);
}

HeroPtr LoopModel::GetEnemyAtBattleSlot(int slot) const {
    return HeroAtSlot(m_enemiesInCurrentWave, slot);
}

HeroList LoopModel::GetHeroesInLoop(bool includeFromOtherWaves) const {
    if (includeFromOtherWaves) return m_allHeroes;
    HeroList heroes = m_alliesHeroes;
    heroes.insert(heroes.end(), m_enemiesInCurrentWave.begin(), m_enemiesInCurrentWave.end());
    return heroes;
}

HeroList LoopModel::GetHeroesWithoutBattleSlot() const {
    HeroList heroes;
    heroes.reserve(m_allHeroes.size());
    std::ranges::copy_if(m_allHeroes, std::back_inserter(heroes), &HeroBattleInstance::HasNoBattleSlot);
    return heroes;
}

int LoopModel::GetHeroCount(std::string_view heroSku, bool alliedHeroes, const content::IHeroTable& heroTable) const {
    const int contentId = heroTable.GetIdFromSku(heroSku);
    return static_cast<int>(
        std::ranges::count_if(alliedHeroes ? GetAlliedHeroes() : GetEnemiesHeroes(),
                              [&](const HeroPtr& hero) { return hero->model()->contentId == contentId; }));
}

int LoopModel::GetTagCount(TagKey tag, bool alliedHeroes) const {
    return static_cast<int>(std::ranges::count_if(alliedHeroes ? GetAlliedHeroes() : GetEnemiesHeroes(),
                                                  [&](const HeroPtr& hero) { return hero->HasTag(tag); }));
}

bool LoopModel::HasTagCount(TagKey tag, bool alliedHeroes, int amount) const {
    int count = 0;
    if (count >= amount) return true;
    for (const HeroPtr& hero : alliedHeroes ? GetAlliedHeroes() : GetEnemiesHeroes()) {
        if (hero->HasTag(tag) && ++count >= amount) return true;
    }
    return false;
}

bool LoopModel::AreAllHeroesDead(const HeroList& heroes) {
    return std::ranges::all_of(heroes, &HeroBattleInstance::isDead);
}

// Those after a fallen enemy lose their targets as it is counted.
void LoopModel::HeroHpDropToZero(HeroBattleInstance& hero) {
    if (hero.IsAlly()) {
        TargetMayHaveFallen(hero);
        AllyKilled(hero);
    } else {
        EnemyKilled(hero);
    }
}

void LoopModel::AllyKilled(HeroBattleInstance& ally) {
    onAllyKilled.Invoke(ally);
}

void LoopModel::EnemyKilled(HeroBattleInstance& enemy) {
    const int battleId = enemy.battleId;
    onEnemyKilled.Invoke(enemy);
    m_killCount = SaturatingAdd<std::int64_t>(m_killCount, 1);
    // Closing the wave clears every target, this one's among them. Until then the fallen stands on its side, with
    // nothing to do.
    if (!AreAllEnemiesDead()) {
        InvalidateTarget(battleId);
        if (HeroBattleInstanceStandalone* standalone = enemy.AsStandalone()) standalone->KeepNothingDue();
        return;
    }
    CloseWave();
    // What the close found holds only while the wave completes, however that ends.
    struct Forget {
        std::uint64_t& clearedAt;
        ~Forget() { clearedAt = TargetsNotCleared; }
    } const forget{m_targetsClearedAt};
    WaveComplete(currentWaveCount);
}

void LoopModel::InvalidateTarget(int battleId) {
    for (const HeroPtr& hero : m_allHeroes) {
        if (hero->GetAttackTargetBattleId() == battleId) hero->ClearAttackTarget();
    }
}

// Only the heroes that may stand again in a step look at their targets: those of the two sides. One that comes back to
// a side comes through AddHero, which has it look.
void LoopModel::TargetMayHaveFallen(const HeroBattleInstance& target) {
    for (const HeroList* side : {&m_alliesHeroes, &m_enemiesInCurrentWave}) {
        for (const HeroPtr& hero : *side) {
            if (hero->GetAttackTargetBattleId() == target.battleId) hero->SetTargetStands(false);
        }
    }
}

void LoopModel::TauntCast(int casterBattleId) {
    for (auto& [caster, count] : m_tauntsByCaster) {
        if (caster == casterBattleId) {
            ++count;
            return;
        }
    }
    m_tauntsByCaster.emplace_back(casterBattleId, 1);
}

void LoopModel::TauntEnded(int casterBattleId) {
    const auto entry = std::ranges::find(m_tauntsByCaster, casterBattleId, &std::pair<int, int>::first);
    if (entry == m_tauntsByCaster.end()) return;
    if (--entry->second == 0) m_tauntsByCaster.erase(entry);
}

void LoopModel::AddTile(CubeIndex index, TilePtr tile) {
    if (!m_grid.emplace(index, std::move(tile)).second) {
        throw ArgumentException(Format("The grid already has a tile at {0}.", index));
    }
}

TilePtr LoopModel::GetTile(CubeIndex index) const {
    return ValueOr(m_grid, index);
}

void LoopModel::CacheNeighbours() {
    for (const auto& [index, tile] : m_grid) {
        TileList neighbours;
        for (const CubeIndex direction : NavigationGraph::Directions) {
            if (TilePtr neighbour = GetTile(tile->index + direction)) neighbours.push_back(std::move(neighbour));
        }
        if (!m_cachedNeighbours.emplace(tile->index, std::move(neighbours)).second) {
            throw ArgumentException(Format("The neighbours of {0} are already cached.", tile->index));
        }
    }
}

TilePtr LoopModel::GetAllyTileSpawnPoint(int position) const {
    return FindSpawnPoint(heroSpawnPoint, &NavigationTile::heroSpawnPoint, position, "ally");
}

TilePtr LoopModel::GetEnemyTileSpawnPoint(int position) const {
    return FindSpawnPoint(enemySpawnPoint, &NavigationTile::enemySpawnPoint, position, "enemy");
}

TilePtr LoopModel::GetAllyTilePreparationPoint(int position) const {
    return FindPoint(heroPreparationPoint, &NavigationTile::heroPreparationPoint, position);
}

TilePtr LoopModel::GetEnemyTilePreparationPoint(int position) const {
    return FindPoint(enemyPreparationPoint, &NavigationTile::enemyPreparationPoint, position);
}

void LoopModel::AdvanceWave(int completedWaveNumber) {
    SetWaveCount(SaturatingAdd(currentWaveCount, 1));
    onWaveComplete.Invoke(completedWaveNumber);
}

void LoopModel::RemoveFromCurrentWave(HeroBattleInstance& enemy) {
    enemy.battleSlot = HeroBattleInstance::NotSetBattleSlot;
    // Found by address: a share of its own, taken on every kill for the comparison alone, would cost two locked
    // operations once the process runs a second thread.
    const auto found =
        std::ranges::find_if(m_enemiesInCurrentWave, [&](const HeroPtr& hero) { return hero.get() == &enemy; });
    if (found != m_enemiesInCurrentWave.end()) m_enemiesInCurrentWave.erase(found);
    ++m_enemiesChanges;
}

HeroList& LoopModel::SideOf(const HeroBattleInstance& hero) {
    ++(hero.IsAlly() ? m_alliesChanges : m_enemiesChanges);
    return hero.IsAlly() ? m_alliesHeroes : m_enemiesInCurrentWave;
}

// The fallen lose their slots but stay in the loop until the controller removes them. Where no hero is taunted, nobody
// names anybody after it.
void LoopModel::CloseWave() {
    int taunts = HeroBattleInstance::InvalidHeroBattleId;
    for (const HeroPtr& hero : m_allHeroes) {
        hero->ClearAttackTarget();
        taunts |= hero->tauntedAttackTargetBattleId();
    }
    m_targetsClearedAt = taunts == HeroBattleInstance::InvalidHeroBattleId
                             ? HeroBattleInstance::TargetsSetOnThisThread()
                             : TargetsNotCleared;
    for (const HeroPtr& enemy : m_enemiesInCurrentWave) {
        enemy->battleSlot = HeroBattleInstance::NotSetBattleSlot;
    }
    m_enemiesInCurrentWave.clear();
    ++m_enemiesChanges;
}

// Leaving first, since a later removal would take the new entry with it. Any other hero leaves as the model of every
// loop lets it.
void MainLoopModel::PlayerHeroJoins(const HeroPtr& hero, int battleSlot) {
    if (Contains(allHeroes(), hero)) RemoveHero(hero);
    m_playerHeroes[battleSlot] = hero;
}

// Only the player's own heroes are kept by slot, and a hero's type is that it was made with, so the enemies of every
// wave leave without a look at them.
void MainLoopModel::PlayerHeroLeaves(const HeroPtr& hero) {
    const auto entry = std::find_if(m_playerHeroes.begin(), m_playerHeroes.end(),
                                    [&](const auto& each) { return each.second == hero; });
    if (entry != m_playerHeroes.end()) m_playerHeroes.erase(entry);
}

void MainLoopModel::ChangePlayerHero(HeroPtr hero, int slot) {
    RemoveHero(hero);
    AddHero(std::move(hero), slot);
}

bool SecondaryLoopModel::HasReachEndCondition() const {
    return (m_endWaveCondition != 0 && numberOfCompletedWaves() >= m_endWaveCondition) ||
           (m_endTimeCondition != 0 && m_endTimeCondition <= currentTimeStamp);
}

void SecondaryLoopModel::SetEndConditions(double timeCondition, int waveCondition) {
    m_endTimeCondition = timeCondition;
    m_endWaveCondition = waveCondition;
}

bool CampaignLoopModel::HasReachEndCondition() const {
    return SecondaryLoopModel::HasReachEndCondition() || AreAllAlliesDead();
}

}  // namespace kinfolds::battle
