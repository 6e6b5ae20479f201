#include "battle/loops/loop_controller_base.h"

#include "battle/abilities/ability_factory.h"
#include "battle/content_rows.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/enemy_wave.h"
#include "battle/loops/loop_generators.h"
#include "battle/passives/passive_effects.h"
#include "battle/passives/passive_factory.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "content/tables/stat.h"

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

// Holds the stats of the heroes of a side's recalculation of passives, those that leave it and those that stay or
// come, so that each hero's are worked out once for all the passive modifiers that come and go meanwhile; but only
// from the first change that may touch the stats of one of them. Mostly a change of wave finds the modifiers that
// stay as it left them, and moves nothing but multipliers onto the new wave's heroes: then none is held or released.
class StatsHeldOnDemand {
public:
    // The heroes that come are added to `heroes`, and held as they come once the others are.
    StatsHeldOnDemand(const HeroList& leaving, const HeroList& heroes) : m_leaving(leaving), m_heroes(heroes) {}
    StatsHeldOnDemand(const StatsHeldOnDemand&) = delete;
    StatsHeldOnDemand& operator=(const StatsHeldOnDemand&) = delete;
    ~StatsHeldOnDemand() {
        if (!m_held) return;
        for (const HeroPtr& hero : m_leaving)
            hero->ReleaseStats();
        for (const HeroPtr& hero : m_heroes)
            hero->ReleaseStats();
    }

    void Hold() {
        if (m_held) return;
        m_held = true;
        for (const HeroPtr& hero : m_leaving)
            hero->HoldStats();
        for (const HeroPtr& hero : m_heroes)
            hero->HoldStats();
    }
    // For a hero added to `heroes`.
    void Came(HeroBattleInstance& hero) const {
        if (m_held) hero.HoldStats();
    }

private:
    const HeroList& m_leaving;
    const HeroList& m_heroes;
    bool m_held = false;
};

// How many heroes the two lists start with alike, where they are known to start with the first `known` alike.
std::size_t SameHeroes(const HeroList& then, const HeroList& now, std::size_t known) {
    const std::size_t common = std::min(then.size(), now.size());
    std::size_t same = std::min(known, common);
    while (same < common && then[same].get() == now[same].get())
        ++same;
    return same;
}

// Lends a list's room for as long as it lives, and gives it back empty. Whoever needs a list meanwhile, while it is
// lent, makes one of its own.
class KeptRoom {
public:
    explicit KeptRoom(HeroList& room) : m_room(room), m_list(std::move(room)) {}
    KeptRoom(const KeptRoom&) = delete;
    KeptRoom& operator=(const KeptRoom&) = delete;
    // A swap gives the room back without a call to free any; whatever a list made meanwhile left there goes with
    // this one.
    [[gnu::always_inline]] ~KeptRoom() {
        m_list.clear();
        m_room.swap(m_list);
    }

    HeroList& operator*() { return m_list; }

private:
    HeroList& m_room;
    HeroList m_list;
};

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
    m_standalone = isStandalone();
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
    EnemyWave wave(std::move(m_waveRoom));
    for (const LoopMemberRawData& member : enemies) {
        HeroPtr enemy = ParseHeroBattleInstanceFromRawData(member.heroBattleDTO, false);
        if (created) created->push_back(enemy);
        wave.AddEnemyToPosition(member.battleSlot, std::move(enemy));
    }
    AddNextEnemyWaveToLoop(std::move(wave));
    // The loop took the enemies out of the wave, and leaves it its list.
    wave.GiveRoomTo(m_waveRoom);
}

void LoopControllerBase::SpawnWave(const std::vector<KeptLoopMember>& enemies) {
    SpawnKeptWave(enemies, [this](const KeptRecord& kept, const BattleStatusData& status) {
        return GenerateHeroOfKind(kept.shared->model, status, HeroType::Enemy, *kept.kind, &kept.shared);
    });
}

