#include "server/rpc/call_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <span>
#include <thread>
#include <utility>

#include "base/clock.h"
#include "base/format.h"
#include "support/base/log_capture.h"

namespace kinfolds::server {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A caller of its own prefix, with one connection unless another is named.
CallWork::Caller Of(const std::string& address, const std::string& connection = "1") {
    return {address, address, address + ":" + connection};
}

// Holds threads of a CallWork, the only one unless told, each by a call of an address of its own, until released, so
// that what is posted meanwhile waits. What the jobs use outlives the test's own frame, since a job may still be
// returning from its wait when the test ends.
class HeldThread {
public:
    explicit HeldThread(CallWork& work, int threads = 1) : m_held(std::make_shared<Held>(threads)) {
        for (int i = 0; i < threads; ++i) {
            EXPECT_TRUE(work.Post(Of(i == 0 ? "holder" : Format("holder{0}", i)), [held = m_held] {
                held->holding.count_down();
                held->release.wait();
            }));
        }
        m_held->holding.wait();
    }
    ~HeldThread() { Release(); }
    void Release() {
        if (!std::exchange(m_released, true)) m_held->release.count_down();
    }

private:
    struct Held {
        explicit Held(int threads) : holding(threads) {}
        std::latch holding;
        std::latch release{1};
    };
    std::shared_ptr<Held> m_held;
    bool m_released = false;
};

// With its one thread held, jobs wait; a connection with many waiting holds up another's by one job, and past the
// bound of an address, its calls are refused while another's are not.
TEST(CallWork, TakesEachConnectionInTurnAndBoundsWhatAnAddressHasWaiting) {
    std::vector<std::string> order;
    {
        CallWork work(1, 0);
        HeldThread held(work);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(work.Post(Of("a", "2"), [&order] { order.push_back("a"); }));
        ASSERT_TRUE(work.Post(Of("b"), [&order] { order.push_back("b"); }));
        int waitingOfD = 0;
        while (work.Post(Of("d"), [] {}))
            ++waitingOfD;
        EXPECT_EQ(waitingOfD, CallWork::kMostWaitingPerAddress);
        EXPECT_TRUE(work.Post(Of("c"), [] {}));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a", "a", "a"}));
}

// A prefix with 64 addresses gets no more turns than one with one, an address with 64 connections no more than one
// with one, and within each they take turns.
TEST(CallWork, TakesTurnsByPrefixThenByAddressThenByConnection) {
    for (const bool addresses : {false, true}) {
        SCOPED_TRACE(addresses ? "addresses of a prefix" : "connections of an address");
        std::vector<std::string> order;
        {
            CallWork work(1, 0);
            HeldThread held(work);
            for (int i = 0; i < 64; ++i) {
                const std::string connection = Format("many:{0}", i);
                const CallWork::Caller caller{"many", addresses ? Format("many{0}", i) : "many", connection};
                ASSERT_TRUE(work.Post(caller, [&order, connection] { order.push_back(connection); }));
            }
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE(work.Post(Of("one"), [&order] { order.push_back("one:1"); }));
        }
        ASSERT_EQ(order.size(), 128u);
        // Calls this brief are weighed alike, but for those that a loaded machine, or the sanitizers, make slower: the
        // one has a fair part of the first half, where turns by address or by connection would give it one.
        const auto firstHalf = std::span(order).first(64);
        EXPECT_GE(std::ranges::count(firstHalf, "one:1"), 8);
        EXPECT_LE(std::ranges::count(firstHalf, "one:1"), 56);
        std::vector<std::string> many;
        std::ranges::copy_if(order, std::back_inserter(many), [](const auto& job) { return job.starts_with("many"); });
        for (std::size_t i = 0; i < many.size(); ++i)
            EXPECT_EQ(many[i], Format("many:{0}", i));
    }
}

// A caller whose calls cost much takes its turns as much more seldom, whether the cost is on its own thread or
// charged from another: an address beside another, and a connection beside its neighbours of the same address, so
// that the costly connection waits for itself.
TEST(CallWork, WeighsEachAddressAndEachConnectionByTheCoreTimeThatItsCallsTook) {
    constexpr double kCostly = 0.002;
    for (const bool sameAddress : {false, true}) {
        SCOPED_TRACE(sameAddress ? "connections of one address" : "two addresses");
        std::vector<std::string> order;
        {
            CallWork work(1, 0);
            HeldThread held(work);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(work.Post(Of("costly"), [&order] {
                    CallWork::Charge(kCostly);
                    order.push_back("costly");
                }));
            }
            for (int i = 0; i < 300; ++i) {
                const CallWork::Caller cheap = sameAddress ? Of("costly", Format("{0}", 2 + i % 50)) : Of("cheap");
                ASSERT_TRUE(work.Post(cheap, [&order] { order.push_back("cheap"); }));
            }
        }
        const auto first = std::ranges::find(order, "costly");
        const auto second = std::find(first + 1, order.end(), "costly");
        ASSERT_NE(second, order.end());
        // The cheap calls are weighed by what they took, which a loaded machine or the sanitizers raise; taking turns
        // alike would put one cheap call between the two costly ones.
        EXPECT_GE(second - first - 1,
                  0.3 * kCostly / (CallWork::kLeastCoreSeconds + CallWork::kFirstCarryingCoreSeconds));
    }
}

// Within an address, a connection whose calls carry megabytes, in or out, takes its turns as much more seldom than its
// neighbour with brief ones, whether its answer's bytes come during its turn or after it.
TEST(CallWork, WeighsACallByTheBytesThatItCarries) {
    constexpr std::size_t kLarge = 4 * kMiB;
    enum class Carries { In, OutDuringTurn, OutLater };
    for (const Carries carries : {Carries::In, Carries::OutDuringTurn, Carries::OutLater}) {
        SCOPED_TRACE(static_cast<int>(carries));
        std::vector<std::string> order;
        {
            // Outlives the work, whose last jobs still read it as it ends.
            const CallWork::Caller large = Of("one", "large");
            CallWork work(1, 0);
            HeldThread held(work);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(work.Post(large, carries == Carries::In ? kLarge : 0, [&, carries] {
                    if (carries == Carries::OutDuringTurn) work.Carried(large, kLarge);
                    order.push_back("large");
                }));
                if (carries == Carries::OutLater) work.Carried(large, kLarge);
            }
            for (int i = 0; i < 300; ++i)
                ASSERT_TRUE(work.Post(Of("one", "brief"), [&order] { order.push_back("brief"); }));
        }
        const auto first = std::ranges::find(order, "large");
        const auto second = std::find(first + 1, order.end(), "large");
        ASSERT_NE(second, order.end());
        // Weighed alike, the two would take turns, with one brief call before the second large one.
        EXPECT_GE(std::count(order.begin(), second, "brief"),
                  0.3 * static_cast<double>(kLarge) * CallWork::kFirstCarryingCoreSecondsPerByte /
                      (CallWork::kLeastCoreSeconds + CallWork::kFirstCarryingCoreSeconds));
    }
}

