#pragma once

#include "base/event.h"
#include "base/thread_held.h"
#include "battle/damage/damage_data.h"
#include "battle/fwd.h"
#include "battle/heroes/hero_tags.h"
#include "battle/stats/stat_modifier.h"
#include "content/tables/fwd.h"
#include "foundation/kernel/item_instances.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinfolds::battle {

// The time of something that will not happen.
inline constexpr double Never = std::numeric_limits<double>::max();

enum class ImmunityMode { None = 0, Targeting = 1, Damage = 2, Camera = 4, Stun = 8, Everything = 15 };

constexpr ImmunityMode operator|(ImmunityMode a, ImmunityMode b) {
    return static_cast<ImmunityMode>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr ImmunityMode operator&(ImmunityMode a, ImmunityMode b) {
    return static_cast<ImmunityMode>(static_cast<int>(a) & static_cast<int>(b));
}

constexpr ImmunityMode operator~(ImmunityMode mode) {
    return static_cast<ImmunityMode>(~static_cast<int>(mode)) & ImmunityMode::Everything;
}

// A part that a hero reads in the parts it shares with the others of its kind until it is given one of its own, for
// what one hero may have apart from the others, as a test or a cheat gives it. It reads, copies and is assigned as the
// shared_ptr it stands for; a copy holds a share of its own.
template <class T>
class SharedPart {
public:
    explicit SharedPart(const std::shared_ptr<T>& shared) : m_part(&shared), m_held(shared.get()) {}
    SharedPart(const SharedPart& other) : m_part(&m_own), m_held(other.get()), m_own(other) {}
    SharedPart& operator=(const SharedPart& other) { return *this = std::shared_ptr<T>(other); }
    SharedPart& operator=(std::shared_ptr<T> own) {
        m_own = std::move(own);
        m_part = &m_own;
        m_held = m_own.get();
        return *this;
    }

    operator const std::shared_ptr<T>&() const { return *m_part; }
    T* get() const { return m_held; }
    T* operator->() const { return m_held; }
    T& operator*() const { return *m_held; }
    explicit operator bool() const { return m_held != nullptr; }
    friend bool operator==(const SharedPart& part, std::nullptr_t) { return !part; }

private:
    // The kind's, or m_own.
    const std::shared_ptr<T>* m_part;
    // What it holds, which every hit and every next action reads.
    T* m_held;
    std::shared_ptr<T> m_own;
};

// One hero's state in one battle, with or without frames. It holds no rules of damage, passives
// or status effects, only what they act on.
//
// A hero is always owned by a shared_ptr. A death can end the wave and take the hero out of its
// loop before the blow returns, so hold a HeroPtr across any call that can deal damage.
class HeroBattleInstance : public std::enable_shared_from_this<HeroBattleInstance> {
public:
    static constexpr int InvalidHeroBattleId = 0;
    static constexpr int NotSetBattleSlot = -1;

    // What a hero is made from, handed over whole: a loop makes a hero for every enemy of every wave, and one reference
    // passes through the steps of the making where each of these would be passed on again at every step. The making
    // only reads the parts, and the hero takes its own shares in those it keeps, so a loop may keep the parts of the
    // enemies of one record for all of them.
    //
    // What the heroes of one kind made for one loop have in common, held once for all of them: a loop makes a hero for
    // every enemy of every wave, and each would take a share of its own in each of these and let it go at its fall.
    struct SharedParts {
        std::shared_ptr<HeroInstance> model;
        std::shared_ptr<IHealthProcessor> healthProcessor;
        std::shared_ptr<Ability> ability;
        // Never null.
        std::shared_ptr<const Passive> passive;
        std::weak_ptr<LoopModel> loopModel;
        // Whoever hears of the status effects of a hero without frames; none for a hero with them.
        std::weak_ptr<LoopControllerBase> controller;
    };
    // Shared parts as the heroes that share them hold them, counted without atomics: only the heroes of one loop share
    // parts, and a loop makes and lets go of its heroes on its own thread, as it does their blocks of memory
    // (PoolAllocator). A share in a shared_ptr would cost two atomic operations for every enemy of every wave.
    using HeldParts = ThreadHeld<const SharedParts>;
    // With a passive of nothing in place of none.
    static HeldParts MakeSharedParts(const std::shared_ptr<HeroInstance>& model,
                                     std::shared_ptr<IHealthProcessor> healthProcessor,
                                     const std::shared_ptr<Ability>& ability,
                                     const std::shared_ptr<const Passive>& passive,
                                     const std::shared_ptr<LoopModel>& loopModel,
                                     std::weak_ptr<LoopControllerBase> controller = {});

    // `ability` may be null: the hero then fights with attacks only. Without `tags` the hero reads its own in its row,
    // and without `statTable` it takes the catalog's: a loop that makes a wave of heroes for every wave it plays has
    // both at hand. Without `shared` the hero gets the model, damage processor, ability, passive and loop above in
    // parts of its own; with them they are those the parts name, and the model, damage processor, ability and passive
    // here are not read. Each points at what it stands for, for as long as the making lasts.
    struct Parts {
        const std::shared_ptr<HeroInstance>* model = nullptr;
        const content::IKinfoldsContentCatalog* catalog = nullptr;
        HeroType heroType{};
        const StatsData* stats = nullptr;
        const std::shared_ptr<LoopModel>* loopModel = nullptr;
        // Taken over from where it points, if anywhere: a loop hands on its own damage processor as this kind, in a
        // share made for the hero.
        std::shared_ptr<IHealthProcessor>* healthProcessor = nullptr;
        const std::shared_ptr<Ability>* ability = nullptr;
        float hpPercentage = 1;
        const std::shared_ptr<const Passive>* passive = nullptr;
        const HeroTags* tags = nullptr;
        const content::IStatTable* statTable = nullptr;
        const HeldParts* shared = nullptr;
    };

    explicit HeroBattleInstance(const Parts& parts);
    // The same, part by part.
    HeroBattleInstance(std::shared_ptr<HeroInstance>&& heroModel, const content::IKinfoldsContentCatalog& catalog,
                       HeroType heroType, const StatsData& heroStats, const std::shared_ptr<LoopModel>& loopModel,
                       std::shared_ptr<IHealthProcessor>&& healthProcessor, std::shared_ptr<Ability>&& ability,
                       float hpPercentage, std::shared_ptr<const Passive>&& passive, const HeroTags* tags = nullptr,
                       const content::IStatTable* statTable = nullptr);

    // The tags of the row of that content id; none for an id without row.
    static HeroTags TagsOf(const content::IKinfoldsContentCatalog& catalog, int contentId);
    HeroBattleInstance(const HeroBattleInstance&) = delete;
    HeroBattleInstance& operator=(const HeroBattleInstance&) = delete;
    virtual ~HeroBattleInstance() = default;

protected:
    struct InLine {};
    // The same in line, for a kind of hero that a loop makes for every enemy of every wave: its own constructor then
    // makes the whole hero without a call for the part of it that this class holds.
    [[gnu::always_inline]] inline HeroBattleInstance(const Parts& parts, InLine);

public:
    // Null for a hero of a battle with frames. A link that the hero without frames sets as it is made, since the
    // runner without frames asks it of every hero in every step, where a cast or a virtual call shows.
    HeroBattleInstanceStandalone* AsStandalone() { return m_standalone; }

    const std::shared_ptr<HeroInstance>& model() const { return m_shared->model; }
    // Never null: throws InvalidOperationException once the loop is gone.
    std::shared_ptr<LoopModel> loopModel() const;
    // The same without taking a share, for what every hit asks. Throws in the same way.
    LoopModel& loop() const {
        if (!HasLoop()) ThrowLoopEnded();
        return *m_loop;
    }
    // Whether loop() would find the loop: false once it has ended.
    bool HasLoop() const { return !m_shared->loopModel.expired(); }
    // This hero as the origin of damage or healing, with its stats of the moment.
    SourceData AsSource() const { return {battleId, m_shared->model->contentId, stats}; }

    bool IsPlayer() const { return heroType == HeroType::Player; }
    bool IsAlly() const { return heroType != HeroType::Enemy; }
    // Whether the two stand on opposite sides.
    bool IsEnemy(const HeroBattleInstance& other) const { return IsAlly() != other.IsAlly(); }
    // As a fallen enemy of a completed wave.
    bool HasNoBattleSlot() const { return battleSlot == NotSetBattleSlot; }
    bool HasTag(std::string_view tagSku) const { return m_tags.Holds({tagSku}); }
    bool HasTag(TagKey tag) const { return m_tags.Holds(tag); }
    // Whether it has any of them.
    bool HasTag(const std::vector<std::string>& tagSkus) const;
    bool HasTag(const std::vector<Tag>& tags) const;
    void SetIsBossFlag(bool boss) { isBoss = boss; }

    // From 0, just used, to 1, ready.
    virtual float GetCurrentAbilityCooldownAsPercentage() const = 0;
    float OnAbilityGetCooldown(float cooldown) const { return m_abilityCooldownMultiplier * cooldown; }
    // Those of them that still exist.
    HeroList lastAbilityTargets() const;
    // The same into a list that keeps its room, which every ability cast on its previous targets asks for.
    void LastAbilityTargetsInto(HeroList& targets) const;
    void SetLastAbilityTargets(const HeroList& targets);

    float GetCurrentHpAsPercentage() const { return hp / stats.hp; }
    // Only the first shield counts.
    float GetCurrentHpAndShieldLeftAsPercentage() const;
    // NaN counts as full.
    void SetCurrentHpFromPercentage(float percentage);
    void SetHpAtMax();
    virtual void IncrementHP(float amount);
    // A death can let the hero go, as the wave it closes leaves: whoever reads the hero after either holds it.
    virtual void DecrementHp(const DamageOutputData& damage);
    virtual void ProcessHeroDeath(const DamageOutputData& damage);
    void DecrementHPToZero();
    void InstaKill(const HeroBattleInstance& source);
    void Revive(float hpPercentage);

    const std::vector<StatusEffectPtr>& statusEffects() const { return m_statusEffects; }
    // A ticking effect ticks once at once.
    void AddStatusEffect(StatusEffectPtr effect);
    // Adds an effect of a saved loop, whose ticks up to the loop's clock were delivered before it was saved.
    void RestoreStatusEffect(StatusEffectPtr effect);
    void RemoveStatusEffect(StatusEffectPtr effect);
    // Every death asks, and most heroes hold none, nor ever held any.
    void ClearStatusEffects() {
        if (m_statusEffects.capacity() != 0) ClearHeldStatusEffects();
    }
    virtual void OnStatusEffectAdded(const StatusEffectPtr& /*effect*/) {}
    virtual void OnStatusEffectRemoved(const StatusEffectPtr& /*effect*/) {}
    // The effects that raise a stat, or those that lower one. Valid until the next call.
    const std::vector<StatusEffectPtr>& GetAllStatusEffects(bool buffs);
    // How many of those there are, without listing them.
    int CountStatusEffects(bool buffs) const;
    bool TryGetStatusEffectOfSku(std::string_view sku, StatusEffectPtr& effect) const;
    // The same without a share in the effect, for what every hit asks: null when there is none. `kind` is the sku's
    // StatusEffectKindBit, which the caller works out once.
    StatusEffect* FindStatusEffectOfSku(std::string_view sku, std::uint32_t kind) const {
        return HoldsStatusEffectKind(kind) ? FindHeldStatusEffectOfSku(sku) : nullptr;
    }
    // Whether it holds an effect of that StatusEffectKindBit, or, for the bit that skus of no known kind share, of one
    // of those.
    bool HoldsStatusEffectKind(std::uint32_t kind) const { return (m_heldKinds & kind) != 0; }

    template <class Kind>
    std::shared_ptr<Kind> GetFirstStatusEffectOfType() const {
        for (const StatusEffectPtr& effect : m_statusEffects) {
            if (auto found = std::dynamic_pointer_cast<Kind>(effect)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class Kind>
    bool HasStatusEffectOfType() const {
        return GetFirstStatusEffectOfType<Kind>() != nullptr;
    }

    // Both recompute `stats` from the modifiers of that source alone; the two sources are never combined.
    void AddStatModifier(const StatModifier& modifier, StatModifier::Source source);
    void RemoveStatModifier(const StatModifier& modifier, StatModifier::Source source);
    void AddStatModifier(const ResolvedStatModifier& modifier, StatModifier::Source source);
    void RemoveStatModifier(const ResolvedStatModifier& modifier, StatModifier::Source source);
    // Takes these passive modifiers off, last to first, and puts them back on at the end in order, as removing and
    // adding each would.
    void RequeuePassiveModifiers(std::span<const ResolvedStatModifier> modifiers);
    // The same in two rounds, for modifiers that come one by one: first each is counted in, then each is handed over
    // in order. When the last comes, and taking them off and putting them back would leave the list as it is, that
    // is noted as a change of the passive modifiers, unless the stats come from them as they stand and are held with
    // nothing else changed, so that the release would work out the same stats again; otherwise nothing changes, it
    // returns false, and the caller hands them all to RequeuePassiveModifiers.
    //
    // `requeuer` stands for whoever puts them back, the same in both rounds. Where its last round found that they
    // could stay as they were, and nothing has touched the modifiers or the stats since, they are all that it puts
    // back, and its next round would find the same: then none is counted in, and handing them over does nothing.
    // Counting in tells whether it counted the modifier in.
    bool CountInRequeuedPassiveModifier(const void* requeuer) { return CountInRequeuedPassiveModifiers(1, requeuer); }
    // As many times over, for as many modifiers together.
    bool CountInRequeuedPassiveModifiers(std::size_t count, const void* requeuer) {
        if (SettledBy(requeuer)) return false;
        m_requeuedCount += count;
        return true;
    }
    bool RequeuePassiveModifier(const ResolvedStatModifier& modifier, const void* requeuer) {
        return m_requeuedCount == 0 || RequeueCountedPassiveModifier(modifier, requeuer);
    }
    // How many times any hero has had what SettledBy reads changed: its modifiers, the stats worked out anew or put
    // aside for a release, new raw stats, or another requeuer finding its passive modifiers able to stay. (A release
    // takes the source of a change made while held, which counted already.) While the count stays, the heroes that a
    // requeuer found settled still are, so it need not count them in again to learn that none has any to put back.
    // It counts the heroes of every thread, so that it holds for a loop handed from one thread to another.
    static std::uint64_t SettlingChanges() { return s_settlingChanges.load(std::memory_order_relaxed); }
    // The modifier's stat as this hero's stat table names it.
    ResolvedStatModifier Resolve(const StatModifier& modifier) const;
    // For a change of level, rank or gear in mid-battle. It also heals the hero fully.
    void ReplaceRawStatsData(const StatsData& rawStats);
    // While held, a modifier that comes or goes leaves `stats` as they are, and the release works them out once, as
    // the last of those changes would have. A recalculation of passives holds them, since it takes back and puts on
    // again every passive modifier of the loop, and nothing reads stats meanwhile.
    void HoldStats() { m_statsHeld = true; }
    void ReleaseStats() {
        m_statsHeld = false;
        if (m_heldChange) TakeHeldChange();
    }

    // The taunting hero while there is one, unless `ignoreTaunt`.
    int GetAttackTargetBattleId(bool ignoreTaunt = false) const {
        const bool taunted = !ignoreTaunt && m_tauntedAttackTargetBattleId != InvalidHeroBattleId;
        return taunted ? m_tauntedAttackTargetBattleId : m_attackTargetBattleId;
    }
    int tauntedAttackTargetBattleId() const { return m_tauntedAttackTargetBattleId; }
    void SetAttackTargetBattleId(int targetId) {
        m_attackTargetBattleId = targetId;
        m_targetStands = false;
        m_nextActionStale |= NextTargetStale;
        ++s_targetsSet;
    }
    // The same for none, which names nobody and so is not counted in TargetsSetOnThisThread: a loop clears the
    // targets on every hero that falls.
    void ClearAttackTarget() {
        m_attackTargetBattleId = InvalidHeroBattleId;
        m_targetStands = false;
        m_nextActionStale |= NextTargetStale;
    }
    // Also clears the attack target.
    void SetTauntedTargetBattleId(int targetId);
    // How many times a hero of this thread has had its target or taunt set by the two setters above, which every
    // target that names a hero goes through. A loop that has just cleared every target knows from it that nobody has
    // named one since, and so that nobody names a hero that leaves meanwhile.
    static std::uint64_t TargetsSetOnThisThread() { return s_targetsSet; }
    // Whether the target was found standing since it last changed or may have fallen (LoopModel::TargetMayHaveFallen),
    // and so still stands: the runner without frames looks at every hero's target in every step.
    bool TargetStands() const { return m_targetStands; }
    void SetTargetStands(bool stands) { m_targetStands = stands; }

    ImmunityMode immunityMode() const { return m_immunityMode; }
    // Whether all of the flags are set.
    bool HasImmunityFlag(ImmunityMode flags) const { return (m_immunityMode & flags) == flags; }
    void SetImmunityFlag(ImmunityMode flags, bool value);
    // Alive, visible and not immune to targeting.
    bool IsTargetable() const { return !isDead && !isInvisible && !HasImmunityFlag(ImmunityMode::Targeting); }

    // Asleep: neither attacks nor uses its ability.
    bool isSleep() const { return m_isSleep; }
    void SetSleep(bool sleep) {
        m_isSleep = sleep;
        NextActionMayHaveChanged();
    }
    // Does not use its ability.
    bool isSilenced() const { return m_isSilenced; }
    void SetSilenced(bool silenced) {
        m_isSilenced = silenced;
        NextActionMayHaveChanged();
    }
    // Never while no revive is due.
    double nextReviveAt() const { return m_nextReviveAt; }
    void SetNextReviveAt(double seconds) {
        m_nextReviveAt = seconds;
        NextActionMayHaveChanged();
    }
    // Scales the ability's cooldown.
    float abilityCooldownMultiplier() const { return m_abilityCooldownMultiplier; }
    // The multiplier itself, for a passive that adds its share and later takes it back, and that then calls
    // NextActionMayHaveChanged.
    float& abilityCooldownMultiplierForPassives() { return m_abilityCooldownMultiplier; }
    // The multipliers that a passive adds the same share to on every hero it reaches, by numbers that name the same
    // one on any hero: those of damage dealt from each source, then of damage received, then the cooldown's.
    static constexpr std::uint8_t DamageSources = static_cast<std::uint8_t>(DamageSource::COUNT);
    static constexpr std::uint8_t DamageDoneSlot(std::size_t source) { return static_cast<std::uint8_t>(source); }
    static constexpr std::uint8_t DamageReceivedSlot(std::size_t source) {
        return static_cast<std::uint8_t>(DamageSources + source);
    }
    static constexpr std::uint8_t CooldownSlot = 2 * DamageSources;
    float& MultiplierInSlot(std::uint8_t slot) {
        if (slot < DamageSources) return damageSourceDoneMultipliers.values[slot];
        if (slot < CooldownSlot) return damageSourceRecievedMultipliers.values[slot - DamageSources];
        return m_abilityCooldownMultiplier;
    }

    // The runner without frames keeps each hero's next action time instead of working it out in every step. Whatever
    // changes what that time depends on calls this: the targets, the hit points running out or coming back, sleep,
    // silence, the revive time, the stats, the ability's cooldown, the status effects and the hero's last attack or
    // ability. The setters above and the operations of this class do so themselves. A change of target alone is noted
    // apart (SetAttackTargetBattleId), since it mostly changes only whom the next action names.
    void NextActionMayHaveChanged() { m_nextActionStale |= NextInputsStale; }

    HeroType heroType;
    // The loop model gives out both.
    int battleId = InvalidHeroBattleId;
    int battleSlot = 0;
    // With modifiers applied; `stats.hp` is the maximum of `hp`. Changed only through the operations of this class.
    StatsData stats;
    // Changed only through the operations of this class, or by whoever then calls NextActionMayHaveChanged.
    float hp = 0;
    bool isDead = false;
    bool isBoss = false;
    bool isInvisible = false;

private:
    bool m_isSleep = false;

public:
    float healingRecievedMultiplier = 1;
    float healingDoneMultiplier = 1;
    DamageSourceMultipliers damageSourceDoneMultipliers;
    DamageSourceMultipliers damageSourceRecievedMultipliers;

private:
    float m_abilityCooldownMultiplier = 1;

protected:
    HeldParts m_shared;

public:
    // Those of the shared parts, unless the hero is given others.
    SharedPart<IHealthProcessor> loopHealthProcessor;
    SharedPart<Ability> ability;
    // Never null. That of the shared parts, which the hero holds for as long as it lives.
    const std::shared_ptr<const Passive>& passive;

    // Also raised for an effect that only refreshed one already held.
    Event<HeroBattleInstance&, const StatusEffectPtr&> onStatusEffectAdded;
    Event<HeroBattleInstance&, const StatusEffectPtr&> onStatusEffectRemoved;

private:
    // Out of the way of the constructor, which a loop mostly calls with the kind's shared parts, tags and stat table.
    [[gnu::noinline]] static HeldParts OwnSharedParts(const Parts& parts);
    [[gnu::noinline]] static HeroTags OwnTags(const content::IKinfoldsContentCatalog& catalog, int contentId);
    [[gnu::noinline]] static const content::IStatTable* CatalogStatTable(
        const content::IKinfoldsContentCatalog& catalog);
    [[noreturn]] void ThrowLoopEnded() const;
    void AttachStatusEffect(const StatusEffectPtr& effect, bool tickAtOnce);
    void ClearHeldStatusEffects();
    // Before the first effect of a list without room.
    void TakeSpareStatusEffectRoom();
    StatusEffect* FindHeldStatusEffectOfSku(std::string_view sku) const;
    // Out of line, as most heroes have cast none.
    [[gnu::noinline]] static void EndTauntsCastBy(LoopModel& model, int casterBattleId);
    std::vector<ResolvedStatModifier>& ModifiersOf(StatModifier::Source source);
    bool RequeueCountedPassiveModifier(const ResolvedStatModifier& modifier, const void* requeuer);
    // After the last of the modifiers that RequeuePassiveModifier is handed.
    bool FinishRequeue(const void* requeuer);
    // Whether the last modifiers that the requeuer put back could stay as they were, and the list, the stats and what
    // they come from are as that left them, held or not: stats that are not held follow every change at once.
    bool SettledBy(const void* requeuer) const {
        return m_requeueCheckedBy == requeuer && m_requeueCheckedAt == m_modifierListChanges && !m_heldChange &&
               m_statsFrom == StatModifier::Source::Passive;
    }
    // Works the stats out from the source of the change made while they were held.
    void TakeHeldChange();
    static void NoteSettlingChange() { s_settlingChanges.fetch_add(1, std::memory_order_relaxed); }
    // For the requeuer that found the passive modifiers able to stay as they were.
    void SetRequeueCheckedBy(const void* requeuer) {
        if (m_requeueCheckedBy != requeuer) NoteSettlingChange();
        m_requeueCheckedBy = requeuer;
    }
    // Whether taking the last `count` modifiers of the list off and putting them back on would leave it as it is.
    static bool CanStayAsTheyAre(const std::vector<ResolvedStatModifier>& list, std::size_t count);
    void ModifiersChanged(StatModifier::Source source);
    // Into `stats`, telling the next action only of a change it depends on.
    void TakeStats(const StatsData& recalculated);

    // Tells the loop when the hit points run out other than by dying, which tells it itself.
    void NoteIfHpRanOut();
    // The hit points, and whether the hero can act has changed with them.
    void SetHpTo(float value) {
        if ((value > 0) != (hp > 0)) NextActionMayHaveChanged();
        hp = value;
    }

    // A loop runs on one thread, whose heroes alone it asks about.
    static inline thread_local constinit std::uint64_t s_targetsSet = 0;
    // Seldom changed: a change of wave mostly finds the modifiers as it left them.
    static inline constinit std::atomic<std::uint64_t> s_settlingChanges = 0;

    // The members are laid out by use, with next to no room between them: a loop makes and lets go of about one
    // enemy a step. What the recalculation of passives asks of every hero in every wave fills 64 bytes, and the
    // hero's tags the next 64. A hero made in a shared block starts 24 bytes into it, after the block's counts and
    // its allocator, so each of these spans two cache lines there.
    double m_nextReviveAt = Never;
    int m_attackTargetBattleId = InvalidHeroBattleId;
    int m_tauntedAttackTargetBattleId = InvalidHeroBattleId;
    ImmunityMode m_immunityMode = ImmunityMode::None;
    // The StatusEffectKindBit of each effect held, together.
    std::uint32_t m_heldKinds = 0;
    std::vector<StatusEffectPtr> m_statusEffects;
    std::vector<StatusEffectPtr> m_statusEffectsBuffer;
    StatsData m_rawStats;
    std::array<std::vector<ResolvedStatModifier>, static_cast<std::size_t>(StatModifier::Source::COUNT)>
        m_statModifiersBySource;

    // What SettledBy and the counting in of requeued passive modifiers read, together.
    const void* m_requeueCheckedBy = nullptr;
    // How many times the lists of modifiers have changed, and when, for how many of the last passive ones and for
    // whom, CanStayAsTheyAre last held: a change of wave mostly finds the list as the last one left it.
    std::uint64_t m_requeueCheckedAt = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_modifierListChanges = 0;
    // Of the passive modifiers being put back one by one: how many, how many came so far, and whether those stand at
    // the end of the list as they come.
    std::size_t m_requeuedCount = 0;
    std::size_t m_requeuedSoFar = 0;
    // The source of the last change of modifiers while held.
    std::optional<StatModifier::Source> m_heldChange;
    // The source whose modifiers `stats` were last worked out from; none while they are the raw stats.
    std::optional<StatModifier::Source> m_statsFrom;
    std::uint32_t m_requeueCheckedCount = 0;
    bool m_statsHeld = false;
    bool m_requeuedAtEnd = true;
    bool m_isSilenced = false;

    // The passives of every wave ask them.
    HeroTags m_tags;
    std::vector<std::weak_ptr<HeroBattleInstance>> m_lastAbilityTargets;
    // Followed only while the loop of the shared parts has not expired.
    LoopModel* m_loop;
    const content::IStatTable* m_statTable;

    // The runner without frames reads these of every hero in every step, so they stand together, last, where the hero
    // without frames keeps its next action right after them.
protected:
    HeroBattleInstanceStandalone* m_standalone = nullptr;

private:
    bool m_targetStands = false;

protected:
    // SetAttackTargetBattleId and SetTargetStands together, for a hero without frames that settles its kept next action
    // itself, and so marks it only where that stays stale.
    void NameAttackTarget(int targetId, bool stands) {
        m_attackTargetBattleId = targetId;
        m_targetStands = stands;
        ++s_targetsSet;
    }

    // What has changed since the runner without frames last worked out the next action it keeps: none of these when
    // that action is up to date.
    static constexpr std::uint8_t NextInputsStale = 1;
    static constexpr std::uint8_t NextTargetStale = 2;
    mutable std::uint8_t m_nextActionStale = NextInputsStale;
};

inline HeroBattleInstance::HeroBattleInstance(const Parts& parts, InLine)
    : heroType(parts.heroType),
      stats(*parts.stats),
      m_shared(parts.shared ? *parts.shared : OwnSharedParts(parts)),
      loopHealthProcessor(m_shared->healthProcessor),
      ability(m_shared->ability),
      passive(m_shared->passive),
      m_rawStats(*parts.stats),
      m_tags(parts.tags ? *parts.tags : OwnTags(*parts.catalog, m_shared->model->contentId)),
      m_loop(parts.loopModel->get()),
      m_statTable(parts.statTable ? parts.statTable : CatalogStatTable(*parts.catalog)) {
    // SetCurrentHpFromPercentage, whose note of hit points run out a new hero mostly has no need of.
    SetHpTo(std::isnan(parts.hpPercentage) ? stats.hp : parts.hpPercentage * stats.hp);
    if (!(hp > 0)) [[unlikely]]
        NoteIfHpRanOut();
    isDead = hp <= 0;
}

}  // namespace kinfolds::battle
