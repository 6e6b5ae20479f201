/*
 * Runs small behavior trees written as text and compares the order in which their tasks start,
 * update and end with an expected string. Trace tasks append to a string that the fixture reads
 * back as the tree's variable "log"; the fixture empties it before a tick, so each expectation
 * covers one tick alone. A tree must be enabled before it is ticked, and enabling another one
 * makes that the tree under test. The last test is separate and drives a navigation agent through
 * simulated time.
 */
#include <gtest/gtest.h>

#include "engine/behaviour/behavior_tree.h"

#include "engine/behaviour/navigation_agent.h"
#include "engine/scene/component.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// Writes "<id" when it starts, its id at each update and "id>" when it ends.
class Trace : public ActionTask {
    void ReadFields(TaskFields& fields) override {
        fields("log", m_log);
        fields("id", m_id);
        fields("result", m_result);
        fields("disables", m_disables);
    }
    void OnStart() override { *m_log += "<"; }
    TaskStatus OnUpdate() override {
        *m_log += m_id;
        // The tree is switched off while this task is still inside its own update, and the task
        // still returns a result afterwards.
        if (m_disables) Tree().DisableBehavior();
        return m_result;
    }
    void OnEnd() override { *m_log += ">"; }

    Shared<std::string> m_log;
    std::string m_id;
    // A task that names no result stays busy, so it logs its id again at each tick until something
    // ends it.
    TaskStatus m_result = TaskStatus::Running;
    bool m_disables = false;
};

class BehaviorTreeTest : public testing::Test {
protected:
    // Each call makes a new actor and a new asset file, numbered by count, so one test can enable
    // several trees in the same engine. Because the tree restarts when complete, a tree that
    // finishes in one tick logs the same text again in the next.
    void Enable(const std::string& root) {
        RegisterTasks<Trace>();
        tree = SceneObject::Create("Actor")->AddComponent<BehaviorTree>();
        tree->externalBehavior =
            Assets::Load<ExternalBehaviorTree>(game.AddAsset(std::to_string(++count) + ".tree", "root: " + root));
        tree->restartWhenComplete = true;
        tree->EnableBehavior();
    }
    std::string Tick() {
        tree->SetVariableValue<std::string>("log", "");
        tree->Tick();
        return tree->GetVariableValue<std::string>("log");
    }

    test::TestEngine game;
    Ref<BehaviorTree> tree;
    int count = 0;
};

TEST_F(BehaviorTreeTest, CompositesRunEachTaskAtMostOnceATick) {
    const std::string yes = "{task: Trace, id: y, result: Success}";
    const std::string no = "{task: Trace, id: n, result: Failure}";
    const std::string busy = "{task: Trace, id: b}";
    // Each case holds the tree, the log of the first tick and the log of the second. In "<b<n>>"
    // the failure of n ends the parallel, whose last ">" closes b without an update. With "until:
    // first", NextTick finishes in the second tick, so b is closed before it updates and n is not
    // repeated.
    const std::array<std::string, 3> cases[] = {
        {"{sequence: [" + yes + "," + busy + "]}", "<y><b", "b"},
        {"{sequence: [{not: " + yes + "}," + busy + "]}", "<y>", "<y>"},
        {"{selector: [" + no + "," + yes + "," + busy + "]}", "<n><y>", "<n><y>"},
        {"{parallel: [" + yes + "," + busy + "]}", "<y><b", "b"},
        {"{parallel: [" + busy + "," + no + "]}", "<b<n>>", "<b<n>>"},
        {"{until: first, parallel: [NextTick, {repeat: " + no + "}," + busy + "]}", "<n><b", ">"},
        {"{sequence: [{retry: " + no + "}," + yes + "]}", "<n>", "<n>"},
    };
    for (const auto& [root, first, second] : cases) {
        Enable(root);
        EXPECT_EQ(Tick(), first) << root;
        EXPECT_EQ(Tick(), second) << root;
    }
}

