#pragma once

#include "battle/snapshot/loop_visual_restore_data.h"
#include "presentation/effects/vfx_view.h"

namespace kinfolds::foundation {
class IMessengerService;
}

namespace kinfolds::state {
class FeatureService;
}

namespace kinfolds::presentation {

// Owns the effects that belong to a loop rather than to one of its heroes.
class LoopViewVfxController : public IVFXOwner {
public:
    explicit LoopViewVfxController(LoopView& loopView);

    // Despawns the timed effects whose time has come.
    void Update();
    // For that many seconds of the loop's clock.
    VFXHandle SpawnVfx(const engine::AssetReference& asset, engine::Vector3 position, float duration);
    void SpawnOnHitGroundDrops(engine::Vector3 heroPos, const HeroVisualsConfig& visualsConfig);
    void SetVisibility(bool visible);
    void ClearAllVfx();
    std::vector<battle::VfxData> ParseControllerToRawData() const;

    engine::Ref<LoopView> GetLoopView() const override { return m_loopView; }
    void RemoveFromOwnedList(VFXView& effect) override;
    void AddToOwnedList(VFXView& effect) override;
    bool IsOwnerVisible() const override;
    engine::Ref<engine::Transform> GetOwnerTransform() const override;
    float GetTimeScale() const override;

private:
    struct TimedEffect {
        VFXHandle effect;
        double despawnAt;
    };

    double LoopClock() const;
    void OnDropDespawned(VFXView& drop) { RemoveFromOwnedList(drop); }

    engine::Ref<LoopView> m_loopView;
    std::vector<engine::Ref<VFXView>> m_ownedVfx;
    std::vector<TimedEffect> m_vfxToDespawn;
};

// Darkens a secondary loop while allies perform their abilities. It tells the overlay through the messenger, and puts
// those heroes and their effects on the layer that stays lit.
class LoopViewDarkerController : public engine::Component {
public:
    void BattleDarkerOn(HeroBattleInstanceClient& hero);
    void BattleDarkerOff(HeroBattleInstanceClient& hero);
    void Clear();
    bool CheckForDarker(bool isMainLoop) const;
    bool IsHeroRegistered(const HeroBattleInstanceClient& hero) const;
    void SetVFXLayer(engine::SceneObject& effect, const HeroBattleInstanceClient& hero) const;

private:
    bool MayDarken(const HeroBattleInstanceClient& hero) const;

    foundation::ServiceWrapper<state::FeatureService> m_featureService;
    std::vector<ClientHeroPtr> m_registeredHeroes;
};

}  // namespace kinfolds::presentation
