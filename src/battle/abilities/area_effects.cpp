/*
 * Implements the effects that act around a centre hero, and the push of single targets. An area
 * effect finds its centre, lets the subclass collect the targets in range, then hands that list to
 * ApplyInArea, where each effect deals its damage, casts its status or pushes. Damage and status
 * rules are borrowed from the single-target effects, so both kinds follow the same calculation.
 */
#include "battle/abilities/area_effects.h"

#include "base/format.h"
#include "battle/abilities/direct_effects.h"
#include "battle/abilities/effect_actions.h"

namespace kinfolds::battle {

void AreaEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    FillTargetsBuffer(Origin(caster, targets), targets);
    // The list is moved out of the member before anything acts on it. Should an effect lead to
    // another Apply on this same object, that call fills the empty member and leaves the list
    // being walked untouched.
    HeroList heroes;
    heroes.swap(m_targetsBuffer);
    ApplyInArea(caster, heroes);
    // Clearing drops the shares in the heroes, which would otherwise form an ownership cycle
    // through their ability. The swap then hands the storage back for the next use.
    heroes.clear();
    m_targetsBuffer.swap(heroes);
}

// Returns a share, for callers that store the centre. The caster must itself be owned by a
// shared_ptr, or shared_from_this fails.
HeroPtr AreaEffect::GetOrigin(HeroBattleInstance& caster, const HeroList& targets) const {
    HeroPtr target = m_positionType == PositionType::target ? GetTargetFrom(caster, targets) : nullptr;
    return target ? target : caster.shared_from_this();
}

// Must choose the same hero as GetOrigin, since PushAoeEffect uses both within one push.
HeroBattleInstance& AreaEffect::Origin(HeroBattleInstance& caster, const HeroList& targets) const {
    HeroBattleInstance* const target = m_positionType == PositionType::target ? FindTargetIn(caster, targets) : nullptr;
    return target ? *target : caster;
}

DamageAoeEffect::DamageAoeEffect(float amount, int area, PositionType positionType)
    : AreaEffect(area, positionType), m_fixedAmount(true), m_amount(amount) {}

DamageAoeEffect::DamageAoeEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, int area,
                                 PositionType positionType)
    : AreaEffect(area, positionType),
      m_fixedAmount(false),
      m_percentage(percentage),
      m_statDef(statDef),
      m_statSource(statSource) {}

// Passes both forms of damage along with the flag that tells which one this effect was built with.
float DamageAoeEffect::GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const {
    return DamageEffect::GetDamage(caster, target, m_fixedAmount, m_amount, m_statSource, m_statDef, m_percentage);
}

void DamageAoeEffect::ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) {
    // Read once, so a hit that changes the caster's multipliers does not alter the later hits of
    // the same cast.
    const float multiplier = caster.damageSourceDoneMultipliers[DamageSource::NormalHit];
    for (const HeroPtr& hero : heroes) {
        // Unlike the multiplier, the damage is worked out for each hero just before its hit.
        DealAbilityHit(caster, *hero, GetDamage(caster, *hero), multiplier);
    }
}

std::string DamageAoeEffect::ToDebugString() const {
    if (m_fixedAmount)
        return Format("DamageAoeEffect - Area: {0} PositionType: {1} Amount: {2}", m_area, m_positionType, m_amount);
    return Format("DamageAoeEffect - Area: {0} PositionType: {1} Percentage: {2} StatSku: {3} StatSource: {4}", m_area,
                  m_positionType, m_percentage, StatSkuOf(m_statDef), m_statSource);
}

// In each initializer the outer name is the field and the inner one the parameter.
DamageOverTimeAoeEffect::DamageOverTimeAoeEffect(float percentage, const content::IStatDefinition* statDef,
                                                 bool statSource, float duration, int area, PositionType positionType,
                                                 float interval)
    : AreaEffect(area, positionType),
      percentage(percentage),
      statDef(statDef),
      statSource(statSource),
      duration(duration),
      interval(interval) {}

float DamageOverTimeAoeEffect::GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const {
    // False and 0 stand for "no fixed amount", as this effect has just the percentage form.
    return DamageEffect::GetDamage(caster, target, false, 0, statSource, statDef, percentage);
}

void DamageOverTimeAoeEffect::ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) {
    // Shares the cast with the single-target effect but allocates from this effect's own pool.
    DamageOverTimeEffect::Cast(m_effectMemory, caster, heroes, percentage, statDef, statSource, duration, interval);
}

std::string DamageOverTimeAoeEffect::ToDebugString() const {
    return Format(
        "DamageOverTimeAoeEffect - Percentage: {0} StatSku: {1} StatSource: {2} Duration: {3} Area: {4} PositionType: "
        "{5}",
        percentage, StatSkuOf(statDef), statSource, duration, m_area, m_positionType);
}

void SleepAoeEffect::ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) {
    // The element type of m_effectMemory is what makes this a sleep; the taunt below has the same
    // body with a different pool.
    CastStatusEffect(m_effectMemory, caster, heroes, m_duration);
}

std::string SleepAoeEffect::ToDebugString() const {
    return Format("SleepAoeEffect - Area: {0} Duration: {1} PositionType: {2}", m_area, m_duration, m_positionType);
}

void TauntAoeEffect::ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) {
    CastStatusEffect(m_effectMemory, caster, heroes, m_duration);
}

std::string TauntAoeEffect::ToDebugString() const {
    return Format("TauntAoeEffect - Duration: {0} Area: {1} PositionType {2}", m_duration, m_area, m_positionType);
}

PushAoeEffect::PushAoeEffect(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom, int area,
                             PositionType positionType)
    : AreaEffect(area, positionType),
      distance(distance),
      rotationOffset(rotationOffset),
      isRotationOffsetDirectionRandom(isRotationOffsetDirectionRandom) {}

void PushAoeEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // Set before the base call, because ApplyPush receives the hero and the caster but not the
    // centre. Set afterwards, the pushes would start from the centre of the previous cast. The
    // field is weak, so this effect does not keep alive a hero that may own it.
    m_heroFrom = GetOrigin(caster, targets);
    AreaEffect::Apply(caster, targets);
}

void PushAoeEffect::ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) {
    // Heroes are pushed one after another in list order, so a later push meets the positions left
    // by the earlier ones.
    for (const HeroPtr& hero : heroes) {
        ApplyPush(*hero, caster);
    }
}

std::string PushAoeEffect::ToDebugString() const {
    return Format("PushAoeEffect - Area: {0} Distance: {1} PositionType: {2}", m_area, distance, m_positionType);
}

PushEffect::PushEffect(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom)
    : distance(distance),
      rotationOffset(rotationOffset),
      isRotationOffsetDirectionRandom(isRotationOffsetDirectionRandom) {}

// Forwards each target to the single-target overload that the subclass supplies. A subclass that
// overrides just that one hides this overload for calls made through its own type, though calls
// through the base still reach it.
void PushEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        Apply(caster, *target);
    }
}

// The rotation settings are left out of the text.
std::string PushEffect::ToDebugString() const {
    return Format("PushEffect - Distance: {0}", distance);
}

}  // namespace kinfolds::battle
