/*
 * Runs three cheat sections that change what the player owns: plain currencies, gear and heroes.
 * On setup each section fetches its services, fills its dropdowns from the content catalog and
 * hooks up its buttons. A press reads the amount field, sends a request through the currency
 * service and flushes the network's game actions; the callback then redraws the amount from the
 * state services. The currency section turns a dropdown position into an id through lists kept in
 * the same order, while the gear and hero sections look the chosen text up as a SKU. Heroes take a
 * second step, in which the answer to the grant names the new items and these are then given a
 * level and rank.
 */
#include "devtools/cheats/currency_cheats.h"

#include "base/numbers.h"
#include "cheats/cheats.pb.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "content/tables/gear_type.h"
#include "content/tables/hero.h"
#include "content/tables/rank.h"
#include "content/tables/role.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "network/network_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/interface_visuals.h"
#include "protocol/messages.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_heroes.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::devtools {

using engine::Fields;
using foundation::ServiceLocator;

namespace Events = foundation::MessengerEvents;

namespace {

// The small icon of anything that can be owned, or null when it has none.
const engine::AssetReference* IconOf(const std::string& sku) {
    // Asks before resolving because Resolve leaves an error line when a service is absent, and a
    // missing picture is no error here. Callers pass the null on to SetValues, which then clears
    // the image.
    if (!ServiceLocator::Instance().IsRegistered<presentation::GameVisualsService>()) return nullptr;
    const auto visuals = Resolve<presentation::GameVisualsService>()->GetCurrencyVisualsConfig(sku);
    // The reference lives in the visuals database, which outlives the request.
    return visuals ? &visuals->GetUIIcon(presentation::IconSize::Small) : nullptr;
}

// The entry that matches everything goes first, so it is the one SetUpDropdown chooses and a
// filter starts out open. Rows "a" and "b" give "Any", "a", "b"; a null table gives "Any" alone,
// which still makes a usable filter.
template <class Table>
std::vector<std::string> AnyThenSkus(const Table* table) {
    std::vector<std::string> options{CheatsSectionCurrencyGear::AnyValueStr};
    if (!table) return options;
    for (const std::string& sku : table->GetDefinitionSkus())
        options.push_back(sku);
    return options;
}

// Apart from the "Any" entry the comparison is exact, upper and lower case included, so the filter
// texts have to be the same SKUs that the gear rows carry.
bool Matches(const std::string& filter, const std::string& value) {
    return filter == CheatsSectionCurrencyGear::AnyValueStr || filter == value;
}

}  // namespace

std::shared_ptr<content::IConsumerContentCatalog> CheatsCatalog() {
    const auto content = Resolve<state::IContentService>();
    return content ? content->catalog() : nullptr;
}

// A missing field reads like unreadable text, so callers have one case to test. Zero and negative
// numbers are values here: "-5" gives -5, while "3000000000" is past the 32-bit limit of
// 2147483647 and gives nothing.
std::optional<int> ReadNumber(const engine::Ref<engine::InputField>& field) {
    if (!field) return std::nullopt;
    return TryParse<std::int32_t>(field->GetText());
}

// Looks only at whether the text parses, not at its sign or size. "0" and "-5" leave the button
// enabled, so each click handler has to test the range itself.
void EnableWhileFieldHoldsNumber(engine::Component& owner, const engine::Ref<engine::InputField>& field,
                                 const engine::Ref<engine::Button>& button) {
    if (!field || !button) return;
    // Captures copies of both references, since the listener runs long after this call's
    // parameters are gone. The button is tested again inside because it may no longer exist by the
    // time the text changes.
    const auto check = [field, button](const std::string& text) {
        if (button) button->SetInteractable(TryParse<std::int32_t>(text).has_value());
    };
    field->onValueChanged.Add(&owner, check);
    // The listener hears only later edits, so one check by hand gives the button its right state
    // from the start. Text the caller wants counted must be in the field before this call.
    check(field->GetText());
}

// Fungible currencies -----------------------------------------------------------------------------------------------

void CheatsSectionCurrencyFungible::Describe(Fields<CheatsSectionCurrencyFungible>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_currencyTypeDropdown", &CheatsSectionCurrencyFungible::m_currencyTypeDropdown);
    fields.Required("m_currencyDropdown", &CheatsSectionCurrencyFungible::m_currencyDropdown);
    fields.Required("m_cheatsUIIconAmount", &CheatsSectionCurrencyFungible::m_cheatsUIIconAmount);
    fields.Required("m_amountInputField", &CheatsSectionCurrencyFungible::m_amountInputField);
    fields.Required("m_addButton", &CheatsSectionCurrencyFungible::m_addButton);
}

