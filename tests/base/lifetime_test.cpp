/*
 * Exercises events, bound calls and tasks at the moments when their objects change or go away.
 * Listeners and coroutines belong to an Owner, and the tests end that owner, its event or a wait
 * in the midst of things, then compare totals or recorded steps. A dispatch works on the list it
 * started with, minus what is removed meanwhile; additions wait for the next one. Tasks move on
 * when the test resumes a wait phase or runs what workers have posted to its dispatcher.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/dispatcher.h"
#include "base/event.h"
#include "base/frame_time.h"
#include "base/waits.h"
#include "support/base/log_capture.h"

namespace kinfolds {
namespace {

struct Counter : virtual Owner {
    void Add(int amount) { total += amount; }
    // The right side is evaluated first, so total is read after the wait, through this. Resuming
    // the coroutine once its Counter is gone would touch freed memory.
    Task<int> AddLater(Task<int> amount) { co_return total += co_await amount; }
    Task<> WaitForTotal() {
        co_await WaitUntil([this] { return total > 0; });
    }
    int total = 0;
};

Task<> Fail(Wait wait) {
    co_await wait;
    throw InvalidOperationException("late failure");
}

TEST(Event, SurvivesChangesWhileItFires) {
    auto event = std::make_unique<Event<int>>();
    Counter removed, added, kept;
    auto ended = std::make_unique<Counter>();
    // Runs first and upsets the list for those behind it: removed must not be called though its
    // turn is still to come, added has to wait, and ended is destroyed without being taken off.
    event->Add(&kept, [&](int) {
        event->Remove(&removed, &Counter::Add);
        event->Add(&added, &Counter::Add);
        ended.reset();
    });
    event->Add(&removed, &Counter::Add);
    event->Add(ended.get(), &Counter::Add);
    event->Add(&kept, &Counter::Add);
    event->Invoke(1);
    EXPECT_EQ(std::tuple(removed.total, added.total, kept.total), std::tuple(0, 0, 1));

    // In the second round added has its turn once, since the entry that the first listener adds
    // again waits once more. Then the last listener destroys the event from within its own
    // dispatch.
    event->AddUnowned([&](int) { event.reset(); });
    event->Invoke(1);
    EXPECT_EQ(std::tuple(added.total, kept.total), std::tuple(1, 2));
}

// A method is called on the object it was added with, as the object's own kind overrides it, and a callable with what
// it captured, whether the event lets a failure through or logs it and goes on.
TEST(Event, CallsEachKindOfListenerOnWhatItWasAddedWith) {
    struct Base : virtual Owner {
        virtual void Take(const std::string& text) { taken += "base " + text + ";"; }
        std::string taken;
    };
    struct Other {
        std::string padding = "a first base";
    };
    // Base is not the first base and Owner is a virtual one, so the language allows each an
    // address other than Derived's.
    struct Derived : Other, Base {
        void Take(const std::string& text) override { taken += "derived " + text + ";"; }
    };
    const test::LogCapture log;
    Event<const std::string&> event;
    Base base;
    Derived derived;
    std::string seen;
    event.Add(&derived, &Base::Take);
    event.Add(&base, &Base::Take);
    event.Add(&base, [&, kept = std::string(100, 'x')](const std::string& text) {
        seen += text + std::to_string(kept.size()) + ";";
        if (text == "guarded") throw InvalidOperationException("listener failed");
    });
    event.AddUnowned([&](const std::string& text) { seen += "unowned " + text + ";"; });

    event.Invoke("plain");
    // The third listener throws on this text, yet the unowned one behind it still runs.
    event.InvokeGuarded("guarded");
    EXPECT_EQ(derived.taken, "derived plain;derived guarded;");
    EXPECT_EQ(base.taken, "base plain;base guarded;");
    EXPECT_EQ(seen, "plain100;unowned plain;guarded100;unowned guarded;");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"listener failed"});
    EXPECT_THROW(event.Invoke("guarded"), InvalidOperationException);
}

// A listener added in a dispatch within a dispatch replaces the list that both walk, and one that ends the event leaves
// the outer one with nothing more to call.
TEST(Event, LetsEveryDispatchUnderWayFinishTheListItStarted) {
    auto event = std::make_unique<Event<int>>();
    Counter first, second, third, late;
    std::vector<int> calls;
    // Depth 1 writes 11 and starts depth 2, which writes 21, 22 and 23 but leaves out late, added
    // while it runs. Back at depth 1 the second listener writes 12 and ends the event, so 13 is
    // missing.
    event->Add(&first, [&](int depth) {
        calls.push_back(10 * depth + 1);
        if (depth == 1) event->Invoke(2);
        if (depth == 2) event->Add(&late, [&](int) { calls.push_back(0); });
    });
    event->Add(&second, [&](int depth) {
        calls.push_back(10 * depth + 2);
        if (depth == 1) event.reset();
    });
    event->Add(&third, [&](int depth) { calls.push_back(10 * depth + 3); });
    event->Invoke(1);
    EXPECT_EQ(calls, (std::vector{11, 21, 22, 23, 12}));
}

// An event whose one listener is a method calls it without a walk of its list. Whatever the call does to the event, a
// listener it adds waits for the next dispatch, one it removes is not called, and the event may end or the call fail
// inside it; a listener whose owner has ended is not called.
TEST(Event, LetsALoneMethodChangeOrEndItsEvent) {
    auto event = std::make_unique<Event<int>>();
    std::vector<int> steps;
    Counter added;
    // Each step value picks one kind of interference from inside the call. The step is recorded
    // first, so one that ends the event or throws still shows in the list.
    struct Changer : virtual Owner {
        Changer(std::unique_ptr<Event<int>>& event, Counter& added, std::vector<int>& steps)
            : event(&event), added(&added), steps(&steps) {}
        void Take(int step) {
            steps->push_back(step);
            if (step == 1) (*event)->Add(added, &Counter::Add);
            if (step == 2) {
                (*event)->Remove(added, &Counter::Add);
                (*event)->Remove(this, &Changer::Take);
                (*event)->Add(added, &Counter::Add);
            }
            if (step == 3) event->reset();
            if (step == 4) throw InvalidOperationException("lone failure");
        }
        // Points to the test's unique_ptr rather than to the event, so the same Changer works on
        // the event made anew after step 3.
        std::unique_ptr<Event<int>>* event;
        Counter* added;
        std::vector<int>* steps;
    };
    Changer changer(event, added, steps);
    event->Add(&changer, &Changer::Take);
    event->Invoke(1);
    EXPECT_EQ(added.total, 0);
    // Step 2 takes off both listeners and adds added afresh. The old entry is not called and the
    // new one waits, so 10 is the first amount to reach added.
    event->Invoke(2);
    event->Invoke(10);
    EXPECT_EQ(std::tuple(steps, added.total), std::tuple(std::vector{1, 2}, 10));

    event->Remove(&added, &Counter::Add);
    event->Add(&changer, &Changer::Take);
    event->Invoke(3);
    EXPECT_EQ(event, nullptr);
    event = std::make_unique<Event<int>>();
    event->Add(&changer, &Changer::Take);
    EXPECT_THROW(event->Invoke(4), InvalidOperationException);

    Event<int> other;
    {
        Changer ended(event, added, steps);
        other.Add(&ended, &Changer::Take);
    }
    // A call would record 5, so its absence from the steps proves that the ended owner was
    // skipped.
    other.Invoke(5);
    EXPECT_EQ(steps, (std::vector{1, 2, 3, 4}));
}

// However the list changes, from one lone method or to one, a dispatch calls exactly the listeners it holds.
TEST(Event, CallsTheListenersLeftByEachChangeToALoneMethod) {
    struct Change {
        const char* name;
        std::function<void(Event<int>&, Counter& lone, ListenerId loneId, Counter& other, int& calls)> change;
        // What one Invoke(1) must leave in lone, other and calls, in this order.
        std::tuple<int, int, int> totals;
    };
    const std::vector<Change> changes{
        {"a method added",
         [](auto& event, auto&, auto, auto& other, auto&) { event.Add(&other, &Counter::Add); },
         {1, 1, 0}},
        {"a callable added",
         [](auto& event, auto&, auto, auto& other, auto& calls) { event.Add(&other, [&](int) { ++calls; }); },
         {1, 0, 1}},
        {"removed by id", [](auto& event, auto&, auto id, auto&, auto&) { event.Remove(id); }, {0, 0, 0}},
        {"removed with its owner's",
         [](auto& event, auto& lone, auto, auto&, auto&) { event.RemoveAll(&lone); },
         {0, 0, 0}},
        {"cleared", [](auto& event, auto&, auto, auto&, auto&) { event.Clear(); }, {0, 0, 0}},
        {"replaced by another method",
         [](auto& event, auto& lone, auto, auto& other, auto&) {
             // Adding first makes the list grow to two before it shrinks to one, with a different
             // method left alone.
             event.Add(&other, &Counter::Add);
             event.Remove(&lone, &Counter::Add);
         },
         {0, 1, 0}},
        {"left lone by a removal",
         [](auto& event, auto&, auto, auto& other, auto&) {
             const ListenerId added = event.Add(&other, &Counter::Add);
             event.Remove(added);
         },
         {1, 0, 0}},
    };
    for (const auto& [name, change, totals] : changes) {
        Event<int> event;
        Counter lone, other;
        int calls = 0;
        const ListenerId loneId = event.Add(&lone, &Counter::Add);
        change(event, lone, loneId, other, calls);
        event.Invoke(1);
        EXPECT_EQ(std::tuple(lone.total, other.total, calls), totals) << name;
    }
}

TEST(Bind, DropsTheCallOnceTheOwnerHasEnded) {
    Counter counter;
    const std::function<void(int)> add = Bind(&counter, &Counter::Add);
    add(2);
    // Ends the lifetime while the object stays, so total can still be read: 2, where a second call
    // would make it 4.
    counter.RenewLifetime();
    add(2);
    EXPECT_EQ(counter.total, 2);
}

TEST(Task, EndsQuietlyWithItsOwner) {
    const test::LogCapture log;
    const TaskSource<int> source;
    auto doomed = std::make_unique<Counter>();
    Counter survivor;
    const Task<int> lost = doomed->AddLater(source.GetTask());
    const Task<> polling = doomed->WaitForTotal();
    const Task<int> kept = survivor.AddLater(source.GetTask());
    // The owner ends while both of its tasks are waiting. Neither the result nor the next update
    // may resume them into it.
    doomed.reset();
    source.SetResult(4);
    ResumeWaitingTasks(WaitPhase::Update);
    EXPECT_TRUE(lost.IsCanceled() && polling.IsCanceled());
    EXPECT_EQ(kept.Result(), 4);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(Task, RacesCancelsAndLogsFailuresThatNobodyAwaits) {
    const test::LogCapture log;
    SteppedClock clock;
    Time::Reset();
    // With scaled time at a stop, the delay of 100 cannot run out, while the real-time one of 200
    // is over after a single step of 0.25 seconds. So index 1 wins the race.
    Time::SetTimeScale(0);
    const CancellationSource source;
    const Task<> scaled = AsTask(Delay(100, source.Token()));
    const Task<int> race = WhenAny({scaled, AsTask(DelayRealtime(200))});
    Fail(NextFrame()).Forget();
    const auto step = [&] {
        clock.Advance(0.25);
        Time::BeginFrame();
        ResumeWaitingTasks(WaitPhase::Update);
    };
    step();
    EXPECT_EQ(race.Result(), 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"late failure"});
    // Cancelling completes nothing by itself; the task ends in the next step.
    source.Cancel();
    EXPECT_FALSE(scaled.IsCompleted());
    step();
    EXPECT_TRUE(scaled.IsCanceled());
}

TEST(Workers, HandResultsAndFailuresToTheCallingThread) {
    EXPECT_FALSE(BlockOn(RunOnWorker([] { return Dispatcher::IsMainThread(); })));
    const Task<> all = WhenAll({RunOnWorker([] {}), RunOnWorker([] { throw IoException("disk"); })});
    EXPECT_THROW(BlockOn(all), IoException);
}

// A frame loop that rests until its next frame wakes as soon as a worker hands something back, and leaves it to run.
TEST(Workers, WakeAWaitingThreadWhenTheyHandBack) {
    using std::chrono::steady_clock;
    const auto inbox = Dispatcher::Current();
    const auto before = steady_clock::now();
    const auto patience = std::chrono::seconds(30);
    const Task<> work = RunOnWorker([] {});
    // Holds even if the worker is done by now, since the completion waits in this thread's inbox
    // until RunPosted.
    EXPECT_FALSE(work.IsCompleted());
    while (!work.IsCompleted() && steady_clock::now() - before < patience) {
        inbox->WaitForPosted(before + patience);
        inbox->RunPosted();
    }
    EXPECT_TRUE(work.IsCompleted());
    EXPECT_LT(steady_clock::now() - before, patience);

    const auto rest = steady_clock::now() + std::chrono::milliseconds(20);
    // Nothing more is posted, so the wait has to last until its deadline.
    inbox->WaitForPosted(rest);
    EXPECT_GE(steady_clock::now(), rest);
}

}  // namespace
}  // namespace kinfolds
