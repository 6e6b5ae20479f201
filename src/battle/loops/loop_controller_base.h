#pragma once

#include "battle/fwd.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/enemy_wave.h"
#include "battle/loops/loop_model.h"
#include "battle/passives/passive.h"
#include "battle/snapshot/loop_raw_state.h"
#include "battle/status_effects/status_effect_rules.h"
#include "content/tables/fwd.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace kinfolds::battle {

// Binds a loop model to the services that act on it: it hears the model's events, keeps the
// passives enabled and builds heroes from saved or generated records. How time passes, which
// waves come and what they pay is up to the subclass.
//
// Make a controller with Create, since setting one up needs its own virtual operations.
class LoopControllerBase : public virtual Owner, public std::enable_shared_from_this<LoopControllerBase> {
public:
    template <class Controller, class... Arguments>
    static std::shared_ptr<Controller> Create(Arguments&&... arguments) {
        auto controller = std::make_shared<Controller>(std::forward<Arguments>(arguments)...);
        static_cast<LoopControllerBase&>(*controller).Initialize();
        return controller;
    }

    LoopControllerBase(const LoopControllerBase&) = delete;
    LoopControllerBase& operator=(const LoopControllerBase&) = delete;
    ~LoopControllerBase() override = default;

    // An override may return its own kind of model.
    virtual LoopModel* GetLoopModel() const = 0;
    // One event without frames, one frame with them.
    virtual void Update() = 0;
    // Adds the hero to the model and then calls OnFinishedAddHero.
    virtual void AddHeroToLoop(HeroPtr hero, int battleSlot) = 0;
    virtual std::vector<LoopMemberRawData> GenerateNewWaveData() = 0;
    // Takes the enemies out of the wave.
    virtual void AddNextEnemyWaveToLoop(EnemyWave&& wave) = 0;
    virtual int GetCurrentRegionIndex() const = 0;
    // Ends with FillHeroBattleInstanceStatusEffects and OnHeroBattleInstanceCreated.
    virtual HeroPtr GenerateHeroBattleInstance(std::shared_ptr<HeroInstance> heroModel,
                                               const BattleStatusData& battleStatus) = 0;
    virtual float GetSecondsForHeroToRevive() const = 0;
    // Writes the loop's rewards into one of the two lists of a state being captured.
    virtual void ProcessRewardsInRawData(LoopRawState& /*state*/, const RewardPackResult& /*rewards*/) const {}
    virtual bool IsSlotZeroUsed() const = 0;

    virtual bool isMainLoop() const = 0;
    virtual bool isCampaignLoop() const = 0;
    // Whether the loop takes part in the main loop's sync with the server.
    virtual bool needsSyncs() const = 0;
    // Whether fallen allies come back only together, once all are down.
    virtual bool teamRevive() const = 0;
    // Whether the loop runs without frames.
    virtual bool isStandalone() const = 0;

    // Stops listening to the model. It may run twice.
    virtual void Destroy();
    // Replaces the loop's heroes, counts and rewards. Enemies always keep their stored stats.
    virtual void GenerateLoopStateFromData(const LoopRawState& state, bool recalculateAllyStats);
    // The enemies it created.
    virtual HeroList SpawnNextWaveOfEnemies(const std::vector<LoopMemberRawData>& enemies);
    virtual std::string GetHeroNameToDisplay(const HeroBattleInstance& /*hero*/) const { return {}; }

    // Every GetLoopModel points at this.
    const std::shared_ptr<LoopModel>& sharedLoopModel() const { return m_sharedLoopModel; }
    const std::shared_ptr<ILoopHealthProcessor>& damageProcessor() const { return m_damageProcessor; }
    const std::shared_ptr<ILoopRewardProvider>& rewardProvider() const { return m_rewardProvider; }
    const std::shared_ptr<ILoopTargetingSystem>& targetingSystem() const { return m_targetingSystem; }
    const HeroPtr& lastHeroKilled() const { return m_lastHeroKilled; }

