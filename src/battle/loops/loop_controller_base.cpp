#include "battle/loops/loop_controller_base.h"

#include "base/scratch_list.h"
#include "battle/abilities/ability_factory.h"
#include "battle/content_rows.h"
#include "battle/loops/enemy_wave.h"
#include "battle/loops/loop_generators.h"
#include "battle/passives/passive_factory.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"

#include <bit>

namespace kinfolds::battle {
namespace {

template <class Kind, class... Extra>
StatusEffectPtr Rebuild(const StatusEffectData& record, double now, const Extra&... extra) {
    const auto& source = record.sourceData;
    return std::make_shared<Kind>(record.duration, StatusEffect::UsableInterval(record.interval),
                                  now - record.appliedTime, source.battleId, source.sku, source.contentId, extra...);
}

// Null for an unknown kind.
StatusEffectPtr RebuildStatusEffect(const StatusEffectData& record, double now) {
    const std::string& sku = record.sku;
    if (sku == DamageOverTimeStatusEffect::Sku) {
        return Rebuild<DamageOverTimeStatusEffect>(record, now, record.amount, record.multiplier);
    }
    if (sku == RecoveryStatusEffect::Sku) {
        return Rebuild<RecoveryStatusEffect>(record, now, record.amount, record.multiplier);
    }
    if (sku == IncreaseStatStatusEffect::Sku) {
        return Rebuild<IncreaseStatStatusEffect>(record, now, record.stat, record.multiplier);
    }
    if (sku == DecreaseStatStatusEffect::Sku) {
        return Rebuild<DecreaseStatStatusEffect>(record, now, record.stat, record.multiplier);
    }
    if (sku == ShieldStatusEffect::Sku) return Rebuild<ShieldStatusEffect>(record, now, record.amount);
    if (sku == BounceBackStatusEffect::Sku) return Rebuild<BounceBackStatusEffect>(record, now, record.multiplier);
    if (sku == SleepStatusEffect::Sku) return Rebuild<SleepStatusEffect>(record, now);
    if (sku == SilenceStatusEffect::Sku) return Rebuild<SilenceStatusEffect>(record, now);
    if (sku == InvisibleStatusEffect::Sku) return Rebuild<InvisibleStatusEffect>(record, now);
    if (sku == TauntStatusEffect::Sku) return Rebuild<TauntStatusEffect>(record, now);
    return nullptr;
}

}  // namespace

LoopControllerBase::LoopControllerBase(
    std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
    std::shared_ptr<ILoopHealthProcessor> damageProcessor, std::shared_ptr<LoopAlliesGenerator> allyProvider,
    std::shared_ptr<AbilityFactory> abilityFactory, std::shared_ptr<PassiveFactory> passiveFactory,
    std::shared_ptr<StatusEffectFactory> statusEffectFactory, std::shared_ptr<ILoopTargetingSystem> targetingSystem)
    : abilityFactory(std::move(abilityFactory)),
      passiveFactory(std::move(passiveFactory)),
      statusEffectFactory(std::move(statusEffectFactory)),
      m_catalog(catalog),
      m_gearTable(catalog.GetTable<content::IGearTable>()),
      m_heroTable(catalog.GetTable<content::IHeroTable>()),
      m_damageProcessor(std::move(damageProcessor)),
      m_allyProvider(std::move(allyProvider)),
      m_targetingSystem(std::move(targetingSystem)),
      m_sharedLoopModel(NotNull(std::move(model), "model")) {}

void LoopControllerBase::Initialize() {
    SetLoopModel(m_sharedLoopModel);
    m_sharedLoopModel->onHeroRemoved.Add(this, &LoopControllerBase::OnHeroRemoved);
    m_sharedLoopModel->onWaveComplete.Add(this, &LoopControllerBase::ChangeWave);
    m_sharedLoopModel->onEnemyKilled.Add(this, &LoopControllerBase::OnEnemyKilled);
    m_sharedLoopModel->onAllyKilled.Add(this, &LoopControllerBase::OnAllyKilled);
}

void LoopControllerBase::Destroy() {
    m_sharedLoopModel->onHeroRemoved.Remove(this, &LoopControllerBase::OnHeroRemoved);
    m_sharedLoopModel->onWaveComplete.Remove(this, &LoopControllerBase::ChangeWave);
    m_sharedLoopModel->onEnemyKilled.Remove(this, &LoopControllerBase::OnEnemyKilled);
    m_sharedLoopModel->onAllyKilled.Remove(this, &LoopControllerBase::OnAllyKilled);
}

void LoopControllerBase::GenerateLoopStateFromData(const LoopRawState& state, bool recalculateAllyStats) {
    RemoveAllHeroesFromLoop();
    AddMembers(state.alliesMembers, recalculateAllyStats);
    AddMembers(state.enemiesMembers, false);
    // Allies come back before enemies, so what an enemy cast on an ally names a hero that was not back yet.
    for (const HeroPtr& hero : m_sharedLoopModel->allHeroes()) {
        for (const StatusEffectPtr& effect : hero->statusEffects()) {
            effect->OnLoopRestored(*hero);
        }
    }
    m_sharedLoopModel->UpdateKillCount(state.killCount);
    m_sharedLoopModel->SetWaveCount(state.waveCount);
    m_sharedLoopModel->SetRewardPack(GetPackResultFromRawData(state.rewardsGainFromLive));
    m_sharedLoopModel->AddReward(GetPackResultFromRawData(state.rewardsGainFromAFK));
}

HeroList LoopControllerBase::SpawnNextWaveOfEnemies(const std::vector<LoopMemberRawData>& enemies) {
    HeroList created;
    created.reserve(enemies.size());
    SpawnWave(enemies, &created);
    return created;
}

void LoopControllerBase::SpawnWave(const std::vector<LoopMemberRawData>& enemies, HeroList* created) {
    EnemyWave wave;
    for (const LoopMemberRawData& member : enemies) {
        HeroPtr enemy = ParseHeroBattleInstanceFromRawData(member.heroBattleDTO, false);
        if (created) created->push_back(enemy);
        wave.AddEnemyToPosition(member.battleSlot, std::move(enemy));
    }
    AddNextEnemyWaveToLoop(wave);
}

void LoopControllerBase::SpawnWave(const std::vector<KeptLoopMember>& enemies) {
    EnemyWave wave;
    for (const KeptLoopMember& member : enemies) {
        wave.AddEnemyToPosition(member.battleSlot, ParseHeroBattleInstanceFromRawData(*member.heroBattleDTO, false));
    }
    AddNextEnemyWaveToLoop(wave);
}

HeroList LoopControllerBase::GetAllHeroesInLoop(bool includeFromOtherWaves) const {
    return m_sharedLoopModel->GetHeroesInLoop(includeFromOtherWaves);
}

int LoopControllerBase::GetHeroCount(std::string_view heroSku, bool alliedHeroes) const {
    return m_sharedLoopModel->GetHeroCount(heroSku, alliedHeroes, *m_heroTable);
}

int LoopControllerBase::GetTagCount(std::string_view tagSku, bool alliedHeroes) const {
    return m_sharedLoopModel->GetTagCount(tagSku, alliedHeroes);
}

void LoopControllerBase::OnHeroBattleInstanceCreated(HeroBattleInstance& hero) {
    hero.onStatusEffectAdded.Add(this, &LoopControllerBase::OnStatusEffectAddedToHero);
    hero.onStatusEffectRemoved.Add(this, &LoopControllerBase::OnStatusEffectRemovedFromHero);
}

void LoopControllerBase::OnFinishedAddHero(const HeroBattleInstance& hero) {
    PassivesChanged(PassivesOfSide(hero));
}

void LoopControllerBase::OnFinishedHeroRemoved(const HeroBattleInstance& hero) {
    PassivesChanged(PassivesOfSide(hero));
}

// A recalculation first takes back all that the last one did, so one at the end of the change leaves the
// heroes as one after every hero that left or came would. A loop with frames shows the new wave as it comes,
// so there every hero is counted in as it comes.
void LoopControllerBase::ChangeWave(int completedWaveNumber) {
    if (!isStandalone()) {
        OnWaveComplete(completedWaveNumber);
        return;
    }
    const bool outermost = !m_changingWave;
    m_changingWave = true;
    try {
        OnWaveComplete(completedWaveNumber);
    } catch (...) {
        // The loop goes on after a failed callback, so the sides that changed are still counted in.
        if (outermost) FinishWaveChange();
        throw;
    }
    if (outermost) FinishWaveChange();
}

void LoopControllerBase::FinishWaveChange() {
    m_changingWave = false;
    // A recalculation may change the wave again, which then lists its own sides.
    ScratchList<ActivePassives*> sides;
    std::swap(*sides, m_sidesToRecalculate);
    for (ActivePassives* side : *sides) {
        RecalculatePassives(*side);
    }
}

void LoopControllerBase::PassivesChanged(ActivePassives& active) {
    if (!m_changingWave) {
        RecalculatePassives(active);
        return;
    }
    // Last in line, as the side that changed last; most changes of a wave are to the side already there.
    if (!m_sidesToRecalculate.empty() && m_sidesToRecalculate.back() == &active) return;
    std::erase(m_sidesToRecalculate, &active);
    m_sidesToRecalculate.push_back(&active);
}

void LoopControllerBase::RemoveAllHeroesFromLoop() {
    while (!m_sharedLoopModel->allHeroes().empty()) {
        m_sharedLoopModel->RemoveHero(m_sharedLoopModel->allHeroes().front());
    }
}

HeroPtr LoopControllerBase::ParseHeroBattleInstanceFromRawData(const LoopHeroRawBattleData& record,
                                                               bool recalculateStats) {
    HeroTemplate& kind = TemplateOf(record.heroModel);
    auto hero = BuildHeroModel(record, kind);
    // Enemies come as they were generated, one wave after another, so only a recalculation copies the record.
    if (!recalculateStats) return GenerateHeroOfKind(std::move(hero), record.battleStatus, kind);
    BattleStatusData status = record.battleStatus;
    status.stats = m_allyProvider->GenerateHeroStats(*hero);
    return GenerateHeroOfKind(std::move(hero), status, kind);
}

HeroPtr LoopControllerBase::GenerateHeroOfKind(std::shared_ptr<HeroInstance> heroModel,
                                               const BattleStatusData& battleStatus, HeroTemplate& /*kind*/) {
    return GenerateHeroBattleInstance(std::move(heroModel), battleStatus);
}

void LoopControllerBase::FillHeroBattleInstanceStatusEffects(HeroBattleInstance& hero,
                                                             const BattleStatusData& battleStatus,
                                                             const LoopModel& model) {
    for (const StatusEffectData& record : battleStatus.statusEffects) {
        if (auto effect = RebuildStatusEffect(record, model.currentTimeStamp))
            hero.RestoreStatusEffect(std::move(effect));
    }
}

RewardPackResult LoopControllerBase::GetPackResultFromRawData(const std::optional<std::vector<RewardData>>& records) {
    RewardPackResult result;
    if (!records) return result;
    for (const RewardData& record : *records) {
        result.Add(record.sku, record.amount);
    }
    return result;
}

std::vector<RewardData> LoopControllerBase::GetRawDataFromPackResult(const RewardPackResult& rewards) {
    std::vector<RewardData> records;
    for (const auto& [sku, amount] : rewards.currencies()) {
        records.push_back({sku, amount});
    }
    return records;
}

void LoopControllerBase::OnAllyKilled(HeroBattleInstance& ally) {
    ally.SetNextReviveAt(m_sharedLoopModel->currentTimeStamp + GetSecondsForHeroToRevive());
}

void LoopControllerBase::OnStatusEffectAddedToHero(HeroBattleInstance& hero, const StatusEffectPtr& effect) {
    statusEffectRulesCollection.OnStatusEffectAddedToHero(hero, *effect);
}

void LoopControllerBase::OnStatusEffectRemovedFromHero(HeroBattleInstance& hero, const StatusEffectPtr& effect) {
    statusEffectRulesCollection.OnStatusEffectRemovedToHero(hero, *effect);
}

// Whichever side it is for, it takes in every hero of the loop, so a passive can stand enabled
// through both sides at once. The content is tuned for that.
//
// It leaves what taking back every change of the last recalculation, last to first, and then enabling the passives
// again over the heroes now present would leave, to the last bit, without doing most of that work. Which changes a
// passive's effect makes depends only on its owner and on the lists of heroes that its target and condition read, so
// an effect whose lists have not changed since makes the changes it made before. And a change acts on its target hero
// alone (its modifiers, its multipliers, and the stats and next action worked out from those) or on the loop alone
// (rewards, rules), so each hero's part can be done apart from the others': a hero that would come out of it as it
// went in, as most do through a change of wave, is left alone.
void LoopControllerBase::RecalculatePassives(ActivePassives& active) {
    // The heroes that leave stay in `active.heroes`, and so alive, until their changes are taken back.
    const LoopModel& model = *m_sharedLoopModel;
    const HeroList& heroes = model.allHeroes();
    const int moved = (model.sideChanges(true) != active.allySideChanges ? ReadsAllies : ReadsNoSide) |
                      (model.sideChanges(false) != active.enemySideChanges ? ReadsEnemies : ReadsNoSide);
    active.allySideChanges = model.sideChanges(true);
    active.enemySideChanges = model.sideChanges(false);

    for (PassiveChange& change : active.changes) {
        change.kept = false;
    }
    ScratchList<ActivePassive> entries;
    ScratchList<PassiveChange> planned;
    std::size_t known = 0;
    for (const HeroPtr& hero : heroes) {
        if (hero->passive->effects().empty()) continue;
        const auto isSame = [&](const ActivePassive& entry) { return entry.passive->id == hero->passive->id; };
        if (hero->passive->stackable || std::ranges::none_of(*entries, isSame)) {
            entries->push_back({hero.get(), hero->passive, planned->size()});
            PlanPassive(*hero, ChangesOfEntry(active, hero.get(), known), moved, *planned);
        }
    }
    SwitchChanges(active, heroes, *planned);
    std::swap(active.entries, *entries);
    std::swap(active.changes, *planned);
    // Mostly the same heroes in the same places, whose shares are then left as they are.
    active.heroes = heroes;
}

// The entries stand in the order of the loop's heroes, so the one looked for is mostly the next after the last found.
std::span<PassiveChange> LoopControllerBase::ChangesOfEntry(ActivePassives& active, const HeroBattleInstance* owner,
                                                            std::size_t& next) {
    const auto& entries = active.entries;
    for (std::size_t tried = 0; tried < entries.size(); ++tried) {
        const std::size_t at = (next + tried) % entries.size();
        if (entries[at].owner != owner) continue;
        next = at + 1;
        const std::size_t end = at + 1 < entries.size() ? entries[at + 1].firstChange : active.changes.size();
        return std::span(active.changes).subspan(entries[at].firstChange, end - entries[at].firstChange);
    }
    return {};
}

// Each effect takes the changes it made last time, when the lists it reads are as they were then, and plans afresh
// otherwise. An owner that was in the last recalculation with the same passive is its only entry, so `known` holds
// all its changes, effect after effect.
void LoopControllerBase::PlanPassive(HeroBattleInstance& owner, std::span<PassiveChange> known, int moved,
                                     std::vector<PassiveChange>& planned) {
    std::size_t at = 0;
    for (const auto& effect : owner.passive->effects()) {
        const std::size_t first = at;
        while (at < known.size() && known[at].effect == effect.get()) {
            ++at;
        }
        const std::size_t start = planned.size();
        if (!known.empty() && !(effect->SidesRead(owner) & moved)) {
            for (std::size_t i = first; i < at; ++i) {
                known[i].kept = true;
            }
            planned.insert(planned.end(), known.begin() + static_cast<std::ptrdiff_t>(first),
                           known.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        if (effect->condition.Validate(*this)) effect->Plan(owner, *this, planned);
        for (std::size_t i = start; i < planned.size(); ++i) {
            planned[i].owner = &owner;
        }
    }
}

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameModifier(const ResolvedStatModifier& a, const ResolvedStatModifier& b) {
    return a.field == b.field && a.buff == b.buff && SameBits(a.multiplier, b.multiplier);
}

// The same change, made again. An amount worked out from the hero's multiplier for healing received is worked out
// from it as it stands, which is what it comes back to when none of these changes touch it.
bool SameChange(const HeroBattleInstance& hero, const PassiveChange& old, const PassiveChange& fresh,
                bool healingReceivedTouched) {
    if (old.effect != fresh.effect || old.multiplier != fresh.multiplier) return false;
    if (!fresh.effect->AmountDependsOnTarget()) return SameBits(old.amount, fresh.amount);
    return !healingReceivedTouched &&
           SameBits(old.amount, fresh.effect->AmountFor(fresh, hero.healingRecievedMultiplier));
}

bool SameChanges(const HeroBattleInstance& hero, std::span<PassiveChange* const> old,
                 std::span<PassiveChange* const> fresh) {
    if (old.size() != fresh.size()) return false;
    const bool healingReceivedTouched = std::ranges::any_of(
        old, [&](const PassiveChange* change) { return change->multiplier == &hero.healingRecievedMultiplier; });
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!SameChange(hero, *old[i], *fresh[i], healingReceivedTouched)) return false;
    }
    return true;
}

// Whether taking back `old` from the hero, last to first, and making `fresh` again, changes nothing of it: the same
// changes; each multiplier untouched since, so that it goes back to what it was and comes to what it is; the
// modifiers the last of the hero's, so that they come off and go back on in the same places; and the stats worked out
// from them last.
bool ChangesNothing(const HeroBattleInstance& hero, std::span<PassiveChange* const> old,
                    std::span<PassiveChange* const> fresh) {
    if (!SameChanges(hero, old, fresh)) return false;
    const std::size_t modifiers =
        std::ranges::count_if(old, [](const PassiveChange* change) { return !change->multiplier; });
    for (std::size_t i = 0; i < old.size(); ++i) {
        const PassiveChange& change = *old[i];
        if (!change.multiplier) continue;
        const bool last =
            std::none_of(old.begin() + static_cast<std::ptrdiff_t>(i) + 1, old.end(),
                         [&](const PassiveChange* later) { return later->multiplier == change.multiplier; });
        if (last && !SameBits(*change.multiplier, change.before + change.amount)) return false;
    }
    if (modifiers == 0) return true;
    if (!hero.StatsFollow(StatModifier::Source::Passive)) return false;
    // Taken off one by one from the first place that holds one like it, and put back at the end: the same values in
    // the same places, or the stats would come out otherwise.
    const auto& held = hero.statModifiersOf(StatModifier::Source::Passive);
    constexpr std::size_t Room = 16;
    if (held.size() > Room) return false;
    std::array<ResolvedStatModifier, Room> after;
    std::size_t count = held.size();
    std::copy(held.begin(), held.end(), after.begin());
    for (auto change = old.rbegin(); change != old.rend(); ++change) {
        if ((*change)->multiplier) continue;
        const auto modifier = (*change)->effect->StatModifierOf(**change);
        if (!modifier) return false;
        const auto first = std::find(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(count), *modifier);
        if (first == after.begin() + static_cast<std::ptrdiff_t>(count)) return false;
        std::move(first + 1, after.begin() + static_cast<std::ptrdiff_t>(count), first);
        --count;
    }
    for (const PassiveChange* change : old) {
        if (change->multiplier) continue;
        after[count++] = *change->effect->StatModifierOf(*change);
    }
    if (!std::equal(held.begin(), held.end(), after.begin(), SameModifier)) return false;
    return true;
}

}  // namespace