TEST_F(BehaviorTreeTest, ALargeTreeRunsInTheOrderOfItsFile) {
    std::string root = "{sequence: [";
    std::string log;
    for (int i = 0; i < 300; ++i) {
        // One digit per id keeps the log easy to build; ids repeat after ten, but the order still
        // shows.
        const std::string id = std::to_string(i % 10);
        root += "{selector: [{task: Trace, id: " + id + ", result: Success}]},";
        log += "<" + id + ">";
    }
    Enable(root + "{task: Trace, id: b}]}");
    EXPECT_EQ(Tick(), log + "<b");
    EXPECT_EQ(Tick(), "b");
}

TEST_F(BehaviorTreeTest, GuardsAbortWithoutALastUpdate) {
    Enable(R"({selector: [
        {abort: lower, sequence: [{task: IsSet, value: $broken}, {task: Trace, id: x, result: Failure}]},
        {abort: both, sequence: [{task: IsSet, value: $hurt}, {task: Trace, id: h}]},
        {task: Trace, id: i}]})");
    EXPECT_EQ(Tick(), "<i");
    tree->SetVariableValue("hurt", true);
    // The leading ">" closes i; no "i" stands before it, since the guard is asked before the
    // running task is updated.
    EXPECT_EQ(Tick(), "><h");
    tree->SetVariableValue("hurt", false);
    // This needs "abort: both": the guard also gives up its own running branch once its value
    // falls.
    EXPECT_EQ(Tick(), "><i");

    // A branch that takes over and fails does not go on interrupting the others.
    tree->SetVariableValue("broken", true);
    EXPECT_EQ(Tick(), "><x><i");
    EXPECT_EQ(Tick(), "i");
}

TEST_F(BehaviorTreeTest, AGuardThatHeldWhenItsBranchAskedItTakesOverOnlyOnceItBeginsToHoldAgain) {
    Enable(R"({selector: [
        {abort: lower, sequence: [{task: IsSet, value: $broken}, {task: Trace, id: x, result: Failure}]},
        {task: Trace, id: i}]})");
    tree->SetVariableValue("broken", true);
    EXPECT_EQ(Tick(), "<x><i");
    EXPECT_EQ(Tick(), "i");
    tree->SetVariableValue("broken", false);
    // The fall to false disturbs nothing, but it lets the next rise count as a new one.
    EXPECT_EQ(Tick(), "i");
    tree->SetVariableValue("broken", true);
    EXPECT_EQ(Tick(), "><x><i");
}

TEST_F(BehaviorTreeTest, TaskMayDisableItsOwnTree) {
    Enable("{task: Trace, disables: true}");
    Tick();
    EXPECT_FALSE(tree->IsBehaviorEnabled());
}

TEST_F(BehaviorTreeTest, FaultyTreesFailToLoad) {
    // In the last tree $log is the string Trace writes to, while the guards above give IsSet a
    // boolean.
    for (const char* root :
         {"Unknown", "{task: Trace, colour: red}", "{sequence: [Trace, {task: IsSet, value: $log}]}"}) {
        EXPECT_THROW(Enable(root), AssetException) << root;
    }
}

TEST(NavigationAgentTest, ArrivesExactlyAtItsHeightUnlessStopped) {
    test::TestEngine game;
    const auto agent =
        game.Spawn("NavigationAgent: {speed: 12, acceleration: 80, baseOffset: 2}")->GetComponent<NavigationAgent>();
    agent->SetDestination({5, 0, 3});
    agent->isStopped = true;
    game.Run(1);
    // The base offset lifts the agent to height 2 even while it is stopped.
    EXPECT_EQ(agent->GetTransform().Position(), Vector3(0, 2, 0));
    agent->isStopped = false;
    game.Run(1);
    // The destination set before the stop is still in force. The way is about 5.8 long, so one
    // second at speed 12 is ample, and the position must match exactly, without overshoot.
    EXPECT_EQ(agent->GetTransform().Position(), Vector3(5, 2, 3));
}

}  // namespace
}  // namespace kinfolds::engine
