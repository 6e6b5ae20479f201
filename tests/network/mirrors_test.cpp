#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "network/mirrors/reply_mirrors.h"
#include "protocol/messages.h"

namespace kinfolds::network::serializable {
namespace {

using protocol::ToJsonText;

template <class TMirror>
std::string ThroughMirror(const std::string& json, TMirror mirror = {}) {
    mirror.FromGrpc(protocol::ParseJson<typename TMirror::Message>(json));
    return ToJsonText(mirror.ToGrpc());
}

TEST(ReplyMirrorsTest, KeepEveryFieldToTheSecondAndReplaceWhatTheyHeld) {
    const auto purchase = [](const std::string& second) {
        return R"({"slot":2,"rewards":{"fungible":{"1":"5"},"nonFungible":{"7":{"nonFungibleDtos":[{"uuid":"u","substats":{"3":2}}]}}},)"
               R"("status":"SUCCESS","shop":{"contentId":4,"items":[{"contentId":1,"currencyContentId":2,"soldOut":true,"priceInHC":true},{}],)"
               R"("xp":"9","nextRefreshTimestamp":"2024-03-01T10:00:)" +
               second +
               R"(Z","freeRefreshesUsed":1,"nextFreeRefreshResetTimestamp":"0001-01-01T00:00:00Z","refreshPrice":{"currency":{"2":"20"}}}})";
    };
    PurchaseRandomItemResponse used;
    used.rewards.fungible[99] = 1;
    used.rewards.nonFungible[98] = {};
    used.shop.items.resize(5);
    EXPECT_EQ(ThroughMirror(purchase("30.250"), used), purchase("30"));

    const std::string hero =
        R"({"hero":{"contentId":1,"instanceId":"h","level":2,"rank":3,"gear":[{"contentId":4,"instanceId":"g","level":5,"xp":6,"substats":[{"id":8,"level":1},{"id":7}]}]}})";
    EXPECT_EQ(ThroughMirror<LevelUpResponse>(hero), hero);
    EXPECT_EQ(ThroughMirror<LevelUpResponse>("{}"), R"({"hero":{}})");
}

TEST(ReplyMirrorsTest, RefuseALocalTime) {
    ShopDTO shop;
    shop.nextRefreshTimestamp.SetKind(DateTimeKind::Local);
    EXPECT_THROW(shop.ToGrpc(), ArgumentException);
}

}  // namespace
}  // namespace kinfolds::network::serializable
