/*
 * Shows, refreshes and sells from the caller's shops. Each handler builds a Stall, which joins a
 * shop's configuration to its state in the player's record and starts a new day or a first stock
 * when one is due. GetAll and Get go through Display, which also restocks by the timer, while
 * refreshes and purchases work on the stock as it stands. The three purchases differ in how they
 * choose slots and price, and then share Sell.
 */
#include "content/currency/currency_table.h"
#include "content/tables/shop.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "shops/shopActions.pb.h"
#include "state/rules/shop_rules.h"

namespace kinfolds::server {
namespace {

using namespace rpc::shops;
using rpc::dtos::shops::ShopDTO;
using state::Price;
using state::ShopPaymentType;

// One of the caller's shops.
class Stall {
public:
    // Members are initialised in the order they are declared, so config comes first and OpenRow
    // refuses an unknown or closed shop before an entry for it is created in the record.
    Stall(ActionContext& context, int shopId)
        : config(state::ShopConfiguration::FromDefinition(OpenRow(context, shopId))),
          dto((*context.Caller().mutable_shops())[shopId]),
          m_context(context),
          m_rules(context.catalog) {
        // A new entry has a content id of 0, the protobuf default. This must be read before the
        // next line sets the id.
        const bool isNew = dto.contentid() == 0;
        dto.set_contentid(shopId);
        if (isNew || context.HasPassed(dto.nextfreerefreshresettimestamp(), 0)) StartNewDay();
        if (isNew) StartNewPeriod();
    }

    // The timer acts only when the shop is looked at: a purchase must get the offer and the price that the client
    // shows, since the client takes that price from its own wallet.
    const ShopDTO& Display() {
        // A shop that has not been given a refresh time is left alone, since Restock sets one only
        // for shops that refresh by themselves.
        if (dto.has_nextrefreshtimestamp() && m_context.HasPassed(dto.nextrefreshtimestamp(), -kEarlySeconds))
            StartNewPeriod();
        return dto;
    }

    // Replaces the whole stock, rolled for the level that the shop's experience has reached. The
    // timer runs from now and not from the time it was due: with 3600 seconds, a restock at 10:20
    // sets the next for 11:20.
    void Restock() {
        const auto offers = m_rules.RollOffers(config, m_rules.GetLevel(config.shopSku, dto.xp()), m_context.random);
        dto.mutable_items()->Assign(offers.begin(), offers.end());
        if (config.autoRefresh && config.refreshTimeSecs > 0) {
            *dto.mutable_nextrefreshtimestamp() =
                protocol::ToTimestamp(m_context.now.AddSeconds(config.refreshTimeSecs));
        }
    }

    // Read from the saved state, because the price moves with each paid refresh;
    // config.refreshPrice is only where a period starts.
    Price RefreshPrice() const { return Price::PriceFromDTO(dto.refreshprice(), *m_context.catalog.CurrencyTable()); }
    void SetRefreshPrice(const Price& price) {
        *dto.mutable_refreshprice() = Price::DTOFromPrice(price, *m_context.catalog.CurrencyTable());
    }

    // One item for each offer in the same order, so an index here is also the slot in dto.items().
    // The list is built afresh on each call and does not follow later changes to the state.
    std::vector<state::ShopItem> Items() const {
        std::vector<state::ShopItem> items;
        for (const auto& offer : dto.items()) {
            items.push_back(m_rules.BuildItem(config.shopType, offer));
        }
        return items;
    }

    // Slot numbers in rising order: of three offers with the middle one sold, it gives 0 and 2.
    std::vector<int> OpenSlots() const {
        std::vector<int> slots;
        for (int slot = 0; const state::ShopItem& item : Items()) {
            if (!item.soldOut) slots.push_back(slot);
            ++slot;
        }
        return slots;
    }

