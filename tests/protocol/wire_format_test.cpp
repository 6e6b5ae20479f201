

/*
 * Pins down the bytes, names and conversions that the protocol shares with its peers. One group of
 * tests builds messages at run time from the exported descriptor set, and another uses the
 * generated classes, so the two views of the schemas are checked separately. Most tests go from
 * JSON or hex to a message and back, comparing exact text, so a changed field number, type or enum
 * value shows up as a mismatch. The action table is tied to the same descriptor set.
 */
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include "base/files.h"

#include "dtos/kinfoldsDTOs.pb.h"
#include "gear/gearActions.pb.h"

#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "protocol/action_table.h"
#include "protocol/enum_names.h"
#include "protocol/messages.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "velmora/quastel/protobuf/health.pb.h"

namespace kinfolds::protocol {
namespace {

// The schemas as an outside client gets them.
class DescriptorSetTest : public ::testing::Test {
protected:
    // The pool starts empty and BuildFile needs a schema's imports to be there already, so the set
    // must list imported files before those that use them. The checks are EXPECT because gtest's
    // ASSERT macros cannot be used in a constructor.
    DescriptorSetTest() {
        pb::FileDescriptorSet set;
        EXPECT_TRUE(set.ParseFromString(ReadFile(ShareFolder() / "../protocol.desc")));
        for (const auto& schema : set.file())
            EXPECT_NE(pool.BuildFile(schema), nullptr) << schema.name();
    }

    // Declared before the factory so that it is destroyed after it: the factory's messages refer
    // to descriptors that the pool owns.
    pb::DescriptorPool pool;
    pb::DynamicMessageFactory factory;
};

// Writes bytes as the tables do, in capitals with single spaces between. For no bytes, size() - 1
// wraps to the largest value, which substr cuts back to an empty text.
std::string Hex(const std::string& bytes) {
    std::string text;
    // Unsigned, because a plain char of 0x80 or above may be negative and would index before the
    // digits.
    for (const unsigned char byte : bytes) {
        text += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15], ' '};
    }
    return text.substr(0, text.size() - 1);
}

