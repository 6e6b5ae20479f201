/*
 * Holds the fixed words that ability content rows are compared with, grouped as target sides and
 * kinds, comparisons, condition types and effect types. The factory matches a row's text against
 * these constants to choose which class to build, so a changed value here needs the same change in
 * the content. The arrays gather the words of a group into lists.
 */
#pragma once

#include <array>
#include <string_view>

namespace kinfolds::battle {

// The words that the ability tables use.
struct AbilityConstants {
    // While false, no ability is built or scheduled.
    static inline bool EnableFeature = true;

    // The side words stand before the colon of a target such as "enemy:lessHp". ParseTargetType
    // compares that part with "ally" alone, and whatever else stands there selects the enemy side.
    static constexpr std::string_view EnemyTarget = "enemy";
    static constexpr std::string_view AllyTarget = "ally";
    // From here on the words name the kind, which stands after the colon. "previous" is also
    // accepted on its own, without a side.
    static constexpr std::string_view AllTarget = "all";
    static constexpr std::string_view NormalTarget = "normal";
    static constexpr std::string_view SelfTarget = "self";
    static constexpr std::string_view DeadTarget = "dead";
    static constexpr std::string_view LessHpTarget = "lessHp";
    static constexpr std::string_view GreatestAttackTarget = "greatestAttack";
    static constexpr std::string_view MoreBuffTarget = "moreBuff";
    static constexpr std::string_view LessBuffTarget = "lessBuff";
    static constexpr std::string_view PreviousTarget = "previous";
    static constexpr std::string_view RandomTarget = "random";

    // Comparison words say how a measured value is held against the row's value.
    static constexpr std::string_view EqCtype = "eq";
    static constexpr std::string_view LtCtype = "lt";
    static constexpr std::string_view GtType = "gt";
    static constexpr std::string_view LteType = "lte";
    static constexpr std::string_view GteType = "gte";

    // Condition types say what is measured. A condition row carries one of these as well as a
    // comparison.
    static constexpr std::string_view EnemyHPCondition = "enemyHp";
    static constexpr std::string_view WaveStartsCondition = "waveStarts";
    static constexpr std::string_view AllyKilledCondition = "allyKilled";
    static constexpr std::string_view TargetIsBossCondition = "targetIsBoss";

    static constexpr std::array AllTargets{AllTarget,      NormalTarget,   SelfTarget,   DeadTarget,    LessHpTarget,
                                           MoreBuffTarget, LessBuffTarget, RandomTarget, PreviousTarget};
    // Despite the similar names, this lists the comparison words, while AllConditionTypes lists
    // what can be measured.
    static constexpr std::array AllConditions{EqCtype, LtCtype, GtType, LteType, GteType};
    static constexpr std::array AllConditionTypes{EnemyHPCondition, WaveStartsCondition, AllyKilledCondition,
                                                  TargetIsBossCondition};
    // The element type is spelled out because bare literals would make this an array of const
    // char* instead of string_view.
    static constexpr std::array<std::string_view, 4> IngredientStringParameters{"position", "time", "character",
                                                                                "type"};

    struct Effects {
        static constexpr std::string_view Damage = "damage";
        static constexpr std::string_view Heal = "heal";
        static constexpr std::string_view DamageAoe = "damageAoe";
        static constexpr std::string_view Dispel = "dispel";
        static constexpr std::string_view IncreaseStat = "increaseStat";
        static constexpr std::string_view InstaKill = "instantKill";
        static constexpr std::string_view Recovery = "recovery";
        static constexpr std::string_view Resurrect = "resurrect";
        static constexpr std::string_view Shield = "shield";
        static constexpr std::string_view Sleep = "sleep";
        static constexpr std::string_view SleepAoe = "sleepAoe";
        // The content word is "bounce", which is easily mixed up with "bounceBack", the word of a
        // different effect.
        static constexpr std::string_view MultiHit = "bounce";
        static constexpr std::string_view Steal = "steal";
        static constexpr std::string_view Push = "push";
        static constexpr std::string_view PushAoe = "pushAoe";
        static constexpr std::string_view DamageOverTime = "damageOverTime";
        static constexpr std::string_view Taunt = "taunt";
        static constexpr std::string_view TauntAoe = "tauntAoe";
        static constexpr std::string_view HealOverTime = "healOverTime";
        static constexpr std::string_view DecreaseStat = "decreaseStat";
        // The word order differs from the constant's name: content says "damageAoeOverTime".
        static constexpr std::string_view DamageOverTimeAoe = "damageAoeOverTime";
        static constexpr std::string_view Silence = "silence";
        static constexpr std::string_view BounceBack = "bounceBack";

        // Holds each word declared above. The size is deduced, so a word left out here gives no
        // compile error.
        static constexpr std::array All{
            Damage,    Heal,           DamageAoe, Dispel,   IncreaseStat, InstaKill,    Recovery,
            Resurrect, Shield,         Sleep,     SleepAoe, MultiHit,     Steal,        Push,
            PushAoe,   DamageOverTime, Taunt,     TauntAoe, HealOverTime, DecreaseStat, DamageOverTimeAoe,
            Silence,   BounceBack};
    };
};

}  // namespace kinfolds::battle
