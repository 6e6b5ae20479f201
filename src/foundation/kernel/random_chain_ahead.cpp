#include "foundation/kernel/random_chain_ahead.h"

#include "foundation/kernel/random_md5.h"

#include <system_error>

namespace kinfolds::foundation {
namespace {

std::uint64_t StateOf(const std::array<std::uint32_t, 16>& block) {
    return std::uint64_t{block[0]} | std::uint64_t{block[1]} << 32;
}

}  // namespace

RandomChainAhead::RandomChainAhead(RandomMD5& random)
    : m_random(random), m_state(static_cast<std::uint64_t>(random.GetSeed())) {
    m_random.m_ahead = this;
    try {
        m_worker = std::jthread([this, block = random.m_block] { Work(block); });
    } catch (const std::system_error&) {
        // With no thread to spare the generator hashes every state itself, as it does without this.
        m_following = false;
    }
}

RandomChainAhead::~RandomChainAhead() {
    if (m_random.m_ahead == this) m_random.m_ahead = nullptr;
    Stop();
}

void RandomChainAhead::Advance(std::array<std::uint32_t, 16>& block) {
    // A state that is not the one last handed out was set from elsewhere, and the chain ahead is no longer its own.
    if (m_following && StateOf(block) != m_state) Stop();
    if (!m_following) {
        RandomMD5::HashState(block);
        return;
    }
    ++m_position;
    if (m_position > m_readable) m_readable = m_written.load(std::memory_order_acquire);
    if (m_position <= m_readable) {
        m_state = m_states[(m_position - 1) % Capacity];
        block[0] = static_cast<std::uint32_t>(m_state);
        block[1] = static_cast<std::uint32_t>(m_state >> 32);
    } else {
        RandomMD5::HashState(block);
        m_state = StateOf(block);
    }
    if (m_position % Half == 0) {
        m_taken.store(m_position, std::memory_order_release);
        m_taken.notify_one();
    }
}

// The k-th state after the first goes to slot (k - 1) modulo the capacity, once the drawing side has taken the state
// that was there.
void RandomChainAhead::Work(std::array<std::uint32_t, 16> block) {
    for (std::uint64_t k = 1;; ++k) {
        for (auto taken = m_taken.load(std::memory_order_acquire); k > taken + Capacity;
             taken = m_taken.load(std::memory_order_acquire)) {
            if (m_stopping.load(std::memory_order_relaxed)) return;
            m_taken.wait(taken, std::memory_order_acquire);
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
    m_stopping.store(true, std::memory_order_relaxed);
    // A worker waiting for room wakes on any change of the count taken.
    m_taken.fetch_add(1, std::memory_order_release);
    m_taken.notify_one();
    m_worker.join();
}

}  // namespace kinfolds::foundation
