/*
 * Plants faults in copies of the shipped content and checks that CheckContent reports them, under
 * the right table, row and column, and reports nothing for the content as shipped. TestContent()
 * collects the edits in a chain and LoadSet() turns them into the set to check. Faults of single
 * cells and faults between rows have a test each, because the first kind keeps the second from
 * being looked for, so the two cannot be planted together. The last test hands in a localiser of
 * its own to check the texts themselves.
 */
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
        // The column goes at the end, in brackets, so that a test can match the message alone by
        // its start or pin the column too. A fault of a whole row, such as an environment without
        // a visual, has no column and gets no brackets.
        texts.push_back(problem.column.empty() ? problem.Text() : problem.Text() + " [" + problem.column + "]");
    }
    return texts;
}

TEST(ContentCheck, FindsNothingInTheShippedContent) {
    // Joined, the problems all appear in the failure message, one to a line, where comparing a
    // count would only tell how many there are.
    EXPECT_EQ(Join(Texts(CheckContent(*TestContent().LoadSet())), "\n"), "");
}

// Each cell is held to what its column may hold, as the schema says, and named at that cell. The rules that join rows
// are not looked at then: they would only fault again for the same reason.
TEST(ContentCheck, NamesEachCellThatItsColumnRefuses) {
    // Two of these edits are meant to go unreported. Category 4 of onboarding_1_2 is a whole
    // number from 1, which the column allows, beside the misspelt one of onboarding_1_1 that it
    // refuses. The unknown name of hero_volt is a fault between tables, so it stays unseen while
    // cells are at fault; the next test plants it again and expects it.
    const auto set = TestContent()
                         .Set("gearRarity", "gear_rarity_rare", "gearXpDivider", "0")
                         .Set("campaignLoopStage", "stage_1_3", "rewards", "A[sc:5")
                         .Set("campaignLoopStage", "stage_1_6", "rewards", "A[doubloons]")
                         .Set("campaignLoopStage", "stage_1_7", "rewards", "A[xp:20;sc:0]")
                         .Set("campaignLoopStage", "stage_1_8", "order", "7")
                         .Set("heroAbilityEffect", "nuclear_shield", "effectType", "resurrect")
                         .Set("abilityParameter", "ironvale_damage_stat", "stringValues", "attak")
                         .Set("campaignLoopWave", "wave_1_2", "enemiesLevel", "1;1")
                         .Set("campaignLoopWave", "wave_1_3", "enemiesModifierSkus", "stat_raw")
                         .Set("shop", "shop_gear", "refreshPrice", "hc:20;")
                         .Set("shop", "shop_heroes", "purchaseSinglePrice", "hc:-100")
                         .Set("rankUpRequirements", "rank_up_rare", "nextRankSku", "rank_common")
                         .Set("mission", "onboarding_1_1", "category", "campaign_mian")
                         .Set("mission", "onboarding_1_2", "category", "4")
                         .Set("hero", "hero_volt", "name", "TID_NOWHERE")
                         .LoadSet();
    // ElementsAre fixes the number and the order, so a problem too many fails as well as one
    // missing. They come sorted by table name, not in the order of the edits. Where only the start
    // is compared, the rest of the message, and with it the column, is left open. The price
    // "hc:20;" is faulted for what follows its semicolon: an entry with nothing in it.
    EXPECT_THAT(
        Texts(CheckContent(*set)),
        testing::ElementsAre(
            "abilityParameter/ironvale_damage_stat: \"attak\" is not a stat: hp, attack, def, attackSpeed, "
            "critChance, critDmg, magicAtk, physicAtk, magicRes, physicRes, lifesteal or recovery [stringValues]",
            testing::StartsWith("campaignLoopStage/stage_1_3: [REWARDS] Syntax error"),
            testing::StartsWith("campaignLoopStage/stage_1_6: [REWARDS] Invalid currency sku \"doubloons\""),
            "campaignLoopStage/stage_1_7: the amount of sc is 0, and must be from 1 [rewards]",
            "campaignLoopStage/stage_1_8: stage_1_7 has campaignLoopChapterSku chapter_1 and order 7 too: no two rows "
            "may share them [order]",
            "campaignLoopWave/wave_1_2: enemiesSkus has 3 and enemiesLevel has 2: the lists go in step, one entry for "
            "each [enemiesLevel]",
            "campaignLoopWave/wave_1_3: enemiesSkus has 3 and enemiesModifierSkus has 1: the lists go in step, one "
            "entry for each [enemiesModifierSkus]",
            "gearRarity/gear_rarity_rare: 0 is not from 1 [gearXpDivider]",
            testing::StartsWith("heroAbilityEffect/nuclear_shield: \"resurrect\" is not damage, heal,"),
            "mission/onboarding_1_1: \"campaign_mian\" is none of: a sku of campaignLoop, secondaryLoops or shop; a "
            "whole number from 1; Wave [category]",
            "rankUpRequirements/rank_up_rare: rank_common must come after rank_rare, its baseRankSku, in the table "
            "rank "
            "[nextRankSku]",
            "shop/shop_heroes: \"hc:-100\" is not a currency and an amount, as \"hc:20\" [purchaseSinglePrice]",
            "shop/shop_gear: \"\" is not a currency and an amount, as \"hc:20\" [refreshPrice]"));
}

