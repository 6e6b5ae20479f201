/*
 * Checks when and in what order deferred work runs: delayed and repeating calls, the main thread
 * queue, condition waits and state machines. Actions append short marks to one string while the
 * test engine steps through frames, so a single comparison covers both what ran and its order.
 * Nothing runs on its own between steps, except what a call does at once. The state machine tests
 * build on the same fixture and note each enter, update and exit.
 */
#include <gmock/gmock.h>

#include <thread>

#include "engine/scene/scene.h"
#include "foundation/async/async_utils.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/routines/main_thread_utility.h"
#include "foundation/routines/qs_coroutine_manager.h"
#include "foundation/state_machine/fsm.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::foundation {
namespace {

struct SchedulingTest : testing::Test {
    Action Note(const char* mark) {
        // Only the pointer to the mark is kept, so pass literals, which last as long as the
        // action.
        return [this, mark] { marks += mark; };
    }
    // Empties the string as well, so the next check sees only what came after this one.
    std::string Take() { return std::exchange(marks, {}); }

    // Declared before the engine and so destroyed after it; an action the engine still holds has a
    // string to write to.
    std::string marks;
    test::TestEngine engine;
    test::LogCapture log;
};

// The action is taken by value because the coroutine outlives the call that starts it.
engine::Routine NextFrameCall(Action action) {
    co_await NextFrame();
    action();
}

TEST_F(SchedulingTest, DelayedCallsFollowTheirClocksAndOwners) {
    auto owner = std::make_unique<Owner>();
    CoroutineManager::DelayedCall(Note("now "), 0);
    CoroutineManager::DelayedCall(Note("scaled "), 1);
    CoroutineManager::DelayedCall(Note("real "), 1, true);
    CoroutineManager::DelayedCallByFrames(Note("second-frame "), 2);
    CoroutineManager::DelayedCall(owner.get(), Note("orphan "), 1);
    CoroutineManager::Stop(CoroutineManager::DelayedCall(Note("stopped "), 1));
    // Gone before its call is due, so "orphan" must not run.
    owner.reset();
    // Game time stands still from here. "now" and "second-frame" still run, and "real" follows the
    // unscaled clock, while "scaled" waits until the scale is back at 1.
    Time::SetTimeScale(0);

    engine.Step();
    EXPECT_EQ(Take(), "now ");
    engine.Step();
    EXPECT_EQ(Take(), "second-frame ");
    engine.Run(2);
    EXPECT_EQ(Take(), "real ");
    Time::SetTimeScale(1);
    engine.Run(2);
    EXPECT_EQ(Take(), "scaled ");
}

TEST_F(SchedulingTest, RepeatingCallsCountTheirLoopsAndEndWithTheHost) {
    // Over 4 s the first call marks at 0, 1 and 2 s, a count of 0 runs once, and -1 goes on
    // without end at 0.5, 1.5, 2.5 and 3.5 s. Together they give "30*3*3**", unbroken by the scene
    // change.
    CoroutineManager::InvokeRepeating(Note("3"), 0, 1, 3);
    CoroutineManager::InvokeRepeating(Note("0"), 0, 1, 0);
    CoroutineManager::InvokeRepeating(Note("*"), 0.5f, 1, -1);
    engine::SceneManager::LoadScene(engine.AddAsset("Other.scene", "children: {Root: {}}"));
    engine.Run(4);
    EXPECT_EQ(Take(), "30*3*3**");

    // This ends the endless call too, as no "*" follows, and the next call gets a new host.
    CoroutineManager::DestroyInstance();
    CoroutineManager::DelayedCall(Note("new host"), 1);
    engine.Run(3);
    EXPECT_EQ(Take(), "new host");
}

TEST_F(SchedulingTest, MainThreadQueueRunsWholeBatchesByPhase) {
    QsMainThreadUtility& queue = QsMainThreadUtility::Instance();
    // The thread is joined before the first step, so everything is queued by then and the result
    // does not depend on timing.
    std::thread([&] {
        queue.ExecuteInLatePhase(Note("late "));
        queue.ExecuteInUpdate([] { throw Exception("first fails"); });
        // Work queued while a batch runs waits for the next frame. The throw before it does not
        // stop the rest of its batch.
        queue.ExecuteInUpdate([&] { queue.ExecuteInUpdate(Note("next ")); });
        queue.ExecuteInUpdate(Note("update "));
        queue.ExecuteInFixedStep(Note("fixed "));
    }).join();

    engine.Step();
    EXPECT_EQ(Take(), "fixed update late ");
    engine.Step();
    EXPECT_EQ(Take(), "next ");
    EXPECT_TRUE(log.Has("first fails"));
}

TEST_F(SchedulingTest, HolderGoesWithItsLastComponentAndComesBack) {
    QsCoroutineManager::Instance().StartCoroutine(NextFrameCall(Note("old ")));
    const auto holder = engine::SceneObject::Find(QsSingletonHolder::NAME);
    // The old routine dies with its manager. The handle found before turns false by the next step,
    // so the new routine runs under another holder.
    QsCoroutineManager::Instance().Destroy();
    QsCoroutineManager::Instance().StartCoroutine(NextFrameCall(Note("new ")));
    engine.Step();
    EXPECT_EQ(Take(), "new ");
    EXPECT_FALSE(holder);

    engine.engine.Quit();
    EXPECT_TRUE(log.Has("Destroy kinfolds::foundation::QsCoroutineManager"));
}

TEST_F(SchedulingTest, ConditionWaitsPollAtTheirPeriodAndStopOnTimeout) {
    // The condition is settled on the first look, so the wait is over without an engine step.
    EXPECT_TRUE(AsyncUtils::WaitWhile([] { return false; }).IsSucceeded());

    int polls = 0;
    bool onMainThread = true;
    const auto mainThread = std::this_thread::get_id();
    const Task<> wait = AsyncUtils::WaitUntil(
        [&] {
            onMainThread &= std::this_thread::get_id() == mainThread;
            // Never true here, so only the timeout can end the wait. At 400 ms apart and a limit
            // of 1000 ms, polls at about 0, 400 and 800 make three, and the remaining time adds
            // none.
            return ++polls < 0;
        },
        400, 1000);
    engine.Run(3);
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(onMainThread);
    EXPECT_THROW(wait.Result(), TimeoutException);
}

TEST_F(SchedulingTest, AFailingConditionFailsTheWaitEvenWithATimeout) {
    int polls = 0;
    const Task<> wait =
        AsyncUtils::WaitUntil([&] { return ++polls < 2 ? false : throw IoException("broken"); }, 25, 1000);
    engine.Run(0.5);
    EXPECT_THROW(wait.Result(), IoException);
}

TEST_F(SchedulingTest, WaitUntilOrTimeoutTellsWhichCameFirst) {
    WaitUntilOrTimeout never([] { return false; }, 2);
    const Task<> wait = AsTask(never.AsWait());
    engine.Run(1.9);
    EXPECT_FALSE(wait.IsCompleted());
    engine.Run(0.2);
    EXPECT_TRUE(wait.IsSucceeded() && never.hasTimedOut);
}

// Marks "+" on enter, "~" on update and "-" on exit. Two names act specially: "skip" sends an
// event while it is being entered, and "gate" returns false from its update, which keeps later
// actions of the state from updating.
struct NotingAction : FSMAction {
    NotingAction(const FSMState& state, std::string& record, std::string label)
        : FSMAction(state), marks(record), name(std::move(label)) {}
    void OnEnter() override {
        marks += "+" + name;
        if (name == "skip") SendEvent("Next");
    }
    bool OnUpdate(float) override {
        marks += "~" + name;
        return name != "gate";
    }
    void OnExit() override { marks += "-" + name; }

