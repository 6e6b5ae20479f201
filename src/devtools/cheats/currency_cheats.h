#pragma once

#include <optional>
#include <vector>

#include "devtools/cheats/cheats_menu.h"
#include "protocol/fwd.h"

namespace kinfolds::content {
class IConsumerContentCatalog;
}
namespace kinfolds::engine {
class InputField;
}
namespace kinfolds::network {
class INetworkService;
}
namespace kinfolds::state {
class GearService;
class ICurrencyService;
class IHeroesService;
}  // namespace kinfolds::state

namespace kinfolds::devtools {

// The name of a section class as saved preferences know it.
#define KINFOLDS_CHEATS_SECTION_NAME(Name)   \
    std::string className() const override { \
        return "Velmora.Kinfolds." #Name;    \
    }

// The registered service, or null after the locator's error line.
template <class T>
std::shared_ptr<T> Resolve() {
    return foundation::ServiceLocator::Instance().Get<T>();
}
// The game's content, or null when the content service is missing.
std::shared_ptr<content::IConsumerContentCatalog> CheatsCatalog();

// Keeps a button usable only while its field holds a 32-bit whole number.
void EnableWhileFieldHoldsNumber(engine::Component& owner, const engine::Ref<engine::InputField>& field,
                                 const engine::Ref<engine::Button>& button);
// The field's text as a 32-bit whole number; empty for anything else.
std::optional<int> ReadNumber(const engine::Ref<engine::InputField>& field);

// Grants or takes away amounts of the plain currencies, chosen by their type.
class CheatsSectionCurrencyFungible : public CheatsUISection {
public:
    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionCurrencyFungible)
    static void Describe(engine::Fields<CheatsSectionCurrencyFungible>& fields);

    int selectedCurrencyId() const { return m_selectedCurrencyId; }
    void OnAddButton();

protected:
    void SetUpSection() override;

private:
    void OnTypeChanged(int position);
    void OnCurrencyChanged(int position);
    void RefreshAmount();

    engine::Ref<CheatsUIDropdown> m_currencyTypeDropdown;
    engine::Ref<CheatsUIDropdown> m_currencyDropdown;
    engine::Ref<CheatsUIIconAndAmount> m_cheatsUIIconAmount;
    engine::Ref<engine::InputField> m_amountInputField;
    engine::Ref<engine::Button> m_addButton;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::vector<int> m_currencyTypeIds;
    std::vector<int> m_currencyIds;
    int m_selectedCurrencyId = -1;
};

// Grants gear items, picked from the gear table through filters by type, rarity and role.
class CheatsSectionCurrencyGear : public CheatsUISection {
public:
    static constexpr const char* AnyValueStr = "Any";

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionCurrencyGear)
    static void Describe(engine::Fields<CheatsSectionCurrencyGear>& fields);

    void OnAddButton();

protected:
    void SetUpSection() override;

private:
    void BuildSkuList();
    void RefreshSelection();

    engine::Ref<CheatsUIDropdown> m_gearTypeFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_gearRarityFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_gearRoleFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_selectedSkuDropdown;
    engine::Ref<CheatsUIIconAndAmount> m_cheatsUIIconAmount;
    engine::Ref<engine::Text> m_selectedTypeText;
    engine::Ref<engine::Text> m_selectedRarityText;
    engine::Ref<engine::Text> m_selectedRoleText;
    engine::Ref<engine::Text> m_selectedFactionText;
    engine::Ref<engine::Image> m_selectedRarityBackground;
    engine::Ref<engine::InputField> m_amountInputField;
    engine::Ref<engine::Button> m_addButton;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<state::GearService> m_gearService;
    std::shared_ptr<network::INetworkService> m_networkService;
};

// Grants heroes, and then sets the new ones to a level and a rank.
class CheatsSectionCurrencyHero : public CheatsUISection {
public:
    static constexpr const char* DefaultValueStr = "Default";

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionCurrencyHero)
    static void Describe(engine::Fields<CheatsSectionCurrencyHero>& fields);

    void OnAddButton();
    void OnAddOneOfEachButton();

protected:
    void SetUpSection() override;

private:
    void RefreshSelection();
    void OnHeroesGiven(const rpc::cheats::AddCurrenciesCheatResponse& response);

    engine::Ref<CheatsUIDropdown> m_selectedSkuDropdown;
    engine::Ref<CheatsUIDropdown> m_heroRankDropdown;
    engine::Ref<CheatsUIIconAndAmount> m_cheatsUIIconAmount;
    engine::Ref<engine::InputField> m_levelInputField;
    engine::Ref<engine::InputField> m_amountInputField;
    engine::Ref<engine::Button> m_addButton;
    engine::Ref<engine::Button> m_addOneOfEachButton;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<network::INetworkService> m_networkService;
};

}  // namespace kinfolds::devtools