    // The price covers the slots together, not each one. Choosing valid slots is the caller's
    // part, as they are used as indexes without a check.
    template <class Reply>
    Reply Sell(const std::vector<int>& slots, const Price& price) {
        Inventory inventory(m_context);
        // Tested before payment, so that nobody is charged for nothing.
        if (slots.empty()) return WithStatus<Reply>(ERROR_NO_MORE_ITEMS_LEFT);
        if (!inventory.TryPay(price)) return WithStatus<Reply>(ERROR_NOT_ENOUGH_CURRENCIES);
        auto reply = WithStatus<Reply>(SUCCESS);
        const std::vector<state::ShopItem> items = Items();
        for (const int slot : slots) {
            inventory.Grant(dto.items(slot).currencycontentid(), static_cast<std::int64_t>(items[slot].amount),
                            *reply.mutable_rewards(), true);
            dto.mutable_items(slot)->set_soldout(true);
            // Counted before a possible restock, which picks the shop's level from this
            // experience.
            dto.set_xp(dto.xp() + items[slot].shopXp);
        }
        // Waits until the loop is done, because Restock replaces the offers that the slots point
        // to. The shop is copied into the reply afterwards, so the client gets the new stock at
        // once.
        if (config.autoRefresh && OpenSlots().empty()) Restock();
        *reply.mutable_shop() = dto;
        return reply;
    }

    const state::ShopConfiguration config;
    // A reference into the caller's record: what is changed through it is changed there, with no
    // step to save it.
    ShopDTO& dto;

private:
    // A client's idea of server time can be a little ahead, and it asks until the refresh time moves on.
    static constexpr int kEarlySeconds = 1;

    // Static because it runs while config is being initialised, before the other members exist.
    static const content::IShopDefinition& OpenRow(const ActionContext& context, int shopId) {
        const auto& row = Known(context.catalog.ShopTable()->GetDefinition(shopId), "shop");
        RefuseUnless(row.Enabled(), "The shop is closed.");
        return row;
    }

    // Puts the refresh price back to its start. Refresh and Sell call Restock directly instead, so
    // the price that paid refreshes have reached survives them.
    void StartNewPeriod() {
        SetRefreshPrice(config.refreshPrice);
        Restock();
    }

    // Free refreshes come back at the next midnight and not 24 hours later: a day started at 18:30
    // ends at 00:00.
    void StartNewDay() {
        dto.set_freerefreshesused(0);
        *dto.mutable_nextfreerefreshresettimestamp() = protocol::ToTimestamp(m_context.now.Date().AddDays(1));
    }