// Most changes are kept as they stood, and a hero that they alone touch, and that the side found before would come
// out as it went in, and that nothing has changed since, is left alone. Every other hero that one of these changes
// touches is worked through.
void LoopControllerBase::SwitchChanges(ActivePassives& active, const HeroList& heroes,
                                       std::vector<PassiveChange>& planned) {
    const std::size_t side = &active == &m_activeAllyHeroPassivesById ? 0 : 1;
    // The loop's own changes, its reward modifiers and status-effect rules, are few and are always made again.
    for (auto change = active.changes.rbegin(); change != active.changes.rend(); ++change) {
        if (!change->hero) change->effect->DisableEffect(*change->owner, *this, *change);
    }
    for (PassiveChange& change : planned) {
        if (!change.hero) change.effect->Apply(*change.owner, *this, change);
    }

    const std::uint64_t recalculation = ++m_passiveRecalculations;
    ScratchList<HeroBattleInstance*> moved;
    for (const std::vector<PassiveChange>* changes : {&active.changes, &planned}) {
        for (const PassiveChange& change : *changes) {
            if (!change.hero || change.kept || change.hero->passivesMovedIn == recalculation) continue;
            change.hero->passivesMovedIn = recalculation;
            moved->push_back(change.hero);
        }
    }
    for (const HeroPtr& hero : heroes) {
        if (hero->passivesMovedIn == recalculation || hero->passivesStandAt[side] == hero->passiveInputs()) continue;
        SwitchChangesOfHero(*hero, side, active.changes, planned);
    }
    for (HeroBattleInstance* hero : *moved) {
        SwitchChangesOfHero(*hero, side, active.changes, planned);
    }
}