// An address alone is never held back while a thread is free, however much its calls cost: it has every thread at
// work at once, and its calls go through one after another without a wait.
TEST(CallWork, AnAddressAloneTakesEveryThreadHoweverMuchItsCallsCost) {
    constexpr int kThreads = 4;
    {
        std::latch release(1);
        std::atomic<int> atWork = 0;
        std::promise<void> allAtWork;
        CallWork work(kThreads, 0);
        for (int i = 0; i < kThreads; ++i) {
            ASSERT_TRUE(work.Post(Of("alone", Format("{0}", i % 2)), [&] {
                if (++atWork == kThreads) allAtWork.set_value();
                release.wait();
            }));
        }
        EXPECT_EQ(allAtWork.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << atWork << " at work";
        release.count_down();
    }
    std::atomic<int> done = 0;
    std::promise<void> all;
    constexpr int kCalls = 40;
    CallWork work(kThreads, 0);
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_TRUE(work.Post(Of("alone"), [&] {
            // As costly as a whole second of the cores each.
            CallWork::Charge(1.0);
            if (++done == kCalls) all.set_value();
        }));
    }
    EXPECT_EQ(all.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "done " << done << " of " << kCalls;
}

// One address flat out beside another that posts a brief call now and then, as a proxy in front of the players beside
// one player elsewhere, is held by nothing while the process leaves its cores idle, however costly its calls are
// weighed: they all go through, where a share of the cores would let a few of them through each second.
TEST(CallWork, AnAddressFlatOutBesideAnotherThatCallsNowAndThenIsHeldByNothingWhileTheCoresAreIdle) {
    // Weighed as 50 ms of the one core each, but taking next to nothing.
    constexpr double kCostly = 0.05;
    constexpr int kCalls = 200;
    std::atomic<int> done = 0;
    std::promise<void> all;
    CallWork work(4, 0, 1);
    // Its calls all wait at first, however the machine schedules the threads.
    HeldThread held(work, 4);
    ASSERT_TRUE(work.Post(Of("lone"), [] {}));
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_TRUE(work.Post(Of("proxy", Format("{0}", i % 8)), [&] {
            CallWork::Charge(kCostly);
            if (++done == kCalls) all.set_value();
        }));
    }
    held.Release();
    const auto finished = all.get_future();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int lone = 1;
    while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(work.Post(Of("lone"), [] {}));
        ++lone;
    }
    EXPECT_EQ(done, kCalls) << "beside " << lone << " calls of the lone address";
}

