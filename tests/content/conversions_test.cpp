/*
 * Checks how text cells and JSON become typed values, and what the content exceptions say. The
 * conversions differ in how strict they are: some replace or drop a bad part, others throw, and
 * the tests fix which does what. Most messages are compared whole, so a change to their wording
 * fails here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "content/framework/content_data_conversion_utils.h"
#include "content/lookups/index_builders.h"
#include "content/references/content_dictionaries.h"
#include "content/references/content_list_attributes.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using Utils = ContentDataConversionUtils;
using testing::ElementsAre;
using testing::Pair;
using testing::ThrowsMessage;
using Texts = std::vector<std::string>;

TEST(Conversions, SplitCells) {
    EXPECT_THAT(Utils::StringToArray(""), ElementsAre());
    EXPECT_THAT(Utils::StringToArray("a;;b;"), ElementsAre("a", "", "b", ""));
    // An empty cell is an empty list of texts but a list of ints holding one 0, and a part that is
    // no number also becomes 0.
    EXPECT_THAT(Utils::StringToIntArray(""), ElementsAre(0));
    EXPECT_THAT(Utils::StringToIntArray("1;x; -3"), ElementsAre(1, 0, -3));
    EXPECT_EQ(Utils::StringToRange("0.5:2,000").max, 2000);
    EXPECT_THROW(Utils::StringToRange("2"), FormatException);
    // Parts without a key, without a colon or with two colons are dropped in silence, which leaves
    // z and def in their written order. A value that is no number throws, and so does a repeated
    // key, with the same wording.
    EXPECT_THAT(Utils::StringToFloatDictionary("z:1.5;:3;hp;a:b:c;def:2"),
                ElementsAre(Pair("z", 1.5f), Pair("def", 2.f)));
    EXPECT_THAT([] { Utils::StringToFloatDictionary("hp:abc"); },
                ThrowsMessage<Exception>("Error parsing abcinto a float"));
    EXPECT_THAT([] { Utils::StringToIntDictionary("a:1;a:2"); },
                ThrowsMessage<Exception>("Error parsing 2into an int"));

    std::string message;
    EXPECT_TRUE(ContentValidationUtils::ValidateIntArrayInput("", message));
    // The validation is stricter than the conversion, which would turn this x into 0.
    EXPECT_FALSE(ContentValidationUtils::ValidateIntArrayInput("1;x", message));
    EXPECT_EQ(message, "Error found while parsing x into an int.");
}

TEST(Conversions, ReadJson) {
    const Json node = ParseJson(R"({"off": false, "none": null, "empty": [], "map": {"y": 1, "x": 2}, "big": 1e10})");
    EXPECT_FALSE(Utils::GetJsonValueOrDefault(node, "off", true));
    EXPECT_TRUE(Utils::GetJsonValueOrDefault(node, "Off", true));
    EXPECT_EQ(Utils::GetJsonArrayOrDefault<int>(node, "other", true), std::nullopt);
    EXPECT_THAT(Utils::GetJsonArrayOrThrowException<int>(node, "empty"), ElementsAre());
    EXPECT_THAT(Utils::GetJsonDictionaryOrThrowException<int>(node, "map"), ElementsAre(Pair("y", 1), Pair("x", 2)));
    // A null is not the same as a missing key: it throws even where a default is allowed. A 1e10
    // throws because it does not fit an int.
    EXPECT_THROW(Utils::GetJsonArrayOrDefault<int>(node, "none", true), InvalidCastException);
    EXPECT_THROW(Utils::GetJsonValueOrThrowException<int>(node, "big"), InvalidCastException);
    EXPECT_THAT([&] { Utils::GetJsonValueOrThrowException<int>(node, "sku"); },
                ThrowsMessage<MissingContentException>("sku"));
}

TEST(ContentExceptions, SayWhereTheFaultIs) {
    const auto* hero = test::ShippedContent()->HeroTable()->GetDefinition(20002);
    // The empty third argument leaves the standard first line in place, whereas "Oops" below
    // replaces it. Table, column and row are mentioned when they are given.
    EXPECT_STREQ(UnknownSkuException("x", Texts{"a", "b"}, "", "col", hero).what(),
                 "Unknwon sku!\nSku \"x\" does not exist in tables [ a, b ].\nat Column \"col\"\n"
                 " at HeroDefinition with Id 20002 (Sku hero_volt)");
    EXPECT_STREQ(MissingContentException("", "col").what(),
                 "Missing critical content!\nRequired property \"col\" was not found.");
    EXPECT_STREQ(DuplicatedSkuException("x", "t", "Oops").what(), "Oops\nSku \"x\", Table \"t\"");
    EXPECT_THAT([] { CampaignLoopsContentUtils::StringToTriggerType("Victory"); },
                ThrowsMessage<UnexpectedValueException>(
                    "Unexpected value!\nFound \"Victory\", Expected [ start, victory, defeat ]"));
}

TEST(ContentReferences, CarryTheirTablesAndLabels) {
    EXPECT_THAT(ContentIdListAttribute({31, 32}).tableIds, ElementsAre(31, 32));
    EXPECT_TRUE(CurrencySkuListAttribute().tableIds.empty());
    EXPECT_EQ(ContentIdSerializableDictionary<int>({29}).KeysLabel, "Content Id");
    EXPECT_EQ(SkuSerializableDictionary<int>().KeysLabel, "Sku");
}

}  // namespace
}  // namespace kinfolds::content