void LoopControllerBase::SwitchChangesOfHero(HeroBattleInstance& hero, std::size_t side,
                                             std::vector<PassiveChange>& old, std::vector<PassiveChange>& planned) {
    // Making and taking back changes adds and removes no heroes, so no recalculation runs inside another, and these
    // lists serve them all.
    std::vector<PassiveChange*>& oldOfHero = m_changesOfHero[0];
    std::vector<PassiveChange*>& freshOfHero = m_changesOfHero[1];
    oldOfHero.clear();
    freshOfHero.clear();
    for (PassiveChange& change : old) {
        if (change.hero == &hero) oldOfHero.push_back(&change);
    }
    for (PassiveChange& change : planned) {
        if (change.hero == &hero) freshOfHero.push_back(&change);
    }
    std::uint64_t& standsAt = hero.passivesStandAt[side];
    if (standsAt == hero.passiveInputs() ? SameChanges(hero, oldOfHero, freshOfHero)
                                         : ChangesNothing(hero, oldOfHero, freshOfHero)) {
        standsAt = hero.passiveInputs();
        for (std::size_t i = 0; i < oldOfHero.size(); ++i) {
            freshOfHero[i]->amount = oldOfHero[i]->amount;
            freshOfHero[i]->before = oldOfHero[i]->before;
        }
        return;
    }
    MakeChangesOfHero(hero, oldOfHero, freshOfHero);
}

