/*
 * Plays the small visual effects of one hero. Blood and dissolve write shader values through
 * property blocks, outline and blink change materials, and levitation and the bounce back move the
 * pivot. The despawner waits, starts the dissolver and hears of its end through onDissolveEnd,
 * where it takes the hero out of its loop. Blink and bounce back are coroutines that read the hero
 * each frame, so they must be stopped before the hero goes.
 */
#include "presentation/hero/hero_feedback.h"

#include "base/random.h"
#include "battle/loops/loop_model.h"
#include "foundation/constants.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/config/hero_visuals_config.h"

namespace kinfolds::presentation {

using engine::Ref;
using engine::Renderer;
using foundation::CoroutineManager;
using foundation::LogChannels;
namespace Property = foundation::Constants::Shaders::Property;

namespace {

// Levitation and the bounce back share the pivot, each moving it along one axis.
void SetLocal(const Ref<engine::Transform>& pivot, float engine::Vector3::* axis, float value) {
    if (!pivot) return;
    engine::Vector3 position = pivot->LocalPosition();
    position.*axis = value;
    pivot->SetLocalPosition(position);
}

}  // namespace

void HeroBattleBlood::Initialize(Ref<Renderer> renderer) {
    m_heroRenderer = std::move(renderer);
    m_sharedPropertyBlock.Clear();
    CleanBlood();
}

void HeroBattleBlood::UpdateBlood(float hp, float totalHp) {
    // Stops at ValueEnd, so 10 of 100 points gives 0.2 and not 0.1. Below a fifth the value no
    // longer changes, and the next line then leaves the renderer's block alone.
    const float value = std::max(ValueEnd, hp / totalHp);
    if (value != m_bloodValue) Write(value);
}

// Applying the block also wipes what the dissolver left, which is what makes a reused view whole again.
void HeroBattleBlood::Write(float value) {
    m_bloodValue = value;
    m_sharedPropertyBlock.SetFloat(Property::BloodValueId, value);
    if (m_heroRenderer) m_heroRenderer->SetPropertyBlock(m_sharedPropertyBlock);
}

void HeroOutline::InitilizeOutline() {
    const auto& materials = m_heroRenderer->Materials();
    // The first material with the configured shader is taken. Without one m_outlineMaterial stays
    // null, and Apply and SetToTransparent then do nothing.
    const auto found = std::ranges::find(materials, m_battleVisualConfig.outlineShader, &engine::Material::shader);
    if (found == materials.end()) {
        LogChannels::Heroes().LogWarningFormat("Hero {0} does not contain an outline material",
                                               m_heroInstance.model()->sku);
        return;
    }
    m_outlineMaterial = *found;
    ApplyOutlineSettings();
}

void HeroOutline::ApplyOutlineSettings() {
    if (m_heroInstance.IsAlly()) {
        Apply(m_battleVisualConfig.outlineAlliesColor, m_battleVisualConfig.outlineAlliesWidth);
    } else {
        Apply(m_battleVisualConfig.outlineEnemiesColor, m_battleVisualConfig.outlineEnemiesWidth);
    }
}

void HeroOutline::SetToTransparent() {
    if (m_outlineMaterial) m_outlineMaterial->SetColor(Property::OutlineColorId, TransparentColor);
}

void HeroOutline::CleanUp() {
    Apply(m_battleVisualConfig.outlineEnemiesColor, 0);
}

void HeroOutline::Apply(engine::Color color, float width) {
    if (!m_outlineMaterial) return;
    m_outlineMaterial->SetColor(Property::OutlineColorId, color);
    m_outlineMaterial->SetFloat(Property::OutlineWidthId, width);
}

void HeroBattleDissolver::Initialize(Ref<Renderer> renderer, const BattleVisualConfig& config, HeroOutline& outline) {
    m_heroRenderer = std::move(renderer);
    m_battleVisualConfig = &config;
    m_heroOutline = &outline;
    ResetValues();
}

void HeroBattleDissolver::BeginDissolve() {
    m_isDissolving = true;
    Write(ValueStart);
    m_heroOutline->SetToTransparent();
}

void HeroBattleDissolver::UpdateDissolve(float deltaTime) {
    if (!m_isDissolving) return;
    // Falls from 1.2 to -0.02, a way of 1.22, so a speed of 0.61 takes two seconds. The clamp
    // makes the last step land on ValueEnd exactly, which the next line tests for.
    Write(std::max(m_dissolveValue - m_battleVisualConfig->dissolveSpeed * deltaTime, ValueEnd));
    if (m_dissolveValue <= ValueEnd) OnDissolveFinish();
}

void HeroBattleDissolver::OnDissolveFinish() {
    // Listeners run before the reset. ResetValues touches only the fields, so the model stays
    // dissolved until another block is applied to its renderer.
    onDissolveEnd.Invoke();
    ResetValues();
}

void HeroBattleDissolver::ResetValues() {
    m_dissolveValue = ValueStart;
    m_isDissolving = false;
}

void HeroBattleDissolver::Write(float value) {
    m_dissolveValue = value;
    m_sharedPropertyBlock.SetFloat(Property::DissolveId, value);
    if (m_heroRenderer) m_heroRenderer->SetPropertyBlock(m_sharedPropertyBlock);
}

void HeroBattleDespawner::Initialize(const ClientHeroPtr& hero, const BattleVisualConfig& config,
                                     HeroBattleDissolver& dissolver) {
    // Has to come first: it unsubscribes from the previous dissolver while its address is still
    // held, and it clears the config that is set below.
    CleanUp();
    m_heroBattleInstance = hero;
    m_battleVisualConfig = &config;
    m_heroBattleDissolver = &dissolver;
    dissolver.onDissolveEnd.Add(this, &HeroBattleDespawner::DissolveFinished);
}

void HeroBattleDespawner::BeingDespawning() {
    // Without a config, before Initialize or after CleanUp, the call does nothing. A second call
    // during the wait is ignored, so it cannot restart the count.
    if (!m_battleVisualConfig || std::exchange(m_isDespawning, true)) return;
    const glm::ivec2 delay = m_battleVisualConfig->delaySecondsToDespawn;
    m_secondsToDespawn = static_cast<float>(Random::Shared().Range(delay.x, delay.y));
    m_secondsDespawning = 0;
}

void HeroBattleDespawner::UpdateDespawning(float deltaTime) {
    if (!m_isDespawning) return;
    // The time is compared before it is added to. With a delay of 1 and steps of 0.5, two updates
    // fill the wait and the third starts the dissolve.
    if (m_secondsDespawning < m_secondsToDespawn) {
        m_secondsDespawning += deltaTime;
    } else {
        OnDespawningEnd();
    }
}

void HeroBattleDespawner::OnDespawningEnd() {
    m_heroBattleDissolver->BeginDissolve();
    m_isDespawning = false;
}

void HeroBattleDespawner::DissolveFinished() {
    // Unsubscribes first, so that one dissolve removes the hero once. The hero is held weakly and
    // may be gone by now; the lock keeps it alive through the removal.
    m_heroBattleDissolver->onDissolveEnd.RemoveAll(this);
    if (const ClientHeroPtr hero = m_heroBattleInstance.lock()) hero->loopModel()->RemoveHero(hero);
}

void HeroBattleDespawner::ResetValues() {
    m_isDespawning = false;
    m_secondsDespawning = 0;
}

void HeroBattleDespawner::CleanUp() {
    ResetValues();
    if (m_heroBattleDissolver) m_heroBattleDissolver->onDissolveEnd.RemoveAll(this);
    m_battleVisualConfig = nullptr;
}

void HeroLevitation::Update(float deltaTime) {
    if (m_heroBattleInstance.isDead) return ResetLevitationPosition();
    const HeroBlackboard& blackboard = m_heroBattleInstance.blackboard;
    if (blackboard.isPerformingAbility || blackboard.isLanding || blackboard.isFalling) return;

    // Progress may overshoot, and the turn takes one update without movement. With steps of 0.4 it
    // goes 0.4, 0.8, 1.2, stays at 1.2 while the direction flips, then drops to 0.8.
    if (m_hoveringUp ? m_progress < 1 : m_progress > 0) {
        m_progress += (m_hoveringUp ? deltaTime : -deltaTime) * m_battleVisualConfig.levitationSpeed;
    } else {
        m_hoveringUp = !m_hoveringUp;
    }
    const float share = engine::Clamp01(m_battleVisualConfig.levitationCurve.Evaluate(m_progress));
    SetLocal(m_pivot, &engine::Vector3::y, m_battleVisualConfig.levitationDistance * share);
}

void HeroLevitation::ResetLevitationPosition() {
    SetLocal(m_pivot, &engine::Vector3::y, 0);
}

HeroColorBlink::HeroColorBlink(const BattleVisualConfig& config, Ref<Renderer> renderer,
                               const HeroBattleInstanceClient& hero)
    : m_battleVisualConfig(config), m_heroRenderer(std::move(renderer)), m_heroInstance(hero) {
    const engine::Material& material = *m_heroRenderer->GetMaterial();
    // Both properties are needed, as Blink swaps the texture as well as the tint. The defaults are
    // read once, here, so the model must be in its resting look when this is built.
    m_hasInitializedCorrectly = material.HasColor(Property::TintId) && material.HasTexture(Property::MainTextureId);
    if (!m_hasInitializedCorrectly) {
        LogChannels::Heroes().LogWarningFormat(
            "Color blink set up for [{0}] failed. This hero will not blink on damage", hero.model()->sku);
        return;
    }
    m_defaultRendererColor = material.GetColor(Property::TintId);
    m_defaultTexture = material.GetTexture(Property::MainTextureId);
}

void HeroColorBlink::Execute() {
    const bool isEnabled =
        m_heroInstance.IsAlly() ? m_battleVisualConfig.blinkOnAlly : m_battleVisualConfig.blinkOnEnemy;
    if (!m_hasInitializedCorrectly || !isEnabled) return;
    StopBlink();
    m_blinkCoroutine = CoroutineManager::StartExternalCoroutine(Blink());
}

engine::Routine HeroColorBlink::Blink() {
    const BattleVisualConfig& config = m_battleVisualConfig;
    // The texture is dropped for the hold and comes back with the fade. The wait that follows
    // shows the flash for a frame even if both durations are 0.
    Paint(config.blinkColor, false);
    co_await NextFrame();
    for (float held = 0; held < config.blinkHoldDuration;) {
        held += m_heroInstance.GetScaledDeltaTime();
        co_await NextFrame();
    }
    // A fade of 0 skips the loop and with it the division. The last step may overshoot, as 0.3 of
    // 0.2 seconds gives 1.5, so the paint after the loop sets the exact default.
    for (float faded = 0; faded < config.blinkFadeDuration;) {
        faded += m_heroInstance.GetScaledDeltaTime();
        Paint(engine::Lerp(config.blinkColor, m_defaultRendererColor, faded / config.blinkFadeDuration), true);
        co_await NextFrame();
    }
    Paint(m_defaultRendererColor, true);
}

void HeroColorBlink::StopBlink() {
    // A blink that ran to its end has repainted the model itself; one that is cut short has not.
    if (!m_blinkCoroutine.IsRunning()) return;
    m_blinkCoroutine.Stop();
    Paint(m_defaultRendererColor, true);
}

void HeroColorBlink::Paint(engine::Color tint, bool textured) const {
    if (!m_heroRenderer) return;
    engine::Material& material = *m_heroRenderer->GetMaterial();
    material.SetTexture(Property::MainTextureId, textured ? m_defaultTexture : nullptr);
    material.SetColor(Property::TintId, tint);
}

void HeroBounceback::Execute() {
    if (!m_heroVisualsConfig.isBouncebackAllowed || m_bouncebackCoroutine.IsRunning()) return;
    m_bouncebackCoroutine = CoroutineManager::StartExternalCoroutine(BounceBack());
}

engine::Routine HeroBounceback::BounceBack() {
    const BattleVisualConfig& config = m_battleVisualConfig;
    const float total = 2 * config.bouncebackDuration;
    for (float elapsed = 0; elapsed < total && m_pivot;) {
        elapsed += m_heroInstance.GetScaledDeltaTime();
        // Rises to 1 at half time and falls back through the same curve. With a total of 0.4, an
        // elapsed 0.1 gives 0.5, 0.2 gives 1 and 0.3 gives 0.5.
        const float share = config.bouncebackEaseAnimationCurve.Evaluate(1 - std::abs(2 * elapsed / total - 1));
        SetLocal(m_pivot, &engine::Vector3::z, -config.bouncebackDistance * share);
        co_await NextFrame();
    }
    ResetPosition();
}

void HeroBounceback::StopBounceBack() {
    if (!m_bouncebackCoroutine.IsRunning()) return;
    m_bouncebackCoroutine.Stop();
    ResetPosition();
}

void HeroBounceback::ResetPosition() {
    // Only z is put back, so the height that levitation set stays.
    SetLocal(m_pivot, &engine::Vector3::z, 0);
}

}  // namespace kinfolds::presentation
