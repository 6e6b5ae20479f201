#include "server/rpc/call_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <span>

#include "base/format.h"
#include "support/base/log_capture.h"

namespace kinfolds::server {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Holds the only thread of a CallWork until released, so that what is posted meanwhile waits. What the job uses
// outlives the test's own frame, since the job may still be returning from its wait when the test ends.
class HeldThread {
public:
    explicit HeldThread(CallWork& work) {
        EXPECT_TRUE(work.Post("holder", "holder:1", [held = m_held] {
            held->holding.count_down();
            held->release.wait();
        }));
        m_held->holding.wait();
    }
    ~HeldThread() { m_held->release.count_down(); }

private:
    struct Held {
        std::latch holding{1};
        std::latch release{1};
    };
    std::shared_ptr<Held> m_held = std::make_shared<Held>();
};

// With its one thread held, jobs wait; a connection with many waiting holds up another's by one job, and past the
// bound of an address, its jobs are refused while another address's are not.
TEST(CallWork, TakesEachConnectionInTurnAndBoundsWhatAnAddressHasWaiting) {
    std::vector<std::string> order;
    {
        CallWork work(1);
        HeldThread held(work);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(work.Post("a", "a:2", [&order] { order.push_back("a"); }));
        ASSERT_TRUE(work.Post("b", "b:1", [&order] { order.push_back("b"); }));
        int waitingOfD = 0;
        while (work.Post("d", "d:1", [] {}))
            ++waitingOfD;
        EXPECT_EQ(waitingOfD, CallWork::kMostWaitingPerAddress);
        EXPECT_TRUE(work.Post("c", "c:1", [] {}));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a", "a", "a"}));
}

// An address with 64 connections gets no more turns than one with one, and within it its connections take turns.
TEST(CallWork, TakesTurnsByAddressThenByConnectionWithinIt) {
    std::vector<std::string> order;
    {
        CallWork work(1);
        HeldThread held(work);
        for (int i = 0; i < 64; ++i) {
            const std::string connection = Format("many:{0}", i);
            ASSERT_TRUE(work.Post("many", connection, [&order, connection] { order.push_back(connection); }));
        }
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(work.Post("one", "one:1", [&order] { order.push_back("one:1"); }));
    }
    ASSERT_EQ(order.size(), 128u);
    // Calls this brief are weighed alike, but for those that a loaded machine, or the sanitizers, make slower: the
    // one connection has a fair part of the first half, where turns by connection would give it one.
    const auto firstHalf = std::span(order).first(64);
    EXPECT_GE(std::ranges::count(firstHalf, "one:1"), 8);
    EXPECT_LE(std::ranges::count(firstHalf, "one:1"), 56);
    std::vector<std::string> many;
    std::ranges::copy_if(order, std::back_inserter(many), [](const auto& job) { return job.starts_with("many"); });
    for (std::size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(many[i], Format("many:{0}", i));
}

// An address whose calls cost much takes its turns as much more seldom, whether the cost is on its own thread or
// charged from another.
TEST(CallWork, WeighsEachAddressByTheCoreTimeThatItsCallsTook) {
    constexpr double kCostly = 0.002;
    std::vector<std::string> order;
    {
        CallWork work(1);
        HeldThread held(work);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(work.Post("costly", "costly:1", [&order] {
                CallWork::Charge(kCostly);
                order.push_back("costly");
            }));
        }
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(work.Post("cheap", "cheap:1", [&order] { order.push_back("cheap"); }));
    }
    const auto first = std::ranges::find(order, "costly");
    const auto second = std::find(first + 1, order.end(), "costly");
    ASSERT_NE(second, order.end());
    // The cheap calls are weighed by what they took, which a loaded machine or the sanitizers raise; taking turns
    // alike would put one cheap call between the two costly ones.
    EXPECT_GE(second - first - 1, 0.3 * kCostly / (CallWork::kLeastCoreSeconds + CallWork::kCarryingCoreSeconds));
}

// An address that has used its share of the cores waits while threads are free, rather than take them all, and
// another address is served at once beside it.
TEST(CallWork, AnAddressPastItsShareOfTheCoresWaitsAndAnotherIsServedAtOnce) {
    // Each as costly as a tenth of the cores that calls may take in a second.
    constexpr double kCostly = 0.1 * CallWork::kShareOfCores;
    constexpr int kCalls = 20;
    constexpr int kThreads = 4;
    std::atomic<int> done = 0;
    CallWork work(kThreads, 1);
    // Every thread is held while the calls are posted, so that they all wait, as a queuing address's do, however the
    // machine schedules the threads.
    std::latch holding(kThreads);
    std::latch release(1);
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(work.Post(Format("holder{0}", i), Format("holder{0}:1", i), [&holding, &release] {
            holding.count_down();
            release.wait();
        }));
    }
    holding.wait();
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_TRUE(work.Post("costly", "costly:1", [&done] {
            CallWork::Charge(kCostly);
            ++done;
        }));
    }
    release.count_down();
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A loaded machine may sleep longer than asked; the share is of the time that passed.
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(done, 5 + 10 * passed) << "a tenth of a second each, beside a burst and the threads' first turns";
    EXPECT_GE(done, 2);
    const auto posted = std::chrono::steady_clock::now();
    std::promise<void> light;
    ASSERT_TRUE(work.Post("light", "light:1", [&light] { light.set_value(); }));
    ASSERT_EQ(light.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - posted, std::chrono::milliseconds(500));
    EXPECT_LT(done, kCalls);
}