// Runs once, when the section is first opened. It relies on that, since m_currencyTypeIds is
// appended to without being cleared.
void CheatsSectionCurrencyFungible::SetUpSection() {
    m_catalog = CheatsCatalog();
    m_currencyService = Resolve<state::ICurrencyService>();
    m_networkService = Resolve<network::INetworkService>();
    m_messengerService = Resolve<foundation::IMessengerService>();

    std::vector<std::string> typeSkus;
    for (const auto* type : m_catalog->CurrencyTypeTable()->GetDefinitions()) {
        // Skipping a type leaves it out of both lists, so a dropdown position is also the index
        // into m_currencyTypeIds. With types A, B and C of which B is not fungible, position 1
        // means C, although C is the table's third row.
        if (!type->Fungible()) continue;
        typeSkus.push_back(type->Sku());
        m_currencyTypeIds.push_back(type->Id());
    }
    m_currencyTypeDropdown->SetUpDropdown(&typeSkus, Bind(this, &CheatsSectionCurrencyFungible::OnTypeChanged));
    // Starts without options because they depend on the chosen type. The listener is in place
    // before OnTypeChanged fills the list.
    m_currencyDropdown->SetUpDropdown(nullptr, Bind(this, &CheatsSectionCurrencyFungible::OnCurrencyChanged));
    // SetUpDropdown does not report its first choice to the listener, so the first type is applied
    // by hand. Without this the currency list would stay empty until the type was changed.
    OnTypeChanged(0);
    m_addButton->onClick.Add(this, &CheatsSectionCurrencyFungible::OnAddButton);
    EnableWhileFieldHoldsNumber(*this, m_amountInputField, m_addButton);
}

void CheatsSectionCurrencyFungible::OnTypeChanged(int position) {
    m_currencyIds.clear();
    // The position may point at nothing: with no fungible types, the call with 0 from SetUpSection
    // meets an empty list. The ids then stay empty and so does the currency dropdown.
    if (position >= 0 && position < static_cast<int>(m_currencyTypeIds.size())) {
        m_currencyIds = m_catalog->CurrencyTable()->GetIdsForCurrencyType(m_currencyTypeIds[position]);
    }
    std::vector<std::string> skus;
    // The SKUs are pushed in the order of m_currencyIds, and OnCurrencyChanged depends on that to
    // turn a position back into an id. Sorting or filtering one list means doing the same to the
    // other.
    for (int id : m_currencyIds)
        skus.push_back(m_catalog->CurrencyTable()->GetDefinition(id)->Sku());
    m_currencyDropdown->UpdateDropdownValues(skus);
}

void CheatsSectionCurrencyFungible::OnCurrencyChanged(int position) {
    // The id -1 stands for no choice, and OnAddButton turns away every id below 0. The bounds are
    // tested against the list that OnTypeChanged has just rebuilt, which may be shorter than the
    // one before.
    const bool known = position >= 0 && position < static_cast<int>(m_currencyIds.size());
    m_selectedCurrencyId = known ? m_currencyIds[position] : -1;
    RefreshAmount();
}

void CheatsSectionCurrencyFungible::RefreshAmount() {
    const auto* currency = m_catalog->CurrencyTable()->GetDefinition(m_selectedCurrencyId);
    if (!currency) {
        m_cheatsUIIconAmount->SetValues(nullptr, "-");
        return;
    }
    m_cheatsUIIconAmount->SetValues(IconOf(currency->Sku()),
                                    std::to_string(m_currencyService->GetAmount(m_selectedCurrencyId)));
}

// The sign of the number picks the request: 50 grants 50, -50 takes away up to 50, and 0 does
// nothing.
void CheatsSectionCurrencyFungible::OnAddButton() {
    const std::optional<int> value = ReadNumber(m_amountInputField);
    if (!value || *value == 0 || m_selectedCurrencyId < 0) return;
    // Shared by both requests. The balance is read again when the answer arrives, so the amount
    // shown is the one the currency service holds then, not a sum worked out here.
    const auto done = Bind(this, [this] {
        RefreshAmount();
        m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
    });
    if (*value > 0) {
        // The cast to unsigned comes after the sign test; a negative number cast this way would
        // become an enormous grant.
        m_currencyService->SendCheatAddCurrenciesRequest({{m_selectedCurrencyId, static_cast<uint64_t>(*value)}}, done);
    } else {
        // Never more than is held, worked out in 64 bits so that neither a large balance nor the lowest value wraps.
        const uint64_t held = m_currencyService->GetAmount(m_selectedCurrencyId);
        // The number is widened before it is negated. For -2147483648 this gives 2147483648, which
        // a 32-bit int cannot hold. With 30 held and -50 entered, asked is 50 and taken comes out
        // as 30.
        const uint64_t asked = static_cast<uint64_t>(-static_cast<int64_t>(*value));
        const uint64_t taken = std::min(held, asked);
        // Nothing is held, so no request is made and the flush below is skipped as well.
        if (taken == 0) return;
        m_currencyService->SendCheatSubtractCurrenciesRequest({{m_selectedCurrencyId, taken}}, done);
    }
    m_networkService->FlushGameActions();
}

