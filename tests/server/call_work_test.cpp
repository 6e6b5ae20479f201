#include "server/rpc/call_work.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>

namespace kinfolds::server {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// With its one thread held, jobs wait; a connection with many waiting holds up another's by one job, and past the
// bound of an address, its jobs are refused while another address's are not.
TEST(CallWork, TakesEachConnectionInTurnAndBoundsWhatAnAddressHasWaiting) {
    std::vector<std::string> order;
    std::latch release(1);
    {
        CallWork work(1);
        std::promise<void> holding;
        ASSERT_TRUE(work.Post("a", "a:1", [&] {
            holding.set_value();
            release.wait();
        }));
        holding.get_future().wait();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(work.Post("a", "a:2", [&order] { order.push_back("a"); }));
        ASSERT_TRUE(work.Post("b", "b:1", [&order] { order.push_back("b"); }));
        int waitingOfA = 5;
        while (work.Post("a", "a:3", [] {}))
            ++waitingOfA;
        EXPECT_EQ(waitingOfA, CallWork::kMostWaitingPerAddress);
        EXPECT_TRUE(work.Post("c", "c:1", [] {}));
        release.count_down();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a", "a", "a"}));
}

// An answer may always wait on a connection and an address with nothing waiting, however large; past the bound, a
// larger one waits only once the first is taken, and a small one always does.
TEST(WaitingAnswers, BoundTheBytesOfAConnectionAnAddressAndAll) {
    WaitingAnswers waiting;
    EXPECT_TRUE(waiting.Hold("a:1", "a", 6 * kMiB));
    EXPECT_FALSE(waiting.Admits("a:1", "a"));
    EXPECT_FALSE(waiting.Hold("a:1", "a", 1 * kMiB));
    EXPECT_TRUE(waiting.Hold("a:1", "a", 100));
    EXPECT_TRUE(waiting.Hold("a:2", "a", 3 * kMiB));
    EXPECT_TRUE(waiting.Hold("a:3", "a", 3 * kMiB));
    EXPECT_TRUE(waiting.Hold("a:4", "a", 3 * kMiB));
    EXPECT_FALSE(waiting.Hold("a:5", "a", 2 * kMiB)) << "the address's bound";
    EXPECT_TRUE(waiting.Admits("b:1", "b"));
    waiting.Taken("a:1", "a", 6 * kMiB);
    EXPECT_TRUE(waiting.Hold("a:1", "a", 3 * kMiB));

    // Past the whole, only an address with nothing waiting, until twice the whole.
    WaitingAnswers all;
    int addresses = 0;
    while (all.Hold(std::to_string(addresses) + ":1", std::to_string(addresses), 3 * kMiB))
        ++addresses;
    EXPECT_EQ(addresses, static_cast<int>(2 * WaitingAnswers::kMost / (3 * kMiB)));
    EXPECT_FALSE(all.Hold("0:2", "0", 1 * kMiB));
    EXPECT_TRUE(all.Hold("0:2", "0", 100));
}

}  // namespace
}  // namespace kinfolds::server