TEST_F(DescriptorSetTest, MessagesHaveTheBytesThatPeersExpect) {
    // Each field starts with its number times eight plus its wire type. In the first case 08 01 is
    // field 1 with the value 1, 2A 00 is field 5 as an empty message, since the epoch has zero
    // seconds and nanos, and 30 02 is field 6 with the value 2. A negative int32 takes ten bytes,
    // being widened to 64 bits. The ContentValue cases show that a chosen member is written even
    // when it holds its default.
    const struct {
        std::string type, json, hex;
    } cases[] = {
        {"kinfolds.rpc.dtos.mainLoop.MainLoopDTO",
         R"({"killCount":"1","lastLoot":"1970-01-01T00:00:00Z","regionIndex":2})", "08 01 2A 00 30 02"},
        {"kinfolds.rpc.gear.AddRequest", R"({"contentIds":[1,2]})", "0A 02 01 02"},
        {"kinfolds.rpc.gear.SetGearResponse", R"({"status":"GEAR_NOT_FOUND"})", "08 0B"},
        {"kinfolds.rpc.gear.EquipResponse", R"({"status":"GEAR_NOT_FOUND"})", "08 0C"},
        {"kinfolds.rpc.actions.rewards.CollectMainLoopRewardsRequest", R"({"rewards":{}})", "0A 00"},
        {"kinfolds.rpc.dtos.heroes.HeroDTO", R"({"gear":[{}]})", "52 00"},
        {"kinfolds.rpc.dtos.heroes.HeroBattleStatusDTO",
         R"({"hpPercentage":1,"heroType":"ALLY","statusEffects":[{}],"deathTimestamp":"1970-01-01T00:00:00Z"})",
         "0D 00 00 80 3F 10 02 22 00 32 00"},
        {"kinfolds.rpc.game.BootstrapResponse", R"({"profile":{}})", "0A 00"},
        {"kinfolds.rpc.mainLoop.SyncRequest",
         R"({"regionIndex":2,"killedEnemies":[5,5],"rewardsToSync":{},"waveCount":"3"})",
         "08 02 12 02 05 05 1A 00 20 03"},
        {"kinfolds.rpc.mainLoop.ChangeRegionResponse", R"({"mainLoop":{"regionIndex":4},"status":"KINFOLD_NOT_FOUND"})",
         "0A 02 30 04 50 15"},
        {"kinfolds.rpc.tutorial.StepCompletedRequest",
         R"({"tutorialStepSku":"abc","rewardsObtained":{},"rewardsConsumed":{}})", "0A 03 61 62 63 12 00 1A 00"},
        {"kinfolds.rpc.dtos.kinfolds.KinfoldApplicationDTO", R"({"status":"PENDING"})", "28 03"},
        {"kinfolds.rpc.dtos.kinfolds.KinfoldPublicInfoDTO", R"({"wantedRoles":[3,5]})", "3A 02 03 05"},
        {"kinfolds.rpc.dtos.kinfolds.KinfoldSlotDTO", R"({"index":2,"battlePosition":1})", "08 02 10 01"},
        {"kinfolds.rpc.dtos.kinfolds.KinfoldDTO", R"({"publicInfo":{"id":"k1"}})", "0A 04 0A 02 6B 31"},
        {"kinfolds.rpc.kinfolds.CreateRequest", R"({"kinfoldName":"a","privacy":"PUBLIC","role":"r"})",
         "0A 01 61 10 01 1A 01 72"},
        {"kinfolds.rpc.kinfolds.update.PrivacyRequest", R"({"privacy":"PRIVATE"})", "08 01"},
        {"kinfolds.rpc.kinfolds.update.RoleRequest", R"({"roles":[2,5]})", "12 02 02 05"},
        {"kinfolds.rpc.kinfolds.invitations.InviteResponse", R"({"error":"ERROR_IS_FULL"})", "08 03"},
        {"kinfolds.rpc.kinfolds.applications.RejectRequest", R"({"uuid":"p","kinfoldId":"k"})", "0A 01 70 12 01 6B"},
        {"kinfolds.rpc.kinfolds.applications.AcceptRequest", R"({"kinfoldId":"k","uuid":"p"})", "0A 01 6B 12 01 70"},
        {"kinfolds.rpc.cheats.kinfolds.members.ResetDemoteMemberCooldownRequest", R"({"kinfoldId":"k1"})",
         "0A 02 6B 31"},
        {"kinfolds.rpc.testing.rewards.TestCollectCustomRewardRequest", R"({"rewards":{}})", "12 00"},
        {"quastel.rpc.CustomizerRequest", R"({"customizationFormat":"SLIM"})", "18 01"},
        {"quastel.rpc.RegisterResponse", R"({"status":"CONFLICT"})", "08 03"},
        {"quastel.rpc.ContentValue", R"({"long":"0"})", "18 00"},
        {"quastel.rpc.ContentValue", R"({"string":""})", "0A 00"},
        {"kinfolds.rpc.dtos.mainLoop.MainLoopDTO", R"({"killCount":"1","regionIndex":2})", "08 01 30 02"},
        {"kinfolds.rpc.dtos.mainLoop.MainLoopDTO", R"({"regionIndex":-1})", "30 FF FF FF FF FF FF FF FF FF 01"},
        {"kinfolds.rpc.kinfolds.invitations.AcceptResponse", R"({"kinfold":{},"mainLoop":{},"errors":"ERROR_IS_FULL"})",
         "0A 00 12 00 18 01"},
        {"quastel.rpc.PlatformMappings", R"({"uids":["a","b"]})", "12 01 61 12 01 62"},
        // Messages whose fields are all at their defaults write nothing.
        {"kinfolds.rpc.dtos.player.ProfileDTO", "{}", ""},
        {"kinfolds.rpc.kinfolds.invitations.InviteResponse", "{}", ""},
        {"kinfolds.rpc.cheats.kinfolds.heroes.ResetChangeHeroesCooldownRequest", "{}", ""},
        {"quastel.rpc.CustomizerRequest", R"({})", ""},
        {"quastel.rpc.RegisterPlatform", "{}", ""},
        {"quastel.rpc.HealthResponse", "{}", ""},
        {"quastel.rpc.CachedMetadata", "{}", ""},
        {"quastel.rpc.ApplyRewardRequest", "{}", ""},
        {"quastel.rpc.SettingsMainLoopResponse", "{}", ""},
    };
    for (const auto& [type, json, hex] : cases) {
        SCOPED_TRACE(type);
        const auto* descriptor = pool.FindMessageTypeByName("velmora." + type);
        // ASSERT leaves the test here, as GetPrototype must not be given a null descriptor.
        ASSERT_NE(descriptor, nullptr);
        // The factory keeps the prototype; the message that New makes belongs to the caller and
        // must go before the factory does.
        const std::unique_ptr<pb::Message> message(factory.GetPrototype(descriptor)->New());
        ParseJsonInto(json, *message);
        const std::string bytes = message->SerializeAsString();
        EXPECT_EQ(Hex(bytes), hex);
        ASSERT_TRUE(message->ParseFromString(bytes));
        // Compares text, not meaning, so the JSON in the table must be compact and list its fields
        // in the order of the output. RejectRequest and AcceptRequest number the same two fields
        // the other way round, and their JSON differs likewise.
        EXPECT_EQ(ToJsonText(*message), json);
    }
}

