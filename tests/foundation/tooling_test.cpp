/*
 * Holds the foundation tools to exact results: code generated from protobuf descriptors, a script
 * writer, reflection, numbers of mixed kinds, an editable date, and helpers for flags and tracks.
 * Most tests build what they need on the spot. The reflection tests share a fixture that registers
 * two related types and moves JSON in and out of one object through them. Much of the generated
 * text is compared whole, so a change of spacing or order in a tool fails here.
 */
#include <gmock/gmock.h>
#include <google/protobuf/any.pb.h>
#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/struct.pb.h>

#include "foundation/constants.h"
#include "foundation/extensions/extension_methods.h"
#include "foundation/extensions/timeline_extensions.h"
#include "foundation/reflection/reflection_utils.h"
#include "foundation/tooling/numeric_type.h"
#include "foundation/tooling/scripts_builder.h"
#include "foundation/values/serializable_date_time.h"
#include "support/base/log_capture.h"

namespace kinfolds::foundation {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(ScriptsBuilder, WritesTheMirrorOfAMessage) {
    SerializableProtobufBuilder builder;
    // A map field becomes a nested dictionary class, declared ahead of the field that uses it.
    EXPECT_EQ(builder.GenerateSerializableClass(*google::protobuf::Struct::descriptor()),
              "using System;\nusing System.Collections.Generic;\nusing Velmora.Quastel.EditorGuiUtils;\n\n"
              "namespace google.protobuf.Serializable\n{\n\t[Serializable]\n\tpublic class Struct\n\t{\n\n"
              "\t\tpublic class FieldsDictionary : SerializableDictionary<System.String, "
              "google.protobuf.Serializable.Value> { }\n"
              "\t\tpublic FieldsDictionary fields;\n\n\t}\n}\n");
    EXPECT_THAT(builder.GenerateSerializableClass(*google::protobuf::FieldMask::descriptor()),
                HasSubstr("public List<System.String> paths;"));
    // Any carries a bytes field, and that one field makes the whole generation throw instead of
    // being left out.
    EXPECT_THAT([&] { builder.GenerateSerializableClass(*google::protobuf::Any::descriptor()); },
                ThrowsMessage<Exception>("Protobuf Field type Bytes not supported!"));
}

TEST(ScriptsBuilder, RefusesUnbalancedBracesAndJoinsWords) {
    // Both calls sit inside the lambda, so the exception may come from either of them.
    EXPECT_THAT([] { ScriptsBuilder().CloseBrace().ToString(); },
                ThrowsMessage<ScriptsBuilder::BraceStackException>(HasSubstr("1 additional closing braces")));
    // A run of underscores counts as one word break, so the double one before "cap" adds nothing.
    EXPECT_EQ(ScriptsBuilder::ToCamelCase("max_level__cap"), "maxLevelCap");
    EXPECT_EQ(ScriptsBuilder().OpenRegion("A").ToString(), "#region A " + std::string(70, '-') + "\n");
}

enum class Rank { Common, Rare, Epic };

struct Unit : Reflected {
    int Double() const { return 2 * m_level; }
    int m_level = 1;
};

struct Champion : Unit {
    std::vector<std::string> m_tags;
    Rank rank = Rank::Common;
    std::optional<Unit> m_pet;
};

struct ReflectionTest : testing::Test {
    ReflectionTest() {
        // Runs once per test, so the same types are registered repeatedly in one process. Lookups
        // use these names as written, while exported data drops the "m_".
        ReflectionUtils::Register<Unit>("Game").Field("m_level", &Unit::m_level).Method("Double", &Unit::Double);
        ReflectionUtils::Register<Champion, Unit>("Game")
            .Field("m_tags", &Champion::m_tags)
            .Field("rank", &Champion::rank)
            .Field("m_pet", &Champion::m_pet);
    }

