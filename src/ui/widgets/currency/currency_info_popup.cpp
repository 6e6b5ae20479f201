/*
 * Fills the popup that explains one currency or a whole currency type. The controller turns an id
 * into a reward DTO, choosing the DTO's class by the SKU of the currency type, and the popup draws
 * whatever DTO it gets. A null DTO means that there is nothing to explain, and the popup then
 * closes itself. A refresh first drops the pictures and role text of the previous content, because
 * the branches that follow do not all set them again.
 */
#include "ui/widgets/currency/currency_info_popup.h"

#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "content/tables/role.h"
#include "engine/ui/drawing/image.h"
#include "presentation/config/hero_visuals_config.h"
#include "state/wallet/currency_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/lookups.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using battle::RequiredRow;
using content::CurrencyDefinition;

UIRewardDTOPtr CurrencyInfoPopupController::GetCurrencyData(int currencyId) {
    const auto& currency = RequiredRow(m_currencyService->currencyTable(), currencyId);
    const content::ICurrencyTypeDefinition& type = *currency.CurrencyTypeDef();
    // The type's SKU picks the kind of DTO. A plain currency brings its own name, description and
    // visuals.
    if (type.Sku() == CurrencyDefinition::Plain) {
        const auto fungible = std::make_shared<UIFungibleDTO>();
        fungible->visuals = m_gameVisualsService->GetCurrencyVisualsConfig(currency.Sku());
        fungible->tidName = currency.TidName();
        fungible->tidDescription = currency.TidDescription();
        return fungible;
    }
    // Other types, heroes included, have no entry for a single currency here and give null.
    if (type.Sku() != CurrencyDefinition::Gear) return nullptr;
    const auto gear = std::make_shared<UIGearDTO>(currencyId);
    // The text comes from the type and not from this currency's row, so different pieces of gear
    // share one description.
    gear->tidDescription = type.TidDescription();
    return gear;
}

UIRewardDTOPtr CurrencyInfoPopupController::GetCurrencyTypeData(int currencyTypeId) {
    const auto& type = RequiredRow(m_contentService->catalog()->CurrencyTypeTable(), currencyTypeId);
    UIRewardDTOPtr result;
    if (type.Sku() == CurrencyDefinition::Hero) {
        const auto hero = std::make_shared<UIHeroDTO>();
        // No particular hero is meant, so the collection's generic visuals stand in. The field
        // belongs to the derived DTO, which is why it is set before the pointer is stored as the
        // base type.
        hero->visualsConfig = m_gameVisualsService->GetHeroVisualsCollection()->genericVisualsConfig();
        result = hero;
    } else if (type.Sku() == CurrencyDefinition::Gear) {
        const auto gear = std::make_shared<UIGearDTO>();
        gear->visualsConfig = m_gameVisualsService->GetGearVisualsCollection()->genericVisualsConfig();
        result = gear;
    } else {
        return nullptr;
    }
    // Name and description are base fields, so both accepted types share these lines.
    result->tidName = type.Name();
    result->tidDescription = type.TidDescription();
    return result;
}

void CurrencyInfoPopup::Describe(engine::Fields<CurrencyInfoPopup>& fields) {
    fields.Base<Popup>();
    fields.Optional("m_fungiblePanel", &CurrencyInfoPopup::m_fungiblePanel);
    fields.Required("m_currencyIcon", &CurrencyInfoPopup::m_currencyIcon);
    fields.Required("m_currencyTitle", &CurrencyInfoPopup::m_currencyTitle);
    fields.Required("m_currencyDescription", &CurrencyInfoPopup::m_currencyDescription);
    fields.Required("m_roleIcon", &CurrencyInfoPopup::m_roleIcon);
    fields.Required("m_roleDescription", &CurrencyInfoPopup::m_roleDescription);
    fields.Optional("m_useMockData", &CurrencyInfoPopup::m_useMockData);
    fields.Optional("m_mockModel", &CurrencyInfoPopup::m_mockModel);
}

void CurrencyInfoPopup::LoadController() {
    m_controller =
        ChooseController<ICurrencyInfoPopupController, CurrencyInfoPopupController>(m_useMockData, m_mockModel);
}

void CurrencyInfoPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // Parameters of another type leave the previous ones in place.
    if (auto given = ParametersAs<Params>(parameters)) m_params = std::move(given);
}

void CurrencyInfoPopup::HidePictures() {
    // Renewed before the icons are hidden: picture loads are tied to this owner, and one started
    // for earlier content must not bring its picture back afterwards.
    m_loads.RenewLifetime();
    m_currencyIcon->SetObjectActive(false);
    m_roleIcon->SetObjectActive(false);
}

void CurrencyInfoPopup::OnRefresh() {
    // A refresh can come before the parameters or the controller are there; it then changes
    // nothing.
    if (!m_params || !m_controller) return;
    HidePictures();
    m_roleDescription->Set("");
    // The type id wins when both ids are set. An id of zero or less counts as not given, and with
    // neither the popup keeps its title and description but shows no pictures.
    if (m_params->currencyTypeId > 0) return RefreshGeneric();
    if (m_params->currencyId > 0) RefreshSpecific();
}

void CurrencyInfoPopup::RefreshGeneric() {
    const UIRewardDTOPtr reward = m_controller->GetCurrencyTypeData(m_params->currencyTypeId);
    if (!reward) return Close();
    ShowReward(*reward);
}

void CurrencyInfoPopup::RefreshSpecific() {
    const UIRewardDTOPtr reward = m_controller->GetCurrencyData(m_params->currencyId);
    if (!reward) return Close();
    ShowReward(*reward);
    // Gear is the one kind with a role. The generic route does not come here, since its gear DTO
    // is made without a content id to look up.
    if (const auto gear = std::dynamic_pointer_cast<UIGearDTO>(reward)) ShowRole(*gear);
}

void CurrencyInfoPopup::ShowReward(const UIRewardDTO& reward) {
    ShowSprite(&m_loads, m_currencyIcon, reward.GetUIIconAssetReference());
    m_currencyTitle->Localise(reward.tidName);
    m_currencyDescription->Localise(reward.tidDescription);
}

// Goes from the gear row to its role SKU, and from that SKU to both the icon and the role's name.
// The DTO's content id must therefore have a row in the gear table.
void CurrencyInfoPopup::ShowRole(const UIGearDTO& gear) {
    const auto& catalog = *m_contentService->catalog();
    const std::string& roleSku = RequiredRow(catalog.GearTable(), gear.contentId).RoleSku();
    ShowRoleIcon(&m_loads, m_roleIcon, m_gameVisualsService->GetRolesCollection()->GetRoleVisualsConfig(roleSku));
    m_roleDescription->Localise(RequiredRow(catalog.RoleTable(), roleSku).Name());
}

}  // namespace kinfolds::ui
