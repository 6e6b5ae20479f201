#include "battle/standalone/loop_standalone_controller_base.h"

#include "base/format.h"
#include "battle/abilities/ability_factory.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/enemy_wave.h"
#include "battle/loops/loop_model_join.h"
#include "battle/passives/passive_factory.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_jobs.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

HeroBattleInstanceStandalone& AsStandalone(HeroBattleInstance& hero) {
    auto* standalone = HeroBattleInstanceStandalone::From(&hero);
    if (!standalone) throw InvalidOperationException("A loop without frames can only run standalone heroes.");
    return *standalone;
}

}  // namespace

std::string LoopStandaloneActionsRecorder::StandaloneRecorderAction::ToString() const {
    if (actionType == ActionType::Hero) return heroBattleAction.ToString();
    if (actionType != ActionType::EnemiesSpawn) return EnumName(actionType);
    std::string text = "Enemy generated: ";
    if (const auto* members = std::any_cast<std::vector<LoopMemberRawData>>(&data)) {
        for (const auto& [slot, enemy] : *members) {
            text += Format("[{0} - {1}] ", enemy.enemyDefinitionContentId, enemy.heroModel.sku);
        }
    }
    return text;
}

void LoopStandaloneActionsRecorder::AddNewAction(ActionType type, std::any data) {
    if (!actionsPerformedByType.ContainsKey(type)) actionsPerformedByType.Add(type, std::make_shared<ActionList>());
    const auto* heroAction = std::any_cast<HeroBattleAction>(&data);
    actionsPerformedByType[type]->push_back({heroAction ? *heroAction : HeroBattleAction{}, type, std::move(data)});
}

LoopStandaloneActionsRecorder::ActionList LoopStandaloneActionsRecorder::GetActionsOfType(ActionType type) const {
    const auto actions = actionsPerformedByType[type];
    return actions ? *actions : ActionList{};
}

void LoopStandaloneControllerBase::Initialize() {
    LoopControllerBase::Initialize();
    m_systems.AddElement(std::make_unique<SceneSystemLoopUpdateTarget>(m_targetingSystem));
    m_systems.AddElement(std::make_unique<SceneSystemLoopHeroesActions>());
    m_revivesTeam = teamRevive();
    if (m_revivesTeam) m_systems.AddElement(std::make_unique<SceneSystemLoopGroupRevive>());
    m_choosesByPlace = m_targetingSystem && m_targetingSystem->ChoosesByPlace() ? 1 : 0;
    m_standaloneTargeting = dynamic_cast<LoopStandaloneTargetingSystem*>(m_targetingSystem.get());
}

HeroBattleAction LoopStandaloneControllerBase::ExecuteNextActionAndUpdate() {
    HeroBattleInstanceStandalone* const owner = RetargetAndGetNextAction();
    const HeroBattleAction action = owner ? owner->GetKeptNextAction() : HeroBattleAction{};
    sharedLoopModel()->SetCurrentTimestamp(action.timeStamp);
    RunJobsOfStep(action, owner);
    WatchForStall(action);
    return action;
}

HeroBattleAction LoopStandaloneControllerBase::GetNextAction() const {
    const HeroBattleInstanceStandalone* first = nullptr;
    double earliest = Never;
    for (const HeroList* side : {&GetAlliedHeroes(), &GetEnemiesHeroes()}) {
        for (const HeroPtr& each : *side) {
            const HeroBattleInstanceStandalone& hero = AsStandalone(*each);
            if (const double time = hero.GetNextActionTime(); time < earliest) {
                earliest = time;
                first = &hero;
            }
        }
    }
    return first ? first->GetKeptNextAction() : HeroBattleAction{};
}

// A finished wave leaves everyone without a target, and so without a next action to go by. A new target changes
// only its own hero's next action, so one pass over the heroes does both, in the order of GetNextAction.
HeroBattleInstanceStandalone* LoopStandaloneControllerBase::RetargetAndGetNextAction() {
    const LoopModel& model = *sharedLoopModel();
    // Only heroes without frames stand on the sides, and a hero stays what it was made: a side is looked at for others
    // only where someone joined or left it since it was last, and apart from the pass, so that every step runs the
    // same pass, as a wave's first one did not when it looked at each hero itself.
    if (m_checkedSides.model != &model || m_checkedSides.allies != model.SideChanges(true) ||
        m_checkedSides.enemies != model.SideChanges(false)) [[unlikely]] {
        CheckSides(model);
    }
    return RetargetAndGetNextActionOf(model);
}