    HeroList GetAllHeroesInLoop(bool includeFromOtherWaves) const;
    const HeroList& GetAlliedHeroes() const { return m_sharedLoopModel->GetAlliedHeroes(); }
    const HeroList& GetEnemiesHeroes() const { return m_sharedLoopModel->GetEnemiesHeroes(); }
    bool AreAllAlliesDead() const { return m_sharedLoopModel->AreAllAlliesDead(); }
    bool AreAllEnemiesDead() const { return m_sharedLoopModel->AreAllEnemiesDead(); }
    int GetHeroCount(std::string_view heroSku, bool alliedHeroes) const;
    int GetTagCount(std::string_view tagSku, bool alliedHeroes) const;
    int GetTagCount(TagKey tag, bool alliedHeroes) const { return m_sharedLoopModel->GetTagCount(tag, alliedHeroes); }
    bool HasTagCount(TagKey tag, bool alliedHeroes, int amount) const {
        return m_sharedLoopModel->HasTagCount(tag, alliedHeroes, amount);
    }

    // Lets the status-effect rules hear about this hero's effects.
    void OnHeroBattleInstanceCreated(HeroBattleInstance& hero);
    // Both recalculate the passives of the hero's side.
    void OnFinishedAddHero(const HeroBattleInstance& hero) { PassivesChanged(PassivesOfSide(hero)); }
    void OnFinishedHeroRemoved(const HeroBattleInstance& hero) { PassivesChanged(PassivesOfSide(hero)); }
    void RemoveAllHeroesFromLoop();

    HeroPtr ParseHeroBattleInstanceFromRawData(const LoopHeroRawBattleData& record, bool recalculateStats);
    // The same without a recalculation, for a record that its generator keeps: what the record's kind and model are
    // is worked out again only when the record has changed. A generation other than 0 is that of a kept member: a
    // record seen in the same place with the same generation is not looked at again.
    HeroPtr HeroOfKeptRecord(const LoopHeroRawBattleData& record, std::uint64_t generation = 0);
    // Records of an unknown kind are skipped.
    static void FillHeroBattleInstanceStatusEffects(HeroBattleInstance& hero, const BattleStatusData& battleStatus,
                                                    const LoopModel& model);
    static RewardPackResult GetPackResultFromRawData(const std::optional<std::vector<RewardData>>& records);
    static std::vector<RewardData> GetRawDataFromPackResult(const RewardPackResult& rewards);

    std::shared_ptr<AbilityFactory> abilityFactory;
    std::shared_ptr<PassiveFactory> passiveFactory;
    std::shared_ptr<StatusEffectFactory> statusEffectFactory;
    StatusEffectRulesCollection statusEffectRulesCollection;

protected:
    LoopControllerBase(std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
                       std::shared_ptr<ILoopHealthProcessor> damageProcessor,
                       std::shared_ptr<LoopAlliesGenerator> allyProvider,
                       std::shared_ptr<AbilityFactory> abilityFactory, std::shared_ptr<PassiveFactory> passiveFactory,
                       std::shared_ptr<StatusEffectFactory> statusEffectFactory,
                       std::shared_ptr<ILoopTargetingSystem> targetingSystem);

    // The second step of construction: calls SetLoopModel and subscribes to the model. An override calls this first.
    virtual void Initialize();
    // Keeps the model as the subclass's own kind.
    virtual void SetLoopModel(const std::shared_ptr<LoopModel>& model) = 0;

    // A loop without frames calls it with the passives held still: the heroes that leave and come with the
    // change of wave are counted in once, when it is over.
    virtual void OnWaveComplete(int completedWaveNumber) = 0;
    virtual void OnHeroRemoved(HeroBattleInstance& hero) = 0;
    virtual void OnEnemyKilled(HeroBattleInstance& enemy) = 0;
    // Schedules the ally's revive.
    virtual void OnAllyKilled(HeroBattleInstance& ally);
    virtual void OnStatusEffectAddedToHero(HeroBattleInstance& hero, const StatusEffectPtr& effect);
    virtual void OnStatusEffectRemovedFromHero(HeroBattleInstance& hero, const StatusEffectPtr& effect);