void LoopControllerBase::MakeChangesOfHero(HeroBattleInstance& hero, std::span<PassiveChange* const> old,
                                           std::span<PassiveChange* const> fresh) {
    // Its stats are worked out once, for all of its modifiers that come and go.
    hero.HoldStats();
    try {
        for (auto change = old.rbegin(); change != old.rend(); ++change) {
            (*change)->effect->DisableEffect(*(*change)->owner, *this, **change);
        }
        for (PassiveChange* change : fresh) {
            change->effect->Apply(*change->owner, *this, *change);
        }
    } catch (...) {
        hero.ReleaseStats();
        throw;
    }
    hero.ReleaseStats();
}

LoopControllerBase::ActivePassives& LoopControllerBase::PassivesOfSide(const HeroBattleInstance& hero) {
    return hero.IsAlly() ? m_activeAllyHeroPassivesById : m_activeEnemyHeroPassivesById;
}

void LoopControllerBase::AddMembers(const std::vector<LoopMemberRawData>& members, bool recalculateStats) {
    for (const LoopMemberRawData& member : members) {
        if (member.battleSlot > 0 || IsSlotZeroUsed()) {
            AddHeroToLoop(ParseHeroBattleInstanceFromRawData(member.heroBattleDTO, recalculateStats),
                          member.battleSlot);
        }
    }
}

