#pragma once

#include "foundation/pools/pool_item.h"
#include "ui/framework/root/ui_container.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

class CurrencyTrailFX;
class ExplosionTrailFX;

// Flies the icons of a received currency to where it is counted: to the latest anchor of the currency, else of its
// type, else to the latest default anchor. It is only for show; the wallet has changed already. Positions are in the
// world.
class CurrencyTrailManager : public engine::Component, public ICurrencyTypeAnchors {
public:
    using Anchor = engine::Ref<engine::Transform>;

    class AnchorsCollection {
    public:
        void RegisterAnchor(int key, const Anchor& anchor);
        void UnregisterAnchor(int key, const Anchor& anchor);
        // The one registered last; empty when that one has been destroyed.
        Anchor GetCurrentAnchor(int key) const;

    private:
        std::map<int, std::vector<Anchor>> m_anchors;
    };

    static void Describe(engine::Fields<CurrencyTrailManager>& fields);

    void RegisterCurrencyAnchor(int currencyId, const Anchor& anchor) {
        m_anchorsPerCurrency.RegisterAnchor(currencyId, anchor);
    }
    void UnregisterCurrencyAnchor(int currencyId, const Anchor& anchor) {
        m_anchorsPerCurrency.UnregisterAnchor(currencyId, anchor);
    }
    void RegisterCurrencyTypeAnchor(int currencyTypeId, Anchor anchor) override {
        m_anchorsPerCurrencyType.RegisterAnchor(currencyTypeId, anchor);
    }
    void UnregisterCurrencyTypeAnchor(int currencyTypeId, const Anchor& anchor) {
        m_anchorsPerCurrencyType.UnregisterAnchor(currencyTypeId, anchor);
    }
    void RegisterDefaultAnchor(const Anchor& anchor) { RegisterCurrencyAnchor(kDefaultKey, anchor); }
    void UnregisterDefaultAnchor(const Anchor& anchor) { UnregisterCurrencyAnchor(kDefaultKey, anchor); }

    void LaunchCurrencyTrailAnimation(const std::string& currencySku, engine::Vector2 origin, int amount);
    void LaunchCurrencyTrailAnimation(int currencyId, engine::Vector2 origin, int amount);
    void LaunchCurrencyTrailAnimation(std::shared_ptr<engine::Sprite> sprite, engine::Vector2 origin,
                                      engine::Vector2 destination, int amount);

private:
    static constexpr int kDefaultKey = -1;

    engine::Ref<ExplosionTrailFX> m_multipleTrailTemplate;
    engine::Ref<CurrencyTrailFX> m_singleTrailTemplate;
    engine::Ref<engine::Transform> m_trailFXContainer;
    AnchorsCollection m_anchorsPerCurrency;
    AnchorsCollection m_anchorsPerCurrencyType;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

// One icon that flies across its parent, which must cover the display, from a fallen enemy to a part of the interface.
class RewardIcon : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<RewardIcon>& fields);

    // The start is in the viewport, from 0 to 1. The callback may be empty; bind it to its owner.
    void MoveToTarget(engine::Vector3 startViewportPosition, const engine::RectTransform& target,
                      Action onArrivedToTarget);

private:
    void Update() override;

    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::AnimationCurve m_movementCurve = engine::AnimationCurve::Linear();
    float m_lifeTime = 0.5f;
    bool m_isActive = false;
    Action m_onArrivedToTarget;
    float m_progress = 0;
    engine::Vector2 m_startPos{0};
    engine::Vector2 m_targetPos{0};
};

}  // namespace kinfolds::ui
