#include "battle/heroes/hero_battle_instance.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "base/scratch_list.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_model.h"
#include "battle/passives/passive.h"
#include "battle/status_effects/status_effect.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/stat.h"
#include "content/tables/tag.h"

#include <bit>

namespace kinfolds::battle {

// The parts that a hero made without shared ones and without its kind's tags and stat table works out itself: apart,
// since a loop makes every enemy of every wave with all three.
HeroBattleInstance::HeldParts HeroBattleInstance::OwnSharedParts(const Parts& parts) {
    auto healthProcessor = parts.healthProcessor ? std::move(*parts.healthProcessor) : nullptr;
    return MakeSharedParts(*parts.model, std::move(healthProcessor), *parts.ability, *parts.passive, *parts.loopModel);
}

HeroTags HeroBattleInstance::OwnTags(const content::IKinfoldsContentCatalog& catalog, int contentId) {
    return TagsOf(catalog, contentId);
}

const content::IStatTable* HeroBattleInstance::CatalogStatTable(const content::IKinfoldsContentCatalog& catalog) {
    return catalog.GetTable<content::IStatTable>();
}

HeroBattleInstance::HeroBattleInstance(const Parts& parts) : HeroBattleInstance(parts, InLine{}) {}

HeroBattleInstance::HeroBattleInstance(std::shared_ptr<HeroInstance>&& heroModel,
                                       const content::IKinfoldsContentCatalog& catalog, HeroType heroType,
                                       const StatsData& heroStats, const std::shared_ptr<LoopModel>& loopModel,
                                       std::shared_ptr<IHealthProcessor>&& healthProcessor,
                                       std::shared_ptr<Ability>&& ability, float hpPercentage,
                                       std::shared_ptr<const Passive>&& passive, const HeroTags* tags,
                                       const content::IStatTable* statTable)
    : HeroBattleInstance(Parts{&heroModel, &catalog, heroType, &heroStats, &loopModel, &healthProcessor, &ability,
                               hpPercentage, &passive, tags, statTable}) {}

HeroBattleInstance::HeldParts HeroBattleInstance::MakeSharedParts(const std::shared_ptr<HeroInstance>& model,
                                                                  std::shared_ptr<IHealthProcessor> healthProcessor,
                                                                  const std::shared_ptr<Ability>& ability,
                                                                  const std::shared_ptr<const Passive>& passive,
                                                                  const std::shared_ptr<LoopModel>& loopModel,
                                                                  std::weak_ptr<LoopControllerBase> controller) {
    return HeldParts(std::in_place, model, std::move(healthProcessor), ability, passive ? passive : Passive::Empty(),
                     loopModel, std::move(controller));
}

HeroTags HeroBattleInstance::TagsOf(const content::IKinfoldsContentCatalog& catalog, int contentId) {
    const auto* row = catalog.GetTable<content::IHeroTable>()->GetDefinition(contentId);
    return row ? HeroTags(row->TagsSku(), catalog.GetTable<content::ITagTable>()) : HeroTags();
}

std::shared_ptr<LoopModel> HeroBattleInstance::loopModel() const {
    auto model = m_shared->loopModel.lock();
    if (!model) ThrowLoopEnded();
    return model;
}

void HeroBattleInstance::ThrowLoopEnded() const {
    throw InvalidOperationException(Format("The loop of {0} has ended.", m_shared->model->sku));
}

bool HeroBattleInstance::HasTag(const std::vector<std::string>& tagSkus) const {
    return std::ranges::any_of(tagSkus, [&](std::string_view tag) { return HasTag(tag); });
}

bool HeroBattleInstance::HasTag(const std::vector<Tag>& tags) const {
    return std::ranges::any_of(tags, [&](const Tag& tag) { return HasTag(tag.key()); });
}

HeroList HeroBattleInstance::lastAbilityTargets() const {
    HeroList targets;
    LastAbilityTargetsInto(targets);
    return targets;
}

void HeroBattleInstance::LastAbilityTargetsInto(HeroList& targets) const {
    targets.clear();
    for (const auto& target : m_lastAbilityTargets) {
        if (HeroPtr hero = target.lock()) targets.push_back(std::move(hero));
    }
}

void HeroBattleInstance::SetLastAbilityTargets(const HeroList& targets) {
    m_lastAbilityTargets.assign(targets.begin(), targets.end());
}

float HeroBattleInstance::GetCurrentHpAndShieldLeftAsPercentage() const {
    const auto shield = GetFirstStatusEffectOfType<ShieldStatusEffect>();
    return shield ? (shield->remainingAmount + hp) / (shield->amount + stats.hp) : GetCurrentHpAsPercentage();
}

void HeroBattleInstance::SetCurrentHpFromPercentage(float percentage) {
    SetHpTo(std::isnan(percentage) ? stats.hp : percentage * stats.hp);
    NoteIfHpRanOut();
}

void HeroBattleInstance::SetHpAtMax() {
    SetHpTo(stats.hp);
    NoteIfHpRanOut();
}

void HeroBattleInstance::IncrementHP(float amount) {
    SetHpTo(std::max(0.0f, std::min(stats.hp, hp + amount)));
    NoteIfHpRanOut();
}

void HeroBattleInstance::DecrementHp(const DamageOutputData& damage) {
    SetHpTo(std::max(0.0f, std::min(stats.hp, hp - damage.amount)));
    // The death may let the hero go, so this is the last that reads it.
    if (hp <= 0) ProcessHeroDeath(damage);
}

// The loop is told without a share in it, as every hit looks it up: the model of a loop outlives the hits of its
// battle. The hero may leave with its wave meanwhile, so nothing of it is read once its death is told. The dead hold
// no effects and can take none, so the taunts that its battle id has in play then are all on other heroes, and end by
// the id alone.
void HeroBattleInstance::ProcessHeroDeath(const DamageOutputData& /*damage*/) {
    isDead = true;
    ClearStatusEffects();
    m_immunityMode = ImmunityMode::None;
    LoopModel& model = loop();
    const int id = battleId;
    model.HeroHpDropToZero(*this);
    if (model.HasTauntsCastBy(id)) EndTauntsCastBy(model, id);
}

void HeroBattleInstance::DecrementHPToZero() {
    shared_from_this()->DecrementHp({.amount = std::numeric_limits<float>::max()});
}

void HeroBattleInstance::InstaKill(const HeroBattleInstance& source) {
    loopHealthProcessor->ProcessDamage(DamageInputData(stats.hp, false, DamageSource::NormalHit, DamageType::InstaKill)
                                           .SetSourceData(source.AsSource()),
                                       *this);
}

void HeroBattleInstance::Revive(float hpPercentage) {
    IncrementHP(stats.hp * hpPercentage);
    isDead = false;
    SetNextReviveAt(Never);
}

void HeroBattleInstance::AddStatusEffect(StatusEffectPtr effect) {
    AttachStatusEffect(effect, true);
}

void HeroBattleInstance::RestoreStatusEffect(StatusEffectPtr effect) {
    if (effect->isTickable()) {
        const double age = loopModel()->currentTimeStamp - effect->creationTimeStamp;
        const double ticksDelivered = std::floor(std::max(age, 0.0) / effect->interval) + 1;
        effect->nextTickTimeStamp = effect->creationTimeStamp + ticksDelivered * effect->interval;
    }
    AttachStatusEffect(effect, false);
}

void HeroBattleInstance::RemoveStatusEffect(StatusEffectPtr effect) {
    if (!Contains(m_statusEffects, effect)) return;
    effect->OnRemove(*this);
    RemoveFirst(m_statusEffects, effect);
    m_heldKinds = 0;
    for (const StatusEffectPtr& held : m_statusEffects) {
        m_heldKinds |= StatusEffectKindBit(held->GetSku());
    }
    NextActionMayHaveChanged();
    OnStatusEffectRemoved(effect);
    onStatusEffectRemoved.Invoke(*this, effect);
}

namespace {

// The room of the lists of status effects that heroes no longer need, for the next heroes to take. A replay makes its
// heroes wave after wave, and the first effect put on each was most of what it still asked of the heap. Of this thread,
// as the heroes are.
std::vector<std::vector<StatusEffectPtr>>& SpareStatusEffectRooms() {
    thread_local std::vector<std::vector<StatusEffectPtr>> rooms;
    return rooms;
}

// As many as the heroes of a few waves ask for.
constexpr std::size_t MostSpareStatusEffectRooms = 16;

}  // namespace

// Those held now, last to first, since whoever hears of a removal may change the list. A hero that dies holds a few
// at most, which a list on the stack takes, and each is handed over with the share the list took in it. The room of
// the emptied list goes to the spares.
void HeroBattleInstance::ClearHeldStatusEffects() {
    constexpr std::size_t Few = 4;
    if (m_statusEffects.size() > Few) {
        ScratchList<StatusEffectPtr> effects;
        effects->assign(m_statusEffects.rbegin(), m_statusEffects.rend());
        for (StatusEffectPtr& effect : *effects) {
            RemoveStatusEffect(std::move(effect));
        }
    } else {
        std::array<StatusEffectPtr, Few> effects;
        const auto held = std::ranges::copy(m_statusEffects.rbegin(), m_statusEffects.rend(), effects.begin()).out;
        for (auto effect = effects.begin(); effect != held; ++effect) {
            RemoveStatusEffect(std::move(*effect));
        }
    }
    auto& spares = SpareStatusEffectRooms();
    if (m_statusEffects.empty() && spares.size() < MostSpareStatusEffectRooms) {
        spares.emplace_back().swap(m_statusEffects);
    }
}

void HeroBattleInstance::TakeSpareStatusEffectRoom() {
    auto& spares = SpareStatusEffectRooms();
    if (spares.empty()) return;
    m_statusEffects.swap(spares.back());
    spares.pop_back();
}

namespace {

bool ChangesStatFor(const StatusEffectPtr& effect, bool buffs) {
    return effect->isPositive() == buffs && dynamic_cast<const StatChangeStatusEffect*>(effect.get());
}

}  // namespace

const std::vector<StatusEffectPtr>& HeroBattleInstance::GetAllStatusEffects(bool buffs) {
    m_statusEffectsBuffer.clear();
    for (const StatusEffectPtr& effect : m_statusEffects) {
        if (ChangesStatFor(effect, buffs)) m_statusEffectsBuffer.push_back(effect);
    }
    return m_statusEffectsBuffer;
}

int HeroBattleInstance::CountStatusEffects(bool buffs) const {
    return static_cast<int>(std::ranges::count_if(
        m_statusEffects, [&](const StatusEffectPtr& effect) { return ChangesStatFor(effect, buffs); }));
}

bool HeroBattleInstance::TryGetStatusEffectOfSku(std::string_view sku, StatusEffectPtr& effect) const {
    const auto found = std::ranges::find(m_statusEffects, sku, &StatusEffect::GetSku);
    effect = found == m_statusEffects.end() ? nullptr : *found;
    return effect != nullptr;
}

StatusEffect* HeroBattleInstance::FindHeldStatusEffectOfSku(std::string_view sku) const {
    const auto found = std::ranges::find(m_statusEffects, sku, &StatusEffect::GetSku);
    return found == m_statusEffects.end() ? nullptr : found->get();
}

void HeroBattleInstance::AddStatModifier(const StatModifier& modifier, StatModifier::Source source) {
    AddStatModifier(Resolve(modifier), source);
}

void HeroBattleInstance::RemoveStatModifier(const StatModifier& modifier, StatModifier::Source source) {
    RemoveStatModifier(Resolve(modifier), source);
}

ResolvedStatModifier HeroBattleInstance::Resolve(const StatModifier& modifier) const {
    return BuffedStatsCalculator::Resolve(modifier, *m_statTable);
}

void HeroBattleInstance::AddStatModifier(const ResolvedStatModifier& modifier, StatModifier::Source source) {
    ModifiersOf(source).push_back(modifier);
    ++m_modifierListChanges;
    ModifiersChanged(source);
}

void HeroBattleInstance::RemoveStatModifier(const ResolvedStatModifier& modifier, StatModifier::Source source) {
    if (!RemoveFirst(ModifiersOf(source), modifier)) return;
    ++m_modifierListChanges;
    ModifiersChanged(source);
}

void HeroBattleInstance::RequeuePassiveModifiers(std::span<const ResolvedStatModifier> modifiers) {
    if (modifiers.empty()) return;
    std::vector<ResolvedStatModifier>& list = ModifiersOf(StatModifier::Source::Passive);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
        RemoveFirst(list, *modifier);
    }
    list.insert(list.end(), modifiers.begin(), modifiers.end());
    ++m_modifierListChanges;
    ModifiersChanged(StatModifier::Source::Passive);
}

