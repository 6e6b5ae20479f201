/*
 * Builds the effects that act on the battlefield grid, and does two jobs for them: picking the
 * heroes within an area and starting pushes. The Construct methods pass their arguments on to the
 * client types. Both push effects work out a source tile and hand it to StartPush, which decides
 * whether the hero is pushed at all.
 */
#include "presentation/abilities/ability_factory_client.h"

#include "base/format.h"
#include "loops/hero/hero_battle_instance_client.h"

namespace kinfolds::presentation {

using battle::HeroBattleInstance;
using battle::HeroList;
using EffectPtr = AbilityFactoryClient::EffectPtr;

namespace {

// Casts to a reference, so a hero of another type throws std::bad_cast instead of giving null.
HeroBattleInstanceClient& Client(HeroBattleInstance& hero) {
    return dynamic_cast<HeroBattleInstanceClient&>(hero);
}

struct PushSource {
    battle::TilePtr tile;
    bool mandatory = false;
};

// Two heroes on one tile have no direction between them, so the push goes on the way the pusher came.
PushSource SourceOf(const HeroBattleInstanceClient& pusher, const HeroBattleInstanceClient& pushed) {
    const HeroBattleNavigationSystem& navigation = pusher.navigationSystem;
    // With the pusher on B, come from A, and the pushed hero also on B, the source is A and
    // mandatory; with the pushed hero on C it is B and not mandatory. A pusher without a tile
    // falls through to an empty source.
    if (navigation.tile() && navigation.tile() == pushed.navigationSystem.tile())
        return {navigation.previousTile, true};
    return {navigation.tile(), false};
}

template <class Effect>
void StartPush(const Effect& effect, HeroBattleInstanceClient& hero, const PushSource& source) {
    // Nothing happens during a push already under way, under immunity to damage, or without a
    // source tile, as when the pusher has no previous tile to offer.
    if (hero.isBeingAffectedByPush || hero.HasImmunityFlag(battle::ImmunityMode::Damage) || !source.tile) return;
    hero.Push(effect.distance, effect.rotationOffset, effect.isRotationOffsetDirectionRandom, source.tile,
              source.mandatory);
}

}  // namespace

void AoeEffectsClientUtils::FillTargetsBuffer(const HeroBattleInstance* origin, int range, const HeroList& targets,
                                              HeroList& buffer) {
    // Cleared before the origin is checked, so that an origin that is null or not a client hero
    // leaves no targets from an earlier use.
    buffer.clear();
    const auto* centre = dynamic_cast<const HeroBattleInstanceClient*>(origin);
    if (!centre) return;
    for (const battle::HeroPtr& target : targets) {
        if (centre->navigationSystem.IsHeroInRange(AsClient(target).get(), range)) buffer.push_back(target);
    }
}

void PushEffectClient::Apply(HeroBattleInstance& caster, HeroBattleInstance& target) {
    StartPush(*this, Client(target), SourceOf(Client(caster), Client(target)));
}

std::string PushEffectClient::ToDebugString() const {
    return Format("PushEffect - Distance: {0}", distance);
}

void PushAoeEffectClient::ApplyPush(HeroBattleInstance& hero, HeroBattleInstance& caster) {
    // The centre is held weakly and can be gone by now; then nobody is pushed.
    const ClientHeroPtr origin = AsClient(m_heroFrom.lock());
    if (!origin) return;
    const bool isOrigin = origin.get() == &hero;
    // The hero at the centre shares a tile with itself, so SourceOf would answer the tile it came
    // from. The caster's tile is used instead, and is not mandatory.
    StartPush(*this, Client(hero),
              isOrigin ? PushSource{Client(caster).navigationSystem.tile()} : SourceOf(*origin, Client(hero)));
}

std::shared_ptr<battle::AbilityIngredient> AbilityFactoryClient::ConstructAbilityIngredient(
    std::unique_ptr<battle::IngredientTarget> target, battle::IngredientConditions conditions, EffectPtr effect) {
    // The target is a unique_ptr, so its ownership passes on to the new ingredient.
    return std::make_shared<AbilityIngredientClient>(std::move(target), std::move(conditions), std::move(effect));
}

EffectPtr AbilityFactoryClient::ConstructDamageAoeEffect(float amount, int area, PositionType positionType) {
    return std::make_shared<DamageAoeEffectClient>(amount, area, positionType);
}

EffectPtr AbilityFactoryClient::ConstructDamageAoeEffect(float percentage, const content::IStatDefinition* statDef,
                                                         bool statSource, int area, PositionType positionType) {
    return std::make_shared<DamageAoeEffectClient>(percentage, statDef, statSource, area, positionType);
}

EffectPtr AbilityFactoryClient::ConstructSleepAoeEffect(float duration, int area, PositionType positionType) {
    return std::make_shared<SleepAoeEffectClient>(duration, area, positionType);
}

EffectPtr AbilityFactoryClient::ConstructTauntAoeEffect(float duration, int area, PositionType positionType) {
    return std::make_shared<TauntAoeEffectClient>(duration, area, positionType);
}

EffectPtr AbilityFactoryClient::ConstructDamageOverTimeAoeEffect(float percentage,
                                                                 const content::IStatDefinition* statDef,
                                                                 bool statSource, float duration, int area,
                                                                 PositionType positionType, float interval) {
    // The percentage, the duration and the interval are all floats, so exchanging two of them
    // would still compile; the interval comes last, after the area.
    return std::make_shared<DamageOverTimeAoeEffectClient>(percentage, statDef, statSource, duration, area,
                                                           positionType, interval);
}

EffectPtr AbilityFactoryClient::ConstructPushEffect(int distance) {
    // The rotation offset is 0, and its direction is not random.
    return std::make_shared<PushEffectClient>(distance, 0, false);
}

EffectPtr AbilityFactoryClient::ConstructPushAoeEffect(int distance, int area, PositionType positionType) {
    return std::make_shared<PushAoeEffectClient>(distance, 0, false, area, positionType);
}

}  // namespace kinfolds::presentation
