#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sample_content/content_check.h"

#include "base/text.h"
#include "support/content/test_content.h"

namespace kinfolds::test {
namespace {

TEST(ContentCheck, FindsNothingInTheShippedContent) {
    EXPECT_EQ(Join(CheckContent(*TestContent().LoadSet()), "\n"), "");
}

TEST(ContentCheck, NamesTheRowOfEachFault) {
    const auto set = TestContent()
                         .Set("gearRarity", "gear_rarity_rare", "gearXpDivider", "0")
                         .Set("campaignLoopStage", "stage_1_3", "rewards", "A[sc:5")
                         .Set("campaignLoopStage", "stage_1_6", "rewards", "A[doubloons]")
                         .Set("hero", "hero_volt", "name", "TID_NOWHERE")
                         .Add("environment", {{"sku", "SC_Env_Moon"}})
                         .Set("heroAbilityEffect", "nuclear_shield", "effectType", "resurrect")
                         .Set("campaignLoopWave", "wave_1_1", "enemiesSlot", "1;1")
                         .Set("shop", "shop_gear", "refreshPrice", "hc:20;")
                         .Set("mission", "achievements_1", "objectiveSku", "general_log_in_different_day")
                         .LoadSet();
    const auto problems = CheckContent(*set);
    for (const char* expected :
         {"gearRarity/gear_rarity_rare: gearXpDivider",
          "campaignLoopStage/stage_1_3: ", "campaignLoopStage/stage_1_6: ", "hero/hero_volt: no text TID_NOWHERE",
          "environment/SC_Env_Moon: no visual", "hero/hero_nuclear: its ability", "campaignLoopWave/wave_1_1: ",
          "shop/shop_gear: ", "mission/achievements_1: the achievements do not count days of logging in"}) {
        EXPECT_THAT(problems, testing::Contains(testing::StartsWith(expected)));
    }
}

}  // namespace
}  // namespace kinfolds::test
