/*
 * Holds the pool's slower paths: heap requests when no spare block fits, and freeing the spare
 * list at the end.
 */
#include "base/block_pool.h"

#include <algorithm>

namespace kinfolds {
namespace {

constexpr std::size_t CacheLine = 64;

void* Allocate(std::size_t size, std::size_t alignment) {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(size);
    return ::operator new(size, std::align_val_t(alignment));
}

}  // namespace

// The alignment must be the one given to Allocate, as it picks the matching form of delete.
void BlockPool::Free(void* block, std::size_t alignment) noexcept {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete(block);
    } else {
        ::operator delete(block, std::align_val_t(alignment));
    }
}

BlockPool::~BlockPool() {
    while (m_first) {
        // Read before the block that holds the link is freed.
        Spare* next = m_first->next;
        Free(m_first, m_blockAlignment);
        m_first = next;
    }
}

void* BlockPool::TakeAnother(std::size_t size, std::size_t alignment) {
    // The pool keeps the size of the first block asked for; a block must hold the link of a spare one.
    if (m_size == 0) {
        m_size = std::max(size, sizeof(Spare));
        m_alignment = std::max(alignment, alignof(Spare));
        // A first request of 100 bytes aligned to 8 gives blocks aligned to 64; one of 40 bytes
        // stays at 8.
        m_blockAlignment = m_size > CacheLine ? std::max(m_alignment, CacheLine) : m_alignment;
        m_key = KeyOf(m_size, m_alignment);
    }
    if (!Pooled(std::max(size, sizeof(Spare)), std::max(alignment, alignof(Spare)))) {
        return Allocate(size, alignment);
    }
    return Allocate(m_size, m_blockAlignment);
}

}  // namespace kinfolds
