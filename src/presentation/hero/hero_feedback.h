#pragma once

#include "base/event.h"
#include "engine/render/renderer.h"
#include "loops/fwd.h"

// The small effects of a hero's view. All run in the hero's time. The view holds the hero and the settings for as long
// as it holds these.
namespace kinfolds::presentation {

// Feedback that is made for one hero and undone when the view goes back to its pool.
class IHeroViewCleanable : public virtual Owner {
public:
    virtual void CleanUp() = 0;
};

// Marks the body more as its hit points fall.
class HeroBattleBlood {
public:
    static constexpr float ValueStart = 1;
    static constexpr float ValueEnd = 0.2f;

    void Initialize(engine::Ref<engine::Renderer> renderer);
    void CleanBlood() { Write(ValueStart); }
    void UpdateBlood(float hp, float totalHp);

private:
    void Write(float value);

    engine::Ref<engine::Renderer> m_heroRenderer;
    float m_bloodValue = ValueStart;
    engine::MaterialPropertyBlock m_sharedPropertyBlock;
};

// The line around the model, in the colour of its side.
class HeroOutline : public IHeroViewCleanable {
public:
    static constexpr engine::Color TransparentColor = engine::Color::Clear();

    HeroOutline(const BattleVisualConfig& config, engine::Ref<engine::Renderer> renderer,
                const HeroBattleInstanceClient& hero)
        : m_battleVisualConfig(config), m_heroRenderer(std::move(renderer)), m_heroInstance(hero) {}

    void InitilizeOutline();
    void ApplyOutlineSettings();
    void SetToTransparent();
    void CleanUp() override;

private:
    void Apply(engine::Color color, float width);

    const BattleVisualConfig& m_battleVisualConfig;
    engine::Ref<engine::Renderer> m_heroRenderer;
    const HeroBattleInstanceClient& m_heroInstance;
    // Null for a model without one.
    std::shared_ptr<engine::Material> m_outlineMaterial;
};

// Eats a corpse away.
class HeroBattleDissolver {
public:
    static constexpr float ValueStart = 1.2f;
    static constexpr float ValueEnd = -0.02f;

    void Initialize(engine::Ref<engine::Renderer> renderer, const BattleVisualConfig& config, HeroOutline& outline);
    void BeginDissolve();
    void UpdateDissolve(float deltaTime);
    void OnDissolveFinish();
    void ResetValues();

    Event<> onDissolveEnd;

private:
    void Write(float value);

    engine::Ref<engine::Renderer> m_heroRenderer;
    const BattleVisualConfig* m_battleVisualConfig = nullptr;
    HeroOutline* m_heroOutline = nullptr;
    engine::MaterialPropertyBlock m_sharedPropertyBlock;
    float m_dissolveValue = ValueStart;
    bool m_isDissolving = false;
};

// Lets a corpse lie for a while, dissolves it, and then takes its hero out of the loop.
class HeroBattleDespawner : public Owner {
public:
    void Initialize(const ClientHeroPtr& hero, const BattleVisualConfig& config, HeroBattleDissolver& dissolver);
    void BeingDespawning();
    void UpdateDespawning(float deltaTime);
    void OnDespawningEnd();
    void ResetValues();
    void CleanUp();

private:
    void DissolveFinished();

    std::weak_ptr<HeroBattleInstanceClient> m_heroBattleInstance;
    const BattleVisualConfig* m_battleVisualConfig = nullptr;
    HeroBattleDissolver* m_heroBattleDissolver = nullptr;
    bool m_isDespawning = false;
    float m_secondsDespawning = 0;
    float m_secondsToDespawn = 0;
};

// Bobs a flying hero up and down.
class HeroLevitation : public IHeroViewCleanable {
public:
    HeroLevitation(const HeroBattleInstanceClient& hero, const BattleVisualConfig& config,
                   engine::Ref<engine::Transform> pivot)
        : m_heroBattleInstance(hero), m_battleVisualConfig(config), m_pivot(std::move(pivot)) {}

    void Update(float deltaTime);
    void ResetLevitationPosition();
    void CleanUp() override { ResetLevitationPosition(); }

private:
    const HeroBattleInstanceClient& m_heroBattleInstance;
    const BattleVisualConfig& m_battleVisualConfig;
    engine::Ref<engine::Transform> m_pivot;
    bool m_hoveringUp = false;
    float m_progress = 0;
};

// Flashes the model when it is damaged. A new blink replaces the running one.
class HeroColorBlink : public IHeroViewCleanable {
public:
    HeroColorBlink(const BattleVisualConfig& config, engine::Ref<engine::Renderer> renderer,
                   const HeroBattleInstanceClient& hero);

    void Execute();
    void StopBlink();
    void CleanUp() override { StopBlink(); }

private:
    engine::Routine Blink();
    void Paint(engine::Color tint, bool textured) const;

    const BattleVisualConfig& m_battleVisualConfig;
    engine::Ref<engine::Renderer> m_heroRenderer;
    const HeroBattleInstanceClient& m_heroInstance;
    engine::Color m_defaultRendererColor;
    std::shared_ptr<engine::Texture> m_defaultTexture;
    bool m_hasInitializedCorrectly = false;
    engine::RoutineHandle m_blinkCoroutine;
};

// Jolts the model backwards when the hero that it is fighting hits it. A hit during a jolt starts no other.
class HeroBounceback : public IHeroViewCleanable {
public:
    HeroBounceback(const HeroBattleInstanceClient& hero, const BattleVisualConfig& config,
                   const HeroVisualsConfig& heroVisualsConfig, engine::Ref<engine::Transform> pivot)
        : m_heroInstance(hero),
          m_battleVisualConfig(config),
          m_heroVisualsConfig(heroVisualsConfig),
          m_pivot(std::move(pivot)) {}

    void Execute();
    void StopBounceBack();
    void ResetPosition();
    void CleanUp() override { StopBounceBack(); }

private:
    engine::Routine BounceBack();

    const HeroBattleInstanceClient& m_heroInstance;
    const BattleVisualConfig& m_battleVisualConfig;
    const HeroVisualsConfig& m_heroVisualsConfig;
    engine::Ref<engine::Transform> m_pivot;
    engine::RoutineHandle m_bouncebackCoroutine;
};

}  // namespace kinfolds::presentation
