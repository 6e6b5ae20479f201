#pragma once

#include "battle/fwd.h"
#include "battle/heroes/hero_tags.h"
#include "battle/stats/stat_modifier.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kinfolds::battle {

class PassiveEffect;

// One thing that enabling a passive did. Disabling takes back exactly these, because by then the
// heroes present and the truth of the condition may both have changed.
struct PassiveChange {
    const PassiveEffect* effect = nullptr;
    // Null for a change to the loop itself. Whoever keeps the change keeps the hero alive.
    HeroBattleInstance* hero = nullptr;
    float amount = 0;
    // The multiplier of `hero` that `amount` was added to, if any, and what it held before.
    float* multiplier = nullptr;
    float before = 0;
    // The hero whose passive makes the change; set by the loop controller, which keeps it alive too.
    HeroBattleInstance* owner = nullptr;
    // Whether the loop controller's last recalculation took the change as it stood, since its effect would make it
    // again to the letter.
    bool kept = false;
};

// What a passive effect's targets and condition read of the loop: each side's list of heroes, as the owner sees them
// or not at all.
enum PassiveSidesRead : int { ReadsNoSide = 0, ReadsAllies = 1, ReadsEnemies = 2 };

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
    // Which of the loop's lists FilterTargets reads for the owner.
    virtual int SidesRead(const HeroBattleInstance& owner) const;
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
    int SidesRead(const HeroBattleInstance&) const override { return ReadsNoSide; }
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
    int SidesRead() const { return allyTeam ? ReadsAllies : ReadsEnemies; }
};

// One lasting effect of a passive. It keeps nothing about the heroes, so they can share it.
class PassiveEffect {
public:
    PassiveEffect(std::unique_ptr<PassiveEffectTarget> target, PassiveEffectCondition condition)
        : target(std::move(target)), condition(std::move(condition)) {}
    virtual ~PassiveEffect() = default;

    // Appends what enabling would change, and changes nothing: the targets and amounts, as the loop's heroes stand. An
    // amount that depends on what its target holds at the time is worked out when the change is made.
    virtual void Plan(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const = 0;
    // Makes one planned change, and completes it with what taking it back needs.
    virtual void Apply(HeroBattleInstance& owner, LoopControllerBase& controller, PassiveChange& change) const = 0;
    // Takes back one of those changes.
    virtual void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                               const PassiveChange& change) const = 0;
    // The amount that a planned change to a multiplier adds, given its target's multiplier for healing received at
    // the time it is made.
    virtual float AmountFor(const PassiveChange& planned, float /*healingReceived*/) const { return planned.amount; }
    virtual bool AmountDependsOnTarget() const { return false; }
    // The stat modifier that a change puts on its hero, if it puts one.
    virtual std::optional<ResolvedStatModifier> StatModifierOf(const PassiveChange& /*change*/) const {
        return std::nullopt;
    }

    // Which of the loop's lists of heroes its condition and its plan read, for that owner: while those stay as they
    // were, so does the plan.
    virtual int SidesRead(const HeroBattleInstance& owner) const {
        return condition.SidesRead() | target->SidesRead(owner);
    }

    // Plans and makes the changes at once, appending them.
    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const;

    std::unique_ptr<PassiveEffectTarget> target;
    PassiveEffectCondition condition;

protected:
    const std::vector<HeroBattleInstance*>& Targets(HeroBattleInstance& owner,
                                                    const LoopControllerBase& controller) const;
};

// The effects that a hero has on the battle for as long as it is in the loop.
class Passive {
public:
    Passive(int id, bool stackable, std::vector<std::unique_ptr<PassiveEffect>> effects)
        : id(id), stackable(stackable), m_effects(std::move(effects)) {}

    // The passive of every hero that has none.
    static const std::shared_ptr<const Passive>& Empty();

    // Enables the effects whose conditions hold, and appends what they change.
    void EnableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                      std::vector<PassiveChange>& changes) const;
    // Appends what EnableEffect would change, in the same order, and changes nothing.
    void Plan(HeroBattleInstance& owner, LoopControllerBase& controller, std::vector<PassiveChange>& changes) const;
    void DisableEffect(HeroBattleInstance& owner, LoopControllerBase& controller,
                       std::span<const PassiveChange> changes) const;

    const std::vector<std::unique_ptr<PassiveEffect>>& effects() const { return m_effects; }

    int id;
    // Whether a second hero with this passive applies it too.
    bool stackable;

private:
    std::vector<std::unique_ptr<PassiveEffect>> m_effects;
};

}  // namespace kinfolds::battle