// Gear --------------------------------------------------------------------------------------------------------------

void CheatsSectionCurrencyGear::Describe(Fields<CheatsSectionCurrencyGear>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_gearTypeFilterDropdown", &CheatsSectionCurrencyGear::m_gearTypeFilterDropdown);
    fields.Required("m_gearRarityFilterDropdown", &CheatsSectionCurrencyGear::m_gearRarityFilterDropdown);
    fields.Required("m_gearRoleFilterDropdown", &CheatsSectionCurrencyGear::m_gearRoleFilterDropdown);
    fields.Required("m_selectedSkuDropdown", &CheatsSectionCurrencyGear::m_selectedSkuDropdown);
    fields.Required("m_cheatsUIIconAmount", &CheatsSectionCurrencyGear::m_cheatsUIIconAmount);
    fields.Required("m_selectedTypeText", &CheatsSectionCurrencyGear::m_selectedTypeText);
    fields.Required("m_selectedRarityText", &CheatsSectionCurrencyGear::m_selectedRarityText);
    fields.Required("m_selectedRoleText", &CheatsSectionCurrencyGear::m_selectedRoleText);
    fields.Required("m_selectedFactionText", &CheatsSectionCurrencyGear::m_selectedFactionText);
    fields.Required("m_selectedRarityBackground", &CheatsSectionCurrencyGear::m_selectedRarityBackground);
    fields.Required("m_amountInputField", &CheatsSectionCurrencyGear::m_amountInputField);
    fields.Required("m_addButton", &CheatsSectionCurrencyGear::m_addButton);
}

void CheatsSectionCurrencyGear::SetUpSection() {
    m_catalog = CheatsCatalog();
    m_currencyService = Resolve<state::ICurrencyService>();
    m_gearService = Resolve<state::GearService>();
    m_networkService = Resolve<network::INetworkService>();

    // The position is ignored because BuildSkuList reads the texts of all three filters each time,
    // so one listener serves them all.
    const auto onFilter = Bind(this, [this](int) { BuildSkuList(); });
    const auto types = AnyThenSkus(m_catalog->GearTypeTable());
    const auto rarities = AnyThenSkus(m_catalog->GearRarityTable());
    const auto roles = AnyThenSkus(m_catalog->RoleTable());
    m_gearTypeFilterDropdown->SetUpDropdown(&types, onFilter);
    m_gearRarityFilterDropdown->SetUpDropdown(&rarities, onFilter);
    m_gearRoleFilterDropdown->SetUpDropdown(&roles, onFilter);
    m_selectedSkuDropdown->SetUpDropdown(nullptr, Bind(this, [this](int) { RefreshSelection(); }));
    // Has to follow the setup of all four dropdowns: it reads the three filters and writes the
    // fourth. It is called by hand because the filters do not report their first choice.
    BuildSkuList();
    EnableWhileFieldHoldsNumber(*this, m_amountInputField, m_addButton);
    m_addButton->onClick.Add(this, &CheatsSectionCurrencyGear::OnAddButton);
}

// The filters combine, so a gear row must pass all three. With the rarity set and the other two on
// "Any", rarity alone decides. The list keeps the order of the gear table.
void CheatsSectionCurrencyGear::BuildSkuList() {
    const std::string type = m_gearTypeFilterDropdown->GetCurrentTextValue();
    const std::string rarity = m_gearRarityFilterDropdown->GetCurrentTextValue();
    const std::string role = m_gearRoleFilterDropdown->GetCurrentTextValue();
    std::vector<std::string> skus;
    for (const auto* gear : m_catalog->GearTable()->GetDefinitions()) {
        if (Matches(rarity, gear->Rarity()) && Matches(type, gear->TypeSku()) && Matches(role, gear->RoleSku())) {
            skus.push_back(gear->Sku());
        }
    }
    // When nothing matches, one default-made entry stands in so that the dropdown still has an
    // option; GetCurrentTextValue writes a log line when there are none.
    if (skus.empty()) skus.emplace_back();
    m_selectedSkuDropdown->UpdateDropdownValues(skus);
}

