#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "check_assets/content_check.h"

#include "base/text.h"
#include "content/localiser/localiser.h"
#include "content/localiser/localiser_raw_data_provider.h"
#include "support/content/test_content.h"

namespace kinfolds::test {
namespace {

using check::CheckContent;
using check::ContentProblem;

std::vector<std::string> Texts(const std::vector<ContentProblem>& problems) {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : problems) {
        texts.push_back(problem.column.empty() ? problem.Text() : problem.Text() + " [" + problem.column + "]");
    }
    return texts;
}

TEST(ContentCheck, FindsNothingInTheShippedContent) {
    EXPECT_EQ(Join(Texts(CheckContent(*TestContent().LoadSet())), "\n"), "");
}

// Each fault is named at its row, and at the cell where the rule reads one.
TEST(ContentCheck, NamesTheRowOfEachFault) {
    const auto set = TestContent()
                         .Set("gearRarity", "gear_rarity_rare", "gearXpDivider", "0")
                         .Set("campaignLoopStage", "stage_1_3", "rewards", "A[sc:5")
                         .Set("campaignLoopStage", "stage_1_6", "rewards", "A[doubloons]")
                         .Set("hero", "hero_volt", "name", "TID_NOWHERE")
                         .Add("environment", {{"sku", "SC_Env_Moon"}})
                         .Set("heroAbilityEffect", "nuclear_shield", "effectType", "resurrect")
                         .Set("campaignLoopWave", "wave_1_1", "enemiesSlot", "1;1")
                         .Set("campaignLoopWave", "wave_1_2", "enemiesLevel", "1;1")
                         .Set("campaignLoopWave", "wave_1_3", "enemiesModifierSkus", "stat_raw")
                         .Set("shop", "shop_gear", "refreshPrice", "hc:20;")
                         .Set("mission", "achievements_1", "objectiveSku", "general_log_in_different_day")
                         .LoadSet();
    const auto problems = Texts(CheckContent(*set));
    for (const char* expected :
         {"gearRarity/gear_rarity_rare: gearXpDivider must be above 0 [gearXpDivider]",
          "campaignLoopStage/stage_1_3: [REWARDS] Syntax error", "campaignLoopStage/stage_1_6: [REWARDS] Invalid",
          "hero/hero_volt: no text TID_NOWHERE [name]", "environment/SC_Env_Moon: no visual",
          "hero/hero_nuclear: its ability",
          "campaignLoopWave/wave_1_1: slots must be distinct and at most 5 [enemiesSlot]",
          "campaignLoopWave/wave_1_2: enemiesSkus has 3 and enemiesLevel has 2: the lists go in step",
          "campaignLoopWave/wave_1_3: enemiesSkus has 3 and enemiesModifierSkus has 1",
          "shop/shop_gear: ", "mission/achievements_1: the achievements do not count days of logging in"}) {
        EXPECT_THAT(problems, testing::Contains(testing::StartsWith(expected)));
    }
}

// A text as the player would see it, once what it embeds is put in. The text that embeds a broken one is right.
TEST(ContentCheck, NamesTheTextThatEmbedsAnUnknownIdOrBreaksItsMarkup) {
    const auto texts = std::make_shared<content::LocaliserRawDataProvider_FromDictionary>();
    texts->AddLanguage(content::ELanguageId::English, {{"NAME", "Wick"},
                                                       {"FINE", "<b><NAME></b><br><size=80%>%U0</size> \\n"},
                                                       {"TYPO", "Meet <NAMEE>"},
                                                       {"OPEN", "<NAME> < 3"},
                                                       {"INNER", "<OPEN>!"},
                                                       {"TAG", "<blink>now</blink>"}});
    const auto localiser = std::make_shared<content::Localiser>(content::LocaliserConfig(),
                                                                content::ELoadStrategy::OnDemand, nullptr, texts);
    localiser->Load();
    std::vector<std::string> found;
    for (const ContentProblem& problem : CheckContent(*TestContent().LoadSet(), localiser)) {
        if (problem.table == "texts") found.push_back(problem.Text());
    }
    EXPECT_THAT(found, testing::UnorderedElementsAre("texts/TYPO: no text or markup <NAMEE>",
                                                     "texts/OPEN: a \"<\" without its \">\"",
                                                     "texts/TAG: no text or markup <blink>"));
}

}  // namespace
}  // namespace kinfolds::test