    const content::IKinfoldsContentCatalog& m_catalog;
    const content::IGearTable* m_gearTable;
    const content::IHeroTable* m_heroTable;
    std::shared_ptr<ILoopHealthProcessor> m_damageProcessor;
    std::shared_ptr<LoopAlliesGenerator> m_allyProvider;
    // The subclass sets it.
    std::shared_ptr<ILoopRewardProvider> m_rewardProvider;
    std::shared_ptr<ILoopTargetingSystem> m_targetingSystem;
    // For the kill camera; the controllers with frames set it.
    HeroPtr m_lastHeroKilled;

    // What every hero of one kind shares, read in the tables once: a loop builds heroes for every wave it plays, and
    // its waves bring back the same few kinds.
    struct HeroTemplate {
        int contentId = 0;
        // Null for an id without row, whose sku is then empty.
        const content::IHeroDefinition* row = nullptr;
        std::string_view sku;
        HeroTags tags;
        // The catalog's, which every hero's stats are worked out with.
        const content::IStatTable* statTable = nullptr;
        // Those that the factories give to every hero of the kind.
        std::shared_ptr<Ability> ability;
        std::vector<std::pair<int, std::shared_ptr<const Passive>>> passiveByRank;
        // That of the kind's latest enemy. Nobody owns an enemy and it wears nothing, and a battle changes the models
        // of none but the player's heroes, so the enemies of a kind at one level and rank and of one enemy row share
        // one.
        std::shared_ptr<HeroInstance> enemyModel;
        // What the latest heroes of the kind made with a model and passive share, a few of them: the enemies of the
        // records that a generator keeps share their model and passive, and a wave may draw records of one kind at
        // other levels or ranks by turns.
        std::vector<HeroBattleInstance::HeldParts> shared;
    };
    HeroTemplate& TemplateOf(int heroContentId);
    // GenerateHeroBattleInstance for a hero whose kind the caller has looked up already, as a wave's records are.
    // `heroType` is the status's BattleStatusData::GetHeroType, which the caller knows of a record that it keeps.
    // `shared` is null, or SharedPartsOf the kind with the model and PassiveOf the kind at the model's rank where the
    // caller has kept them. Both are shared with the hero as they are: the records that a generator keeps hand them to
    // every enemy of every wave.
    virtual HeroPtr GenerateHeroOfKind(const std::shared_ptr<HeroInstance>& heroModel,
                                       const BattleStatusData& battleStatus, HeroType heroType, HeroTemplate& kind,
                                       const HeroBattleInstance::HeldParts* shared);
    // SpawnNextWaveOfEnemies, for a caller that needs no list of the enemies.
    void SpawnWave(const std::vector<LoopMemberRawData>& enemies, HeroList* created = nullptr);
    void SpawnWave(const std::vector<KeptLoopMember>& enemies);
    // The same, with the enemy of a record that a kept entry stands for made by `make(entry, status)` as
    // GenerateHeroOfKind would make it for an enemy: a controller that makes its heroes itself makes every enemy of
    // every wave in line.
    template <class Make>
    void SpawnKeptWave(const std::vector<KeptLoopMember>& enemies, Make&& make) {
        EnemyWave wave(std::move(m_waveRoom));
        for (const KeptLoopMember& member : enemies) {
            wave.MakeEnemyAtPosition(member.battleSlot, [&] {
                return HeroOfKeptRecordBy(*member.heroBattleDTO, member.recordGeneration, make);
            });
        }
        AddNextEnemyWaveToLoop(std::move(wave));
        wave.GiveRoomTo(m_waveRoom);
    }
    // The same without a wave put together first, for a controller that adds the enemies of a wave one by one:
    // `join(enemy, position)` adds each as soon as it is made, so that no list holds it on the way. A position taken
    // twice throws ArgumentException before any enemy is made, as a wave would; a making that fails leaves in the loop
    // those of the wave that joined before it.
    template <class Make, class Join>
    void SpawnKeptWaveJoining(const std::vector<KeptLoopMember>& enemies, Make&& make, Join&& join) {
        // A generator gives the members in slot order, so only a list that is not needs a look for one taken twice.
        for (std::size_t member = 1; member < enemies.size(); ++member) {
            if (enemies[member].battleSlot <= enemies[member - 1].battleSlot) [[unlikely]] {
                RequireFreePositions(enemies);
                break;
            }
        }
        for (const KeptLoopMember& member : enemies) {
            join(HeroOfKeptRecordBy(*member.heroBattleDTO, member.recordGeneration, make), member.battleSlot);
        }
    }
    // Throws ArgumentException, as a wave would, for the first position that two of the members take.
    [[gnu::noinline]] static void RequireFreePositions(const std::vector<KeptLoopMember>& members);
    // The factory's passive for a hero of the kind at that rank, which the kind keeps.
    const std::shared_ptr<const Passive>& PassiveOf(HeroTemplate& kind, int heroContentId, int rank);
    // What a hero of the kind made with that model and passive shares with the others made with them in this loop, the
    // kind's ability and the loop's damage processor among them, which the kind keeps.
    const HeroBattleInstance::HeldParts& SharedPartsOf(HeroTemplate& kind, const std::shared_ptr<HeroInstance>& model,
                                                       const std::shared_ptr<const Passive>& passive);

private:
    struct ActivePassive {
        HeroBattleInstance* owner = nullptr;
        std::shared_ptr<const Passive> passive;
        // Where its entries start in the list of changes.
        std::size_t firstChange = 0;
        // The owner's place in the list of heroes.
        std::size_t ownerIndex = 0;
        // Those whose heroes enabling it read, and of those the ones whose heroes' kinds it reads.
        LoopSides sidesRead = 0;
        LoopSides kindsRead = 0;
        // Whether its changes are all stat modifiers and multipliers other than the cooldown's, which tells the next
        // action. A kept entry keeps what it changes, on the same heroes or on those that stand in for them.
        bool quiet = false;
        // Whether it changes anything but multipliers, and so may change its heroes' stats.
        bool touchesStats = true;
        // The sides of the heroes it changes. A kept entry's changes stay on the same sides, as a hero that stands in
        // for another takes its place on its side.
        std::uint8_t sidesChanged = 0;
        // Those sides, where its changes are all multipliers other than the cooldown's; otherwise a side of neither.
        std::uint8_t multipliersOn = ~(AlliedSide | EnemySide) & 0xff;
    };
    static LoopSides SideOf(const HeroBattleInstance& hero) { return hero.IsAlly() ? AlliedSide : EnemySide; }

