/*
 * Covers a dictionary that is saved as two lists, JSON reads that report failure by their result,
 * and the data behind inspector attributes. The cases centre on odd input: duplicate keys, lists
 * of unequal length, values of another kind and indexes out of range.
 */
#include <gmock/gmock.h>

#include "foundation/kernel/collections/read_only_list_extensions.h"
#include "foundation/kernel/collections/serializable_dictionary.h"
#include "foundation/kernel/json/json_utils.h"
#include "foundation/kernel/tooling/inspector_attributes.h"

namespace kinfolds::foundation {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(SerializableDictionary, ListsDecideWhatIsStored) {
    SerializableDictionary<std::string, int> map;
    map.m_keys = {"a", "b", "a", "gone", "noValue"};
    map.m_values = {1, 2, 3, 4};
    map.OnAfterDeserialize();
    // The first "a" wins, so 3 is passed over, and "noValue" has no partner in the shorter list.
    EXPECT_THAT(map, ElementsAre(Pair("a", 1), Pair("b", 2), Pair("gone", 4)));

    map["a"] = 9;
    map["c"] = 5;
    map.erase("gone");
    // Rows already in the lists keep their values, so the 9 is not written and the duplicate "a"
    // stays. Rows whose key is not in the map go, and new keys are appended.
    map.OnBeforeSerialize();
    EXPECT_THAT(map.m_keys, ElementsAre("a", "b", "a", "c"));
    EXPECT_THAT(map.m_values, ElementsAre(1, 2, 3, 5));
    EXPECT_EQ(map.KeysLabel + map.ValuesLabel, "Keys (String)Values (Int32)");
}

TEST(JsonUtilities, ReadsNeverConvertBetweenKinds) {
    using namespace JsonNodeExtensions;
    const Json node = ParseJson(R"({"text": "5", "uuid": 1, "list": [true, 2.5]})");
    int number = 7;
    bool flag = true;
    const Json* list = nullptr;

    EXPECT_FALSE(TryGetInt(node, "text", number));
    // A failed read overwrites the 7 with 0, so a default set beforehand is lost.
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(TryGetBoolean(node, "uuid", flag));
    ASSERT_TRUE(TryGetArray(node, "list", list));
    EXPECT_TRUE(TryGetInt(*list, 1, number));
    // Both are numbers, so 2.5 is read and its fraction cut off.
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(KeyExists(*list, 2) || KeyExists(*list, -1) || KeyExists(*list, "text") || KeyExists(node, 0));

    EXPECT_EQ(JsonUtils::GetValue(node, "absent", 4), 4);
    // The order of the names decides: "id" is absent, so "uuid" answers before "text".
    EXPECT_EQ(*JsonUtils::GetValueWithMultipleKeys(node, {"id", "uuid", "text"}), 1);
    EXPECT_EQ(JsonUtils::PrettyPrint(R"({"b":1,"a":2})"), "{\n  \"b\": 1,\n  \"a\": 2\n}");
    EXPECT_EQ(ReadOnlyListExtensions::Count(std::vector{1, 2}, nullptr), 0);
}

TEST(InspectorAttributes, SeparatorClampsItsColourAndListsLabelTheirValues) {
    SeparatorAttribute separator;
    EXPECT_EQ(separator.Color(), SeparatorAttribute::DEFAULT_COLOR);
    separator.SetR(0.5f);
    // Once one channel is set, the colour is built from the channels, with unset ones at 0 and
    // full alpha.
    EXPECT_EQ(separator.Color(), glm::vec4(0.5f, 0, 0, 1));

    const ListAttribute list({1, 2.5, "x"});
    EXPECT_EQ(list.Options[0].Label + list.Options[1].Label + list.Options[2].Label, "12.5x");
}

}  // namespace
}  // namespace kinfolds::foundation