// Under pressure, while another prefix has a call at work and the process keeps its cores busy, a prefix that keeps
// more under way than it may have at work, from one address or from many with one call each, is held to what the
// other leaves of the part of the cores kept for such calls, even while threads are free; once the other has nothing
// at work, it goes on at once. With the cores idle, it is held by nothing, while the other's call is at work all the
// same.
TEST(CallWork, APrefixThatQueuesIsHeldOnlyWhileAnotherWaitsAndTheCoresAreBusy) {
    // Weighed as a quarter of a second of the one core each, but taking next to nothing: held, they would take 15 s.
    constexpr double kCostly = 0.25;
    constexpr int kCalls = 60;
    struct Case {
        bool busy;
        // One address, or as many of one prefix as there are calls, each with one call under way.
        bool spread;
    };
    for (const auto [busy, spread] : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(Format("{0}, {1}", busy ? "cores busy" : "cores idle", spread ? "spread" : "one address"));
        // The process's core time as though it used ten cores all the time, so that a window read late on a loaded
        // machine still finds the one core busy, or none of it.
        const auto constructed = std::chrono::steady_clock::now();
        const auto coreSeconds = [constructed, busy] {
            return busy ? 10 * std::chrono::duration<double>(std::chrono::steady_clock::now() - constructed).count()
                        : 0.0;
        };
        // All that the calls use stands before the work, which runs what still waits as it ends.
        std::atomic<int> done = 0;
        std::promise<void> all;
        std::latch playerAtWork(1);
        std::latch release(1);
        CallWork work(4, 0, 1, coreSeconds);
        ASSERT_TRUE(work.Post(Of("player"), [&] {
            playerAtWork.count_down();
            release.wait();
        }));
        playerAtWork.wait();
        // The costly calls all wait at first, however the machine schedules the threads.
        HeldThread held(work, 3);
        // The process's core time is read once a window, the first window starting once the work is made: the first
        // is read as the costly calls are posted.
        std::this_thread::sleep_for(2 * std::chrono::duration<double>(CallWork::kCoreWindowSeconds));
        for (int i = 0; i < kCalls; ++i) {
            const CallWork::Caller caller =
                spread ? CallWork::Caller{"costly", Format("costly{0}", i), Format("costly{0}:1", i)}
                       : Of("costly", Format("{0}", i % 8));
            ASSERT_TRUE(work.Post(caller, [&] {
                CallWork::Charge(kCostly);
                if (++done == kCalls) all.set_value();
            }));
        }
        const auto posted = std::chrono::steady_clock::now();
        held.Release();
        auto finished = all.get_future();
        if (!busy) {
            EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready) << done << " done";
            release.count_down();
            continue;
        }
        EXPECT_EQ(finished.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        const int doneWhileHeld = done;
        // A loaded machine may wait longer than asked; the share is of the time that passed.
        const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count();
        EXPECT_LE(doneWhileHeld, 5 + CallWork::kPressedPartOfCores * passed / kCostly)
            << "the free threads' first turns and a burst, then its part of the core";
        EXPECT_GE(doneWhileHeld, 1);
        release.count_down();
        EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready) << done << " done";
    }
}

