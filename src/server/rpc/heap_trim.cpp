/*
 * Compares the process's resident memory with what the allocator has handed out, and trims the
 * heap once the gap has grown. AfterCalls drives it: one look goes through Due, and after a trim a
 * second look goes through Trimmed as the new floor.
 */
#include "server/rpc/heap_trim.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace kinfolds::server {

HeapTrim::Look HeapTrim::Measure() {
    // In pages: the whole, what is resident, and of that what files back.
    std::size_t size = 0;
    std::size_t resident = 0;
    std::size_t backed = 0;
    std::ifstream("/proc/self/statm") >> size >> resident >> backed;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const struct mallinfo2 heap = mallinfo2();
    return {(resident - std::min(backed, resident)) * page, heap.uordblks + heap.hblkhd};
}

std::size_t HeapTrim::Kept(const Look& look) {
    return look.resident - std::min(look.inUse, look.resident);
}

bool HeapTrim::Due(const Look& look, Clock::time_point now) {
    const bool settled = look.inUse <= m_inUseBefore;
    m_inUseBefore = look.inUse;
    const std::size_t kept = Kept(look);
    // With a floor of 3 MiB, 11 MiB kept is enough and 10 is not; a look that finds more handed
    // out than the last waits.
    if (settled && kept >= m_keptSinceTrimmed + kKeptBeforeTrimming && now - m_lastTrimmed >= kTrimAtMostEvery) {
        m_lastTrimmed = now;
        return true;
    }
    m_keptSinceTrimmed = std::min(m_keptSinceTrimmed, kept);
    return false;
}

void HeapTrim::Trimmed(const Look& after) {
    m_keptSinceTrimmed = Kept(after);
    m_inUseBefore = after.inUse;
}

void HeapTrim::AfterCalls(Clock::time_point now) {
    if (!Due(Measure(), now)) return;
    malloc_trim(0);
    Trimmed(Measure());
}

}  // namespace kinfolds::server
