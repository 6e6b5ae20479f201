#pragma once

#include "base/block_pool.h"
#include "battle/abilities/ability.h"
#include "content/tables/fwd.h"

// The effects that depend on where heroes stand. How an area is measured and how a hero is pushed
// is left to the subclasses, since a battle without frames has no battlefield.
namespace kinfolds::battle {

class DamageOverTimeStatusEffect;
class SleepStatusEffect;
class TauntStatusEffect;

// Acts on those of the targets that stand within `area` of the caster or of the caster's target.
class AreaEffect : public IngredientEffect {
public:
    enum class PositionType { target = 0, caster = 1 };

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;

    int area() const { return m_area; }
    PositionType positionType() const { return m_positionType; }

protected:
    AreaEffect(int area, PositionType positionType) : m_area(area), m_positionType(positionType) {}

    // The caster stands in for a target that is not in the list.
    HeroPtr GetOrigin(HeroBattleInstance& caster, const HeroList& targets) const;
    // The same without a share, while the list or the caller holds it.
    HeroBattleInstance& Origin(HeroBattleInstance& caster, const HeroList& targets) const;

    // Replaces `m_targetsBuffer` by the targets inside the area around the origin.
    virtual void FillTargetsBuffer(HeroBattleInstance& origin, const HeroList& targets) = 0;
    virtual void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) = 0;

    int m_area;
    PositionType m_positionType;
    // Empty outside Apply, because the heroes own this effect through their ability.
    HeroList m_targetsBuffer;
};

class DamageAoeEffect : public AreaEffect {
public:
    DamageAoeEffect(float amount, int area, PositionType positionType);
    DamageAoeEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, int area,
                    PositionType positionType);

    std::string ToDebugString() const override;
    float GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const;

private:
    void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) override;

    bool m_fixedAmount;
    float m_amount = 0;
    float m_percentage = 0;
    const content::IStatDefinition* m_statDef = nullptr;
    bool m_statSource = false;
};

class DamageOverTimeAoeEffect : public AreaEffect {
public:
    DamageOverTimeAoeEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, float duration,
                            int area, PositionType positionType, float interval);

    std::string ToDebugString() const override;
    // Over the whole duration.
    float GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const;

    float percentage;
    const content::IStatDefinition* statDef;
    bool statSource;
    float duration;
    float interval;

private:
    void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) override;

    PoolAllocator<DamageOverTimeStatusEffect> m_effectMemory;
};

class SleepAoeEffect : public AreaEffect {
public:
    SleepAoeEffect(float duration, int area, PositionType positionType)
        : AreaEffect(area, positionType), m_duration(duration) {}

    std::string ToDebugString() const override;

private:
    void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) override;

    float m_duration;
    PoolAllocator<SleepStatusEffect> m_effectMemory;
};

class TauntAoeEffect : public AreaEffect {
public:
    TauntAoeEffect(float duration, int area, PositionType positionType)
        : AreaEffect(area, positionType), m_duration(duration) {}

    std::string ToDebugString() const override;

private:
    void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) override;

    float m_duration;
    PoolAllocator<TauntStatusEffect> m_effectMemory;
};

// Pushes the heroes in an area away from its centre.
class PushAoeEffect : public AreaEffect {
public:
    PushAoeEffect(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom, int area,
                  PositionType positionType);

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    // In tiles.
    int distance;
    // Sixths of a turn between the straight line and the push.
    int rotationOffset;
    bool isRotationOffsetDirectionRandom;

protected:
    virtual void ApplyPush(HeroBattleInstance& hero, HeroBattleInstance& caster) = 0;

    // The centre of the last push.
    std::weak_ptr<HeroBattleInstance> m_heroFrom;

private:
    void ApplyInArea(HeroBattleInstance& caster, const HeroList& heroes) override;
};

// Pushes each target away from the caster.
class PushEffect : public IngredientEffect {
public:
    PushEffect(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom);

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    virtual void Apply(HeroBattleInstance& caster, HeroBattleInstance& target) = 0;
    std::string ToDebugString() const override;

    int distance;
    int rotationOffset;
    bool isRotationOffsetDirectionRandom;
};

}  // namespace kinfolds::battle