    ActionContext& m_context;
    state::ShopRules m_rules;
};

// Each payment method is refused by the one setting that is reserved for the other; any other
// setting takes both.
bool Accepts(ShopPaymentType accepted, bool special) {
    return accepted != (special ? ShopPaymentType::OnlyHC : ShopPaymentType::OnlySpecialCurrency);
}

GetAllResponse GetAll(ActionContext& context, const GetAllRequest&) {
    GetAllResponse reply;
    for (const auto* row : context.catalog.ShopTable()->GetDefinitions()) {
        // Closed shops are skipped before a Stall is built, since its constructor would refuse and
        // the whole list would fail with it.
        if (row->Enabled()) *reply.add_shops() = Stall(context, row->Id()).Display();
    }
    return reply;
}

GetResponse Get(ActionContext& context, const GetRequest& request) {
    GetResponse reply;
    *reply.mutable_shop() = Stall(context, request.contentid()).Display();
    return reply;
}

RefreshResponse Refresh(ActionContext& context, const RefreshRequest& request) {
    Stall stall(context, request.contentid());
    // A client does not notice midnight, so it may offer to pay when a free refresh has come back; it then does pay.
    if (request.refreshtype() == RefreshRequest::FREE) {
        // Building the Stall has already set the count back to 0 if the day has changed, so this
        // compares today's refreshes only.
        if (stall.dto.freerefreshesused() >= stall.config.freeRefreshPerDay)
            return WithStatus<RefreshResponse>(RefreshResponse::ERROR_NO_MORE_FREE_REFRESHES);
        stall.dto.set_freerefreshesused(stall.dto.freerefreshesused() + 1);
    } else {
        if (!Inventory(context).TryPay(stall.RefreshPrice()))
            return WithStatus<RefreshResponse>(RefreshResponse::ERROR_NOT_ENOUGH_CURRENCIES);
        // Raised from the price just paid, for the next time. A free refresh leaves the price
        // alone.
        stall.SetRefreshPrice(state::ShopRules::GetNextRefreshPrice(stall.config, stall.RefreshPrice()));
    }
    stall.Restock();
    auto reply = WithStatus<RefreshResponse>(RefreshResponse::SUCCESS);
    *reply.mutable_shop() = stall.dto;
    return reply;
}

PurchaseItemResponse PurchaseNormalItem(ActionContext& context, const PurchaseItemRequest& request) {
    Stall stall(context, request.shopid());
    const std::vector<state::ShopItem> items = stall.Items();
    // The slot comes from the client, so it is checked against the stock before it is used as an
    // index below.
    if (stall.config.shopType != state::ShopType::Normal || !HasIndex(items, request.slot()))
        return WithStatus<PurchaseItemResponse>(ERROR_INVALID_SLOT);
    const state::ShopItem& item = items[request.slot()];
    // A sold item is passed on as an empty list, which Sell answers with ERROR_NO_MORE_ITEMS_LEFT
    // without taking payment.
    return stall.Sell<PurchaseItemResponse>(item.soldOut ? std::vector<int>() : std::vector{request.slot()},
                                            item.price);
}

PurchaseRandomItemResponse PurchaseRandomItem(ActionContext& context, const PurchaseRandomItemRequest& request) {
    Stall stall(context, request.shopid());
    const bool special = request.paymentmethod() == PurchaseRandomItemRequest::SPECIAL;
    const Price& price = special ? stall.config.purchaseSingleSpecialPrice : stall.config.purchaseSinglePrice;
    // A price that names no currency is refused here and does not reach the payment.
    if (stall.config.shopType != state::ShopType::Random || !Accepts(stall.config.purchaseSingleCurrency, special) ||
        price.currencies.empty()) {
        return WithStatus<PurchaseRandomItemResponse>(UNKNOWN_ERROR);
    }
    const std::vector<int> open = stall.OpenSlots();
    // Must come before the draw, which needs at least one open slot to pick from.
    if (open.empty()) return WithStatus<PurchaseRandomItemResponse>(ERROR_NO_MORE_ITEMS_LEFT);
    // The draw is over positions in the open list, not over slots: with 0, 2 and 5 open, a draw of
    // 1 gives slot 2.
    const int slot = open[context.random.NextInt(Count(open))];
    auto reply = stall.Sell<PurchaseRandomItemResponse>({slot}, price);
    reply.set_slot(slot);
    return reply;
}

PurchaseAllItemsResponse PurchaseAllItems(ActionContext& context, const PurchaseAllItemsRequest& request) {
    Stall stall(context, request.shopid());
    const bool special = request.paymentmethod() == PurchaseAllItemsRequest::SPECIAL;
    // The special price is fixed in the configuration, while the other is worked out from the
    // present items. Either can be absent, which is refused below before the price is read.
    const std::optional<Price> price = special ? stall.config.purchaseAllSpecialCurrency
                                               : state::ShopRules::GetAllItemsHCPrice(stall.config, stall.Items());
    if (!Accepts(stall.config.purchaseAllCurrency, special) || !price)
        return WithStatus<PurchaseAllItemsResponse>(UNKNOWN_ERROR);
    // With everything sold the list is empty, and Sell refuses before it takes the price.
    return stall.Sell<PurchaseAllItemsResponse>(stall.OpenSlots(), *price);
}

}  // namespace

void AddShopActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::Shops::GetAll, GetAll);
    handlers.Add(NetworkActionsNames::Shops::Get, Get);
    handlers.Add(NetworkActionsNames::Shops::Refresh, Refresh);
    handlers.Add(NetworkActionsNames::Shops::PurchaseNormalItem, PurchaseNormalItem);
    handlers.Add(NetworkActionsNames::Shops::PurchaseRandomItem, PurchaseRandomItem);
    handlers.Add(NetworkActionsNames::Shops::PurchaseAllItems, PurchaseAllItems);
}

}  // namespace kinfolds::server