std::shared_ptr<HeroInstance> LoopControllerBase::BuildHeroModel(const LoopHeroRawBattleData& record,
                                                                 HeroTemplate& kind) {
    const HeroData& data = record.heroModel;
    const bool enemy = record.battleStatus.GetHeroType() == HeroType::Enemy;
    if (enemy && data.instanceId.empty() && data.gear.empty()) return EnemyModel(record, kind);
    auto hero = std::make_shared<HeroInstance>(data.instanceId, kind.contentId, data.sku, data.level, data.rank);
    foundation::GearList gear;
    for (const GearData& piece : data.gear) {
        gear.push_back(BuildGear(piece));
    }
    hero->EquipGear(gear);
    hero->SetEnemyDefContentId(record.enemyDefinitionContentId);
    return hero;
}

std::shared_ptr<HeroInstance> LoopControllerBase::EnemyModel(const LoopHeroRawBattleData& record, HeroTemplate& kind) {
    const HeroData& data = record.heroModel;
    std::shared_ptr<HeroInstance>& model = kind.enemyModel;
    if (!model || model->level != data.level || model->rank != data.rank ||
        model->enemyDefinitionContentId != record.enemyDefinitionContentId || model->sku != data.sku) {
        model = std::make_shared<HeroInstance>(std::string(), kind.contentId, data.sku, data.level, data.rank);
        model->SetEnemyDefContentId(record.enemyDefinitionContentId);
    }
    return model;
}

