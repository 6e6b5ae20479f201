/*
 * Decides whether an ingredient may act, by testing the one target that
 * IngredientEffect::FindTargetIn picks from the list. Without a target neither condition is met.
 */
#include "battle/abilities/ingredient_conditions.h"

#include "base/format.h"
#include "battle/heroes/hero_battle_instance.h"
#include "foundation/kernel/standalone_log.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::battle {

bool EnemyHPCondition::IsConditionMet(const HeroBattleInstance& caster, const HeroList& targets) const {
    const HeroBattleInstance* const target = IngredientEffect::FindTargetIn(caster, targets);
    if (!target) return false;
    const float left = target->GetCurrentHpAndShieldLeftAsPercentage();
    // When the share left equals m_amount exactly, eq, lte and gte hold while lt and gt do not.
    // Only eq allows for rounding.
    switch (m_type) {
        case Type::eq: return foundation::MathUtils::NearlyEqual(left, m_amount);
        case Type::lt: return left < m_amount;
        case Type::gt: return left > m_amount;
        case Type::lte: return left <= m_amount;
        case Type::gte: return left >= m_amount;
        // A type outside these five leaves the condition unmet and logs an error at each check.
        default:
            foundation::StandaloneLog::LogError(
                Format("[Ability] Could not find condition type {0} in condition {1}", m_type, "EnemyHPCondition"));
            return false;
    }
}

std::string EnemyHPCondition::ToDebugString() const {
    return Format("EnemyHPCondition - Amount: {0} Type: {1}", m_amount, m_type);
}

bool TargetIsBossCondition::IsConditionMet(const HeroBattleInstance& caster, const HeroList& targets) const {
    const HeroBattleInstance* const target = IngredientEffect::FindTargetIn(caster, targets);
    // An amount of 0 asks for a target that is not a boss, and any other amount for a boss.
    return target && target->isBoss == (m_amount != 0);
}

std::string TargetIsBossCondition::ToDebugString() const {
    return Format("TargetIsBoss - Amount: {0} Type: {1}", m_amount, m_type);
}

}  // namespace kinfolds::battle
