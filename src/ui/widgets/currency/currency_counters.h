#pragma once

#include "foundation/pools/pool_item.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// Shows a currency's small picture in the image on its object.
class CurrencyIcon : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<CurrencyIcon>& fields);

    void Configure(const std::string& currencySku);
    void Configure(const engine::AssetReference& picture) { Load(picture, {}); }

private:
    void Load(const engine::AssetReference& picture, const std::string& sku);

    engine::Ref<engine::SceneObject> m_spinnerObject;
    std::string m_previousLoadedSku;
};

// One balance of the wallet. It counts to a new amount, and while it is enabled that currency's trails fly to it.
class CurrencyCounter : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<CurrencyCounter>& fields);

    int currencyContentId() const { return m_currencyContentId; }
    void Refresh();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void OnEnable() override;
    void OnDisable() override;

    // Takes the trails of every currency that has no counter of its own.
    bool m_useAsGenericAnchor = false;
    int m_currencyContentId = 0;
    engine::Ref<engine::Text> m_textField;
    engine::Ref<AnimatedNumberBinder> m_textAnimatedBinder;
    float m_delayToUpdateText = 0.5f;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IUIService> m_uiService;
    engine::Ref<CurrencyTrailManager> m_currencyTrailManager;
    bool m_animateCurrencies = false;
};

// Lets a screen choose which of its counters are seen.
class CurrencyCounterGroup : public engine::Component {
public:
    static void Describe(engine::Fields<CurrencyCounterGroup>& fields);

    // The later one of two for the same currency.
    engine::Ref<CurrencyCounter> GetCounter(int currencyContentId) const;
    void ToggleCounterVisibility(int currencyContentId, bool show);
    void ToggleAllCountersVisibility(bool show);
    void SetVisibleCounters(const std::vector<int>& currencyContentIds);
    std::vector<int> GetVisibleCounters() const;
    void CacheCountersByContentId();

private:
    void Awake() override { CacheCountersByContentId(); }

    std::vector<engine::Ref<CurrencyCounter>> m_currencyCounters;
    std::map<int, engine::Ref<CurrencyCounter>> m_currencyCountersByContentId;
};

// A balance whose currency is chosen at run time. It follows the wallet while it is out of its pool.
class CurrencyCounterWidget : public foundation::ComponentPoolItem, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<CurrencyCounterWidget>& fields);

    void Initialize(std::string currencySku);
    void Refresh();
    const std::string& currencySku() const { return m_currencySku; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void OnGetFromPool() override;
    void OnReturnToPool() override;

    engine::Ref<CurrencyIcon> m_icon;
    engine::Ref<engine::Text> m_amountText;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    std::string m_currencySku;
};

}  // namespace kinfolds::ui