bool HeroBattleInstance::RequeueCountedPassiveModifier(const ResolvedStatModifier& modifier, const void* requeuer) {
    const auto& list = m_statModifiersBySource[static_cast<std::size_t>(StatModifier::Source::Passive)];
    const std::size_t soFar = ++m_requeuedSoFar;
    if (m_requeuedCount > list.size() || !(list[list.size() - m_requeuedCount + soFar - 1] == modifier))
        m_requeuedAtEnd = false;
    if (soFar < m_requeuedCount) return true;
    // Mostly the list is as the last look found it, and the stats are held as they come from it.
    if (m_requeuedAtEnd && m_requeueCheckedAt == m_modifierListChanges && m_requeueCheckedCount == soFar &&
        m_statsHeld && !m_heldChange && m_statsFrom == StatModifier::Source::Passive) {
        m_requeuedCount = 0;
        m_requeuedSoFar = 0;
        SetRequeueCheckedBy(requeuer);
        return true;
    }
    return FinishRequeue(requeuer);
}

bool HeroBattleInstance::FinishRequeue(const void* requeuer) {
    const std::vector<ResolvedStatModifier>& list =
        m_statModifiersBySource[static_cast<std::size_t>(StatModifier::Source::Passive)];
    const std::size_t count = std::exchange(m_requeuedCount, 0);
    m_requeuedSoFar = 0;
    if (!std::exchange(m_requeuedAtEnd, true)) return false;
    // Whether they can stay depends on nothing but the list and their number.
    const bool checkedAsIs = m_requeueCheckedAt == m_modifierListChanges && m_requeueCheckedCount == count;
    if (!checkedAsIs && !CanStayAsTheyAre(list, count)) return false;
    m_requeueCheckedAt = m_modifierListChanges;
    m_requeueCheckedCount = static_cast<std::uint32_t>(count);
    SetRequeueCheckedBy(requeuer);
    if (!m_statsHeld || m_heldChange || m_statsFrom != StatModifier::Source::Passive)
        ModifiersChanged(StatModifier::Source::Passive);
    return true;
}

