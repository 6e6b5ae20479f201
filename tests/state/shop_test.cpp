/*
 * Drives the shops through whole conversations with the server, against a small catalog of its
 * own. A test starts an action on a shop, checks the request that went out, then answers it with a
 * reply or a failure and looks at the wallet, the slots, the analytics and the recorded events.
 * The rule behind these tests is that a request changes nothing by itself: money and stock move
 * when the reply arrives. A shop takes no second purchase while it waits, so each request has to
 * be answered before the next step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/prefs/player_prefs.h"
#include "shops/shopActions.pb.h"
#include "state_test.h"

namespace kinfolds::state {
namespace {

using rpc::dtos::shops::ShopDTO;
using Update = Shop::UpdateEventData;

constexpr int kNormal = 1;
constexpr int kRandom = 2;
constexpr int kUndecided = 3;

// Built on first use and shared by the tests in this file, which therefore must not change it.
// Shop 4 is disabled, and shop 3 accepts two currencies for a single item without saying which
// goes first.
auto ShopContent() {
    static const auto s_catalog =
        test::TestContent()
            .Replace("shop",
                     "id,sku,enabled,shopType,purchaseSingleCurrency,purchaseSinglePrice,purchaseSingleSpecialPrice,"
                     "autoRefresh,freeRefreshPerDay,refreshPrice,purchaseAllCurrency,purchaseAllHCDiscount\n"
                     "1,market,1,normal,hc,,,1,1,hc:20,hc,0.1\n"
                     "2,tavern,1,random,specialThenHc,hc:100,singleHeroShopTicket:1,0,0,hc:20,hc,0.1\n"
                     "3,undecided,1,random,both,hc:1,sc:1,0,0,hc:20,both,0\n"
                     "4,closed,0,normal,hc,,,0,0,,hc,0")
            .Replace("normalShopItem", "id,sku,amount,priceHC,priceSC,shopXPgiven\n11,a,5,50,500,1\n12,b,5,70,700,10")
            .Replace("randomShopItem", "id,sku,amount,shopXPgiven\n21,r,1,3")
            .Load();
    return s_catalog;
}

// Puts money in the wallet, starts the shops and answers their first request with three open
// shops. The reply has to come after InitializeAllShops, which sends the request it answers.
struct ShopTest : StateTest {
    ShopTest() : StateTest(ShopContent()) {
        SetBalance("sc", 1000);
        SetBalance("hc", 300);
        shops->InitializeAllShops();
        rpc::shops::GetAllResponse all;
        *all.add_shops() = Offers(kNormal, {11, 12});
        *all.add_shops() = Offers(kRandom, {21, 21});
        *all.add_shops() = Offers(kUndecided, {21});
        network->Reply(Actions::Shops::GetAll, all);
        // Watching starts last, so the events of the setup do not show up in the tests'
        // expectations.
        journal->Watch(*messenger,
                       {Events::ShopWaitingResponseFromServer, Events::ShopUpdated, Events::CurrencyChanged});
    }

    // Makes the server's view of a shop. Slots follow the order of itemIds, and repeating an id
    // gives two slots with the same item.
    ShopDTO Offers(int shopId, std::vector<int> itemIds, int refreshPrice = 20, int freeRefreshesUsed = 0) const {
        ShopDTO shop;
        shop.set_contentid(shopId);
        shop.set_freerefreshesused(freeRefreshesUsed);
        (*shop.mutable_refreshprice()->mutable_currency())[CurrencyId("hc")] = refreshPrice;
        for (const int itemId : itemIds) {
            auto* item = shop.add_items();
            item->set_contentid(itemId);
            item->set_currencycontentid(CurrencyId("xp"));
        }
        return shop;
    }

    // Makes a successful reply that grants the given amount of xp. The response types share the
    // rewards field, which is what lets one template serve them.
    template <class Response>
    Response Granting(int xp) const {
        Response response;
        (*response.mutable_rewards()->mutable_fungible())[CurrencyId("xp")] = xp;
        return response;
    }

    // The cast to a reference throws if the shop has another type, which ends the test with a
    // clear error.
    NormalShop& Normal() const { return dynamic_cast<NormalShop&>(*shops->FindShop(kNormal)); }
    RandomShop& Random(int shopId = kRandom) const { return dynamic_cast<RandomShop&>(*shops->FindShop(shopId)); }
    std::string Balances() const {
        return Format("sc {0}, hc {1}, xp {2}", wallet->GetAmount("sc"), wallet->GetAmount("hc"),
                      wallet->GetAmount("xp"));
    }
    const Update& LastUpdate() const { return journal->Last<Update>(Events::ShopUpdated); }
};

// The second call finds the shop waiting and sends nothing, so there is one request and one flush.
// The wallet still holds 1000 sc until the reply, which takes the slot's 500 and adds the granted
// 5 xp. The two balance changes come before ShopUpdated, so its listeners already see the new
// amounts.
TEST_F(ShopTest, ASlotIsPaidOnceAndOnlyWhenConfirmed) {
    Normal().PurchaseItem(0);
    Normal().PurchaseItem(0);
    EXPECT_EQ(network->Count(Actions::Shops::PurchaseNormalItem), 1);
    EXPECT_EQ(network->flushCount, 1);
    EXPECT_EQ(Balances(), "sc 1000, hc 300, xp 0");

    network->Reply(Actions::Shops::PurchaseNormalItem, Granting<rpc::shops::PurchaseItemResponse>(5));
    EXPECT_EQ(Balances(), "sc 500, hc 300, xp 5");
    EXPECT_THAT(journal->lines,
                ElementsAre("ShopWaitingResponseFromServer", "CurrencyChanged", "CurrencyChanged", "ShopUpdated",
                            "shop_buy +1", "shop_spend_currency +500", "obtained from market"));
    EXPECT_TRUE(Normal().shopItems()[0].soldOut);
    EXPECT_FALSE(LastUpdate().refreshRequired);
    EXPECT_THAT(
        analytics->Sent(GameAnalyticsEventID::TempPlayerMobileIapSecondaryStore),
        ElementsAre(HasSubstr(
            "itemId:xp, itemQuantity:5, promotionType:, moneyCurrency:sc, virtualCurrencyIAP:500, totalPurchases:1")));
}

TEST_F(ShopTest, ARefusedOrLostPurchaseLeavesTheShopReadyAndTheWalletAlone) {
    // The refusal carries rewards on purpose: the status decides, and they must not be credited.
    auto refusal = Granting<rpc::shops::PurchaseItemResponse>(5);
    refusal.set_status(rpc::shops::ERROR_NOT_ENOUGH_CURRENCIES);
    Normal().PurchaseItem(1);
    network->Reply(Actions::Shops::PurchaseNormalItem, refusal);
    // A slot of -1 says that no slot was bought.
    EXPECT_EQ(LastUpdate().slot, -1);
    Normal().PurchaseAll();
    network->Fail(Actions::Shops::PurchaseAllItems);
    Normal().RefreshItems();
    network->Fail(Actions::Shops::Refresh);
    // The three failures in a row also prove that each one releases the shop, since a waiting shop
    // would not have sent the next request. The free refresh was not used up either.
    EXPECT_TRUE(Normal().ready);
    EXPECT_EQ(Normal().GetItemsLeft(), 2);
    EXPECT_EQ(Normal().freeRefreshesLeft(), 1);
    EXPECT_EQ(Balances(), "sc 1000, hc 300, xp 0");
}

TEST_F(ShopTest, BuyingEverythingIsDiscountedAndCountsOnlyWhatWasLeft) {
    // Both slots cost 50 + 70 = 120 hc, and the 0.1 discount makes that 108.
    EXPECT_EQ(Normal().GetAllItemsHCPrice(), PriceOf("hc:108"));
    Normal().PurchaseItem(0);
    network->Reply(Actions::Shops::PurchaseNormalItem, Granting<rpc::shops::PurchaseItemResponse>(5));
    Normal().PurchaseAll();
    // Empties the journal so the list below holds the second purchase alone.
    journal->Take();
    network->Reply(Actions::Shops::PurchaseAllItems, Granting<rpc::shops::PurchaseAllItemsResponse>(5));
    // Only the second slot is left to pay for: 70 * 0.9 = 63, and 300 - 63 = 237. Shop XP adds up
    // to 1 + 10 = 11, the same as buying the slots one at a time.
    EXPECT_EQ(Balances(), "sc 500, hc 237, xp 10");
    EXPECT_EQ(Normal().xp(), 11);
    EXPECT_FALSE(LastUpdate().refreshRequired);
    EXPECT_THAT(journal->lines, ElementsAre("CurrencyChanged", "CurrencyChanged", "ShopUpdated", "obtained from market",
                                            "shop_buy_all +1", "shop_buy +1", "shop_spend_currency +63"));
}

// Both replies carry a restocked shop, but it is applied only to the normal shop, which has
// autoRefresh set. The random shop ignores it and stays sold out.
TEST_F(ShopTest, ASoldOutShopRestocksFromTheReplyOnlyWhenItRefreshesByItself) {
    for (const int shopId : {kNormal, kRandom}) {
        auto response = Granting<rpc::shops::PurchaseAllItemsResponse>(1);
        *response.mutable_shop() = Offers(shopId, {shopId == kNormal ? 11 : 21});
        shops->FindShop(shopId)->PurchaseAll();
        network->Reply(Actions::Shops::PurchaseAllItems, response);
        EXPECT_EQ(LastUpdate().refreshRequired, shopId == kNormal);
    }
    EXPECT_EQ(Normal().GetItemsLeft(), 1);
    EXPECT_EQ(Random().GetItemsLeft(), 0);
    // The random shop's two slots cost 2 * 100 * 0.9 = 180.
    EXPECT_EQ(wallet->GetAmount("hc"), 300u - 108 - 180);
}

TEST_F(ShopTest, ARandomItemTakesTheTicketFirstAndSurvivesAWrongSlot) {
    SetBalance("singleHeroShopTicket", 1);
    auto response = Granting<rpc::shops::PurchaseRandomItemResponse>(1);
    // The first purchase spends the one ticket, so the second falls back to hc. Its reply names
    // slot 9, which does not exist: the 100 hc and the granted xp still go through, but no slot is
    // marked and the shop XP stays at the 3 from the first.
    for (const auto& [slot, method] : {std::pair{1, rpc::shops::PurchaseRandomItemRequest::SPECIAL},
                                       {9, rpc::shops::PurchaseRandomItemRequest::HC}}) {
        Random().OnPurchaseRandomItem();
        EXPECT_EQ(network->Last(Actions::Shops::PurchaseRandomItem).paymentmethod(), method);
        response.set_slot(slot);
        network->Reply(Actions::Shops::PurchaseRandomItem, response);
    }
    EXPECT_EQ(Balances(), "sc 1000, hc 200, xp 2");
    EXPECT_FALSE(Random().shopItems()[0].soldOut);
    EXPECT_EQ(Random().xp(), 3);

    journal->Take();
    // With "both" there is no single way to pay to pick, so the call sends nothing and the shop
    // does not get stuck waiting.
    Random(kUndecided).OnPurchaseRandomItem();
    EXPECT_TRUE(Random(kUndecided).ready);
    EXPECT_THAT(journal->lines, IsEmpty());
}

// The first refresh is free, and its reply shows 30 as the next price. The second costs those 30,
// not the 271 that arrives with its own reply: 300 - 30 = 270.
TEST_F(ShopTest, RefreshesAreFreeFirstAndThenCostThePriceThatWasShown) {
    rpc::shops::RefreshResponse response;
    for (const auto& [type, nextPrice] :
         {std::pair{rpc::shops::RefreshRequest::FREE, 30}, {rpc::shops::RefreshRequest::FORCED, 271}}) {
        Normal().RefreshItems();
        EXPECT_EQ(network->Last(Actions::Shops::Refresh).refreshtype(), type);
        *response.mutable_shop() = Offers(kNormal, {12}, nextPrice, 1);
        network->Reply(Actions::Shops::Refresh, response);
    }
    EXPECT_EQ(wallet->GetAmount("hc"), 270u);
    EXPECT_EQ(shopPrefs->GetInt("totalRefreshes"), 2);
    EXPECT_EQ(shopPrefs->GetInt("totalPaidRefreshes"), 1);
    // The price is now 271 with 270 in the wallet, so no request leaves.
    Normal().RefreshItems();
    EXPECT_EQ(network->Count(Actions::Shops::Refresh), 2);
}

TEST_F(ShopTest, TheServersListClosesOtherShopsAndUnknownOffersKeepTheirSlots) {
    EXPECT_EQ(shops->FindShop(4), nullptr);
    // The list is taken as complete: a shop that is not in it gets disabled. The unknown item 999
    // still occupies slot 0, marked as sold out, because purchases refer to slots by index and
    // item 12 has to remain at 1.
    shops->UpdateAllShopsFromDTOs({Offers(kNormal, {999, 12})}, ShopRefreshType::Init);
    EXPECT_FALSE(Random().enabled);
    EXPECT_TRUE(Normal().shopItems()[0].soldOut);
    EXPECT_EQ(Normal().GetItemPrice(1), PriceOf("sc:700"));
    EXPECT_FALSE(Normal().hasAutoRefresh());
}

}  // namespace
}  // namespace kinfolds::state