// Looks the gear up by the chosen text and keeps no selection of its own, so the dropdown's
// listener and the answer to a grant can both call it.
void CheatsSectionCurrencyGear::RefreshSelection() {
    const auto* gear = m_catalog->GearTable()->GetDefinitionBySku(m_selectedSkuDropdown->GetCurrentTextValue());
    if (!gear) {
        m_cheatsUIIconAmount->SetValues(nullptr, "-");
        for (const auto& text : {m_selectedTypeText, m_selectedRarityText, m_selectedRoleText, m_selectedFactionText}) {
            text->SetText("-");
        }
        m_selectedRarityBackground->SetColor({0, 0, 0, 1});
        return;
    }
    m_cheatsUIIconAmount->SetValues(IconOf(gear->Sku()),
                                    std::to_string(m_gearService->GetGearCountByContentId(gear->Id())));
    m_selectedTypeText->SetText(gear->TypeSku());
    m_selectedRarityText->SetText(gear->Rarity());
    m_selectedRoleText->SetText(gear->RoleSku());
    m_selectedFactionText->SetText(gear->Faction());
    // Opaque black is kept when there is no visuals service or no rarity collection, the same
    // colour as for no gear at all.
    engine::Color colour{0, 0, 0, 1};
    if (ServiceLocator::Instance().IsRegistered<presentation::GameVisualsService>()) {
        if (const auto& rarities = Resolve<presentation::GameVisualsService>()->GetGearRarityCollection()) {
            colour = rarities->GetPrefab(gear->Rarity()).primaryColor;
        }
    }
    // Forces full opacity whatever alpha the rarity colour carries: one stored with 0.2 is still
    // drawn solid.
    m_selectedRarityBackground->SetColor(colour.WithAlpha(1));
}

// Only grants: unlike the currency section, a negative amount is ignored here rather than taken
// away.
void CheatsSectionCurrencyGear::OnAddButton() {
    const std::optional<int> amount = ReadNumber(m_amountInputField);
    if (!amount || *amount <= 0) return;
    // Without a gear item to give, nothing is asked of the server.
    const auto* gear = m_catalog->GearTable()->GetDefinitionBySku(m_selectedSkuDropdown->GetCurrentTextValue());
    if (!gear) return;
    // Gear goes through the same request as plain currencies, keyed by the gear row's id. The
    // count is read again from the gear service once the answer is in.
    m_currencyService->SendCheatAddCurrenciesRequest({{gear->Id(), static_cast<uint64_t>(*amount)}},
                                                     Bind(this, [this] { RefreshSelection(); }));
    m_networkService->FlushGameActions();
}

// Heroes ------------------------------------------------------------------------------------------------------------

void CheatsSectionCurrencyHero::Describe(Fields<CheatsSectionCurrencyHero>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_selectedSkuDropdown", &CheatsSectionCurrencyHero::m_selectedSkuDropdown);
    fields.Required("m_heroRankDropdown", &CheatsSectionCurrencyHero::m_heroRankDropdown);
    fields.Required("m_cheatsUIIconAmount", &CheatsSectionCurrencyHero::m_cheatsUIIconAmount);
    fields.Required("m_levelInputField", &CheatsSectionCurrencyHero::m_levelInputField);
    fields.Required("m_amountInputField", &CheatsSectionCurrencyHero::m_amountInputField);
    fields.Required("m_addButton", &CheatsSectionCurrencyHero::m_addButton);
    fields.Required("m_addOneOfEachButton", &CheatsSectionCurrencyHero::m_addOneOfEachButton);
}

void CheatsSectionCurrencyHero::SetUpSection() {
    m_catalog = CheatsCatalog();
    m_currencyService = Resolve<state::ICurrencyService>();
    m_heroesService = Resolve<state::IHeroesService>();
    m_messengerService = Resolve<foundation::IMessengerService>();
    m_networkService = Resolve<network::INetworkService>();

    const std::vector<std::string> heroes = m_catalog->HeroTable()->GetDefinitionSkus();
    m_selectedSkuDropdown->SetUpDropdown(&heroes, Bind(this, [this](int) { RefreshSelection(); }));
    // The default entry comes first and so is chosen at the start. OnHeroesGiven compares against
    // the same constant to tell that no rank was picked.
    std::vector<std::string> ranks{DefaultValueStr};
    for (const std::string& sku : m_catalog->RankTable()->GetDefinitionSkus())
        ranks.push_back(sku);
    // Needs no listener, because the rank is read only when granted heroes arrive.
    m_heroRankDropdown->SetUpDropdown(&ranks, nullptr);
    // Set before the check below, which then finds a number and leaves the button enabled.
    m_amountInputField->SetText("1");
    EnableWhileFieldHoldsNumber(*this, m_amountInputField, m_addButton);
    // The level does not govern the add button; text that is not a number counts as level 0 later.
    m_levelInputField->SetText("1");
    m_addButton->onClick.Add(this, &CheatsSectionCurrencyHero::OnAddButton);
    m_addOneOfEachButton->onClick.Add(this, &CheatsSectionCurrencyHero::OnAddOneOfEachButton);
    RefreshSelection();
}

