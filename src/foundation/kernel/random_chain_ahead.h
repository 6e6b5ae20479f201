#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kinfolds::foundation {

class RandomMD5;

// Works out a generator's coming states on a worker while it lives, for a long replay that draws millions of times.
// Each state is the digest of the one before and depends on nothing else, so the worker can run ahead of the draws;
// the generator then takes each next state from a bounded buffer instead of hashing it, handed over a run at a time,
// so that most draws only read the next one. Its draws stay exactly what they would be: when the buffer has not got
// that far, the generator hashes the state itself, and once it is reseeded it hashes every state itself, as it does
// without this. The generator must outlive this and draw on one thread only; nothing changes for any other generator.
class RandomChainAhead {
public:
    explicit RandomChainAhead(RandomMD5& random);
    ~RandomChainAhead();
    RandomChainAhead(const RandomChainAhead&) = delete;
    RandomChainAhead& operator=(const RandomChainAhead&) = delete;

    // Whether the worker still runs ahead of the generator's chain.
    bool following() const { return m_following; }
    // How many states the worker has worked out so far.
    std::uint64_t statesWorkedOut() const { return m_written.load(std::memory_order_acquire); }

private:
    friend class RandomMD5;

    // Capacity of the buffer, in states. The drawing side tells the worker what it has taken every half of it, which
    // costs a draw next to nothing: a store that the worker reads when it looks. A run handed over ends at the end of
    // a half, so it lies in one piece of the buffer and the generator comes back here for the telling.
    static constexpr std::uint64_t Capacity = 8192;
    static constexpr std::uint64_t Half = Capacity / 2;

    // Moves the generator's state on by one, as RandomMD5 would, once it has taken all it was handed, and hands it
    // the states after that one that the worker has written, up to the end of their half.
    void Advance(std::array<std::uint32_t, 16>& block);
    void Work(std::array<std::uint32_t, 16> block);
    void Stop();

    RandomMD5& m_random;
    // The drawing side: how many states the generator has taken once it has taken all it was handed, and how many
    // the worker was last seen to have written.
    std::uint64_t m_position = 0;
    std::uint64_t m_readable = 0;
    bool m_following = true;

    // How long a worker with a full buffer sleeps before it looks again, at least and at most. It sleeps for a
    // quarter of the time that the draws last took to take a half, so that it looks a few times in each half and
    // the draws never wait on a wake: the worker keeps its own time, and nothing on the drawing side calls the system.
    static constexpr std::chrono::microseconds ShortestPause{20};
    static constexpr std::chrono::microseconds LongestPause{1000};

    std::array<std::uint64_t, Capacity> m_states{};
    // The number of states written and the number taken, each on its own cache line.
    alignas(64) std::atomic<std::uint64_t> m_written{0};
    alignas(64) std::atomic<std::uint64_t> m_taken{0};
    // Only stopping wakes a sleeping worker.
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    std::atomic<bool> m_stopping{false};
    std::jthread m_worker;
};

}  // namespace kinfolds::foundation