void LoopControllerBase::RequireFreePositions(const std::vector<KeptLoopMember>& members) {
    for (auto member = members.begin(); member != members.end(); ++member) {
        for (auto earlier = members.begin(); earlier != member; ++earlier) {
            if (earlier->battleSlot == member->battleSlot) EnemyWave::ThrowPositionTaken(member->battleSlot);
        }
    }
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

// A recalculation first takes back all that the last one did, so one at the end of the change leaves the
// heroes as one after every hero that left or came would. A loop with frames shows the new wave as it comes,
// so there every hero is counted in as it comes.
void LoopControllerBase::ChangeWave(int completedWaveNumber) {
    if (!m_standalone) {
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
    // A recalculation may change the wave again, which then lines up and recalculates its own sides.
    const std::array sides = m_sidesToRecalculate;
    const std::size_t inLine = std::exchange(m_sidesInLine, 0);
    for (std::size_t index = 0; index < inLine; ++index) {
        RecalculatePassives(*sides[index]);
    }
}

// There are two sides, and the one last in line is not this one.
void LoopControllerBase::LineUpSide(ActivePassives& active) {
    if (m_sidesInLine == m_sidesToRecalculate.size()) {
        m_sidesToRecalculate[0] = m_sidesToRecalculate[1];
        --m_sidesInLine;
    }
    m_sidesToRecalculate[m_sidesInLine++] = &active;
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
    const HeroType heroType = record.battleStatus.GetHeroType();
    if (!recalculateStats) return GenerateHeroOfKind(hero, record.battleStatus, heroType, kind, nullptr);
    BattleStatusData status = record.battleStatus;
    status.stats = m_allyProvider->GenerateHeroStats(*hero);
    return GenerateHeroOfKind(hero, status, heroType, kind, nullptr);
}

// The model stands for the record for as long as it says what the record says; only then are the kind and the model
// those that TemplateOf and BuildHeroModel would find.
bool LoopControllerBase::StandsFor(const KeptRecord& kept, const LoopHeroRawBattleData& record) {
    const HeroData& data = record.heroModel;
    const HeroInstance& model = *kept.shared->model;
    return kept.contentId == data.contentId && model.level == data.level && model.rank == data.rank &&
           model.enemyDefinitionContentId == record.enemyDefinitionContentId && model.sku == data.sku &&
           data.instanceId.empty() && data.gear.empty() &&
           record.battleStatus.heroType == BattleStatusData::HeroTypeEnemy;
}

HeroBattleInstance::Parts LoopControllerBase::PartsOfKeptEnemy(const HeroTemplate& kind,
                                                               const BattleStatusData& status) const {
    return {.catalog = &m_catalog,
            .heroType = HeroType::Enemy,
            .stats = &status.stats,
            .loopModel = &m_sharedLoopModel,
            .tags = &kind.tags,
            .statTable = kind.statTable};
}

HeroPtr LoopControllerBase::HeroOfKeptRecord(const LoopHeroRawBattleData& record, std::uint64_t generation) {
    auto make = [this](const KeptRecord& kept, const BattleStatusData& status) {
        return GenerateHeroOfKind(kept.shared->model, status, HeroType::Enemy, *kept.kind, &kept.shared);
    };
    return HeroOfKeptRecordBy(record, generation, make);
}

HeroPtr LoopControllerBase::HeroOfChangedRecord(const LoopHeroRawBattleData& record, std::uint64_t generation,
                                                std::vector<KeptRecord>::iterator known) {
    const HeroData& data = record.heroModel;
    HeroTemplate& kind = TemplateOf(data);
    auto hero = BuildHeroModel(record, kind);
    // Only the models of enemies, which nobody changes, stand for their records.
    const HeroType heroType = record.battleStatus.GetHeroType();
    if (hero != kind.enemyModel) return GenerateHeroOfKind(hero, record.battleStatus, heroType, kind, nullptr);
    KeptRecord* kept = known != m_keptRecords.end() ? &*known : nullptr;
    if (!kept) {
        // A wave draws from a few records, and a generator that moves on to other records leaves the old behind.
        if (m_keptRecords.size() == MaxKeptRecords) m_keptRecords.clear();
        kept = &m_keptRecords.emplace_back();
    }
    *kept = {&record,
             0,
             data.contentId,
             &kind,
             SharedPartsOf(kind, hero, PassiveOf(kind, hero->contentId, hero->rank)),
             PartsOfKeptEnemy(kind, record.battleStatus)};
    // An entry that does not stand for its record is worked out again each time, as before.
    if (StandsFor(*kept, record)) kept->generation = generation;
    return GenerateHeroOfKind(hero, record.battleStatus, heroType, kind, &kept->shared);
}

HeroPtr LoopControllerBase::GenerateHeroOfKind(const std::shared_ptr<HeroInstance>& heroModel,
                                               const BattleStatusData& battleStatus, HeroType /*heroType*/,
                                               HeroTemplate& /*kind*/,
                                               const HeroBattleInstance::HeldParts* /*shared*/) {
    return GenerateHeroBattleInstance(heroModel, battleStatus);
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
// through both sides at once. The content is tuned for that. The list of heroes holds every owner
// and target of the side's passives, so holding their stats works each hero's out once. No passive
// reads stats as it is enabled, so one hold lasts from the first passive disabled to the last enabled.
//
// A change of wave seldom moves the heroes that come first, the allies, nor what their passives read. The first
// entries whose owners are still where they were and whose sides are as they were would be enabled again with the
// same targets and conditions, so they are taken back and made again from what they changed, in the same order, which
// spares looking their targets up. Everything after them is disabled and enabled as ever.
//
// Where this side made the last passive changes, each multiplier holds its changes in the order they were made, with
// those of the side's later entries on top. Taking back and making again those of the first entries that stay where
// they were then gives the same amounts on the same values, bit for bit, so they are left as they are, and such an
// entry is looked at only for its stat modifiers, if it has any. The cooldown's multiplier tells the next action, so
// from an entry that changes one, or anything but stats and multipliers, on they all go the long way.
void LoopControllerBase::RecalculatePassives(ActivePassives& active) {
    const bool lastToChange = std::exchange(m_lastToChangePassives, nullptr) == &active;
    const HeroList& now = m_sharedLoopModel->allHeroes();
    const bool alliesAsNoted = active.alliesChanges == m_sharedLoopModel->SideChanges(true);
    const std::size_t sameHeroes = SameHeroes(active.heroes, now, alliesAsNoted ? active.alliesFirst : 0);
    // The heroes that leave stay alive until the passives are enabled again. They keep their places in the list until
    // those that come take them.
    KeptRoom leaving(m_leavingRoom);
    const std::size_t heroesThen = active.heroes.size();
    StatsHeldOnDemand held(*leaving, active.heroes);
    const auto [kept, quietInPlace] = UnmovedPassives(active, sameHeroes, std::span(active.heroes).subspan(sameHeroes));
    // Mostly a change of wave keeps every entry.
    if (kept < active.entries.size()) {
        held.Hold();
        DisablePassives(active, kept);
    }
    // The first `inPlace` entries stay where they were, and their multipliers as they are.
    const std::size_t inPlace = lastToChange ? quietInPlace : 0;
    // A stat modifier touches nothing but its hero's list of them, so each hero takes those of the kept entries back
    // and puts them on again all at once, which mostly leaves the list as it is. A hero whose list and stats are as
    // this side left them when it last found that is not even counted in, and while no hero's modifiers or stats have
    // changed since this side found all of them so, none is looked at. Those in place change nothing else.
    const std::size_t inPlaceChanges = inPlace < kept ? active.entries[inPlace].firstChange : active.changes.size();
    if (active.inPlaceHeroesOf != inPlaceChanges) ListInPlaceHeroes(active, inPlaceChanges);
    const bool inPlaceCounted =
        active.inPlaceSettledAt != HeroBattleInstance::SettlingChanges() && CountInPlaceHeroes(active);
    // Where this side made the last passive changes, taking back and making again the changes of the entries after
    // those in place leaves every multiplier of a hero that stays as it was, bit for bit: taking back gives each the
    // value it had before them, and making them again in the same order adds the same amounts to the same values. A
    // multiplier of a hero on a side found as it was is left alone, then, with all the changes on it; but not the
    // cooldown's, whose changes tell the next action. Which changes are left so holds while the entries do.
    const LoopSides settledSides = lastToChange ? m_unmovedSides : 0;
    EntriesFound& found = active.found;
    if (found.plannedKept != kept || found.plannedInPlace != inPlace || found.plannedSettled != settledSides)
        PlanKeptChanges(active, kept, inPlace, settledSides, sameHeroes);
    const std::span<const PlannedChange> planned(active.planned);
    if (found.plannedHold) held.Hold();
    for (auto next = planned.rbegin(); next != planned.rend(); ++next) {
        if (next->multiplier) {
            MultiplierPassiveEffect::TakeBack(*next->change);
        } else {
            TakeBackOtherThanMultiplier(active, active.entries[next->entry], *next->change, next->side != nullptr);
        }
    }
    std::size_t place = sameHeroes;
    for (auto hero = now.begin() + static_cast<std::ptrdiff_t>(sameHeroes); hero != now.end(); ++hero, ++place) {
        held.Came(**hero);
        if (place < heroesThen) {
            // A share in the hero that comes changes places with the one that leaves.
            (*leaving).push_back(*hero);
            (*leaving).back().swap(active.heroes[place]);
        } else {
            active.heroes.push_back(*hero);
        }
    }
    if (place < heroesThen) {
        for (std::size_t left = place; left < heroesThen; ++left)
            (*leaving).push_back(std::move(active.heroes[left]));
        active.heroes.erase(active.heroes.begin() + static_cast<std::ptrdiff_t>(place), active.heroes.end());
    }
    // Where the count found every hero of these as it was left, none has any to put back.
    if (inPlaceCounted) {
        held.Hold();
        RequeueInPlaceModifiers(active);
    }
    // Only the owners of the entries after those that UnmovedPassives found before the heroes that stay may be others;
    // those in place are among the ones it found.
    for (std::size_t index = found.kept; index < kept; ++index)
        active.entries[index].owner = now[active.entries[index].ownerIndex].get();
    for (const PlannedChange& next : planned) {
        PassiveChange& change = *next.change;
        HeroBattleInstance* standIn = nullptr;
        if (next.lookUp) {
            standIn = StandInFor(change.hero);
        } else if (next.side) {
            HeroBattleInstance* there = (*next.side)[next.place].get();
            if (there != change.hero) standIn = there;
        }
        if (standIn && change.slot != PassiveChange::NoSlot) {
            MultiplierPassiveEffect::MoveToSlotOf(change, *standIn);
        } else if (standIn) {
            change.effect->ReapplyOn(*standIn, *active.entries[next.entry].owner, *this, change);
        } else if (!change.statModifier.field) {
            change.effect->Reapply(*active.entries[next.entry].owner, *this, change);
        } else {
            RequeueKeptModifier(active, change);
        }
    }
    // The allies that led the list still do while none has come or gone since they were counted; the hero after them
    // may then be one that came, never an ally, or one from further on, where a lower count still holds.
    if (active.alliesChanges != m_sharedLoopModel->SideChanges(true)) {
        std::size_t alliesFirst = 0;
        while (alliesFirst < active.heroes.size() && active.heroes[alliesFirst]->IsAlly())
            ++alliesFirst;
        active.alliesFirst = alliesFirst;
    }
    // A side that UnmovedPassives found as it was, or with stand-ins that it put in their places, is noted as it is
    // already.
    const auto note = [&](LoopSides side, const HeroList& heroes, std::vector<const HeroBattleInstance*>& into,
                          std::uint64_t& changes) {
        changes = m_sharedLoopModel->SideChanges(side == AlliedSide);
        if (((m_unmovedSides | m_replacedSides) & side) != 0) return;
        into.resize(heroes.size());
        for (std::size_t place = 0; place < heroes.size(); ++place)
            into[place] = heroes[place].get();
    };
    note(AlliedSide, GetAlliedHeroes(), active.allies, active.alliesChanges);
    note(EnemySide, GetEnemiesHeroes(), active.enemies, active.enemiesChanges);
    // Those after the owners of the kept entries, all there are by now, are mostly a wave's enemies, many of whose
    // passives have no effects.
    std::size_t firstHero = active.entries.empty() ? 0 : active.entries.back().ownerIndex + 1;
    while (firstHero < active.heroes.size() && active.heroes[firstHero]->passive->effects().empty())
        ++firstHero;
    if (firstHero < active.heroes.size()) {
        held.Hold();
        EnablePassives(active, firstHero);
    }
    // Unless another recalculation came in between.
    m_lastToChangePassives = m_lastToChangePassives ? nullptr : &active;
}

// An entry whose changes are all multipliers other than the cooldown's on settled sides is left alone, and of the
// others every change but those multipliers is taken back and made again. What a change names and on which side stays
// with it when it moves onto a stand-in, and the entries' changes stay where they are while the entries do.
void LoopControllerBase::PlanKeptChanges(ActivePassives& active, std::size_t kept, std::size_t inPlace,
                                         LoopSides settledSides, std::size_t sameHeroes) {
    EntriesFound& found = active.found;
    found.plannedKept = kept;
    found.plannedInPlace = inPlace;
    found.plannedSettled = settledSides;
    found.plannedHold = false;
    active.planned.clear();
    for (std::size_t index = inPlace; index < kept; ++index) {
        const ActivePassive& entry = active.entries[index];
        const LoopSides settledOn = entry.sidesChanged & settledSides;
        if (settledOn != 0 && (entry.multipliersOn & ~settledSides) == 0) continue;
        found.plannedHold = found.plannedHold || entry.touchesStats;
        const bool moves = MayMove(entry, sameHeroes);
        const std::size_t end = index + 1 < kept ? active.entries[index + 1].firstChange : active.changes.size();
        for (std::size_t at = entry.firstChange; at < end; ++at) {
            const PassiveChange& change = active.changes[at];
            const bool settled = !change.statModifier.field && change.multiplier &&
                                 (settledSides & SideOf(*change.hero)) != 0 &&
                                 change.multiplier != &change.hero->abilityCooldownMultiplierForPassives();
            if (settled) continue;
            PlannedChange& next = active.planned.emplace_back(&active.changes[at], static_cast<std::uint32_t>(index));
            next.multiplier = !change.statModifier.field && change.multiplier;
            // Only on a side where heroes stand in for others may one stand in for the hero, in its place, where
            // UnmovedPassives put the stand-ins.
            if (moves && change.hero && (m_replacedSides & SideOf(*change.hero)) != 0) {
                const LoopSides side = SideOf(*change.hero);
                const HeroBattleInstance* standIn = StandInFor(change.hero);
                const auto& heroes = side == AlliedSide ? active.allies : active.enemies;
                const auto place = std::ranges::find(heroes, standIn ? standIn : change.hero);
                next.side = side == AlliedSide ? &GetAlliedHeroes() : &GetEnemiesHeroes();
                next.lookUp = place == heroes.end();
                next.place = static_cast<std::uint32_t>(place - heroes.begin());
            }
        }
    }
}

void LoopControllerBase::TakeBackOtherThanMultiplier(ActivePassives& active, const ActivePassive& entry,
                                                     const PassiveChange& change, bool moves) {
    if (change.statModifier.field && !(moves && StandInFor(change.hero))) {
        change.hero->CountInRequeuedPassiveModifier(&active);
    } else {
        change.effect->DisableEffect(*entry.owner, *this, change);
    }
}

void LoopControllerBase::RequeueKeptModifier(ActivePassives& active, const PassiveChange& change) {
    if (!change.hero->RequeuePassiveModifier(change.statModifier, &active))
        RequeueStatModifiers(*change.hero, active.changes);
}

// A recalculation changes nothing of the changes of the entries that it finds in place, and disables none of them,
// so their heroes are listed again only where it finds another number of changes in place.
void LoopControllerBase::ListInPlaceHeroes(ActivePassives& active, std::size_t inPlaceChanges) {
    active.inPlaceHeroes.clear();
    active.inPlaceSettledAt = NotSettled;
    for (const PassiveChange& change : std::span(active.changes).first(inPlaceChanges)) {
        if (!change.statModifier.field) continue;
        const auto known = std::ranges::find(active.inPlaceHeroes, change.hero, &InPlaceHero::hero);
        if (known != active.inPlaceHeroes.end()) {
            ++known->modifiers;
        } else {
            active.inPlaceHeroes.push_back({change.hero, 1});
        }
    }
    active.inPlaceHeroesOf = inPlaceChanges;
}

bool LoopControllerBase::CountInPlaceHeroes(ActivePassives& active) {
    bool counted = false;
    for (const auto& [hero, modifiers] : active.inPlaceHeroes) {
        counted |= hero->CountInRequeuedPassiveModifiers(modifiers, &active);
    }
    if (!counted) active.inPlaceSettledAt = HeroBattleInstance::SettlingChanges();
    return counted;
}

void LoopControllerBase::RequeueInPlaceModifiers(ActivePassives& active) {
    for (const PassiveChange& change : std::span(active.changes).first(active.inPlaceHeroesOf)) {
        if (change.statModifier.field && !change.hero->RequeuePassiveModifier(change.statModifier, &active))
            RequeueStatModifiers(*change.hero, active.changes);
    }
}

void LoopControllerBase::RequeueStatModifiers(HeroBattleInstance& hero, std::span<const PassiveChange> changes) {
    m_requeuedModifiers.clear();
    for (const PassiveChange& change : changes) {
        if (change.hero == &hero && change.statModifier.field) m_requeuedModifiers.push_back(change.statModifier);
    }
    hero.RequeuePassiveModifiers(m_requeuedModifiers);
}

// The entries are in the order of their owners, and which an owner gets depends only on the passives of the heroes
// before it. An entry's targets, conditions and counts come from the sides it reads, and its amounts from what its
// targets hold when it is made again. A side where some heroes took the places of others that left, and nobody else
// moved, gives an entry that takes it whole, or its owner alone, the heroes in those places as targets; where the
// owner is one of them, its passive must be that of the one it stands in for.
LoopControllerBase::KeptEntries LoopControllerBase::UnmovedPassives(ActivePassives& active, std::size_t sameHeroes,
                                                                    std::span<const HeroPtr> leaving) {
    m_standInCount = 0;
    m_unmovedSides = 0;
    m_replacedSides = 0;
    const auto note = [&](LoopSides side, std::vector<const HeroBattleInstance*>& then, const HeroList& heroes,
                          std::uint64_t changes) {
        if (changes == m_sharedLoopModel->SideChanges(side == AlliedSide)) {
            m_unmovedSides |= side;
            return;
        }
        switch (NoteStandIns(then, heroes)) {
            case SideChange::None: m_unmovedSides |= side; break;
            case SideChange::Replaced: m_replacedSides |= side; break;
            case SideChange::Moved: break;
        }
    };
    note(AlliedSide, active.allies, GetAlliedHeroes(), active.alliesChanges);
    note(EnemySide, active.enemies, GetEnemiesHeroes(), active.enemiesChanges);
    const HeroList& now = m_sharedLoopModel->allHeroes();
    const auto samePassive = [&](std::size_t index) {
        const std::size_t left = index - sameHeroes;
        return index < now.size() && left < leaving.size() && now[index]->passive == leaving[left]->passive &&
               now[index]->IsAlly() == leaving[left]->IsAlly();
    };
    const LoopSides moved = ~m_unmovedSides;
    const LoopSides movedOtherwise = moved & ~m_replacedSides;
    const auto readsMoved = [&](const ActivePassive& entry) {
        return (entry.sidesRead & movedOtherwise) != 0 || (entry.kindsRead & moved) != 0;
    };
    // The entries whose owners stay are looked at again only where the sides or the heroes that stay are others than
    // the last time, or the entries changed since.
    EntriesFound& found = active.found;
    if (!found.known || found.unmovedSides != m_unmovedSides || found.replacedSides != m_replacedSides ||
        found.sameHeroes != sameHeroes) {
        found = {true, m_unmovedSides, m_replacedSides, sameHeroes};
        bool quiet = true;
        for (const ActivePassive& entry : active.entries) {
            if (entry.ownerIndex >= sameHeroes) break;
            if (readsMoved(entry)) {
                found.stopped = true;
                break;
            }
            ++found.kept;
            quiet = quiet && entry.quiet && !MayMove(entry, sameHeroes);
            found.quietInPlace += quiet ? 1 : 0;
        }
    }
    std::size_t kept = found.kept;
    if (found.stopped) return {kept, found.quietInPlace};
    // The heroes before it carry what those of the last recalculation did.
    std::size_t alike = sameHeroes;
    for (const ActivePassive& entry : std::span(active.entries).subspan(kept)) {
        while (alike <= entry.ownerIndex && samePassive(alike))
            ++alike;
        if (alike <= entry.ownerIndex || StandInFor(entry.owner) != now[entry.ownerIndex].get()) break;
        if (readsMoved(entry)) break;
        ++kept;
    }
    return {kept, found.quietInPlace};
}

// Putting each stand-in in its place as it is found hides no hero that came from another place: looking from that
// place, which comes first, finds it already. So the places before one hold the heroes that stand there now, none of
// whom stands twice on a side, and only the later places need a look for a hero that came from or went to another.
LoopControllerBase::SideChange LoopControllerBase::NoteStandIns(std::vector<const HeroBattleInstance*>& then,
                                                                const HeroList& heroes) {
    const std::size_t count = then.size();
    if (heroes.size() != count) return SideChange::Moved;
    const std::size_t noted = m_standInCount;
    if (m_standIns.size() < noted + count) m_standIns.resize(noted + count);
    // Read through their own pointers, which noting a stand-in leaves as they are.
    const HeroBattleInstance** was = then.data();
    const HeroPtr* is = heroes.data();
    StandIn* const first = m_standIns.data() + noted;
    StandIn* next = first;
    for (std::size_t place = 0; place < count; ++place) {
        HeroBattleInstance* hero = is[place].get();
        if (was[place] == hero) continue;
        for (std::size_t other = place + 1; other < count; ++other) {
            if (was[other] == hero || is[other].get() == was[place]) return SideChange::Moved;
        }
        *next++ = {was[place], hero};
        was[place] = hero;
    }
    m_standInCount = noted + static_cast<std::size_t>(next - first);
    return next == first ? SideChange::None : SideChange::Replaced;
}

HeroBattleInstance* LoopControllerBase::StandInFor(const HeroBattleInstance* hero) const {
    for (const auto& [left, came] : std::span(m_standIns).first(m_standInCount)) {
        if (left == hero) return came;
    }
    return nullptr;
}

void LoopControllerBase::EnablePassives(ActivePassives& active, std::size_t firstHero) {
    for (std::size_t index = firstHero; index < active.heroes.size(); ++index) {
        const HeroPtr& hero = active.heroes[index];
        if (hero->passive->effects().empty()) continue;
        const auto isSame = [&](const ActivePassive& entry) { return entry.passive->id == hero->passive->id; };
        if (hero->passive->stackable || std::ranges::none_of(active.entries, isSame)) {
            active.found.known = false;
            ActivePassive& entry = active.entries.emplace_back(hero.get(), hero->passive, active.changes.size(), index,
                                                               hero->passive->SidesRead(hero->IsAlly()),
                                                               hero->passive->KindsRead(hero->IsAlly()));
            hero->passive->EnableEffect(*hero, *this, active.changes);
            const std::span changes = std::span(active.changes).subspan(entry.firstChange);
            entry.quiet = std::ranges::all_of(changes, [&](const PassiveChange& change) {
                return change.statModifier.field ||
                       (change.multiplier && change.multiplier != &change.hero->abilityCooldownMultiplierForPassives());
            });
            entry.touchesStats = std::ranges::any_of(
                changes, [](const PassiveChange& change) { return change.statModifier.field || !change.multiplier; });
            for (const PassiveChange& change : changes) {
                if (change.hero) entry.sidesChanged |= static_cast<std::uint8_t>(SideOf(*change.hero));
            }
            if (entry.quiet && !entry.touchesStats && entry.sidesChanged != 0) entry.multipliersOn = entry.sidesChanged;
        }
    }
}

// Last to first, which lets every multiplier go back to exactly what it was.
void LoopControllerBase::DisablePassives(ActivePassives& active, std::size_t kept) {
    while (active.entries.size() > kept) {
        const ActivePassive& entry = active.entries.back();
        entry.passive->DisableEffect(*entry.owner, *this, std::span(active.changes).subspan(entry.firstChange));
        active.changes.resize(entry.firstChange);
        active.entries.pop_back();
        active.found.known = false;
    }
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
        entry->second.statTable = m_catalog.GetTable<content::IStatTable>();
        entry->second.ability = abilityFactory->GenerateAbility(heroContentId);
    }
    return entry->second;
}

const std::shared_ptr<const Passive>& LoopControllerBase::PassiveOf(HeroTemplate& kind, int heroContentId, int rank) {
    for (const auto& [knownRank, passive] : kind.passiveByRank) {
        if (knownRank == rank) return passive;
    }
    return kind.passiveByRank.emplace_back(rank, passiveFactory->GeneratePassive(heroContentId, rank)).second;
}

// The controller, its loop and damage processor and the kind's ability stay the same for the kind's life, and the parts
// hold a share in their model, so that no other model can come at its address while the kind keeps them.
const HeroBattleInstance::HeldParts& LoopControllerBase::SharedPartsOf(HeroTemplate& kind,
                                                                       const std::shared_ptr<HeroInstance>& model,
                                                                       const std::shared_ptr<const Passive>& passive) {
    const Passive* wanted = passive ? passive.get() : Passive::Empty().get();
    for (const auto& shared : kind.shared) {
        if (shared->model == model && shared->passive.get() == wanted) return shared;
    }
    // As many as the records of a kind that a generator keeps mostly take by turns.
    constexpr std::size_t MostSharedParts = 4;
    if (kind.shared.size() == MostSharedParts) kind.shared.erase(kind.shared.begin());
    return kind.shared.emplace_back(HeroBattleInstance::MakeSharedParts(model, m_damageProcessor, kind.ability, passive,
                                                                        m_sharedLoopModel, weak_from_this()));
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
