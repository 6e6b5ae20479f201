/*
 * Declares the currency popup and the controller that supplies its data. The popup talks to an
 * interface, so a mock model can take the controller's place, and it keeps its parameters between
 * refreshes so that it can be redrawn without being opened again.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// The popup's whole view of the game data. An implementation answers with a DTO that is ready to
// draw, and the popup closes on null.
class ICurrencyInfoPopupController {
public:
    virtual ~ICurrencyInfoPopupController() = default;

    // Null for a kind of currency that the popup does not explain.
    virtual UIRewardDTOPtr GetCurrencyData(int currencyId) = 0;
    // Describes the type as a whole, with generic visuals in place of those of one item.
    virtual UIRewardDTOPtr GetCurrencyTypeData(int currencyTypeId) = 0;
};

class CurrencyInfoPopupController : public ICurrencyInfoPopupController {
public:
    UIRewardDTOPtr GetCurrencyData(int currencyId) override;
    UIRewardDTOPtr GetCurrencyTypeData(int currencyTypeId) override;

private:
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_gameVisualsService;
};

// Explains a currency, a piece of gear, or heroes or gear in general. Open it through the UI service's two previews.
class CurrencyInfoPopup : public Popup {
public:
    using Params = CurrencyInfoPopupParams;

    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::CurrencyInfoPopup::PF_CurrencyInfoPopup;

    static void Describe(engine::Fields<CurrencyInfoPopup>& fields);

private:
    void LoadController() override;
    // Hides both icons before the first refresh, so that no picture is seen until a load has
    // delivered one.
    void OnInitialize() override { HidePictures(); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnRefresh() override;

    void HidePictures();
    void RefreshGeneric();
    void RefreshSpecific();
    void ShowReward(const UIRewardDTO& reward);
    void ShowRole(const UIGearDTO& gear);

    engine::Ref<engine::SceneObject> m_fungiblePanel;
    engine::Ref<engine::Image> m_currencyIcon;
    engine::Ref<QsText> m_currencyTitle;
    engine::Ref<QsText> m_currencyDescription;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<QsText> m_roleDescription;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    // Set in LoadController; OnRefresh does nothing while it is null.
    std::shared_ptr<ICurrencyInfoPopupController> m_controller;
    // Null until OnConfigureWithParams has received parameters of the right type.
    std::shared_ptr<Params> m_params;
    // Shared by the currency icon and the role icon, so one renewal covers the pending loads of
    // both.
    Owner m_loads;
};

}  // namespace kinfolds::ui