// Removing takes the first equal modifier. In a list of others and then of the modifiers repeated, the first of each
// are in the first repetition, so taking those off and putting them on at the end gives the same list.
bool HeroBattleInstance::CanStayAsTheyAre(const std::vector<ResolvedStatModifier>& list, std::size_t count) {
    const std::size_t requeued = list.size() - count;
    const auto repeats = [&](std::size_t start) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!(list[start + i] == list[requeued + i])) return false;
        }
        return true;
    };
    std::size_t others = requeued;
    while (others >= count && repeats(others - count))
        others -= count;
    for (std::size_t other = 0; other < others; ++other) {
        for (std::size_t i = requeued; i < list.size(); ++i) {
            if (list[other] == list[i]) return false;
        }
    }
    return true;
}

void HeroBattleInstance::ReplaceRawStatsData(const StatsData& rawStats) {
    m_rawStats = rawStats;
    NoteSettlingChange();
    m_heldChange.reset();
    stats = BuffedStatsCalculator::ApplyBuffedStats(m_rawStats, ModifiersOf(StatModifier::Source::StatusEffect));
    m_statsFrom = StatModifier::Source::StatusEffect;
    NextActionMayHaveChanged();
    SetHpAtMax();
}

void HeroBattleInstance::SetTauntedTargetBattleId(int targetId) {
    m_tauntedAttackTargetBattleId = targetId;
    SetAttackTargetBattleId(InvalidHeroBattleId);
}

