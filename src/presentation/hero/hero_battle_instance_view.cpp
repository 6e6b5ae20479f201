/*
 * Shows one hero in battle and is reused through a pool. Initialize binds a hero and builds the
 * feedback objects around it, ManualUpdate drives them each frame, and CleanUp followed by
 * ForgetHero takes everything apart on return. Visibility is worked out in one place from a set of
 * hide flags and passed on to the renderers, owned effects and life bar. Damage and status events
 * from the hero turn into blinks, blood and status visuals.
 */
#include "presentation/hero/hero_battle_instance_view.h"

#include "base/random.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/behaviour/behavior_tree.h"
#include "engine/behaviour/navigation_agent.h"
#include "engine/render/model/mesh_renderer.h"
#include "engine/render/model/model.h"
#include "foundation/constants.h"
#include "foundation/extensions/scene_extensions.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/abilities/ability_behaviour.h"
#include "presentation/audio/audio_service.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/config/status_effect_visuals.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/effects/pool_service.h"
#include "presentation/effects/vfx_view.h"
#include "presentation/loop/loop_view.h"
#include "state/features/feature_service.h"

namespace kinfolds::presentation {

using engine::Ref;
using engine::Transform;
using engine::Vector3;
using View = HeroBattleInstanceView;
namespace Shaders = foundation::Constants::Shaders;

namespace {

// The two ways in which the main material can be drawn.
struct Surface {
    bool transparent;
    float srcBlend;
    float dstBlend;
    const char* renderType;
    int renderQueue;
};

constexpr Surface kTransparent{true, 5, 10, Shaders::BlendMode::Transparent, engine::Material::TransparentQueue};
constexpr Surface kOpaque{false, 1, 0, Shaders::BlendMode::Opaque, engine::Material::OpaqueQueue};

// Both surfaces write the same set of properties, so switching back and forth leaves nothing of
// the other one behind.
void ApplySurface(engine::Material& material, const Surface& surface, float alpha) {
    material.SetColor(Shaders::Property::BaseColor, material.GetColor(Shaders::Property::BaseColor).WithAlpha(alpha));
    material.SetFloat(Shaders::Property::Surface, surface.transparent ? 1 : 0);
    material.SetFloat(Shaders::Property::SrcBlend, surface.srcBlend);
    material.SetFloat(Shaders::Property::DstBlend, surface.dstBlend);
    // A see-through figure does not write depth, so that what lies behind it can still be drawn.
    material.SetFloat(Shaders::Property::ZWrite, surface.transparent ? 0 : 1);
    material.tags[Shaders::Tag::RenderType] = surface.renderType;
    material.renderQueue = surface.renderQueue;
    material.EnableKeyword(surface.transparent ? Shaders::Keyword::AlphaTestOn : Shaders::Keyword::AlphaPremultiplyOn);
    material.DisableKeyword(surface.transparent ? Shaders::Keyword::AlphaPremultiplyOn : Shaders::Keyword::AlphaTestOn);
    // The shadow pass is switched with the surface: a transparent hero casts no shadow, and an
    // opaque one gets it back.
    if (surface.transparent) {
        material.disabledPasses.insert(Shaders::Pass::ShadowCaster);
    } else {
        material.disabledPasses.erase(Shaders::Pass::ShadowCaster);
    }
}

}  // namespace

// The life bar is optional, so its uses check for null first. The navigation parts, animator and
// pivots are required and mostly used directly.
void View::Describe(engine::Fields<View>& fields) {
    fields.Required("m_navMeshAgent", &View::navMeshAgent);
    fields.Required("m_navMeshObstacle", &View::navMeshObstacle);
    fields.Required("m_animator", &View::animator);
    fields.Required("m_heroRenderer", &View::heroRenderer);
    fields.Required("m_behaviorTree", &View::behaviorTree);
    fields.Required("m_heroPivot", &View::m_heroPivot);
    fields.Required("m_bottomPivot", &View::m_bottomPivot);
    fields.Required("m_middlePivot", &View::m_middlePivot);
    fields.Required("m_chestPivot", &View::m_chestPivot);
    fields.Required("m_topPivot", &View::m_topPivot);
    fields.Required("m_leftHandPivot", &View::m_leftHandPivot);
    fields.Required("m_rightHandPivot", &View::m_rightHandPivot);
    fields.Required("m_laserPivot", &View::m_laserPivot);
    fields.Required("m_bloodInstaKillPivot", &View::m_bloodInstaKillPivot);
    fields.Required("m_lifeBarUIAnchor", &View::lifeBarAnchor);
    fields.Optional("m_lifeBar", &View::m_lifeBar);
    fields.Optional("m_isHeavy", &View::isHeavy);
}

// This list is fixed here. RefreshVisibility and SetDrawnShift reach only the renderers found now,
// not those added later.
void View::Awake() {
    m_renderers = GetComponentsInChildren<engine::Renderer>();
}

void View::OnDestroy() {
    ComponentPoolItem::OnDestroy();
    ForgetHero();
}

// Whoever takes the view next decides whether it is hidden: a reason of its last user, such as a cutscene, an ability
// or a battle playing unseen in the background, would leave it invisible where it stands.
void View::OnGetFromPool() {
    // Assigned rather than combined, which drops every other flag. Clearing the one left then
    // brings the flags to 0 and refreshes what is shown.
    m_customHideFlags = static_cast<int>(HideFlag::InPool);
    SetHideFlag(HideFlag::InPool, false);
}

// The order matters: CleanUp still needs the hero and the cleanables, which ForgetHero drops at
// the end.
void View::OnReturnToPool() {
    SetHideFlag(HideFlag::InPool, true);
    SetDrawnShift(Vector3(0));
    CleanUp();
    m_heroPivot->SetLocalScale(Vector3(1));
    m_heroPivot->SetLocalPosition(Vector3(0));
    GetTransform().SetRotation({});
    ForgetHero();
}

// The feedback goes first, since its routines read the hero.
void View::ForgetHero() {
    // These are plain pointers into the optionals reset below, so they have to go before their
    // targets.
    m_heroViewCleanables.clear();
    heroBounceback.reset();
    heroColorBlink.reset();
    m_heroLevitation.reset();
    m_heroOutline.reset();
    m_heroBattleInstance = nullptr;
}

// Starts by forgetting the last hero, so it can also be called on a view that is still bound. The
// hero needs a loop view, which supplies the battle visuals.
void View::Initialize(ClientHeroPtr hero) {
    ForgetHero();
    m_heroBattleInstance = std::move(hero);
    sku = m_heroBattleInstance->model()->sku;
    m_visualsConfig = m_heroBattleInstance->heroConfig;
    m_battleVisualConfig = m_heroBattleInstance->GetLoopView()->battleVisualConfig();
    foundation::ServiceWrapper<AudioService>()->LoadAudioAsync(m_visualsConfig->audio);

    m_heroPivot->SetLocalScale(Vector3(m_visualsConfig->battleScale));
    if (const auto* figure = dynamic_cast<const engine::MeshRenderer*>(heroRenderer.get()); figure && figure->model) {
        // The resting size times the battle scale: a model of 1 x 2 x 0.5 at scale 1.5 is 1.5 wide
        // and 3 high. The wider horizontal side counts, so the width holds however the figure is
        // turned.
        const Vector3 size = figure->model->RestBounds().Size() * m_visualsConfig->battleScale;
        m_figureWidth = std::max(size.x, size.z);
        m_figureHeight = size.y;
    }
    // Comes after the hero and both configs are set, as it dereferences all three.
    CreateFeedback();
    if (m_lifeBar) m_lifeBar->Initialize(*m_heroBattleInstance, *m_visualsConfig, *m_battleVisualConfig);
    ShowLifeBar(true);
    const auto quality = foundation::ServiceWrapper<QualitySettingsService>()->GetCurrentGameQualitySettings();
    // Without quality settings the probability is 0, and OnHeroDamaged then draws no blood.
    m_bloodProbability = quality ? quality->bloodProbability : 0;
}

// The outline is made first because the dissolver is given a reference to it, and the despawner in
// turn one to the dissolver. The cleanables point into the optionals filled here and stay valid
// until ForgetHero.
void View::CreateFeedback() {
    const HeroBattleInstanceClient& hero = *m_heroBattleInstance;
    const BattleVisualConfig& config = *m_battleVisualConfig;
    m_heroOutline.emplace(config, heroRenderer, hero).InitilizeOutline();
    m_heroBattleDissolver.Initialize(heroRenderer, config, *m_heroOutline);
    m_heroBattleDespawner.Initialize(m_heroBattleInstance, config, m_heroBattleDissolver);
    m_heroBattleBlood.Initialize(heroRenderer);
    m_heroViewCleanables = {&*m_heroOutline, &heroBounceback.emplace(hero, config, *m_visualsConfig, m_heroPivot),
                            &heroColorBlink.emplace(config, heroRenderer, hero),
                            &m_heroLevitation.emplace(hero, config, m_heroPivot)};
}

void View::ManualUpdate(float scaledDeltaTime) {
    if (engine::SceneObject* bar = LifeBarObject())
        bar->GetTransform().SetPosition(GetTransform().Position() * Vector3(1, 0, 1));
    // The end of a dissolve takes the hero out of its loop, and this view back to its pool.
    const ClientHeroPtr hero = m_heroBattleInstance;
    // Between ForgetHero and the next Initialize there is nothing to update, and the feedback
    // optionals are empty.
    if (!hero) return;

    if (m_lifeBar) {
        m_lifeBar->UpdatePosition(GetTransform());
        m_lifeBar->SetLifePercentage(hero->GetCurrentHpAsPercentage());
    }
    if (m_featureService->blood()) m_heroBattleBlood.UpdateBlood(hero->hp, hero->stats.hp);
    // Has to precede the dissolve and despawn steps, since a return to the pool empties
    // m_heroLevitation.
    if (m_visualsConfig->canFly) m_heroLevitation->Update(scaledDeltaTime);
    m_heroBattleDissolver.UpdateDissolve(scaledDeltaTime);
    // A hero whose time stands still must not keep walking. The flag is written each frame, so
    // movement resumes once the scale leaves 0.
    if (navMeshAgent->IsActiveAndEnabled()) navMeshAgent->isStopped = hero->timeScale() == 0;
    m_heroBattleDespawner.UpdateDespawning(scaledDeltaTime);
}

// Undoes what a battle did to the view while the hero is still bound. It also copes with having no
// hero, as when a view is returned without having been initialized.
void View::CleanUp() {
    // Aborting the hero's tree ends a running performance and its spotlight moment.
    if (m_heroBattleInstance) m_heroBattleInstance->ReleaseView();
    abilityBehaviour = nullptr;
    engine::Tweens::Kill(GetTransform());
    ReturnOwnedEffects();
    ShowLifeBar(false);

    m_heroBattleDespawner.CleanUp();
    m_heroBattleDissolver.ResetValues();
    m_heroBattleBlood.CleanBlood();
    // Covers the outline, bounceback, blink and levitation. The dissolver, despawner and blood are
    // plain members that outlive the hero, so they are reset by name above.
    for (IHeroViewCleanable* cleanable : m_heroViewCleanables) {
        cleanable->CleanUp();
    }
    DisableNavigation();
    navMeshAgent->baseOffset = 0;
    animator->speed = 1;
}

// Each list is swapped for an empty one before its loop, so that an effect or projectile which
// removes itself from its owner cannot disturb the iteration.
void View::ReturnOwnedEffects() {
    for (const auto& [key, effect] : std::exchange(statusEffectsVFXDictionary, {})) {
        // A status effect can stand in both collections. Taking it out here keeps the next loop
        // from returning it a second time.
        std::erase(ownedVFX, effect.get());
        m_poolService->DespawnVFX(effect);
    }
    // Lasers and projectiles return their own effects.
    for (const Ref<VFXView>& effect : std::exchange(ownedVFX, {})) {
        // The flag is false while something else is in charge of returning the effect.
        if (effect && effect->despawnedByOwner) m_poolService->DespawnVFX(effect);
    }
    for (const Ref<HeroProjectile>& projectile : std::exchange(ownedProjectiles, {})) {
        if (projectile) projectile->ForceDestroy();
    }
}

// Needs a bound hero. A status effect without a visuals config simply shows nothing.
void View::OnAddStatusEffect(const battle::StatusEffectPtr& effect) {
    const auto visuals = m_gameVisualsService->GetStatusEffectVisualsConfig(*effect);
    if (visuals) visuals->ApplyVisuals(*m_heroBattleInstance, *effect, *m_visualsConfig);
}

void View::OnRemoveStatusEffect(const battle::StatusEffectPtr& effect) {
    const auto visuals = m_gameVisualsService->GetStatusEffectVisualsConfig(*effect);
    if (visuals) visuals->RemoveVisuals(*m_heroBattleInstance, *effect);
}

// The blink answers any visible damage above 0, while blood is limited to kinetic normal hits. The
// negated comparison also turns away an amount that is not a number.
void View::OnHeroDamaged(const battle::DamageOutputData& damage) {
    if (!m_heroBattleInstance || !isVisible() || !(damage.amount > 0)) return;
    heroColorBlink->Execute();
    const bool canBleed =
        damage.damageSource == battle::DamageSource::NormalHit && damage.damageType == battle::DamageType::Kinetic;
    // The roll bleeds when it falls below the probability: at 30, a roll of 29 bleeds and one of
    // 30 does not.
    if (!canBleed || Random::Shared().Range(0, 100) >= m_bloodProbability) return;
    InstantiateBloodOnHitVFX();
    SpawnGroundDrops();
}

void View::InstantiateBloodOnHitVFX() {
    const auto& blood = m_visualsConfig->bloodSettings;
    if (!m_featureService->blood() || !blood || !blood->onHitSplashActive) return;
    // The splash is parented to this view, so the chest's world position is turned into a local
    // one.
    const Vector3 position = GetTransform().InverseTransformPoint(m_chestPivot->Position());
    m_poolService->SpawnVFX(blood->onHitSplashVFX, &GetTransform(), position, m_heroBattleInstance.get());
}

// Unlike the splash, the drops go through the loop's controller, so without a loop view there are
// none.
void View::SpawnGroundDrops() {
    const Ref<LoopView> loopView = m_heroBattleInstance->GetLoopView();
    if (!m_featureService->blood() || !loopView) return;
    loopView->loopVfxController().SpawnOnHitGroundDrops(m_bottomPivot->Position(), *m_visualsConfig);
}

Transform& View::GetPivot(PivotPosition position) const {
    switch (position) {
        case PivotPosition::Middle: return *m_middlePivot;
        case PivotPosition::Top: return *m_topPivot;
        case PivotPosition::Root: return *m_heroPivot;
        case PivotPosition::Chest: return *m_chestPivot;
        case PivotPosition::LeftHand: return *m_leftHandPivot;
        case PivotPosition::RightHand: return *m_rightHandPivot;
        case PivotPosition::Laser: return *m_laserPivot;
        case PivotPosition::BloodInstaKill: return *m_bloodInstaKillPivot;
        // Any position not named above, the bottom included, falls back to the bottom pivot.
        default: return *m_bottomPivot;
    }
}

// Reasons for hiding are kept as separate bits, so ending one leaves the others standing. With
// bits 1 and 2 set the value is 3; clearing bit 1 leaves 2.
void View::SetHideFlag(HideFlag flag, bool value) {
    const int bits = static_cast<int>(flag);
    m_customHideFlags = value ? m_customHideFlags | bits : m_customHideFlags & ~bits;
    RefreshVisibility();
}

void View::RefreshVisibility() {
    for (const Ref<engine::Renderer>& renderer : m_renderers) {
        if (renderer) renderer->SetEnabled(isVisible());
    }
    for (const Ref<VFXView>& effect : ownedVFX) {
        // Effects marked as independent keep the visibility they have.
        if (effect && !effect->visibilityIndependentFromOwner) effect->SetVisible(isVisible());
    }
    RefreshLifeBarVisibility();
}

void View::ShowLifeBar(bool show) {
    isLifeBarVisible = show;
    RefreshLifeBarVisibility();
}

// The bar needs both its own wish to be shown and a visible hero. Keeping the two apart lets it
// come back by itself when the hero reappears.
void View::RefreshLifeBarVisibility() {
    if (engine::SceneObject* bar = LifeBarObject()) bar->SetActive(isLifeBarVisible && isVisible());
}

// The bar is held through an interface, so its scene object is reached by way of the component
// behind it. Null when the view has no bar.
engine::SceneObject* View::LifeBarObject() const {
    const auto bar = m_lifeBar.As<engine::Component>();
    return bar ? &bar->GetSceneObject() : nullptr;
}

void View::SetModelLayer(int layer) {
    if (!m_heroPivot) return;
    engine::SceneObject* bar = LifeBarObject();
    // The bar's layer is read before the recursive change, which would overwrite it if the bar
    // hangs below the pivot, and is put back afterwards.
    const int barLayer = bar ? bar->Layer() : 0;
    foundation::SetLayerRecursively(m_heroPivot->GetSceneObject(), layer);
    if (bar) foundation::SetLayerRecursively(*bar, barLayer);
}

void View::SetMaterial(std::shared_ptr<engine::Material> material) {
    // Null keeps the present material.
    if (material) heroRenderer->SetMaterial(std::move(material));
}

// Alters the material that the renderer holds at this moment, so after a SetMaterial it has to be
// called again to affect the new one.
void View::SetHeroTransparent(float alpha) {
    ApplySurface(*heroRenderer->GetMaterial(), kTransparent, alpha);
}

void View::SetHeroOpaque() {
    ApplySurface(*heroRenderer->GetMaterial(), kOpaque, 1);
}

void View::DisableNavigation() {
    // ManualUpdate may have stopped the agent while time stood still. The flag is cleared before
    // the agent is disabled, as this check would fail afterwards.
    if (navMeshAgent->IsActiveAndEnabled()) navMeshAgent->isStopped = false;
    navMeshAgent->SetEnabled(false);
    navMeshObstacle->SetEnabled(false);
}

// Moves only where the renderers draw. The transform stays, so positions read from it do not
// change. An equal shift returns early and spares the loop.
void View::SetDrawnShift(Vector3 shift) {
    if (shift == m_drawnShift) return;
    m_drawnShift = shift;
    for (const Ref<engine::Renderer>& renderer : m_renderers) {
        if (renderer) renderer->drawnShift = shift;
    }
}

// May be called with no hero bound, when there is no levitation to reset.
void View::ResetLevitationPosition() {
    if (m_heroLevitation) m_heroLevitation->ResetLevitationPosition();
}

}  // namespace kinfolds::presentation
