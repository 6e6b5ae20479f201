/*
 * Builds replies to game actions from authored JSON and from the player's own records, and empties
 * the rewards of one request before it is sent. The shop mocks parse their resource afresh at
 * every call and edit that copy, so an edit does not carry over to the next reply. The random
 * purchase alone keeps state between calls: its count of replies picks the next slot to sell, and
 * Reset puts it back to zero.
 */
#include "state/tutorial_override/server_action_mocks.h"

#include "base/collections.h"
#include "base/format.h"
#include "base/resources.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/random_shop_item.h"
#include "foundation/kernel/type_name.h"
#include "state/content/content_service.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_currencies.h"
#include "state/rules/content_rows.h"
#include "state/rules/currencies_collection.h"
#include "state/wallet/non_fungible_currency_factory.h"

namespace kinfolds::state {
namespace {

using foundation::ServiceWrapper;

void ClearRefreshTimes(rpc::dtos::shops::ShopDTO& shop) {
    *shop.mutable_nextrefreshtimestamp() = ServerActionMock::DummyTimestamp();
    *shop.mutable_nextfreerefreshresettimestamp() = ServerActionMock::DummyTimestamp();
}

template <class TResponse>
rpc::dtos::shops::ShopDTO& ShopOf(TResponse& response) {
    // Calling mutable_shop on a reply without a shop would quietly create an empty one, so its
    // absence has to be caught first.
    protocol::Require(response.has_shop(), "shop");
    return *response.mutable_shop();
}

// Two rows decide the reward: contentid finds how many, currencycontentid finds which currency. A
// fungible one becomes a single entry with that amount.
CurrenciesCollection CreateRewards(const rpc::dtos::shops::ShopItemDTO& item) {
    const auto catalog = ServiceWrapper<IContentService>()->catalog();
    const int amount = RequireRow(catalog->RandomShopItemTable(), item.contentid()).Amount();
    const content::ICurrencyDefinition& currency =
        RequireRow(catalog->GetTable<content::ICurrencyTable>(), item.currencycontentid());
    CurrenciesCollection rewards;
    if (currency.Fungible()) {
        rewards.AddFungible(currency.Id(), amount);
        return rewards;
    }
    // Units of a non-fungible currency are separate instances, so an amount of 3 gives three of
    // them, each with an id of its own.
    for (int i = 0; i < amount; ++i) {
        const std::string instanceId = PersistenceDataCurrencies::GenerateUniqueId();
        rewards.AddNonFungible(*NotNull(
            NonFungibleCurrencyFactory::CreateInstance(currency.CurrencyTypeDef()->Id(), currency.Id(), instanceId),
            "instance"));
    }
    return rewards;
}

}  // namespace

const pb::Timestamp& ServerActionMock::DummyTimestamp() {
    static const pb::Timestamp s_dummyTimestamp = protocol::ToTimestamp(DateTime::MinValue());
    return s_dummyTimestamp;
}

void ServerActionMock::ThrowNoMockedResponse() const {
    throw InvalidOperationException("The ServerActionMock of type " + foundation::SimpleTypeName(typeid(*this)) +
                                    " doesn't have a mocked response (hasMockedResponse property is False), but the "
                                    "GetMockResponse method has been invoked.");
}

std::string ServerActionMock::LoadText(const std::string& resourcePath) {
    if (auto text = Resources::Load(resourcePath)) return *text;
    throw IoException(Format("There is no resource '{0}'", resourcePath));
}

Heroes_LevelUp::TResponse Heroes_LevelUp::GetMockResponseTo(const TRequest& request) {
    const auto hero = ServiceWrapper<IHeroesService>()->heroesPersistenceData()->RequireHero(request.heroinstanceid());
    TResponse response;
    response.mutable_hero()->set_contentid(hero->contentId);
    response.mutable_hero()->set_instanceid(hero->instanceId);
    // A hero stored at level 4 is answered with 5; the stored record itself is not written here.
    response.mutable_hero()->set_level(hero->level + 1);
    response.mutable_hero()->set_rank(hero->rank);
    return response;
}

void SecondaryLoops_CollectRewards::PreProcessRequest(TRequest& request) {
    request.mutable_rewards()->clear_fungible();
    request.mutable_rewards()->clear_nonfungible();
}

Shops_GetAll::TResponse Shops_GetAll::GetMockResponse() {
    // The base is named in the call because a plain GetMockResponse() would call this override
    // again without end.
    TResponse response = ServerActionMock_JsonFile::GetMockResponse();
    for (auto& shop : *response.mutable_shops())
        ClearRefreshTimes(shop);
    return response;
}

Shops_PurchaseAllItems::TResponse Shops_PurchaseAllItems::GetMockResponse() {
    TResponse response = ServerActionMock_JsonFile::GetMockResponse();
    ClearRefreshTimes(ShopOf(response));
    return response;
}

Shops_PurchaseNormalItem::TResponse Shops_PurchaseNormalItem::GetMockResponseTo(const TRequest&) {
    // The edits below apply only when the mock is given a request; GetMockResponse alone still
    // returns the reply as the resource has it.
    TResponse response = GetMockResponse();
    response.set_status(rpc::shops::SUCCESS);
    ClearRefreshTimes(ShopOf(response));
    return response;
}

Shops_PurchaseRandomItem::TResponse Shops_PurchaseRandomItem::GetMockResponseTo(const TRequest&) {
    TResponse response = GetMockResponse();
    if (!m_purchasedSlotsOrder.empty()) SellNextSlot(response);
    // Raised only after the sale succeeded, so an exception in SellNextSlot leaves the same slot
    // next in line.
    ++m_executionCount;
    return response;
}

void Shops_PurchaseRandomItem::SellNextSlot(TResponse& response) const {
    // Also guards first(m_executionCount + 1) below, which must not ask for more elements than the
    // order has.
    if (!HasIndex(m_purchasedSlotsOrder, m_executionCount))
        throw InvalidOperationException("Every slot of the purchase order has been sold");
    rpc::dtos::shops::ShopDTO& shop = ShopOf(response);
    for (auto& item : *shop.mutable_items())
        item.set_soldout(false);
    // Each reply starts from the authored shop, so earlier sales have to be marked again along
    // with the new one. With the order 2, 0, 5 and a count of 1, slots 2 and 0 are sold and slot 0
    // is the one answered.
    for (const int slot : std::span(m_purchasedSlotsOrder).first(m_executionCount + 1)) {
        if (!HasIndex(shop.items(), slot)) throw InvalidOperationException(Format("The shop has no slot {0}", slot));
        shop.mutable_items(slot)->set_soldout(true);
    }
    response.set_slot(m_purchasedSlotsOrder[m_executionCount]);
    *response.mutable_rewards() = CreateRewards(shop.items(response.slot())).ToRewardsDTO();
    response.set_status(rpc::shops::SUCCESS);
    ClearRefreshTimes(shop);
}

}  // namespace kinfolds::state