// A hero's kind is that of its sku. A record that names the same row by its content id, as every generated record
// does, spares hashing the sku of every enemy of every wave.
LoopControllerBase::HeroTemplate& LoopControllerBase::TemplateOf(const HeroData& hero) {
    HeroTemplate* known = FindValue(m_heroTemplates, hero.contentId);
    if (known && known->row && known->sku == hero.sku) return *known;
    return TemplateOf(m_heroTable->GetIdFromSku(hero.sku));
}

LoopControllerBase::HeroTemplate& LoopControllerBase::TemplateOf(int heroContentId) {
    const auto [entry, added] = m_heroTemplates.try_emplace(heroContentId);
    if (added) {
        entry->second.contentId = heroContentId;
        entry->second.row = m_heroTable->GetDefinition(heroContentId);
        if (entry->second.row) entry->second.sku = entry->second.row->Sku();
        entry->second.tags = HeroBattleInstance::TagsOf(m_catalog, heroContentId);
        entry->second.ability = abilityFactory->GenerateAbility(heroContentId);
    }
    return entry->second;
}

std::shared_ptr<const Passive> LoopControllerBase::PassiveOf(HeroTemplate& kind, int heroContentId, int rank) {
    for (const auto& [knownRank, passive] : kind.passiveByRank) {
        if (knownRank == rank) return passive;
    }
    return kind.passiveByRank.emplace_back(rank, passiveFactory->GeneratePassive(heroContentId, rank)).second;
}

std::shared_ptr<GearInstance> LoopControllerBase::BuildGear(const GearData& record) const {
    auto gear = std::make_shared<GearInstance>(record.instanceId, record.contentId, record.sku, 0, record.level);
    for (const GearSubstatData& substat : record.substats) {
        gear->subStatsLevel.emplace(substat.contentId, substat.level);
    }
    gear->gearTypeSku = RequiredRow(m_gearTable, record.contentId).TypeSku();
    return gear;
}

}  // namespace kinfolds::battle