    struct InPlaceHero {
        HeroBattleInstance* hero = nullptr;
        std::size_t modifiers = 0;
    };
    static constexpr std::size_t NoChanges = std::numeric_limits<std::size_t>::max();
    static constexpr std::uint64_t NotSettled = std::numeric_limits<std::uint64_t>::max();

    // What UnmovedPassives found of the entries whose owners stay, for the sides as it found them and the number of
    // heroes that stay. That depends on nothing else an entry may change, so it holds while no entry comes or goes.
    struct EntriesFound {
        bool known = false;
        LoopSides unmovedSides = 0;
        LoopSides replacedSides = 0;
        std::size_t sameHeroes = 0;
        // How many of the first entries have owners among those heroes and read nothing that moved, and whether the
        // next reads something that did.
        std::size_t kept = 0;
        bool stopped = false;
        // How many of those are quiet and read no side where heroes stand in for others, one after another.
        std::size_t quietInPlace = 0;
        // What PlanKeptChanges last planned for: the first `plannedKept` entries kept, `plannedInPlace` of them in
        // place, with the multipliers of heroes on `plannedSettled` left alone; and whether any of those changes may
        // touch stats.
        std::size_t plannedKept = NoChanges;
        std::size_t plannedInPlace = 0;
        LoopSides plannedSettled = 0;
        bool plannedHold = false;
    };
    // A change of a kept entry after those in place that a recalculation takes back and makes again. The changes stay
    // where they are while the entries do.
    struct PlannedChange {
        PassiveChange* change = nullptr;
        std::uint32_t entry = 0;
        // Where the entry may move it onto a stand-in (MayMove) and the hero it names is on a side where heroes stand
        // in for others: the loop's list of that side, where the hero's place is `place` as this side noted it, unless
        // `lookUp`, where it is not there; otherwise none. While the entries and sides are found alike, such a side
        // keeps its places, and the hero in the place is the one that stands in, if another.
        std::uint32_t place = 0;
        const HeroList* side = nullptr;
        bool lookUp = false;
        // Whether it is a multiplier, which a change of wave takes back without a call.
        bool multiplier = false;
    };