void LoopStandaloneControllerBase::CheckSides(const LoopModel& model) {
    const bool sameModel = m_checkedSides.model == &model;
    for (const bool allies : {true, false}) {
        if (sameModel && (allies ? m_checkedSides.allies : m_checkedSides.enemies) == model.SideChanges(allies)) {
            continue;
        }
        for (const HeroPtr& each : allies ? model.GetAlliedHeroes() : model.GetEnemiesHeroes()) {
            AsStandalone(*each);
        }
    }
    m_checkedSides = {&model, model.SideChanges(true), model.SideChanges(false)};
}

template <class Targeting>
HeroBattleInstanceStandalone* LoopStandaloneControllerBase::RetargetAndGetNextActionOf(const LoopModel& model,
                                                                                       Targeting& targeting) {
    const HeroList& allies = model.GetAlliedHeroes();
    const HeroList& enemies = model.GetEnemiesHeroes();
    HeroBattleInstanceStandalone* first = nullptr;
    double earliest = Never;
    // A fallen enemy leaves all that were after it to choose anew, and they mostly choose alike.
    SceneSystemLoopUpdateTarget::LastChoice lastChoice{.byPlace = m_choosesByPlace};
    for (const HeroList* side : {&allies, &enemies}) {
        const HeroList& opponents = side == &allies ? enemies : allies;
        // Only heroes of one side share a choice: the rest of the last one means nothing without its hero.
        lastChoice.hero = nullptr;
        const auto heroOf = [](const HeroPtr& each) -> HeroBattleInstanceStandalone& {
            return static_cast<HeroBattleInstanceStandalone&>(*each);
        };
        const auto consider = [&](HeroBattleInstanceStandalone& hero) {
            if (const double time = hero.GetNextActionTime(); time < earliest) {
                earliest = time;
                first = &hero;
            }
        };
        for (auto each = side->begin(), end = side->end(); each != end;) {
            HeroBattleInstanceStandalone& hero = heroOf(*each++);
            // Mostly neither: a target stands until it may have fallen, and an action from one change of its hero to
            // the next.
            if (hero.TargetStands()) [[likely]] {
                consider(hero);
                continue;
            }
            SceneSystemLoopUpdateTarget::Retarget(model, targeting, hero, &hero, opponents, lastChoice);
            consider(hero);
            if (lastChoice.hero != &hero || lastChoice.byPlace <= 0) continue;
            // It has just chosen. Those right after it that lost their target with it, and stand at its place, take
            // its choice in a run of their own, as the retarget would give it to each of them.
            for (; each != end; ++each) {
                HeroBattleInstanceStandalone& next = heroOf(*each);
                if (next.TargetStands() || next.GetAttackTargetBattleId() != HeroBattleInstance::InvalidHeroBattleId ||
                    !(next.worldPosition == hero.worldPosition)) {
                    break;
                }
                next.TakeFirstTarget(lastChoice.targetId, lastChoice.stands);
                consider(next);
            }
        }
    }
    return first;
}

void LoopStandaloneControllerBase::DoHeroBattleAction(const HeroBattleAction& action) {
    DoHeroBattleActionOf(action, sharedLoopModel()->FindHero(action.idOwner));
}

void LoopStandaloneControllerBase::DoHeroBattleActionOf(const HeroBattleAction& action, HeroBattleInstance* owner) {
    LoopModel& model = *sharedLoopModel();
    if (action.timeStamp == Never) {
        LogError(" Next action has timestamp of double.MaxValue ", action);
        return;
    }
    if (!owner) {
        LogError(Format("Hero with id {0} is not in the model. ", action.idOwner), action);
        model.SetCurrentTimestamp(Never);
        return;
    }
    // What a hero does can end with it out of the loop. An attack needs no share in its owner, which is most of what a
    // replay does: the health processor holds the attacker for as long as the blow needs it, and nothing follows.
    const HeroPtr keepAlive = action.type == HeroBattleAction::ATTACK ? nullptr : owner->shared_from_this();

    switch (action.type) {
        case HeroBattleAction::ATTACK: Attack(AsStandalone(*owner), action.idTarget); break;
        case HeroBattleAction::ABILITY: UseAbility(AsStandalone(*owner)); break;
        case HeroBattleAction::REVIVE: owner->Revive(BattleStatusData::MAX_HEALTH); break;
        case HeroBattleAction::STATUSEFFECT_REMOVE:
            owner->RemoveStatusEffect(owner->statusEffects().at(action.statusIndex));
            break;
        case HeroBattleAction::STATUSEFFECT_TICK:
            // With a share in the effect, because the tick may kill the hero and so remove it.
            AsStandalone(*owner).TickStatusEffect(StatusEffectPtr(owner->statusEffects().at(action.statusIndex)));
            break;
        default: throw InvalidOperationException(Format("LoopModel: Action {0} not implemented", action.type));
    }
    model.SetCurrentTimestamp(action.timeStamp);
}