// One address's calls that wait on something may hold every thread, and another address's call still runs beside
// them on a spare thread; those of the address itself take none of those.
TEST(CallWork, AnotherAddressRunsBesideOneThatHoldsEveryThread) {
    std::latch release(1);
    std::atomic<int> atWork = 0;
    std::promise<void> other;
    {
        CallWork work(4, 1);
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(work.Post(Of("a", Format("{0}", i)), [&] {
                ++atWork;
                release.wait();
            }));
        }
        ASSERT_TRUE(work.Post(Of("b"), [&] { other.set_value(); }));
        EXPECT_EQ(other.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_LE(atWork, 4);
        release.count_down();
    }
    EXPECT_EQ(atWork, 6);
}

// Carrying a call is weighed by what the process spends outside the calls' work, measured as it runs: here a poster
// that spends much for each call it posts.
TEST(CallWork, MeasuresWhatCarryingACallCosts) {
    // Before the work, which runs what still waits as it ends.
    std::atomic<int> done = 0;
    CallWork work(2, 0);
    const double first = work.CarryingCoreSeconds();
    EXPECT_EQ(first, CallWork::kFirstCarryingCoreSeconds);
    const auto posted = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000 && work.CarryingCoreSeconds() < 2 * first; ++i) {
        const double until = ThreadCoreSeconds() + 500e-6;
        while (ThreadCoreSeconds() < until) {
        }
        ASSERT_TRUE(work.Post(Of("a"), [&done] { ++done; }));
    }
    EXPECT_GT(work.CarryingCoreSeconds(), 2 * first)
        << "after " << std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count() << " s";
}

// What carrying costs is parted between the calls and their bytes: here a poster that spends much for each byte of
// the calls it posts, and little for each call, while the share of large calls moves.
TEST(CallWork, MeasuresWhatCarryingAByteCosts) {
    constexpr std::size_t kBytes = 64 << 10;
    constexpr double kSecondsPerByte = 10e-9;
    std::atomic<int> done = 0;
    CallWork work(2, 0);
    const double first = work.CarryingCoreSecondsPerByte();
    EXPECT_EQ(first, CallWork::kFirstCarryingCoreSecondsPerByte);
    const auto posted = std::chrono::steady_clock::now();
    for (int i = 0; std::chrono::steady_clock::now() - posted < std::chrono::seconds(20) &&
                    work.CarryingCoreSecondsPerByte() < 2 * first;
         ++i) {
        const auto elapsed = std::chrono::steady_clock::now() - posted;
        const bool large = (elapsed / std::chrono::milliseconds(300)) % 2 == 1 && i % 2 == 0;
        if (large) {
            const double until = ThreadCoreSeconds() + kSecondsPerByte * static_cast<double>(kBytes);
            while (ThreadCoreSeconds() < until) {
            }
        }
        // One refused while the threads fall behind counts as carried all the same.
        work.Post(Of("a"), large ? kBytes : 0, [&done] { ++done; });
    }
    EXPECT_GT(work.CarryingCoreSecondsPerByte(), 2 * first)
        << "after " << std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count() << " s";
    EXPECT_LT(work.CarryingCoreSeconds(), CallWork::kFirstCarryingCoreSeconds);
}

