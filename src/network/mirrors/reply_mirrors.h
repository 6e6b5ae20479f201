/*
 * Declares one struct per message, tied to its protobuf type through the template argument of
 * ISerializableGrpcMessage, so a record cannot be converted to the wrong message. Small records
 * are held by value inside larger ones, up to the replies at the end, so copying a reply copies
 * everything below it and nothing is shared. A reply is filled in by hand or read from a message
 * with FromGrpc, and ToGrpc then yields the message.
 */
#pragma once

#include <string>
#include <vector>

#include "content/references/content_dictionaries.h"
#include "foundation/values/serializable_date_time.h"
#include "heroes/heroesActions.pb.h"
#include "protocol/fwd.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "shops/shopActions.pb.h"
#include "tutorial/tutorialActions.pb.h"

// Plain records shaped like reply messages, from which a mock reply can be made. One is authored as the proto3 JSON of
// its message. Every nested record always exists, so it is always present in the message; an absent message field
// reads back as an empty record, and an absent time as the epoch.
namespace kinfolds::network::serializable {

// The Message alias lets templates such as CreateFromGrpc find the protobuf type from the record
// type alone.
template <class TMessage>
struct ISerializableGrpcMessage {
    using Message = TMessage;

    virtual ~ISerializableGrpcMessage() = default;
    // Throws ArgumentException for a time that is not UTC.
    virtual TMessage ToGrpc() const = 0;
    // The implementations replace the whole record, lists and maps included, so one object can be
    // read into repeatedly.
    virtual void FromGrpc(const TMessage& source) = 0;
};

struct SerializableGrpcFactory {
    // TMirror appears in the parameter only through its nested Message, from which the compiler
    // cannot deduce it, so the caller names it: CreateFromGrpc<ShopDTO>(message). The type needs a
    // default constructor, as the record is made empty and then filled.
    template <class TMirror>
    static TMirror CreateFromGrpc(const typename TMirror::Message& source) {
        TMirror mirror;
        mirror.FromGrpc(source);
        return mirror;
    }
};

using CurrencyMap = foundation::SerializableDictionary<int, std::int64_t>;

struct SubstatDTO : ISerializableGrpcMessage<rpc::dtos::gear::SubstatDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    // Scalars start at 0 so that a record nobody filled converts to defined values instead of
    // indeterminate ones.
    int id = 0;
    int level = 0;
};

struct GearDTO : ISerializableGrpcMessage<rpc::dtos::gear::GearDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    int contentId = 0;
    std::string instanceId;
    int level = 0;
    int xp = 0;
    std::vector<SubstatDTO> substats;
};

struct HeroDTO : ISerializableGrpcMessage<rpc::dtos::heroes::HeroDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    int contentId = 0;
    std::string instanceId;
    int level = 0;
    int rank = 0;
    std::vector<GearDTO> gear;
};

struct RewardsMap : ISerializableGrpcMessage<rpc::dtos::rewards::RewardsMap> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    CurrencyMap rewards;
};

struct NonFungibleDTO : ISerializableGrpcMessage<rpc::dtos::rewards::NonFungibleDTO> {
    // Substat id to level.
    struct GearSubstatsLevelMap : content::ContentIdSerializableDictionary<int> {
        static constexpr int kGearSubstatsValueTableId = 29;

        GearSubstatsLevelMap() : ContentIdSerializableDictionary({kGearSubstatsValueTableId}) {
            // An inherited member, so it is assigned in the body; a constructor's initialiser list
            // cannot name it.
            KeysLabel = "Gear Substat Content Id";
        }
    };

    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    std::string uuid;
    GearSubstatsLevelMap substats;
};

struct ArrayNonFungible : ISerializableGrpcMessage<rpc::dtos::rewards::ArrayNonFungibleDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    std::vector<NonFungibleDTO> nonFungibleDtos;
};

struct RewardsDTO : ISerializableGrpcMessage<rpc::dtos::rewards::RewardsDTO> {
    using FungibleCurrenciesByContentId = CurrencyMap;
    using NonFungibleCurrenciesByContentId = foundation::SerializableDictionary<int, ArrayNonFungible>;

    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    FungibleCurrenciesByContentId fungible;
    // Content id to the list of single items under it, each with its own uuid and substats,
    // whereas `fungible` needs just an amount per id.
    NonFungibleCurrenciesByContentId nonFungible;
};

struct PriceDTO : ISerializableGrpcMessage<rpc::dtos::shops::PriceDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    CurrencyMap currency;
};

struct ShopItemDTO : ISerializableGrpcMessage<rpc::dtos::shops::ShopItemDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    int contentId = 0;
    int currencyContentId = 0;
    bool soldOut = false;
    bool priceInHC = false;
};

struct ShopDTO : ISerializableGrpcMessage<rpc::dtos::shops::ShopDTO> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    int contentId = 0;
    std::vector<ShopItemDTO> items;
    // 64 bits wide, unlike GearDTO::xp, which is an int.
    std::int64_t xp = 0;
    foundation::SerializableDateTime nextRefreshTimestamp;
    int freeRefreshesUsed = 0;
    foundation::SerializableDateTime nextFreeRefreshResetTimestamp;
    PriceDTO refreshPrice;
};

// Holds no data: ToGrpc gives an empty message, and FromGrpc ignores whatever its source holds, so
// nothing survives a trip through the record.
struct StepCompletedResponse : ISerializableGrpcMessage<rpc::tutorial::StepCompletedResponse> {
    Message ToGrpc() const override { return {}; }
    void FromGrpc(const Message&) override {}
};

struct GetAllResponse : ISerializableGrpcMessage<rpc::shops::GetAllResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    std::vector<ShopDTO> shops;
};

struct PurchaseAllItemsResponse : ISerializableGrpcMessage<rpc::shops::PurchaseAllItemsResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    ShopDTO shop;
    RewardsDTO rewards;
    // {} gives the enum's value 0. A reply that is filled in by hand keeps that value until it is
    // set, whatever its shop and rewards say, as nothing derives one from the other.
    rpc::shops::PurchaseStatus status{};
};

struct PurchaseItemResponse : ISerializableGrpcMessage<rpc::shops::PurchaseItemResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    RewardsDTO rewards;
    ShopDTO shop;
    rpc::shops::PurchaseStatus status{};
};

struct PurchaseRandomItemResponse : ISerializableGrpcMessage<rpc::shops::PurchaseRandomItemResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    int slot = 0;
    RewardsDTO rewards;
    rpc::shops::PurchaseStatus status{};
    ShopDTO shop;
};

struct RefreshResponse : ISerializableGrpcMessage<rpc::shops::RefreshResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    ShopDTO shop;
    // This enum is nested in the reply's own message, hence Message::, while the purchase replies
    // share rpc::shops::PurchaseStatus.
    Message::RefreshResponseStatus status{};
};

struct CollectRewardsResponse : ISerializableGrpcMessage<rpc::secondaryLoops::CollectRewardsResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    // The reply's only field; it starts at the enum's value 0.
    Message::CollectRewardsErrors error{};
};

struct LevelUpResponse : ISerializableGrpcMessage<rpc::heroes::LevelUpResponse> {
    Message ToGrpc() const override;
    void FromGrpc(const Message& source) override;

    HeroDTO hero;
};

}  // namespace kinfolds::network::serializable