    Champion champion;
    test::LogCapture log;
};

TEST_F(ReflectionTest, ConvertsToAndFromDataAndSkipsWhatDoesNotFit) {
    // The type's own fields come before those of its base, an enum is written as its number, and
    // an empty optional is left out.
    EXPECT_EQ(JsonText(ReflectionUtils::GetData(champion)), R"({"tags":[],"rank":0,"level":1})");

    // A key with the prefix wins over the plain one, so level becomes 7 and not 9. Fields without
    // a prefixed key fall back to the plain one. Text and numbers are converted to the field's
    // type, and "m_pet" is accepted as well as "pet".
    ReflectionUtils::ApplyData(
        champion,
        ParseJson(R"({"hero_level": "7", "level": 9, "tags": ["x", 2], "rank": "Epic", "m_pet": {"level": 3}})"),
        "hero_");
    const std::string expected = R"({"tags":["x","2"],"rank":2,"pet":{"level":3},"level":7})";
    EXPECT_EQ(JsonText(ReflectionUtils::GetData(champion)), expected);

    // Each of these values has the wrong shape or an unknown name, and each field keeps what it
    // held before.
    ReflectionUtils::ApplyData(champion, ParseJson(R"({"tags": {}, "level": "many", "rank": "Best", "pet": 1})"));
    EXPECT_EQ(JsonText(ReflectionUtils::GetData(champion)), expected);
    EXPECT_TRUE(log.Has("Incorrect data format for a List<>. object but should be IList"));
}

TEST_F(ReflectionTest, FindsMembersOfBaseTypesByName) {
    ReflectionUtils::SetPrivateVar(champion, "m_level", 4);
    EXPECT_EQ(ReflectionUtils::GetPrivateVar<int>(champion, "m_level"), 4);
    EXPECT_EQ(std::any_cast<int>(ReflectionUtils::CallMethod(champion, "Double")), 8);

    const ReflectedType* type = ReflectionUtils::GetTypeByClassName("Champion");
    // With false the search stays on Champion itself, and m_level is registered on Unit.
    EXPECT_THROW(ReflectionUtils::GetTypeField(*type, "m_level", false), KeyNotFoundException);
    EXPECT_THAT(ReflectionUtils::FindAllDerivedTypes(*type->base), testing::ElementsAre(type));
}

TEST(NumericType, ComparesAsTheKindItWasMadeWith) {
    EXPECT_TRUE(NumericType(2) < NumericType(3) && NumericType(2) != NumericType(3) &&
                NumericType(3) >= NumericType(3));
    // Unlike plain floats, where NaN equals nothing, the wrapper finds it equal to 1.
    EXPECT_TRUE(NumericTypeOf(NAN) == NumericTypeOf(1.0f));
    NumericType whole(2);
    // The kind is fixed at construction, so an int cuts 2.9 down to 2.
    whole.SetValue(2.9);
    EXPECT_TRUE(whole == NumericType(2));
    EXPECT_THROW(NumericType(true), NumericTypeExpectedException);
    EXPECT_THROW(NumericTypeOf<std::string>("1"), NumericTypeExpectedException);
}

TEST(SerializableDateTime, JudgesTheDayByTheStoredMonthAndYear) {
    SerializableDateTime date;
    // The 750 milliseconds do not survive: the date read back below ends at whole seconds.
    date.FromDateTime(DateTime(2024, 2, 5, 14, 7, 9).AddMilliseconds(750));
    date.SetDay(29);
    EXPECT_EQ(date.ToDateTime(), DateTime(2024, 2, 29, 14, 7, 9));
    // Changing the year does not check the day again. The 29th of February stays stored, and only
    // the conversion throws.
    date.SetYear(2023);
    EXPECT_THROW(date.ToDateTime(), ArgumentException);
    EXPECT_THAT([&] { date.SetDay(29); }, ThrowsMessage<ArgumentOutOfRangeException>(
                                              "Parameter \"day\" must have a value between 1 and 28 (found 29)."));
}

enum class Badge { None = 0, A = 1, B = 2, AB = 3, High = 1 << 20 };

TEST(Extensions, UniqueFlagsAreTheNamedSingleBits) {
    // 8 has no enumerator and is dropped, which leaves bits 0 and 20.
    EXPECT_THAT(GetUniqueFlags(static_cast<Badge>(1 | 8 | 1 << 20)), testing::ElementsAre(Badge::A, Badge::High));
    // AB has a name but two bits, so it is split into its parts and not listed itself.
    EXPECT_THAT(GetUniqueFlags(Badge::AB), testing::ElementsAre(Badge::A, Badge::B));
}

TEST(Extensions, TrackSearchPassesOverGroupsWithoutTheTrack) {
    const auto wanted = std::make_shared<engine::MarkerTrack>();
    const auto group = std::make_shared<engine::GroupTrack>();
    const auto timeline = std::make_shared<engine::Timeline>();
    group->tracks = {wanted};
    // The empty group must not end the search, and the track nested in the second group is found
    // before the later one at the top level.
    timeline->tracks = {std::make_shared<engine::GroupTrack>(), group, std::make_shared<engine::MarkerTrack>()};
    EXPECT_EQ(FindTrackRecursively<engine::MarkerTrack>(timeline), wanted);
}

TEST(Constants, StateNamesHaveDistinctHashes) {
    // Two names with the same hash would share an entry and make the count fall short.
    EXPECT_EQ(Constants::Animator::Hero::States::animStatesNameFromHash().size(), 25u);
}

}  // namespace
}  // namespace kinfolds::foundation
