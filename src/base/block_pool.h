#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace kinfolds {

// Keeps the memory of objects of one kind that are made and let go over and over, for the next ones, where asking the
// heap each time would be most of what the work asks of it. It hands out blocks of the first size asked for, and
// anything else straight from the heap. A block comes back when the last owner and the last weak reference of what it
// holds let go, which can be after whoever made it has gone, so the allocators share the pool, and the last of them, or
// the last block that holds it (BlockHeldAllocator), frees it. One thread only.
//
// A block of more than a cache line starts on one, so that what it holds spans no more lines than it must.
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    // A spare block is taken and given back in line: a pool is for what is made and let go most often.
    void* Take(std::size_t size, std::size_t alignment) {
        if (m_first && Pooled(std::max(size, sizeof(Spare)), std::max(alignment, alignof(Spare)))) {
            Spare* block = m_first;
            m_first = block->next;
            --m_spare;
            return block;
        }
        return TakeAnother(size, alignment);
    }
    void Give(void* block, std::size_t size, std::size_t alignment) noexcept {
        if (!Pooled(std::max(size, sizeof(Spare)), std::max(alignment, alignof(Spare)))) {
            Free(block, alignment);
            return;
        }
        m_first = ::new (block) Spare{m_first};
        ++m_spare;
    }

    // The blocks kept for reuse.
    std::size_t spare() const { return m_spare; }

private:
    // A spare block holds the link to the next one.
    struct Spare {
        Spare* next;
    };

    // The size and the alignment of a block in one number, so that every block taken or given back is compared with
    // the pool's once: an alignment is a power of two, whose exponent fits in the lowest byte.
    static constexpr std::uint64_t KeyOf(std::size_t size, std::size_t alignment) {
        return (std::uint64_t{size} << 8) | static_cast<std::uint64_t>(std::countr_zero(alignment));
    }
    bool Pooled(std::size_t size, std::size_t alignment) const { return KeyOf(size, alignment) == m_key; }
    // Take where no spare block will do: from the heap.
    void* TakeAnother(std::size_t size, std::size_t alignment);
    static void Free(void* block, std::size_t alignment) noexcept;

    std::size_t m_size = 0;
    std::size_t m_alignment = 0;
    // KeyOf the two, or 0 while they are unknown, which no block's is.
    std::uint64_t m_key = 0;
    // Of the pooled blocks as the heap gives them.
    std::size_t m_blockAlignment = 0;
    Spare* m_first = nullptr;
    std::size_t m_spare = 0;
};

namespace detail {
// A pool with the count of what holds it, which the allocators of every kind over it share: the copies of the
// PoolAllocators over it, and the blocks taken by the BlockHeldAllocators over it.
struct HeldBlockPool {
    BlockPool pool;
    std::size_t holds = 1;

    void LetGo() noexcept {
        if (--holds == 0) delete this;
    }
};
}  // namespace detail

template <class T>
class BlockHeldAllocator;

// An allocator over a BlockPool that its copies share, for std::allocate_shared. Each object comes with several copies,
// in its control block and while it is made and let go, so they count themselves without atomics, as the pool serves
// one thread. Every copy has a pool to hold, so that holding it and letting it go ask no test for one.
template <class T>
class PoolAllocator {
public:
    using value_type = T;

    // Over a pool of its own.
    PoolAllocator() : m_pool(new detail::HeldBlockPool) {}
    PoolAllocator(const PoolAllocator& other) noexcept : m_pool(other.m_pool) { ++m_pool->holds; }
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : m_pool(other.m_pool) {
        ++m_pool->holds;
    }
    PoolAllocator& operator=(const PoolAllocator& other) noexcept {
        ++other.m_pool->holds;
        LetGo();
        m_pool = other.m_pool;
        return *this;
    }
    ~PoolAllocator() { LetGo(); }

    T* allocate(std::size_t count) { return static_cast<T*>(m_pool->pool.Take(count * sizeof(T), alignof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { m_pool->pool.Give(block, count * sizeof(T), alignof(T)); }

    const BlockPool& pool() const { return m_pool->pool; }
    // The same pool for std::allocate_shared, held by the blocks taken rather than by the copies of the allocator.
    BlockHeldAllocator<T> BlockHeld() const noexcept { return BlockHeldAllocator<T>(m_pool); }

    template <class U>
    friend bool operator==(const PoolAllocator& a, const PoolAllocator<U>& b) {
        return &a.pool() == &b.pool();
    }

private:
    template <class U>
    friend class PoolAllocator;

    void LetGo() noexcept { m_pool->LetGo(); }

    // Shared by the copies, the last of which frees it. Never null.
    detail::HeldBlockPool* m_pool;
};

// An allocator over the pool of a PoolAllocator whose blocks hold the pool, each from its taking to its giving back, in
// place of the allocator's copies: std::allocate_shared copies its allocator several times for every object that it
// makes and lets go, one of them into the control block, which lasts as long as the block. A copy holds nothing
// itself, so one is for an object made there and then: std::allocate_shared makes and uses its copies while the
// allocator handed to it, or a block taken with one of them, is still there.
template <class T>
class BlockHeldAllocator {
public:
    using value_type = T;

    template <class U>
    BlockHeldAllocator(const BlockHeldAllocator<U>& other) noexcept : m_pool(other.m_pool) {}

    T* allocate(std::size_t count) {
        T* block = static_cast<T*>(m_pool->pool.Take(count * sizeof(T), alignof(T)));
        ++m_pool->holds;
        return block;
    }
    // The last block given back after every PoolAllocator over the pool has gone frees it.
    void deallocate(T* block, std::size_t count) noexcept {
        m_pool->pool.Give(block, count * sizeof(T), alignof(T));
        m_pool->LetGo();
    }

    template <class U>
    friend bool operator==(const BlockHeldAllocator& a, const BlockHeldAllocator<U>& b) {
        return a.m_pool == b.m_pool;
    }

private:
    template <class U>
    friend class PoolAllocator;
    template <class U>
    friend class BlockHeldAllocator;

    explicit BlockHeldAllocator(detail::HeldBlockPool* pool) noexcept : m_pool(pool) {}

    detail::HeldBlockPool* m_pool;
};

}  // namespace kinfolds