void CheatsSectionCurrencyHero::RefreshSelection() {
    const auto* hero = m_catalog->HeroTable()->GetDefinitionBySku(m_selectedSkuDropdown->GetCurrentTextValue());
    if (!hero) {
        m_cheatsUIIconAmount->SetValues(nullptr, "-");
        return;
    }
    m_cheatsUIIconAmount->SetValues(IconOf(hero->Sku()),
                                    std::to_string(m_heroesService->GetHeroesCountByContentId(hero->Id())));
}

// The level and rank are not part of this request. OnHeroesGiven reads them when the answer
// arrives, so a change made in between still counts.
void CheatsSectionCurrencyHero::OnAddButton() {
    const std::optional<int> amount = ReadNumber(m_amountInputField);
    if (!amount || *amount <= 0) return;
    const auto* hero = m_catalog->HeroTable()->GetDefinitionBySku(m_selectedSkuDropdown->GetCurrentTextValue());
    if (!hero) return;
    m_currencyService->SendCheatAddHeroRequest({{hero->Id(), static_cast<uint64_t>(*amount)}},
                                               Bind(this, &CheatsSectionCurrencyHero::OnHeroesGiven));
    m_networkService->FlushGameActions();
}

// Puts every enabled hero from the dropdown into a single request, one of each, and ignores the
// amount field. The level and rank fields still apply, since the answer goes to the same handler
// as for a single hero.
void CheatsSectionCurrencyHero::OnAddOneOfEachButton() {
    state::AmountsByContentId request;
    std::vector<int> given;
    for (const std::string& sku : m_selectedSkuDropdown->GetAllOptions()) {
        const auto* hero = m_catalog->HeroTable()->GetDefinitionBySku(sku);
        if (!hero || !hero->Enabled()) continue;
        request[hero->Id()] = 1;
        given.push_back(hero->Id());
    }
    m_currencyService->SendCheatAddHeroRequest(request, Bind(this, &CheatsSectionCurrencyHero::OnHeroesGiven));
    m_networkService->FlushGameActions();
    // Marks the heroes as discovered right after the request is sent, without waiting for the
    // answer. Only this button does so; OnAddButton leaves discovery alone.
    for (int id : given)
        m_heroesService->heroesPersistenceData()->DiscoverHero(id);
}

// Second half of both hero buttons. A level or rank of 0 means none was asked for, and with both
// at 0 the heroes stay as granted. With the starting values, level "1" and the default rank, level
// is 1 and rank 0, so updates are sent.
void CheatsSectionCurrencyHero::OnHeroesGiven(const rpc::cheats::AddCurrenciesCheatResponse& response) {
    RefreshSelection();
    const int level = ReadNumber(m_levelInputField).value_or(0);
    int rank = 0;
    const std::string rankSku = m_heroRankDropdown->GetCurrentTextValue();
    if (rankSku != DefaultValueStr) {
        // A SKU without a row leaves the rank at 0, just like the default entry.
        if (const auto* row = m_catalog->RankTable()->GetDefinitionBySku(rankSku)) rank = row->NumericValue();
    }
    if (level != 0 || rank != 0) {
        bool sent = false;
        // Walks the granted items by key because a protobuf map promises no iteration order; this
        // way the updates go out in a fixed one.
        for (const auto& [contentId, items] : protocol::SortedByKey(response.givencurrencies().nonfungible())) {
            for (const auto& item : items.nonfungibledtos()) {
                // Each update names one item by its uuid, so only the heroes just granted change,
                // not others of the same kind already owned.
                m_heroesService->SendCheatUpdateHero(item.uuid(), level, rank);
                sent = true;
            }
        }
        // One flush covers the whole batch: three heroes mean three updates and a single flush. It
        // is skipped when the answer held no items.
        if (sent) m_networkService->FlushGameActions();
    }
    // Sent for every answer, whether or not a level or rank update went out, because the grant
    // alone already changes the collection.
    m_messengerService->Broadcast(Events::HeroUpdated);
    m_messengerService->Broadcast(Events::HeroesCollectionUpdated);
}

}  // namespace kinfolds::devtools
