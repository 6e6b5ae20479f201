#pragma once

#include <map>
#include <optional>

#include "foundation/pools/pool_item.h"
#include "foundation/services/service_locator.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_feedback.h"

namespace kinfolds::engine {
class Animator;
class BehaviorTree;
class NavigationAgent;
class NavigationObstacle;
}  // namespace kinfolds::engine

namespace kinfolds::battle {
struct DamageOutputData;
}

namespace kinfolds::state {
class FeatureService;
}

namespace kinfolds::presentation {

// A life bar as a hero's view drives it. The bars themselves belong to the interface.
class IHeroLifeBar {
public:
    virtual ~IHeroLifeBar() = default;

    virtual void Initialize(const HeroBattleInstanceClient& hero, const HeroVisualsConfig& heroVisualsConfig,
                            const BattleVisualConfig& battleVisualConfig) = 0;
    virtual void UpdatePosition(const engine::Transform& heroTransform) = 0;
    virtual void SetLifePercentage(float percentage) = 0;
};

// What is seen of one hero: its model, life bar, the pivots that effects attach to, and its feedback on hits. It holds
// no battle rule and has no update of its own; its hero drives it. Views are pooled by sku, and one that has been
// returned keeps nothing of its last hero.
class HeroBattleInstanceView : public foundation::ComponentPoolItem {
public:
    enum class PivotPosition {
        Bottom = 0,
        Middle = 1,
        Top = 2,
        Root = 3,
        Chest = 4,
        Camera = 5,
        LeftHand = 6,
        RightHand = 7,
        Laser = 8,
        BloodInstaKill = 9
    };
    // The reasons for being hidden. A victory cutscene hides whoever is not in it.
    enum class HideFlag { None = 0, InPool = 1, Cutscene = 2, InBackground = 4, Ability = 8, All = 15 };

    static void Describe(engine::Fields<HeroBattleInstanceView>& fields);

    void Initialize(ClientHeroPtr hero);
    void ManualUpdate(float scaledDeltaTime);
    // Returns everything that the hero left on the view.
    void CleanUp();
    // Null between heroes.
    const ClientHeroPtr& GetInstanceClient() const { return m_heroBattleInstance; }

    void OnAddStatusEffect(const battle::StatusEffectPtr& effect);
    void OnRemoveStatusEffect(const battle::StatusEffectPtr& effect);
    void OnHeroDamaged(const battle::DamageOutputData& damage);
    void InstantiateBloodOnHitVFX();
    void SpawnGroundDrops();
    // For a corpse: it dissolves after a while and then leaves its loop.
    void BeginDespawning() { m_heroBattleDespawner.BeingDespawning(); }

    // The bottom pivot stands in for Camera.
    engine::Transform& GetPivot(PivotPosition position) const;

    void SetHideFlag(HideFlag flag, bool value);
    bool GetHideFlag(HideFlag flag) const { return (m_customHideFlags & static_cast<int>(flag)) != 0; }
    bool isVisible() const { return m_customHideFlags == 0; }
    void ShowLifeBar(bool show);
    void RefreshLifeBarVisibility();

    // The life bar keeps its own layer.
    void SetModelLayer(int layer);
    void SetMaterial(std::shared_ptr<engine::Material> material);
    void SetHeroTransparent(float alpha);
    void SetHeroOpaque();
    void DisableNavigation();
    void ResetLevitationPosition();
    // Draws the figure, its shadow and its ring this far from where the hero stands, which stays as it is: a look
    // that sets apart heroes on one spot. Whatever is drawn over its head follows.
    void SetDrawnShift(engine::Vector3 shift);
    engine::Vector3 drawnShift() const { return m_drawnShift; }
    // How wide its figure is across at rest, whichever way it turns, and how tall, in world units.
    float figureWidth() const { return m_figureWidth; }
    float figureHeight() const { return m_figureHeight; }

    engine::Ref<engine::NavigationAgent> navMeshAgent;
    engine::Ref<engine::NavigationObstacle> navMeshObstacle;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Renderer> heroRenderer;
    engine::Ref<engine::BehaviorTree> behaviorTree;
    engine::Ref<engine::Transform> lifeBarAnchor;
    // Heavy heroes get the slow-motion kill camera.
    bool isHeavy = true;

    // Names the pool that it returns to.
    std::string sku;
    std::string nameToDisplay;
    bool isLifeBarVisible = true;
    std::optional<HeroBounceback> heroBounceback;
    std::optional<HeroColorBlink> heroColorBlink;

    std::map<std::string, VFXHandle> statusEffectsVFXDictionary;
    std::vector<engine::Ref<VFXView>> ownedVFX;
    std::vector<engine::Ref<HeroProjectile>> ownedProjectiles;
    // The performance that is running, if one is.
    std::shared_ptr<AbilityBehaviour> abilityBehaviour;

private:
    void Awake() override;
    void OnDestroy() override;
    void OnCreateFromPool() override { SetHideFlag(HideFlag::InPool, true); }
    void OnGetFromPool() override;
    void OnReturnToPool() override;

    void CreateFeedback();
    void ForgetHero();
    void RefreshVisibility();
    void ReturnOwnedEffects();
    engine::SceneObject* LifeBarObject() const;

    engine::Ref<engine::Transform> m_heroPivot;
    engine::Ref<engine::Transform> m_bottomPivot;
    engine::Ref<engine::Transform> m_middlePivot;
    engine::Ref<engine::Transform> m_chestPivot;
    engine::Ref<engine::Transform> m_topPivot;
    engine::Ref<engine::Transform> m_leftHandPivot;
    engine::Ref<engine::Transform> m_rightHandPivot;
    engine::Ref<engine::Transform> m_laserPivot;
    engine::Ref<engine::Transform> m_bloodInstaKillPivot;
    engine::Ref<IHeroLifeBar> m_lifeBar;

    ClientHeroPtr m_heroBattleInstance;
    std::shared_ptr<HeroVisualsConfig> m_visualsConfig;
    std::shared_ptr<BattleVisualConfig> m_battleVisualConfig;
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<state::FeatureService> m_featureService;
    foundation::ServiceWrapper<IPoolService> m_poolService;
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
    int m_customHideFlags = 0;
    engine::Vector3 m_drawnShift{0};
    float m_figureWidth = 1;
    float m_figureHeight = 1.5f;
    // In percent.
    int m_bloodProbability = 0;

    HeroBattleBlood m_heroBattleBlood;
    HeroBattleDissolver m_heroBattleDissolver;
    HeroBattleDespawner m_heroBattleDespawner;
    std::optional<HeroOutline> m_heroOutline;
    std::optional<HeroLevitation> m_heroLevitation;
    std::vector<IHeroViewCleanable*> m_heroViewCleanables;
};

using PivotPosition = HeroBattleInstanceView::PivotPosition;

}  // namespace kinfolds::presentation
