/*
 * Parses tutorial scripts from JSON and checks the resulting sequences, steps and actions. A
 * sequence is added together with the step table that receives its steps, so several scripts can
 * share one table, and each action becomes a definition class chosen by its type. The tests go
 * from one script with all the kinds, through single actions that must be refused, to script files
 * read during the set-up of the whole content service.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/format.h"
#include "base/resources.h"
#include "content/tutorial/tutorial_action_definitions.h"
#include "content/tutorial/tutorial_tables.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The step holds 35 actions of 34 types, as popup appears twice. Most give just what their type
// needs, so the defaults can be checked as well.
constexpr const char* kEveryKind = R"({"sku": "all", "initialStepSku": "s", "steps": [{"sku": "s", "actions": [
    {"type": "addRewardsToMainLoop", "rewards": {"sc": 0}},
    {"type": "assignHeroToLoop", "heroSku": "h"},
    {"type": "changeBattleStats", "loopSku": "l", "statsModifierSku": "m"},
    {"type": "cinematic", "cinematicSku": "c"},
    {"type": "closeScreen", "screenId": "S"},
    {"type": "dialogue", "cast": ["a"], "lines": [{"character": "a", "tidMessage": "T"}]},
    {"type": "disable", "targetElements": ["e"]},
    {"type": "dragHero", "targetElements": ["e"], "fromSlot": 4, "toSlot": 0},
    {"type": "enable", "targetElements": ["e"], "groupWithNextAction": false},
    {"type": "finalize", "targetActionIds": ["x"]},
    {"type": "hide", "targetElements": ["e"]},
    {"type": "highlight", "targetElements": ["e"], "delay": 0.5},
    {"type": "highlightDuringBattle", "targetElements": ["e"], "loopSku": "l"},
    {"type": "openNewHeroScreen", "heroSku": "h"},
    {"type": "pauseBattle", "pause": true, "loopSku": "l"},
    {"type": "popup", "layout": "L", "timeoutBehaviour": "jumpToAction", "jumpToActionId": "x"},
    {"type": "refreshShop"},
    {"type": "selectHero", "heroInstanceId": "i"},
    {"type": "setActiveShop", "shopSku": "s"},
    {"type": "setAllyStartingAbilityCooldown", "percentage": 50, "heroSkus": ["h"], "loopSku": "l"},
    {"type": "setHeroIsDiscoverFlag", "isDiscovered": false, "heroSkus": ["a", "b"]},
    {"type": "setMainLoopHero", "heroSku": "h"},
    {"type": "shadow", "show": true},
    {"type": "show", "targetElements": ["e"]},
    {"type": "startInRunningBattle"},
    {"type": "tap", "targetElements": ["first", "second"]},
    {"type": "waitForEvent", "eventName": "E"},
    {"type": "waitForFrames", "amount": 2},
    {"type": "waitForHeroLevel", "heroSku": "h", "level": 3},
    {"type": "waitForLoop", "loopSku": "l"},
    {"type": "waitForLoopTeam", "heroCount": 2},
    {"type": "waitForScreen", "screenId": "S"},
    {"type": "waitForSeconds", "duration": 1.5},
    {"type": "waitForUIElements", "targetElements": ["e"], "waitForAllElements": false},
    {"type": "popup", "layout": "L"}]}]})";

TEST(TutorialScript, ParsesEveryKindOfAction) {
    TutorialSequenceTable sequences;
    TutorialStepTable steps;
    sequences.AddDefinitionFromJson(kEveryKind, steps);
    std::map<std::string, const TutorialActionDefinition*> byType;
    std::vector<std::string> debugIds, grouped;
    for (const auto& action : steps.GetDefinitionBySku("s")->Actions) {
        // The map keeps the first action of a type, so "popup" stands for the one with the timeout
        // behaviour. The pointers belong to the step table and are valid only while it lives.
        byType.emplace(action->Type(), action.get());
        debugIds.push_back(action->DebugId);
        if (action->GroupWithNextAction) grouped.push_back(action->Type());
    }
    EXPECT_EQ(byType.size(), 34u);
    // These three group with the next action by default. The enable action is absent because the
    // script switches grouping off for it.
    EXPECT_THAT(grouped, ElementsAre("disable", "hide", "show"));
    // A debug id is the step, the type and a counter kept per type, hence popup_1 and popup_2.
    // Some types add their main values: tap shows its first target only, and booleans are written
    // as True or False.
    EXPECT_THAT(debugIds,
                testing::IsSupersetOf({"s/popup_1", "s/popup_2", "s/tap_1 (\"first\")", "s/pauseBattle_1 (True)",
                                       "s/setHeroIsDiscoverFlag_1 (a, b) (False)", "s/waitForSeconds_1 (1.5)"}));
    EXPECT_EQ(byType["popup"]->TimeoutBehaviour, TutorialActionDefinition::TimeoutBehaviourType::JumpToAction);
    // The cast to a reference throws if the factory made another class, so it checks the class
    // along with the value. The definition is expected to hold true here even though the script
    // says false.
    EXPECT_TRUE(dynamic_cast<const TutorialActionUIDefinition&>(*byType["waitForUIElements"]).WaitForAllElements);
    // INT_MIN marks a slot that the script did not give, which keeps it apart from slot 0.
    EXPECT_EQ(dynamic_cast<const TutorialActionAssignHeroToLoopDefinition&>(*byType["assignHeroToLoop"]).SlotIdx,
              INT_MIN);
    EXPECT_FALSE(
        dynamic_cast<const TutorialActionWaitForLoopTeamDefinition&>(*byType["waitForLoopTeam"]).RequiredHeroSkus);
}

TEST(TutorialScript, RefusesBadActions) {
    // Each action breaks one rule and is paired with a part of the message it must cause. Type
    // names and enum values are case-sensitive, so "Tap" and "FinishStep" are unknown. An empty
    // heroSku counts as not given. Some limits show only beside the big script: rewards of 0 pass
    // there and -1 fails here, and slot 4 passes there while 5 fails here.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "Missing required field \"type\""},
        {R"({"type": "Tap"})", "Unknown tutorial action type \"Tap\""},
        {R"({"type": "refreshShop", "timeoutBehaviour": "FinishStep"})", "Found \"FinishStep\""},
        {R"({"type": "refreshShop", "timeoutBehaviour": "jumpToAction"})", "mandatory"},
        {R"({"type": "popup"})", "\"layout\" was not found.\n at TutorialActionPopupDefinition with DebugId"},
        {R"({"type": "selectHero", "heroSku": ""})", "Either \"heroInstanceId\""},
        {R"({"type": "tap", "targetElements": []})", "At least 1 target element"},
        {R"({"type": "addRewardsToMainLoop", "rewards": {"sc": -1}})", "A positive amount"},
        {R"({"type": "dialogue", "lines": [{"character": "a", "tidMessage": "T"}]})", "a is not defined in the Cast"},
        {R"({"type": "dialogue", "cast": ["a"], "lines": [{"character": "a"}]})", "missing a Message TID"},
        {R"({"type": "dragHero", "targetElements": ["e"], "fromSlot": 0, "toSlot": 5})", "at Column \"toSlot\""},
        {R"({"type": "dragHero", "targetElements": ["e"], "fromSlot": 1, "toSlot": 1})", "the same value"},
        {R"({"type": "waitForHeroLevel", "heroSku": "h", "level": 0})", "bigger than 1"},
        {R"({"type": "waitForLoopTeam", "heroCount": 6})", "between 1 and 5"},
        {R"({"type": "waitForLoopTeam", "heroCount": 1, "requiredHeroSkus": ["a", "b"]})", "can't be bigger"},
    };
    for (const auto& [json, message] : cases) {
        // The factory is called without a step table, so an action can be tested without a script
        // around it.
        EXPECT_THAT([&] { TutorialActionDefinitionFactory::CreateFromJsonText(json); },
                    ThrowsMessage<ContentException>(HasSubstr(message)));
    }
}

std::string Script(const char* sku, const char* stepSku) {
    // Doubled braces become single ones in the output. The step sku is used twice, so the initial
    // step always exists: "a" and "a1" give a sequence whose only step is a1.
    return Format(R"({{"sku": "{0}", "initialStepSku": "{1}", "steps": [{{"sku": "{1}"}}]}})", sku, stepSku);
}

TEST(TutorialScript, NumbersStepsAcrossFiles) {
    TutorialSequenceTable sequences;
    TutorialStepTable steps;
    sequences.AddDefinitionFromJson(Script("a", "a1"), steps);
    sequences.AddDefinitionFromJson(Script("b", "b1"), steps);
    // Step ids go on counting in the shared table, so the second script's step gets 99980001
    // instead of starting again. Sequences count in a range of their own.
    EXPECT_THAT(steps.GetDefinitionIds(), ElementsAre(99980000, 99980001));
    EXPECT_THAT(sequences.GetDefinition(99990001)->StepSkus, ElementsAre("b1"));
}

TEST(TutorialScript, ABadFileStopsTheSetUpAndIsNamed) {
    test::LogCapture log;
    const TemporaryFolder folder;
    // The overlay is declared after the folder and so is destroyed before it; it must be alive
    // while the service is created.
    const ResourceOverlay overlay(folder.Location());
    WriteFileAtomically(folder / "Tutorial/first.json", Script("a", "shared"));
    // The sequences differ, but both scripts define the step "shared", and the clash appears once
    // the second file is added.
    WriteFileAtomically(folder / "Tutorial/second.json", Script("b", "shared"));
    // The text is matched as a whole, including the line break at its end, so the message must
    // name the file and carry nothing more.
    EXPECT_THAT([] { ContentUtils::CreateContentServiceWithGameContent(); },
                ThrowsMessage<DuplicatedSkuException>("[Tutorial] Exception while parsing the json \"second\"\n"));
    EXPECT_TRUE(log.Has("Duplicated sku \"shared\" in table \"TutorialStepTable\"!"));
}

}  // namespace
}  // namespace kinfolds::content