void LoopStandaloneControllerBase::SetUpStartingState() {
    if (AreAllEnemiesDead()) {
        for (const HeroPtr& enemy : HeroList(GetEnemiesHeroes())) {
            sharedLoopModel()->RemoveHero(enemy);
        }
        for (const HeroPtr& ally : GetAlliedHeroes()) {
            ally->SetAttackTargetBattleId(HeroBattleInstance::InvalidHeroBattleId);
        }
        // A battle saved after its last wave fell has nothing more to fight: the wave after it does not exist.
        if (!sharedLoopModel()->HasReachEndCondition()) SpawnNextWaveOfEnemies(GenerateNewWaveData());
    }
    for (const HeroPtr& ally : GetAlliedHeroes()) {
        if (!teamRevive() && ally->isDead && ally->nextReviveAt() == Never) {
            ally->SetNextReviveAt(timestamp() + GetSecondsForHeroToRevive());
        }
    }
    m_highestTimestamp = timestamp();
    m_stepsWithoutProgress = 0;
    m_systems.Update(*this);
}

void LoopStandaloneControllerBase::GenerateLoopStateFromData(const LoopRawState& state, bool recalculateAllyStats) {
    LoopControllerBase::GenerateLoopStateFromData(state, recalculateAllyStats);
    SetUpStartingState();
}

// The share goes to the model, which holds the hero from then on.
void LoopStandaloneControllerBase::AddHeroToLoop(HeroPtr hero, int battleSlot) {
    const HeroBattleInstance& added = *hero;
    sharedLoopModel()->AddHero(std::move(hero), battleSlot);
    OnFinishedAddHero(added);
}

// As AddHeroToLoop would add it, without a call of that for each enemy of every wave.
[[gnu::always_inline]] inline void LoopStandaloneControllerBase::JoinEnemy(HeroPtr&& enemy, int position) {
    const HeroBattleInstance& added = *enemy;
    sharedLoopModel()->AddHeroInLine(std::move(enemy), position);
    OnFinishedAddHero(added);
}

void LoopStandaloneControllerBase::AddNextEnemyWaveToLoop(EnemyWave&& wave) {
    for (auto& [position, enemy] : wave.battleMap()) {
        JoinEnemy(std::move(enemy), position);
    }
}

HeroPtr LoopStandaloneControllerBase::GenerateHeroBattleInstance(std::shared_ptr<HeroInstance> heroModel,
                                                                 const BattleStatusData& battleStatus) {
    HeroTemplate& kind = TemplateOf(heroModel->contentId);
    return GenerateHeroOfKind(heroModel, battleStatus, battleStatus.GetHeroType(), kind, nullptr);
}

[[gnu::always_inline]] inline HeroPtr LoopStandaloneControllerBase::MakeHero(const HeroBattleInstance::Parts& parts,
                                                                             const BattleStatusData& battleStatus) {
    auto hero = std::allocate_shared<HeroBattleInstanceStandalone>(m_heroMemory.BlockHeld(), parts, timestamp(),
                                                                   battleStatus.abilityCooldownPercentage);
    hero->SetAttackTargetBattleId(battleStatus.attackTargetId);
    hero->battleId = battleStatus.heroBattleId;
    hero->SetIsBossFlag(battleStatus.isBoss);
    // A generated enemy comes with none.
    if (!battleStatus.statusEffects.empty())
        FillHeroBattleInstanceStatusEffects(*hero, battleStatus, *sharedLoopModel());
    // In place of OnHeroBattleInstanceCreated: nobody else listens to the effects of a hero without frames.
    hero->ReportStatusEffects();
    return hero;
}

