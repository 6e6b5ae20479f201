#pragma once

#include "battle/fwd.h"
#include "battle/heroes/hero_tags.h"
#include "battle/stats/stat_modifier.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kinfolds::battle {

class PassiveEffect;

// Which of the loop's two sides something reads, as flags.
using LoopSides = unsigned;
inline constexpr LoopSides AlliedSide = 1;
inline constexpr LoopSides EnemySide = 2;

// One thing that enabling a passive did. Disabling takes back exactly these, because by then the
// heroes present and the truth of the condition may both have changed.
struct PassiveChange {
    static constexpr std::uint8_t NoSlot = 0xff;

    const PassiveEffect* effect = nullptr;
    // Null for a change to the loop itself. Whoever keeps the change keeps the hero alive.
    HeroBattleInstance* hero = nullptr;
    float amount = 0;
    // The multiplier's slot on any hero (HeroBattleInstance::MultiplierInSlot), where `amount` is the same for every
    // hero the change may name; otherwise NoSlot.
    std::uint8_t slot = NoSlot;
    // The multiplier of `hero` that `amount` was added to, if any, and what it held before. Only a
    // MultiplierPassiveEffect changes multipliers.
    float* multiplier = nullptr;
    float before = 0;
    // The passive stat modifier that the change put on `hero`, if it is one; only then is its field set.
    ResolvedStatModifier statModifier;
};

// The heroes that a passive effect acts on: a whole side, or those of it with certain tags or skus.
class PassiveEffectTarget {
public:
    // `targetTeam` is true for the owner's own side. Hero skus count only where there are no tags.
    PassiveEffectTarget(bool targetTeam, bool affectAllTargetTeam, std::vector<Tag> tags,
                        std::vector<std::string> heroSkus);
    virtual ~PassiveEffectTarget() = default;

    // Valid until the next call, and while the heroes stay in the loop.
    virtual const std::vector<HeroBattleInstance*>& FilterTargets(HeroBattleInstance& owner, const HeroList& allies,
                                                                  const HeroList& enemies);
    const HeroList& GetListToCheck(const HeroBattleInstance& owner, const HeroList& allies,
                                   const HeroList& enemies) const;
    // The side whose heroes FilterTargets looks through, for an owner on the player's side or not.
    virtual LoopSides SidesRead(bool ownerIsAlly) const;
    // Of those, the side whose heroes' tags or skus it reads. From a side that it takes whole, it picks the heroes in
    // their places whoever they are.
    virtual LoopSides KindsRead(bool ownerIsAlly) const;
    static bool CheckIfHeroHasSku(const HeroBattleInstance& hero, const std::vector<std::string>& skus);

protected:
    std::vector<HeroBattleInstance*> m_targetsBuffer;

private:
    bool m_targetTeam;
    bool m_affectAllTargetTeam;
    std::vector<Tag> m_tags;
    std::vector<std::string> m_heroSkus;
};

// The owner alone.
class PassiveEffectSelfTarget : public PassiveEffectTarget {
public:
    PassiveEffectSelfTarget() : PassiveEffectTarget(true, true, {}, {}) {}

    const std::vector<HeroBattleInstance*>& FilterTargets(HeroBattleInstance& owner, const HeroList& allies,
                                                          const HeroList& enemies) override;
    LoopSides SidesRead(bool) const override { return 0; }
    LoopSides KindsRead(bool) const override { return 0; }
};

// Holds while a side has enough heroes of a sku, or with a tag.
struct PassiveEffectCondition {
    std::string requiredSku;
    // Whether `requiredSku` names a hero rather than a tag.
    bool checkHeroCount = false;
    int amountRequired = 1;
    // The player's side, whichever side the owner is on.
    bool allyTeam = true;
    // Of the tag that `requiredSku` names.
    int requiredTagId = TagKey::NotLookedUp;

    bool Validate(const LoopControllerBase& controller) const;
    // The same test of anything that counts a side's heroes as the loop controller does, such as a team that is only
    // about to fight.
    template <class Sides>
    bool HoldsIn(const Sides& sides) const {
        if (checkHeroCount) return sides.GetHeroCount(requiredSku, allyTeam) >= amountRequired;
        return sides.HasTagCount(TagKey{requiredSku, requiredTagId}, allyTeam, amountRequired);
    }
    LoopSides SideRead() const { return allyTeam ? AlliedSide : EnemySide; }
};

// One lasting effect of a passive. It keeps nothing about the heroes, so they can share it.
class PassiveEffect {
public:
    PassiveEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition)
        : target(std::move(target)), condition(std::move(condition)) {}
    virtual ~PassiveEffect() = default;

    // Appends what it changes.
    virtual void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                              std::vector<PassiveChange>& changes) const = 0;
    // Takes back one of those changes.
    virtual void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                               const PassiveChange& change) const = 0;
    // Makes one of those changes again, after it was taken back, as enabling would while its targets stay the same:
    // what it adds is worked out again from what its target holds now.
    virtual void Reapply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const = 0;
    // Makes a change that was taken back from its hero name the hero that took that hero's place instead, as a
    // target in the same place, so that Reapply makes it on that one.
    virtual void MoveTo(PassiveChange& change, HeroBattleInstance& standIn) const { change.hero = &standIn; }
    // Both, in one call: a change of wave moves the changes of an entry onto the heroes of the new wave.
    virtual void ReapplyOn(HeroBattleInstance& standIn, HeroBattleInstance& owner, LoopControllerBase& controller,
                           PassiveChange& change) const {
        MoveTo(change, standIn);
        Reapply(owner, controller, change);
    }
    // The sides whose heroes enabling reads, for its targets, its condition and anything it counts.
    virtual LoopSides SidesRead(bool ownerIsAlly) const;
    // Those of them whose heroes' tags or skus it reads. What it does on another side it reads depends only on how
    // many heroes stand there, in their order.
    virtual LoopSides KindsRead(bool ownerIsAlly) const;

    std::unique_ptr<PassiveEffectTarget> target;
    PassiveEffectCondition condition;

protected:
    const std::vector<HeroBattleInstance*>& Targets(HeroBattleInstance& owner,
                                                    const LoopControllerBase& controller) const;
};

// The effects that a hero has on the battle for as long as it is in the loop.
class Passive {
public:
    Passive(int id, bool stackable, std::vector<std::unique_ptr<PassiveEffect>> effects);

    // The passive of every hero that has none.
    static const std::shared_ptr<const Passive>& Empty();

    // Enables the effects whose conditions hold, and appends what they change.
    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const;
    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       std::span<const PassiveChange> changes) const;
    // While these sides are as they were, making again in order the changes that an enabling made and a disabling
    // took back (PassiveEffect::Reapply) is what enabling again would do.
    LoopSides SidesRead(bool ownerIsAlly) const { return m_sidesRead[ownerIsAlly ? 1 : 0]; }
    // Of those, the sides that must also hold heroes of the same kinds in the same places; on the others, heroes that
    // take the places of others do for them (PassiveEffect::MoveTo).
    LoopSides KindsRead(bool ownerIsAlly) const { return m_kindsRead[ownerIsAlly ? 1 : 0]; }

    const std::vector<std::unique_ptr<PassiveEffect>>& effects() const { return m_effects; }

    int id;
    // Whether a second hero with this passive applies it too.
    bool stackable;

private:
    std::vector<std::unique_ptr<PassiveEffect>> m_effects;
    // Worked out once for an owner on either side, since every change of wave asks.
    std::array<LoopSides, 2> m_sidesRead{};
    std::array<LoopSides, 2> m_kindsRead{};
};

}  // namespace kinfolds::battle