void HeroBattleInstance::NoteIfHpRanOut() {
    if (!(hp > 0) && HasLoop()) m_loop->TargetMayHaveFallen(*this);
}

void HeroBattleInstance::SetImmunityFlag(ImmunityMode flags, bool value) {
    m_immunityMode = value ? m_immunityMode | flags : m_immunityMode & ~flags;
}

void HeroBattleInstance::AttachStatusEffect(const StatusEffectPtr& effect, bool tickAtOnce) {
    if (isDead || Contains(m_statusEffects, effect)) return;
    if (HasImmunityFlag(ImmunityMode::Stun) && dynamic_cast<SleepStatusEffect*>(effect.get())) return;

    // The first tick can be fatal.
    const HeroPtr keepAlive = shared_from_this();
    StatusEffect* held = effect->isStackable() ? nullptr : FindHeldStatusEffectOfSku(effect->GetSku());
    if (held) {
        held->Stack(*effect);
    } else {
        if (m_statusEffects.capacity() == 0) TakeSpareStatusEffectRoom();
        m_statusEffects.push_back(effect);
        m_heldKinds |= StatusEffectKindBit(effect->GetSku());
        effect->OnAdd(*this);
        if (tickAtOnce && effect->isTickable()) effect->OnTick(*this);
    }
    NextActionMayHaveChanged();
    OnStatusEffectAdded(effect);
    onStatusEffectAdded.Invoke(*this, effect);
}