HeroPtr LoopStandaloneControllerBase::GenerateHeroOfKind(const std::shared_ptr<HeroInstance>& heroModel,
                                                         const BattleStatusData& battleStatus, HeroType heroType,
                                                         HeroTemplate& kind,
                                                         const HeroBattleInstance::HeldParts* shared) {
    // They name this controller, whose status-effect rules hear of the hero's effects.
    if (!shared) shared = &SharedPartsOf(kind, heroModel, PassiveOf(kind, heroModel->contentId, heroModel->rank));
    return MakeHero({.catalog = &m_catalog,
                     .heroType = heroType,
                     .stats = &battleStatus.stats,
                     .loopModel = &sharedLoopModel(),
                     .hpPercentage = battleStatus.hpPercentage,
                     .tags = &kind.tags,
                     .statTable = kind.statTable,
                     .shared = shared},
                    battleStatus);
}

void LoopStandaloneControllerBase::SpawnWave(const std::vector<KeptLoopMember>& enemies) {
    SpawnKeptWaveJoining(
        enemies,
        [this](auto& kept, const BattleStatusData& status) {
            kept.parts.hpPercentage = status.hpPercentage;
            kept.parts.shared = &kept.shared;
            return MakeHero(kept.parts, status);
        },
        [this](HeroPtr&& enemy, int position) { JoinEnemy(std::move(enemy), position); });
}

void LoopStandaloneControllerBase::OnWaveComplete(int /*completedWaveNumber*/) {
    sharedLoopModel()->RemoveHeroesWithoutBattleSlot();
}

void LoopStandaloneControllerBase::Attack(HeroBattleInstanceStandalone& owner, std::int64_t targetId) {
    owner.SetLastAttackTimeStamp(timestamp());
    // Without a share: a target that falls may leave with its wave, and nothing here reads it after the hit.
    HeroBattleInstance* target = sharedLoopModel()->FindHero(targetId);
    if (!target) return;
    target->loopHealthProcessor->ProcessAttack(owner, *target);
}

void LoopStandaloneControllerBase::UseAbility(HeroBattleInstanceStandalone& owner) {
    owner.SetLastAbilityTimeStamp(timestamp());
    // As DoHeroBattleActionOf holds the owner of every action but an attack, the cast takes no share of its own.
    if (owner.ability) owner.ability->PerformByHeldCaster(owner, GetAlliedHeroes(), GetEnemiesHeroes());
}

// The jobs in their order, without the walk through their list and a call for each in every step.
inline void LoopStandaloneControllerBase::RunJobsOfStep(const HeroBattleAction& action,
                                                        HeroBattleInstanceStandalone* owner) {
    // The clock stands at the action's time, so only a time that is no number leaves it undone.
    if (action.timeStamp <= timestamp()) {
        // Most steps are an attack by a hero in the model, which DoHeroBattleActionOf would do just so.
        if (action.type == HeroBattleAction::ATTACK && owner && action.timeStamp != Never) [[likely]] {
            Attack(*owner, action.idTarget);
            sharedLoopModel()->SetCurrentTimestamp(action.timeStamp);
        } else {
            DoHeroBattleActionOf(action, owner);
        }
    }
    if (m_revivesTeam) SceneSystemLoopGroupRevive::ReviveAllOnceAllAreDown(*this);
}

// An ability whose cooldown has been lowered to nothing, for one, stays due for ever.
inline void LoopStandaloneControllerBase::WatchForStall(const HeroBattleAction& action) {
    if (timestamp() > m_highestTimestamp) {
        m_highestTimestamp = timestamp();
        m_stepsWithoutProgress = 0;
    } else if (++m_stepsWithoutProgress >= MaxStepsWithoutProgress) [[unlikely]] {
        EndStalledLoop(action);
    }
}

void LoopStandaloneControllerBase::EndStalledLoop(const HeroBattleAction& action) {
    LogError(Format(" The clock has not moved on for {0} steps. ", m_stepsWithoutProgress), action);
    sharedLoopModel()->SetCurrentTimestamp(Never);
}

void LoopStandaloneControllerBase::LogError(std::string_view problem, const HeroBattleAction& action) const {
    const std::string state = LoopDataParser::LoopRawToJson(LoopDataParser::LoopModelToLoopRawState(*this));
    foundation::StandaloneLog::LogError(
        Format("[BB] Error.{0}BattleAction: {1}. Loop state: {2}", problem, action, state));
}

}  // namespace kinfolds::battle