// However many addresses fill all that may wait, an address with nothing waiting is let in, in the place of the
// latest call of the address with the most, which is told; that address's own calls are refused meanwhile. Within
// the prefix with the most, an address with less is let in likewise.
TEST(CallWork, WhenAllIsFullThePrefixOrTheAddressWithTheMostWaitingGivesWay) {
    for (const int addresses : {16, 64, 256}) {
        SCOPED_TRACE(addresses);
        int refused = 0;
        CallWork work(1, 0);
        HeldThread held(work);
        for (int i = 0; i < CallWork::kMostWaiting; ++i) {
            const std::string address = Format("a{0}", i % addresses);
            ASSERT_TRUE(work.Post(Of(address), [] {}, [&refused] { ++refused; }));
        }
        EXPECT_TRUE(work.Post(Of("newcomer"), [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
        EXPECT_EQ(refused, 1);
        EXPECT_FALSE(work.Post(Of("a0", "2"), [] {})) << "an address with the most waiting";
        EXPECT_TRUE(work.Post(Of("newcomer"), [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
        EXPECT_EQ(refused, 2);
    }
    // Eight prefixes of four addresses each.
    int refused = 0;
    CallWork work(1, 0);
    HeldThread held(work);
    for (int i = 0; i < CallWork::kMostWaiting; ++i) {
        const std::string prefix = Format("p{0}", i % 8);
        ASSERT_TRUE(work.Post(
            {prefix, Format("{0}.{1}", prefix, i % 32 / 8), prefix + ":1"}, [] {}, [&refused] { ++refused; }));
    }
    EXPECT_TRUE(work.Post({"p0", "p0.new", "p0.new:1"}, [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(work.Post({"p0", "p0.2", "p0:2"}, [] {})) << "the address with the most in its prefix";
    EXPECT_TRUE(work.Post(Of("q"), [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
    EXPECT_EQ(refused, 2);
}

// A job that throws is logged, and the thread goes on with the next.
TEST(CallWork, AJobThatThrowsFailsAlone) {
    const test::LogCapture log;
    std::promise<void> next;
    {
        CallWork work(1, 0);
        ASSERT_TRUE(work.Post(Of("a"), [] { throw std::logic_error("a slip in one call"); }));
        ASSERT_TRUE(work.Post(Of("a"), [&next] { next.set_value(); }));
        next.get_future().wait();
    }
    EXPECT_TRUE(log.Has("a slip in one call"));
}

// An answer may always wait on a connection and an address with nothing waiting, however large; past the bound, a
// larger one waits only once the first is taken, and a small one always does.
TEST(WaitingAnswers, BoundTheBytesOfAConnectionAndAnAddress) {
    WaitingAnswers waiting;
    const auto first = waiting.Hold("a:1", "a", {6 * kMiB});
    EXPECT_TRUE(first);
    EXPECT_FALSE(waiting.Admits("a:1", "a"));
    EXPECT_FALSE(waiting.Hold("a:1", "a", {1 * kMiB}));
    EXPECT_TRUE(waiting.Hold("a:1", "a", {100}));
    EXPECT_TRUE(waiting.Hold("a:2", "a", {3 * kMiB}));
    EXPECT_TRUE(waiting.Hold("a:3", "a", {3 * kMiB}));
    EXPECT_TRUE(waiting.Hold("a:4", "a", {3 * kMiB}));
    EXPECT_FALSE(waiting.Hold("a:5", "a", {2 * kMiB})) << "the address's bound";
    EXPECT_TRUE(waiting.Admits("b:1", "b"));
    waiting.Taken(*first);
    EXPECT_TRUE(waiting.Hold("a:1", "a", {3 * kMiB}));
}

// Bytes that many answers share count once, in each connection, each address and the whole: one stored reply sent
// to a connection of each of 256 addresses, and to one connection many times, leaves room for everybody else.
TEST(WaitingAnswers, BytesThatAnswersShareCountOnce) {
    const test::LogCapture log;
    WaitingAnswers waiting;
    const auto reply = std::make_shared<const std::string>(3 * kMiB, 'r');
    const WaitingAnswers::Bytes shared{reply->size(), reply};
    std::vector<WaitingAnswers::Ticket> tickets;
    for (int i = 0; i < 256; ++i) {
        const auto ticket = waiting.Hold(Format("{0}:1", i), Format("{0}", i), shared, [] { ADD_FAILURE(); });
        ASSERT_TRUE(ticket) << i;
        tickets.push_back(*ticket);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(waiting.Hold("0:1", "0", shared, [] { ADD_FAILURE(); })) << "one connection, many times";
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(waiting.Hold(Format("h{0}:1", i), Format("h{0}", i), {3 * kMiB}, [] { ADD_FAILURE(); })) << i;
    EXPECT_TRUE(waiting.Admits("newcomer:1", "newcomer"));
    EXPECT_FALSE(log.Has("passed"));
    // The bytes count until the last answer that shares them is taken.
    for (const auto ticket : tickets)
        waiting.Taken(ticket);
    EXPECT_FALSE(waiting.Hold("0:1", "0", {2 * kMiB}));
    EXPECT_TRUE(waiting.Hold("1:1", "1", {2 * kMiB}));
}

// When the whole is full, the connection that holds the most, and of those the one that began first, is ended for
// room, all its answers with it, and the shedding is logged once; never the asker, nor one that holds no more than the
// asker would. An address with nothing waiting may still go on to twice the whole, and a small answer always waits.
TEST(WaitingAnswers, WhenTheWholeIsFullTheConnectionHoldingTheMostGivesWay) {
    const test::LogCapture log;
    WaitingAnswers waiting;
    std::vector<std::string> ended;
    const auto ender = [&ended](const std::string& connection) {
        return [&ended, connection] { ended.push_back(connection); };
    };
    // A player with a little waiting; 40 addresses of 3 MiB; two connections of 4 MiB, the first with two answers.
    ASSERT_TRUE(waiting.Hold("player:1", "player", {100}));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(waiting.Hold(Format("s{0}:1", i), Format("s{0}", i), {3 * kMiB}, ender(Format("s{0}:1", i))));
    ASSERT_TRUE(waiting.Hold("big:1", "big", {3 * kMiB}, ender("big:1")));
    ASSERT_TRUE(waiting.Hold("big:1", "big", {kMiB}, ender("big:1")));
    ASSERT_TRUE(waiting.Hold("later:1", "later", {4 * kMiB}, ender("later:1"))) << "its address held nothing";
    EXPECT_TRUE(ended.empty());

    // The player asks for more: the first of the largest gives way, with both its answers.
    EXPECT_TRUE(waiting.Hold("player:1", "player", {2 * kMiB}));
    EXPECT_EQ(ended, (std::vector<std::string>{"big:1", "big:1"}));
    EXPECT_EQ(std::ranges::count_if(log.Lines(), [](const auto& line) { return ContainsText(line.text, "passed"); }),
              1);

    // One that would hold as much as the largest is refused rather than end it.
    ended.clear();
    EXPECT_TRUE(waiting.Hold("s0:2", "s0", {kMiB}, ender("s0:2"))) << "there is room for it";
    EXPECT_FALSE(waiting.Hold("s1:1", "s1", {kMiB}));
    EXPECT_TRUE(ended.empty());
    // A newcomer is let in, and the largest gives way for it.
    EXPECT_TRUE(waiting.Admits("newcomer:1", "newcomer"));
    EXPECT_TRUE(waiting.Hold("newcomer:1", "newcomer", {3 * kMiB}));
    EXPECT_EQ(ended, (std::vector<std::string>{"later:1"}));

    ended.clear();
    // 126 MiB wait now, and twice the whole is 256.
    for (int i = 0; i < 43; ++i)
        EXPECT_TRUE(waiting.Hold(Format("n{0}:1", i), Format("n{0}", i), {3 * kMiB})) << i;
    EXPECT_FALSE(waiting.Hold("n43:1", "n43", {3 * kMiB})) << "twice the whole";
    EXPECT_FALSE(waiting.Hold("s2:1", "s2", {WaitingAnswers::kAlwaysHeld + 1}));
    EXPECT_TRUE(waiting.Hold("s2:1", "s2", {100}));
    EXPECT_TRUE(ended.empty());
}

}  // namespace
}  // namespace kinfolds::server