    // The passives that one side's last recalculation enabled, and all that they changed.
    struct ActivePassives {
        // The owners and targets, which may leave the loop before the passives are disabled.
        HeroList heroes;
        // The two sides as that recalculation found them. They are among `heroes`, which keeps them alive, so no
        // hero that comes later can have the address of one of them.
        std::vector<const HeroBattleInstance*> allies;
        std::vector<const HeroBattleInstance*> enemies;
        // The model's counts of the sides' changes when they were found so, which tell a side that stayed so at once.
        std::uint64_t alliesChanges = 0;
        std::uint64_t enemiesChanges = 0;
        // How many allies led `heroes` when the allied side stood at `alliesChanges`. The loop's list of heroes only
        // loses heroes from their places and gains them at its end, so while no ally comes or goes these still lead
        // it, and a change of wave compares none of them nor counts them again.
        std::size_t alliesFirst = 0;
        std::vector<ActivePassive> entries;
        std::vector<PassiveChange> changes;
        // The heroes that the first `inPlaceHeroesOf` changes put stat modifiers on, each once with how many, while
        // those changes stay as they are: the changes of the entries in place, whose heroes a change of wave mostly
        // finds all as this side left them.
        std::vector<InPlaceHero> inPlaceHeroes;
        std::size_t inPlaceHeroesOf = NoChanges;
        // The heroes' count of settling changes (HeroBattleInstance::SettlingChanges) when this side last found every
        // one of those heroes settled by it: while the count stays, they all still are.
        std::uint64_t inPlaceSettledAt = NotSettled;
        EntriesFound found;
        // Of the entries kept as `found` has them, the changes that are not left alone, in order.
        std::vector<PlannedChange> planned;
    };

