/*
 * Converts each mirror record to its protobuf message and back, field by field. ToGrpc fills a new
 * local message and returns it, leaving the record as it was; FromGrpc overwrites every field of
 * the record. A record that holds others calls the same pair on them, so one call on a reply works
 * down through its shops, items, prices and rewards. A field added to a record has to be added to
 * both methods, or it is silently lost in one direction.
 */
#include "network/mirrors/reply_mirrors.h"

#include "foundation/time/time_utils.h"
#include "protocol/messages.h"

namespace kinfolds::network::serializable {
namespace {

using foundation::TimeUtils;

// Appends to whatever the field already holds, so callers pass a field of a message they have just
// made. Add() returns the new element, which takes the converted record; order and duplicates are
// kept.
template <class TMirror, class TMessage>
void WriteList(const std::vector<TMirror>& mirrors, pb::RepeatedPtrField<TMessage>* messages) {
    for (const TMirror& mirror : mirrors)
        *messages->Add() = mirror.ToGrpc();
}

template <class TMirror, class TMessage>
void ReadList(std::vector<TMirror>& mirrors, const pb::RepeatedPtrField<TMessage>& messages) {
    // Without this, reading a second message into the same record would leave the first one's
    // elements in front.
    mirrors.clear();
    for (const TMessage& message : messages)
        mirrors.emplace_back().FromGrpc(message);
}

template <class TDictionary, class TValue>
void ReadMap(TDictionary& dictionary, const pb::Map<int, TValue>& entries) {
    dictionary.clear();
    // pb::Map iterates in no defined order, so the entries are taken by sorted key: keys 7, 2 and
    // 5 arrive as 2, 5, 7 on every run.
    for (const auto& [key, value] : protocol::SortedByKey(entries))
        dictionary[key] = value;
}

}  // namespace

SubstatDTO::Message SubstatDTO::ToGrpc() const {
    Message message;
    message.set_id(id);
    message.set_level(level);
    return message;
}

void SubstatDTO::FromGrpc(const Message& source) {
    id = source.id();
    level = source.level();
}

GearDTO::Message GearDTO::ToGrpc() const {
    Message message;
    message.set_contentid(contentId);
    message.set_instanceid(instanceId);
    message.set_level(level);
    message.set_xp(xp);
    WriteList(substats, message.mutable_substats());
    return message;
}

void GearDTO::FromGrpc(const Message& source) {
    contentId = source.contentid();
    instanceId = source.instanceid();
    level = source.level();
    xp = source.xp();
    ReadList(substats, source.substats());
}

HeroDTO::Message HeroDTO::ToGrpc() const {
    Message message;
    message.set_contentid(contentId);
    message.set_instanceid(instanceId);
    message.set_level(level);
    message.set_rank(rank);
    WriteList(gear, message.mutable_gear());
    return message;
}

// Goes two lists deep: ReadList calls GearDTO::FromGrpc, which in turn reads that piece's
// substats. A hero with 2 pieces of 3 substats each gives 2 GearDTO and 6 SubstatDTO records.
void HeroDTO::FromGrpc(const Message& source) {
    contentId = source.contentid();
    instanceId = source.instanceid();
    level = source.level();
    rank = source.rank();
    ReadList(gear, source.gear());
}

RewardsMap::Message RewardsMap::ToGrpc() const {
    Message message;
    message.mutable_rewards()->insert(rewards.begin(), rewards.end());
    return message;
}

void RewardsMap::FromGrpc(const Message& source) {
    ReadMap(rewards, source.rewards());
}

NonFungibleDTO::Message NonFungibleDTO::ToGrpc() const {
    Message message;
    message.set_uuid(uuid);
    message.mutable_substats()->insert(substats.begin(), substats.end());
    return message;
}

void NonFungibleDTO::FromGrpc(const Message& source) {
    uuid = source.uuid();
    ReadMap(substats, source.substats());
}

ArrayNonFungible::Message ArrayNonFungible::ToGrpc() const {
    Message message;
    WriteList(nonFungibleDtos, message.mutable_nonfungibledtos());
    return message;
}

void ArrayNonFungible::FromGrpc(const Message& source) {
    ReadList(nonFungibleDtos, source.nonfungibledtos());
}

RewardsDTO::Message RewardsDTO::ToGrpc() const {
    Message message;
    message.mutable_fungible()->insert(fungible.begin(), fungible.end());
    // The values are records that need converting, so a range insert does not fit: [] creates the
    // entry and the converted list is assigned to it. An id with an empty list still gets its
    // entry.
    for (const auto& [contentId, items] : nonFungible)
        (*message.mutable_nonfungible())[contentId] = items.ToGrpc();
    return message;
}

void RewardsDTO::FromGrpc(const Message& source) {
    ReadMap(fungible, source.fungible());
    nonFungible.clear();
    // ReadMap would assign the message itself, so here [] adds an empty ArrayNonFungible under the
    // id and FromGrpc fills it in place.
    for (const auto& [contentId, items] : protocol::SortedByKey(source.nonfungible()))
        nonFungible[contentId].FromGrpc(items);
}

PriceDTO::Message PriceDTO::ToGrpc() const {
    Message message;
    message.mutable_currency()->insert(currency.begin(), currency.end());
    return message;
}

void PriceDTO::FromGrpc(const Message& source) {
    ReadMap(currency, source.currency());
}

ShopItemDTO::Message ShopItemDTO::ToGrpc() const {
    Message message;
    message.set_contentid(contentId);
    message.set_currencycontentid(currencyContentId);
    message.set_soldout(soldOut);
    message.set_priceinhc(priceInHC);
    return message;
}

void ShopItemDTO::FromGrpc(const Message& source) {
    contentId = source.contentid();
    currencyContentId = source.currencycontentid();
    soldOut = source.soldout();
    priceInHC = source.priceinhc();
}

// Shops are the records here that hold times, so a time that is not UTC makes this conversion
// throw. Nothing on the way up catches it: one such shop makes GetAllResponse::ToGrpc fail as a
// whole, and the purchase and refresh replies likewise. The half-filled message is a local and is
// dropped; the record is unchanged.
ShopDTO::Message ShopDTO::ToGrpc() const {
    Message message;
    message.set_contentid(contentId);
    WriteList(items, message.mutable_items());
    message.set_xp(xp);
    *message.mutable_nextrefreshtimestamp() = TimeUtils::DateTimeToServerTimestamp(nextRefreshTimestamp.ToDateTime());
    message.set_freerefreshesused(freeRefreshesUsed);
    *message.mutable_nextfreerefreshresettimestamp() =
        TimeUtils::DateTimeToServerTimestamp(nextFreeRefreshResetTimestamp.ToDateTime());
    *message.mutable_refreshprice() = refreshPrice.ToGrpc();
    return message;
}

void ShopDTO::FromGrpc(const Message& source) {
    contentId = source.contentid();
    ReadList(items, source.items());
    xp = source.xp();
    // An unset message field is read as its default instance, here a Timestamp of 0 seconds, so no
    // has_ check is needed.
    nextRefreshTimestamp.FromDateTime(protocol::ToDateTime(source.nextrefreshtimestamp()));
    freeRefreshesUsed = source.freerefreshesused();
    nextFreeRefreshResetTimestamp.FromDateTime(protocol::ToDateTime(source.nextfreerefreshresettimestamp()));
    refreshPrice.FromGrpc(source.refreshprice());
}

GetAllResponse::Message GetAllResponse::ToGrpc() const {
    Message message;
    WriteList(shops, message.mutable_shops());
    return message;
}

void GetAllResponse::FromGrpc(const Message& source) {
    ReadList(shops, source.shops());
}

// mutable_shop() and mutable_rewards() create the field even for an empty record, so absence does
// not survive a round trip: a message read without a shop and written again has has_shop() true.
PurchaseAllItemsResponse::Message PurchaseAllItemsResponse::ToGrpc() const {
    Message message;
    *message.mutable_shop() = shop.ToGrpc();
    *message.mutable_rewards() = rewards.ToGrpc();
    message.set_status(status);
    return message;
}

void PurchaseAllItemsResponse::FromGrpc(const Message& source) {
    shop.FromGrpc(source.shop());
    rewards.FromGrpc(source.rewards());
    status = source.status();
}

PurchaseItemResponse::Message PurchaseItemResponse::ToGrpc() const {
    Message message;
    *message.mutable_rewards() = rewards.ToGrpc();
    *message.mutable_shop() = shop.ToGrpc();
    message.set_status(status);
    return message;
}

void PurchaseItemResponse::FromGrpc(const Message& source) {
    rewards.FromGrpc(source.rewards());
    shop.FromGrpc(source.shop());
    status = source.status();
}

PurchaseRandomItemResponse::Message PurchaseRandomItemResponse::ToGrpc() const {
    Message message;
    message.set_slot(slot);
    *message.mutable_rewards() = rewards.ToGrpc();
    message.set_status(status);
    *message.mutable_shop() = shop.ToGrpc();
    return message;
}

void PurchaseRandomItemResponse::FromGrpc(const Message& source) {
    slot = source.slot();
    rewards.FromGrpc(source.rewards());
    status = source.status();
    shop.FromGrpc(source.shop());
}

RefreshResponse::Message RefreshResponse::ToGrpc() const {
    Message message;
    *message.mutable_shop() = shop.ToGrpc();
    message.set_status(status);
    return message;
}

void RefreshResponse::FromGrpc(const Message& source) {
    shop.FromGrpc(source.shop());
    status = source.status();
}

CollectRewardsResponse::Message CollectRewardsResponse::ToGrpc() const {
    Message message;
    message.set_error(error);
    return message;
}

void CollectRewardsResponse::FromGrpc(const Message& source) {
    error = source.error();
}

LevelUpResponse::Message LevelUpResponse::ToGrpc() const {
    Message message;
    *message.mutable_hero() = hero.ToGrpc();
    return message;
}

// A reply without a hero leaves ids, level and rank at their defaults and the gear list empty, the
// same as a hero sent with nothing set; the record cannot tell the two apart.
void LevelUpResponse::FromGrpc(const Message& source) {
    hero.FromGrpc(source.hero());
}

}  // namespace kinfolds::network::serializable