// The classes that the game compiles, which keep one entry for each map key as the descriptor set's messages do not.
TEST(GeneratedCodeTest, ReadsEitherListFormAndKeepsUnknownFields) {
    // The first two cases give a repeated field one element at a time, then as a mix of a single
    // element and a packed run; both are written back packed. In the map case the second entry for
    // "a" has no value, so it replaces the first with the default, 0, which is then written out as
    // 10 00.
    const struct {
        const pb::Message& prototype;
        std::string hex, json, rewritten;
    } cases[] = {
        {rpc::gear::AddRequest::default_instance(), "08 01 08 02", R"({"contentIds":[1,2]})", "0A 02 01 02"},
        {rpc::gear::AddRequest::default_instance(), "08 01 0A 01 02", R"({"contentIds":[1,2]})", "0A 02 01 02"},
        // Field 1 is none of the application's: it is kept and written back after the known fields.
        {rpc::dtos::kinfolds::KinfoldApplicationDTO::default_instance(), "08 07 28 03", R"({"status":"PENDING"})",
         "28 03 08 07"},
        // A key met twice keeps its last entry.
        {velmora::quastel::rpc::HealthResponse::default_instance(), "0A 05 0A 01 61 10 01 0A 03 0A 01 61",
         R"({"services":{"a":"UP"}})", "0A 05 0A 01 61 10 00"},
    };
    for (const auto& [prototype, hex, json, rewritten] : cases) {
        SCOPED_TRACE(prototype.GetTypeName() + " " + hex);
        std::string bytes;
        // Each byte takes two digits and a space, so "08 01" is read at offsets 0 and 3. The last
        // byte needs no space after it.
        for (std::size_t at = 0; at < hex.size(); at += 3) {
            bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
        }
        const std::unique_ptr<pb::Message> message(prototype.New());
        ASSERT_TRUE(message->ParseFromString(bytes));
        // An unknown field does not appear in the JSON; only the rewritten bytes below show that
        // it was kept.
        EXPECT_EQ(ToJsonText(*message), json);
        EXPECT_EQ(Hex(message->SerializeAsString()), rewritten);
    }
}

TEST_F(DescriptorSetTest, EveryActionHasOneNameAndResolvesToItsMessages) {
    std::map<ActionKind, int> counts;
    for (const ActionInfo& action : ActionTable()) {
        ++counts[action.kind];
        // Comparing addresses catches a repeated name: the lookup can return only one of the two
        // entries, so the other fails.
        EXPECT_EQ(FindAction(action.name), &action) << action.name;
        // The table points at generated types; looking them up by full name shows that an outside
        // client finds the same messages in the exported set.
        EXPECT_NE(pool.FindMessageTypeByName(action.request->GetTypeName()), nullptr) << action.name;
        EXPECT_NE(pool.FindMessageTypeByName(action.response->GetTypeName()), nullptr) << action.name;
    }
    // These totals change whenever an action is added to or removed from the table.
    EXPECT_EQ(counts[ActionKind::Game], 67);
    EXPECT_EQ(counts[ActionKind::Cheat], 12);
    EXPECT_EQ(counts[ActionKind::Test], 4);
    // The leading space belongs to this action's name, and the lookup must neither trim it nor add
    // it.
    EXPECT_NE(FindAction(" testing/kinfolds/heroes/levelUpCost"), nullptr);
    EXPECT_EQ(FindAction("testing/kinfolds/heroes/levelUpCost"), nullptr);
}