    void ChangeWave(int completedWaveNumber);
    void FinishWaveChange();
    // Recalculates the side now, or once the change of wave is over. Every hero of every wave that comes or goes calls
    // it, mostly for the side already last in line.
    void PassivesChanged(ActivePassives& active) {
        if (!m_changingWave) {
            RecalculatePassives(active);
            return;
        }
        // Last in line, as the side that changed last; most changes of a wave are to the side already there.
        if (m_sidesInLine != 0 && m_sidesToRecalculate[m_sidesInLine - 1] == &active) return;
        LineUpSide(active);
    }
    // Puts the side last in line to be recalculated once the change of wave is over. Apart from the rest of
    // PassivesChanged, so that the common call, for the side already last, takes no more than its own look.
    [[gnu::noinline]] void LineUpSide(ActivePassives& active);
    void RecalculatePassives(ActivePassives& active);
    // How many of the first entries a recalculation would enable again with the same targets and conditions, or
    // with the heroes that stand in for them, when the loop's first `sameHeroes` heroes are those of the last one and
    // `leaving` the rest of them. It notes the heroes that stand in for others, and the sides where they do as they
    // are.
    //
    // Of those, the first `quietInPlace` stay where they were and may keep their multipliers as they are: they change
    // nothing but stats and multipliers other than the cooldown's, their owners are among the first heroes and no hero
    // stands in for another on a side they read.
    struct KeptEntries {
        std::size_t kept = 0;
        std::size_t quietInPlace = 0;
    };
    [[gnu::always_inline]] KeptEntries UnmovedPassives(ActivePassives& active, std::size_t sameHeroes,
                                                       std::span<const HeroPtr> leaving);
    enum class SideChange { None, Replaced, Moved };
    // What became of a side since the last recalculation: the same heroes; as many, some of them new to it in the
    // places of others that left it, which it notes as their stand-ins and puts in those places of `then`; or anything
    // else, after which `then` may hold some of them.
    [[gnu::always_inline]] SideChange NoteStandIns(std::vector<const HeroBattleInstance*>& then,
                                                   const HeroList& heroes);
    // The hero that takes the place of one that left, or null.
    HeroBattleInstance* StandInFor(const HeroBattleInstance* hero) const;
    // Whether a kept entry may name heroes that others stand in for: only those of the sides it reads, and its owner.
    bool MayMove(const ActivePassive& entry, std::size_t sameHeroes) const {
        return (entry.sidesRead & m_replacedSides) != 0 || entry.ownerIndex >= sameHeroes;
    }
    // What a recalculation takes back of a kept entry's change other than a multiplier, which few entries make: a
    // stat modifier is counted in to be put back, unless the entry may move it onto a stand-in, and anything else is
    // disabled. Apart, so that the common course keeps its registers for the multipliers.
    [[gnu::noinline]] void TakeBackOtherThanMultiplier(ActivePassives& active, const ActivePassive& entry,
                                                       const PassiveChange& change, bool moves);
    // Lists in `active.planned` the changes of the kept entries after the first `inPlace` that a recalculation takes
    // back and makes again where this side left the multipliers of heroes on `settledSides` as they stay.
    [[gnu::noinline]] void PlanKeptChanges(ActivePassives& active, std::size_t kept, std::size_t inPlace,
                                           LoopSides settledSides, std::size_t sameHeroes);
    // Puts back a kept entry's stat modifier that stays on its hero.
    [[gnu::noinline]] void RequeueKeptModifier(ActivePassives& active, const PassiveChange& change);
    // Lists the heroes that the first changes, those of the entries in place, put stat modifiers on.
    void ListInPlaceHeroes(ActivePassives& active, std::size_t inPlaceChanges);
    // Counts in the stat modifiers of the heroes in place, and tells whether any has some to put back; where none has,
    // it notes the count of settling changes that found them so.
    [[gnu::noinline]] bool CountInPlaceHeroes(ActivePassives& active);
    // Puts back the stat modifiers that the first changes, those of the entries in place, made: the changes whose
    // heroes ListInPlaceHeroes last listed.
    [[gnu::noinline]] void RequeueInPlaceModifiers(ActivePassives& active);
    // Takes back and makes again, all at once, the stat modifiers that these changes put on the hero.
    void RequeueStatModifiers(HeroBattleInstance& hero, std::span<const PassiveChange> changes);
    // Disables the entries after the first `kept`, last to first.
    void DisablePassives(ActivePassives& active, std::size_t kept);
    void EnablePassives(ActivePassives& active, std::size_t firstHero);
    ActivePassives& PassivesOfSide(const HeroBattleInstance& hero) {
        return hero.IsAlly() ? m_activeAllyHeroPassivesById : m_activeEnemyHeroPassivesById;
    }
    void AddMembers(const std::vector<LoopMemberRawData>& members, bool recalculateStats);
    std::shared_ptr<HeroInstance> BuildHeroModel(const LoopHeroRawBattleData& record, HeroTemplate& kind);
    std::shared_ptr<HeroInstance> EnemyModel(const LoopHeroRawBattleData& record, HeroTemplate& kind);
    // The kind of the record's sku.
    HeroTemplate& TemplateOf(const HeroData& hero);
    std::shared_ptr<GearInstance> BuildGear(const GearData& record) const;