// The rules that join rows, once every cell is what its column may hold.
TEST(ContentCheck, NamesTheRowOfEachFault) {
    // Each value here would pass alone and is wrong only beside something else. Slots "1;1" are
    // two entries for two enemies, but the same slot twice; boss 4 is a whole number, but wave_1_2
    // has three enemies. An edit that its own column refused would hide all the other faults, so
    // new ones must keep to what the column may hold.
    const auto set = TestContent()
                         .Set("hero", "hero_volt", "name", "TID_NOWHERE")
                         .Add("environment", {{"sku", "SC_Env_Moon"}})
                         .Set("heroAbilityEffect", "nuclear_shield", "effectType", "push")
                         .Set("campaignLoopWave", "wave_1_1", "enemiesSlot", "1;1")
                         .Set("campaignLoopWave", "wave_1_2", "bossIndexes", "4")
                         .Set("mission", "achievements_1", "objectiveSku", "general_log_in_different_day")
                         .Set("currencySet", "heroes_rare", "currencySkus", "hero_hydro;hero_scrapper")
                         .LoadSet();
    const auto problems = Texts(CheckContent(*set));
    for (const char* expected :
         {"hero/hero_volt: no text TID_NOWHERE [name]", "environment/SC_Env_Moon: no visual",
          "heroAbilityEffect/nuclear_shield: the effect push needs a parameter",
          "campaignLoopWave/wave_1_1: two enemies cannot share a slot [enemiesSlot]",
          "campaignLoopWave/wave_1_2: a boss counts from 1 among the enemies [bossIndexes]",
          "mission/achievements_1: the achievements do not count days of logging in",
          "currencySet/heroes_rare: hero_scrapper is an enemy, which no player may get [currencySkus]"}) {
        // Looser than the test above: order does not matter, and one edit may cause further
        // problems without failing this.
        EXPECT_THAT(problems, testing::Contains(testing::StartsWith(expected)));
    }
}

// A text as the player would see it, once what it embeds is put in. The text that embeds a broken one is right.
TEST(ContentCheck, NamesTheTextThatEmbedsAnUnknownIdOrBreaksItsMarkup) {
    const auto texts = std::make_shared<content::LocaliserRawDataProvider_FromDictionary>();
    // FINE holds what must pass: an embedded text, tags with and without a value, a placeholder
    // and an escaped line break. OPEN becomes "Wick < 3", whose second "<" is never closed. INNER
    // embeds OPEN and so shows the same flaw, yet only OPEN is to be named. TAG is reported once,
    // for its opening tag.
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
    // The localiser knows just these six texts, while the tables ask for many more. A text that a
    // row asks for in vain is reported under that row's table, as for hero_volt above, so only
    // problems of the table "texts" are kept.
    for (const ContentProblem& problem : CheckContent(*TestContent().LoadSet(), localiser)) {
        if (problem.table == "texts") found.push_back(problem.Text());
    }
    EXPECT_THAT(found, testing::UnorderedElementsAre("texts/TYPO: no text or markup <NAMEE>",
                                                     "texts/OPEN: a \"<\" without its \">\"",
                                                     "texts/TAG: no text or markup <blink>"));
}

}  // namespace
}  // namespace kinfolds::test