// By index, because whoever hears of a removal may change the loop's heroes.
void HeroBattleInstance::EndTauntsCastBy(LoopModel& model, int casterBattleId) {
    for (std::size_t i = 0; i < model.allHeroes().size(); ++i) {
        HeroBattleInstance& hero = *model.allHeroes()[i];
        StatusEffectPtr taunt;
        if (hero.TryGetStatusEffectOfSku(TauntStatusEffect::Sku, taunt) &&
            taunt->sourceData.battleId == casterBattleId) {
            hero.shared_from_this()->RemoveStatusEffect(taunt);
        }
    }
}

void HeroBattleInstance::TakeHeldChange() {
    const StatModifier::Source source = *std::exchange(m_heldChange, std::nullopt);
    TakeStats(BuffedStatsCalculator::ApplyBuffedStats(m_rawStats, ModifiersOf(source)));
    m_statsFrom = source;
}

void HeroBattleInstance::ModifiersChanged(StatModifier::Source source) {
    NoteSettlingChange();
    if (m_statsHeld) {
        m_heldChange = source;
    } else {
        TakeStats(BuffedStatsCalculator::ApplyBuffedStats(m_rawStats, ModifiersOf(source)));
        m_statsFrom = source;
    }
}

// A recalculation of passives takes back and puts on again the same modifiers at every change of wave, and of the
// stats the next action reads only the attack speed.
void HeroBattleInstance::TakeStats(const StatsData& recalculated) {
    const bool paceChanged =
        std::bit_cast<std::uint32_t>(recalculated.attackSpeed) != std::bit_cast<std::uint32_t>(stats.attackSpeed);
    stats = recalculated;
    if (paceChanged) NextActionMayHaveChanged();
}

std::vector<ResolvedStatModifier>& HeroBattleInstance::ModifiersOf(StatModifier::Source source) {
    return m_statModifiersBySource.at(static_cast<std::size_t>(source));
}

}  // namespace kinfolds::battle