TEST(EnumNamesTest, AreInPascalCaseAndFallBackToTheNumber) {
    using namespace rpc::secondaryLoops;
    // A capital after a small letter starts a new word, so SLpXP becomes SlpXp, while
    // WAVEINTERVALL below has no such break and stays one word. SchemaName keeps the schema's
    // spelling.
    EXPECT_EQ(EnumName(RankUpResponse::NOT_ENOUGH_SLpXP), "NotEnoughSlpXp");
    EXPECT_EQ(SchemaName(RankUpResponse::NOT_ENOUGH_SLpXP), "NOT_ENOUGH_SLpXP");
    EXPECT_EQ(EnumName(CollectRewardsResponse::WRONG_WAVEINTERVALL), "WrongWaveintervall");
    // The cast makes a number for which the enum has no name, as a newer peer might send.
    EXPECT_EQ(EnumName(static_cast<rpc::kinfolds::members::UpdateKinfoldStatus>(-199)), "-199");
}

TEST(MessagesTest, UnpackingChecksTheTypeNameButNotThePrefix) {
    rpc::heroes::LevelUpRequest request;
    request.set_heroinstanceid("h1");
    pb::Any packed = Pack(request);
    EXPECT_EQ(packed.type_url(), "type.googleapis.com/velmora.kinfolds.rpc.heroes.LevelUpRequest");
    EXPECT_TRUE(HasTypeUrlOf(packed, request.GetDescriptor()));
    // The bytes are valid, so it is the type name that makes this throw.
    EXPECT_ANY_THROW(Unpack<rpc::heroes::AddRequest>(packed));

    // Only the part before the slash changes. HasTypeUrlOf compares the whole URL and says no,
    // while Unpack looks at the type name and still accepts it.
    packed.set_type_url("example.com/velmora.kinfolds.rpc.heroes.LevelUpRequest");
    EXPECT_FALSE(HasTypeUrlOf(packed, request.GetDescriptor()));
    EXPECT_EQ(Unpack<rpc::heroes::LevelUpRequest>(packed).heroinstanceid(), "h1");

    // Field 1 announces five bytes but only the "x" follows. The type name still matches, so the
    // failure comes from parsing the value.
    packed.set_value("\x0A\x05x");
    EXPECT_ANY_THROW(Unpack<rpc::heroes::LevelUpRequest>(packed));
}

// The dates go from the first moment of year 1 to the last 100 nanoseconds of year 9999. The one
// just before the epoch checks negative seconds with a positive fraction: it is -1 second and
// 250,000,000 nanoseconds. JSON writes fractions with three, six or nine digits, so the texts must
// be padded that way to compare equal.
TEST(MessagesTest, TimestampsCoverEveryDateAndRefuseTheRest) {
    for (const char* json : {R"("0001-01-01T00:00:00Z")", R"("1969-12-31T23:59:59.250Z")",
                             R"("2024-03-01T10:00:30.000000100Z")", R"("9999-12-31T23:59:59.999999900Z")"}) {
        EXPECT_EQ(ToJsonText(ToTimestamp(ToDateTime(ParseJson<pb::Timestamp>(json)))), json);
    }
    pb::Timestamp hostile;
    // Far beyond year 9999, and too large to be turned into a finer unit within 64 bits, so the
    // conversion has to refuse it before calculating.
    hostile.set_seconds(INT64_MAX);
    EXPECT_ANY_THROW(ToDateTime(hostile));
}

}  // namespace
}  // namespace kinfolds::protocol