    std::shared_ptr<LoopModel> m_sharedLoopModel;
    std::unordered_map<int, HeroTemplate> m_heroTemplates;
    // The kind and the model that an enemy of a record that its generator keeps is built with, with what they were
    // worked out from: a generator keeps a few records for thousands of waves, and may put another in the place of
    // one that it drops.
    struct KeptRecord {
        const LoopHeroRawBattleData* record = nullptr;
        // The generation the record was last found to stand for the entry in, or 0.
        std::uint64_t generation = 0;
        int contentId = 0;
        HeroTemplate* kind = nullptr;
        // With the model and the passive.
        HeroBattleInstance::HeldParts shared;
        // What an enemy of the record is made from (PartsOfKeptEnemy), but for `shared` and the record's hit points,
        // which each making names: the entry may move within the list, and a record may change those in place.
        HeroBattleInstance::Parts parts;
    };
    static constexpr std::size_t MaxKeptRecords = 16;
    // HeroOfKeptRecord with the making of SpawnKeptWave. A record of the generation that an entry was found to stand
    // for is the same record as then, and its model, like every enemy's, is changed by nobody, so it stands for it
    // still. A record that an entry stands for is an enemy's.
    template <class Make>
    [[gnu::always_inline]] HeroPtr HeroOfKeptRecordBy(const LoopHeroRawBattleData& record, std::uint64_t generation,
                                                      Make& make) {
        const auto known = std::ranges::find(m_keptRecords, &record, &KeptRecord::record);
        if (known != m_keptRecords.end()) {
            if ((generation != 0 && known->generation == generation) || StandsFor(*known, record)) [[likely]] {
                known->generation = generation;
                return make(*known, record.battleStatus);
            }
        }
        return HeroOfChangedRecord(record, generation, known);
    }
    // HeroOfKeptRecord for a record that `known`, its entry or the end, no longer stands for: apart, so that the look
    // that every enemy of every wave takes is made in line.
    HeroPtr HeroOfChangedRecord(const LoopHeroRawBattleData& record, std::uint64_t generation,
                                std::vector<KeptRecord>::iterator known);
    // Whether the entry's kind and model are those that the record gives.
    static bool StandsFor(const KeptRecord& kept, const LoopHeroRawBattleData& record);
    // The parts that GenerateHeroOfKind makes an enemy of the kind with, but for the shared parts and the hit points.
    HeroBattleInstance::Parts PartsOfKeptEnemy(const HeroTemplate& kind, const BattleStatusData& status) const;
    std::vector<KeptRecord> m_keptRecords;
    // The room of the list of the last wave placed, which the next one takes. A wave placed meanwhile finds none kept,
    // and makes its own.
    std::vector<std::pair<int, HeroPtr>> m_waveRoom;
    ActivePassives m_activeAllyHeroPassivesById;
    ActivePassives m_activeEnemyHeroPassivesById;
    // isStandalone, which every change of wave asks.
    bool m_standalone = false;
    bool m_changingWave = false;
    // The sides whose heroes changed during the change of wave, in the order they last changed: the first
    // `m_sidesInLine` of the two.
    std::array<ActivePassives*, 2> m_sidesToRecalculate{};
    std::size_t m_sidesInLine = 0;
    // Kept for their room.
    std::vector<ResolvedStatModifier> m_requeuedModifiers;
    HeroList m_leavingRoom;
    // Of the last recalculation: each hero that left a side in its place, and the hero that came to it, the first
    // `m_standInCount` of the room. The room holds one for every place of both sides, so noting one is a store.
    using StandIn = std::pair<const HeroBattleInstance*, HeroBattleInstance*>;
    std::vector<StandIn> m_standIns;
    std::size_t m_standInCount = 0;
    // Of the last recalculation: the sides it found as they were, and those where some heroes stand in for others.
    LoopSides m_unmovedSides = 0;
    LoopSides m_replacedSides = 0;
    // The side whose recalculation made the last passive changes to the heroes, if one made them all since the one
    // before. Nothing but a recalculation changes a hero's multipliers.
    const ActivePassives* m_lastToChangePassives = nullptr;
};

}  // namespace kinfolds::battle
