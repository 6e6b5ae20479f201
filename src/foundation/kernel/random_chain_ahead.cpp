#include "foundation/kernel/random_chain_ahead.h"

#include "foundation/kernel/random_md5.h"

#include <algorithm>
#include <system_error>

namespace kinfolds::foundation {
namespace {

std::uint64_t StateOf(const std::array<std::uint32_t, 16>& block) {
    return std::uint64_t{block[0]} | std::uint64_t{block[1]} << 32;
}

}  // namespace

RandomChainAhead::RandomChainAhead(RandomMD5& random) : m_random(random) {
    m_random.m_ahead = this;
    m_random.m_aheadNext = m_random.m_aheadEnd = nullptr;
    try {
        m_worker = std::jthread([this, block = random.m_block] { Work(block); });
    } catch (const std::system_error&) {
        // With no thread to spare the generator hashes every state itself, as it does without this.
        m_following = false;
    }
}

RandomChainAhead::~RandomChainAhead() {
    if (m_random.m_ahead == this) {
        m_random.m_ahead = nullptr;
        // What is left of the run handed over lies in the buffer that goes with this.
        m_random.m_aheadNext = m_random.m_aheadEnd = nullptr;
    }
    Stop();
}

void RandomChainAhead::Advance(std::array<std::uint32_t, 16>& block) {
    if (!m_following) {
        RandomMD5::HashState(block);
        return;
    }
    if (m_position % Half == 0) m_taken.store(m_position, std::memory_order_release);
    ++m_position;
    if (m_position > m_readable) m_readable = m_written.load(std::memory_order_acquire);
    if (m_position > m_readable) {
        RandomMD5::HashState(block);
        return;
    }
    // The k-th state lies in slot (k - 1) modulo the capacity, so the run from this one to the end of its half lies
    // in one piece, and the worker writes none of it again before it is told that the half has been taken.
    const std::uint64_t* next = m_states.data() + (m_position - 1) % Capacity;
    const std::uint64_t state = *next++;
    block[0] = static_cast<std::uint32_t>(state);
    block[1] = static_cast<std::uint32_t>(state >> 32);
    const std::uint64_t end = std::min(m_readable, (m_position + Half - 1) / Half * Half);
    m_random.m_aheadNext = next;
    m_random.m_aheadEnd = next + (end - m_position);
    m_position = end;
}

// The k-th state after the first goes to slot (k - 1) modulo the capacity, once the drawing side has taken the state
// that was there.
void RandomChainAhead::Work(std::array<std::uint32_t, 16> block) {
    using Clock = std::chrono::steady_clock;
    std::uint64_t taken = 0;
    // When the worker last saw the count taken move on, and how long the half before took.
    Clock::time_point moved = Clock::now();
    std::chrono::nanoseconds perHalf = ShortestPause * 4;
    for (std::uint64_t k = 1;; ++k) {
        while (k > taken + Capacity) {
            const std::uint64_t now = m_taken.load(std::memory_order_acquire);
            if (now != taken) {
                const Clock::time_point seen = Clock::now();
                perHalf = (seen - moved) / static_cast<std::int64_t>((now - taken + Half - 1) / Half);
                moved = seen;
                taken = now;
                continue;
            }
            const auto pause = std::clamp<std::chrono::nanoseconds>(perHalf / 4, ShortestPause, LongestPause);
            std::unique_lock lock(m_stopMutex);
            if (m_stopped.wait_for(lock, pause, [this] { return m_stopping.load(std::memory_order_relaxed); })) return;
        }
        if (m_stopping.load(std::memory_order_relaxed)) return;
        RandomMD5::HashState(block);
        m_states[(k - 1) % Capacity] = StateOf(block);
        m_written.store(k, std::memory_order_release);
    }
}

void RandomChainAhead::Stop() {
    m_following = false;
    if (!m_worker.joinable()) return;
    {
        const std::lock_guard lock(m_stopMutex);
        m_stopping.store(true, std::memory_order_relaxed);
    }
    m_stopped.notify_one();
    m_worker.join();
}

}  // namespace kinfolds::foundation