    std::string& marks;
    std::string name;
};

struct StateMachineTest : SchedulingTest {
    // The first action's name also names the state, and the state added first is the one the
    // machine starts in.
    std::shared_ptr<FSMConfigurableState> AddState(FSM& machine, std::vector<std::string> actions) {
        const auto state = std::make_shared<FSMConfigurableState>(actions[0], machine);
        for (const std::string& action : actions) {
            state->AddAction(std::make_shared<NotingAction>(*state, marks, action));
        }
        machine.AddState(state);
        return state;
    }

    FSM outer{"Outer"};
};

TEST_F(StateMachineTest, EventsAreHandledAtOnceAndUnknownOnesOnlyWarn) {
    const auto first = AddState(outer, {"skip"});
    first->AddTransition("Next", AddState(outer, {"gate", "held"}));
    // One event cannot lead to two states, so a second transition for it is refused.
    EXPECT_THROW(first->AddTransition("Next", first), ArgumentException);

    outer.SendEvent("Next");
    EXPECT_TRUE(log.Has("[Outer] Could not send transition [Next] because current state is null."));
    // Entering "skip" sends "Next" at once, so this call already leaves that state and enters the
    // one with "gate" and "held".
    outer.OnEnter();
    outer.OnUpdate(1);
    outer.SendEvent("Next");
    EXPECT_EQ(marks, "+skip-skip+gate+held~gate");
    EXPECT_TRUE(log.Has("[Outer] State [gate] does not a transition for [Next]."));
}

TEST_F(StateMachineTest, ANestedMachineStartsOverEachTimeItIsEntered) {
    const auto inner = std::make_shared<FSM>("Inner");
    const auto first = AddState(*inner, {"a"});
    first->AddTransition("Step", AddState(*inner, {"b"}));
    // The inner machine is itself a state of the outer one, here with a transition back to itself.
    inner->AddTransition("Again", inner);
    outer.AddState(inner);

    outer.OnEnter();
    // The outer machine does not pass the event inwards, so the inner one stays in "a".
    outer.SendEvent("Step");
    EXPECT_EQ(Take(), "+a");
    inner->SendEvent("Step");
    // The inner machine leaves "b" and is entered again at "a", its first state, not where it left
    // off.
    outer.SendEvent("Again");
    EXPECT_EQ(Take(), "-a+b-b+a");
}

}  // namespace
}  // namespace kinfolds::foundation