// Calls of one address that wait on something take at most half the threads, and another address's call runs beside
// them.
TEST(CallWork, NoAddressHoldsMoreThanHalfTheThreads) {
    std::latch release(1);
    std::atomic<int> atWork = 0;
    std::promise<void> other;
    {
        CallWork work(4);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(work.Post("a", Format("a:{0}", i), [&] {
                ++atWork;
                release.wait();
            }));
        }
        ASSERT_TRUE(work.Post("b", "b:1", [&] { other.set_value(); }));
        EXPECT_EQ(other.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_LE(atWork, 2);
        release.count_down();
    }
    EXPECT_EQ(atWork, 4);
}

// However many addresses fill all that may wait, an address with nothing waiting is let in, in the place of the
// latest call of the address with the most, which is told; that address's own calls are refused meanwhile.
TEST(CallWork, WhenAllIsFullTheAddressWithTheMostWaitingGivesWay) {
    for (const int addresses : {16, 64, 256}) {
        SCOPED_TRACE(addresses);
        int refused = 0;
        CallWork work(1);
        HeldThread held(work);
        for (int i = 0; i < CallWork::kMostWaiting; ++i) {
            const std::string address = Format("a{0}", i % addresses);
            ASSERT_TRUE(work.Post(address, address + ":1", [] {}, [&refused] { ++refused; }));
        }
        EXPECT_TRUE(work.Post("newcomer", "newcomer:1", [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
        EXPECT_EQ(refused, 1);
        EXPECT_FALSE(work.Post("a0", "a0:2", [] {})) << "an address with the most waiting";
        EXPECT_TRUE(work.Post("newcomer", "newcomer:1", [] {}, [] { ADD_FAILURE() << "the newcomer's call"; }));
        EXPECT_EQ(refused, 2);
    }
}

// A job that throws is logged, and the thread goes on with the next.
TEST(CallWork, AJobThatThrowsFailsAlone) {
    const test::LogCapture log;
    std::promise<void> next;
    {
        CallWork work(1);
        ASSERT_TRUE(work.Post("a", "a:1", [] { throw std::logic_error("a slip in one call"); }));
        ASSERT_TRUE(work.Post("a", "a:1", [&next] { next.set_value(); }));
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
