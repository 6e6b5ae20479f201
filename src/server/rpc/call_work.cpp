#include "server/rpc/call_work.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <climits>

#include "base/clock.h"
#include "base/console.h"
#include "base/format.h"

namespace kinfolds::server {
namespace {

// What other threads spent for the job at work on this one, the work and the connection that the job is for, and the
// bytes carried out for it meanwhile.
thread_local double t_charged = 0;
thread_local const void* t_work = nullptr;
thread_local const std::string* t_connection = nullptr;
thread_local std::size_t t_carriedOut = 0;

double ProcessCoreSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// How many of those within a prefix, an address or the whole are kept with nothing waiting, nothing at work and
// nothing owed, so that one that calls again makes none anew, before they are forgotten.
constexpr std::size_t kPrefixesKept = 1024;
constexpr std::size_t kAddressesKept = 256;
constexpr std::size_t kConnectionsKept = 16;

int CoresOfThisProcess() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&cores);
}

}  // namespace

CallWork::CallWork(int threads, int spareThreads, int cores, std::function<double()> processCoreSeconds)
    : m_cores(std::max(1, cores > 0 ? cores : CoresOfThisProcess())),
      m_pressedCores(kPressedPartOfCores * m_cores),
      m_processCoreSeconds(processCoreSeconds ? std::move(processCoreSeconds) : ProcessCoreSeconds),
      m_threadCount(threads),
      m_mostAtWork(std::max(1, threads / 2)) {
    m_windowProcessSeconds = m_processCoreSeconds();
    m_all.sweepAt = kPrefixesKept;
    m_all.expectedCost = kLeastCoreSeconds + kFirstCarryingCoreSeconds;
    m_measuredProcessSeconds = ProcessCoreSeconds();
    for (int i = 0; i < threads + spareThreads; ++i) {
        const bool spare = i >= threads;
        m_threads.emplace_back([this, spare](const std::stop_token& stop) { Serve(stop, spare); });
    }
}

CallWork::~CallWork() {
    for (auto& thread : m_threads)
        thread.request_stop();
    m_threads.clear();
}

void CallWork::Charge(double coreSeconds) {
    t_charged += coreSeconds;
}

double CallWork::CarryingCoreSeconds() {
    const std::scoped_lock lock(m_mutex);
    return m_carrying;
}

double CallWork::CarryingCoreSecondsPerByte() {
    const std::scoped_lock lock(m_mutex);
    return m_carryingPerByte;
}

double CallWork::CarryingOf(std::size_t bytes) const {
    return m_carrying + m_carryingPerByte * static_cast<double>(bytes);
}

void CallWork::Carried(const Caller& caller, std::size_t bytes) {
    if (t_work == this && t_connection && *t_connection == caller.connection) {
        t_carriedOut += bytes;
        return;
    }
    if (bytes < kLeastBytesWeighedLater) return;
    const std::scoped_lock lock(m_mutex);
    m_carriedBytes += static_cast<double>(bytes);
    const Chain path = Find(caller);
    Weigh(path, m_carryingPerByte * static_cast<double>(bytes));
    Sweep(*path[1]);
    Sweep(*path[0]);
    Sweep(m_all);
}

bool CallWork::Post(const Caller& caller, std::function<void()> job, std::function<void()> refused) {
    return Post(caller, 0, std::move(job), std::move(refused));
}

bool CallWork::Post(const Caller& caller, std::size_t bytes, std::function<void()> job, std::function<void()> refused) {
    std::optional<std::function<void()>> evicted;
    {
        const std::scoped_lock lock(m_mutex);
        ++m_carried;
        m_carriedBytes += static_cast<double>(bytes);
        Advance();
        const Chain path = Find(caller);
        const auto [prefix, address, connection] = path;
        const bool full = m_all.waiting >= kMostWaiting;
        if (address->waiting >= kMostWaitingPerAddress || (full && !(evicted = Evict(path)))) {
            // Carried in and out all the same.
            Weigh(path, CarryingOf(bytes));
            Sweep(*address);
            Sweep(*prefix);
            Sweep(m_all);
            return false;
        }
        connection->jobs.push_back({std::move(job), std::move(refused), bytes});
        AddWaiting(path, 1);
        ++m_notices;
        if (m_waitingThreads > 0) {
            m_posted.notify_one();
        } else if (std::ranges::all_of(path, [this](const Queue* queue) { return queue->running < m_mostAtWork; })) {
            // A spare thread passes over a call of one that has half the threads at work, which a thread that may
            // take any call takes once its own is done; woken for it, it would only wait again.
            m_postedToSpare.notify_one();
        }
    }
    if (evicted && *evicted) (*evicted)();
    return true;
}

bool CallWork::ByWaiting::operator()(const std::pair<int, Queue*>& a, const std::pair<int, Queue*>& b) const {
    return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
}

CallWork::Queue& CallWork::Within(Queue& parent, const std::string& name) {
    std::unique_ptr<Queue>& within = parent.within[name];
    if (!within) {
        within = std::make_unique<Queue>();
        within->name = name;
        within->parent = &parent;
        within->sweepAt = &parent == &m_all ? kAddressesKept : kConnectionsKept;
        within->used = parent.servedUpTo;
        within->expectedCost = parent.expectedCost;
    }
    return *within;
}

CallWork::Chain CallWork::Find(const Caller& caller) {
    Queue& prefix = Within(m_all, caller.prefix);
    Queue& address = Within(prefix, caller.address);
    return {&prefix, &address, &Within(address, caller.connection)};
}

void CallWork::AddWaiting(const Chain& path, int change) {
    for (Queue* queue : path) {
        Queue& parent = *queue->parent;
        const bool wasActive = queue->waiting > 0 || queue->running > 0;
        if (queue == path[0] && !wasActive) queue->sharedUsed = std::max(queue->sharedUsed, m_shared);
        if (queue->waiting > 0) {
            parent.byWaiting.erase({queue->waiting, queue});
        } else {
            // One that had nothing waiting comes back with no credit for the time it was away, and keeps what it
            // still owes.
            queue->used = std::max(queue->used, parent.servedUpTo);
        }
        queue->waiting += change;
        if (queue->waiting > 0) parent.byWaiting.emplace(queue->waiting, queue);
        if (queue->waiting > 0 && !queue->rank) {
            queue->rank.emplace(queue->used, ++m_order);
            parent.ready.emplace(*queue->rank, queue);
        } else if (queue->waiting == 0 && queue->rank) {
            parent.ready.erase(*queue->rank);
            queue->rank.reset();
        }
        if (queue == path[0]) CountActive(*queue, wasActive);
    }
    m_all.waiting += change;
}

void CallWork::Rerank(Queue& queue) {
    if (!queue.rank) return;
    queue.parent->ready.erase(*queue.rank);
    queue.rank.emplace(queue.used, ++m_order);
    queue.parent->ready.emplace(*queue.rank, &queue);
}

void CallWork::Weigh(const Chain& path, double coreSeconds) {
    Used(*path[0], coreSeconds);
    for (Queue* queue : path) {
        queue->used += coreSeconds;
        Rerank(*queue);
    }
}

std::optional<std::function<void()>> CallWork::Evict(const Chain& poster) {
    const auto [prefix, address, connection] = poster;
    const auto most = [](const Queue& queue) { return queue.byWaiting.rbegin()->second; };
    if (m_all.byWaiting.empty()) return std::nullopt;
    Queue* from = most(m_all);
    if (prefix->waiting >= from->waiting) {
        // The asker's own prefix has as much as any: within it, the address with the most gives way for one with less.
        from = prefix->byWaiting.empty() ? nullptr : most(*prefix);
        if (!from || from->waiting <= address->waiting) return std::nullopt;
    }
    while (!from->byWaiting.empty())
        from = most(*from);
    std::function<void()> refused = std::move(from->jobs.back().refused);
    const std::size_t bytes = from->jobs.back().bytes;
    from->jobs.pop_back();
    const Chain path{from->parent->parent, from->parent, from};
    AddWaiting(path, -1);
    // It was carried in for nothing.
    Weigh(path, CarryingOf(bytes));
    return refused;
}

CallWork::Queue* CallWork::Next(Queue& queue, int mostAtWork,
                                std::optional<std::chrono::steady_clock::time_point>& wake) {
    for (const auto& [rank, within] : queue.ready) {
        if (within->running >= mostAtWork) continue;
        if (!within->jobs.empty()) return within;
        if (within->parent == &m_all && HeldBack(*within, wake)) continue;
        if (Queue* found = Next(*within, mostAtWork, wake)) return found;
    }
    return nullptr;
}

CallWork::Turn CallWork::Take(Queue& connection) {
    Queue& address = *connection.parent;
    Turn turn{std::move(connection.jobs.front()), {address.parent, &address, &connection}, connection.expectedCost};
    connection.jobs.pop_front();
    for (Queue* queue : turn.path)
        queue->parent->servedUpTo = std::max(queue->parent->servedUpTo, queue->rank->first);
    // At work before it stops waiting, so that it stays active between the two.
    for (Queue* queue : turn.path)
        ++queue->running;
    AddWaiting(turn.path, -1);
    // One that used less than its share keeps no more credit than a burst, and while nothing presses, none owes more
    // than a burst for what it used meanwhile.
    Queue& prefix = *address.parent;
    prefix.sharedUsed = std::max(prefix.sharedUsed, m_shared - kBurstCoreSeconds);
    if (!Pressed()) prefix.sharedUsed = std::min(prefix.sharedUsed, m_shared + kBurstCoreSeconds);
    // Weighed at once by what its calls cost of late, so that the threads that are free do not all go to it before
    // the first of them is measured.
    Weigh(turn.path, turn.charged);
    return turn;
}

void CallWork::Settle(const Turn& turn, double cost, std::size_t bytes) {
    m_workSeconds += cost;
    m_carriedBytes += static_cast<double>(bytes);
    cost = std::max(cost, kLeastCoreSeconds) + CarryingOf(turn.job.bytes + bytes);
    constexpr double kWeightOfLatest = 0.25;
    Advance();
    const bool wasActive = turn.path[0]->waiting > 0 || turn.path[0]->running > 0;
    for (Queue* queue : turn.path) {
        --queue->running;
        queue->expectedCost += (cost - queue->expectedCost) * kWeightOfLatest;
    }
    m_all.expectedCost += (cost - m_all.expectedCost) * kWeightOfLatest;
    CountActive(*turn.path[0], wasActive);
    if (cost != turn.charged) Weigh(turn.path, cost - turn.charged);
    Measure();
    const auto [prefix, address, connection] = turn.path;
    Sweep(*address);
    Sweep(*prefix);
    Sweep(m_all);
}

// The queuing prefixes share what the others leave of the cores that all may have, in equal parts, and each has at
// least its equal part among all the active ones; while none queues, each may have all of them. A part of the cores is
// kept free while a prefix that does not queue, as a player's, has called of late.
void CallWork::Advance() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_advancedAt).count();
    m_advancedAt = now;
    const auto playerSeconds = std::chrono::duration<double>(now - m_unqueuedCalledAt).count();
    const double cores = playerSeconds < kPlayerCalledSeconds ? m_pressedCores : m_cores;
    double room = seconds * cores;
    if (m_queuingPrefixes == 0) {
        m_unqueuedOwed = 0;
    } else {
        room -= m_unqueuedOwed;
        // What others used beyond the room is left out later, but never more than a window's worth of the cores.
        m_unqueuedOwed = std::clamp(-room, 0.0, kCoreWindowSeconds * m_cores);
    }
    m_shared += std::max(room / std::max(1, m_queuingPrefixes), seconds * cores / std::max(1, m_activePrefixes));
    const double windowSeconds = std::chrono::duration<double>(now - m_windowAt).count();
    if (windowSeconds >= kCoreWindowSeconds) {
        const double process = m_processCoreSeconds();
        const double part = (process - m_windowProcessSeconds) / (windowSeconds * m_cores);
        // Once pressed, it stays so while a prefix queues, since holding it frees the cores that it would fill.
        m_busy = part >= kBusyPartOfCores || (m_busy && (part >= kCalmPartOfCores || m_queuingPrefixes > 0));
        m_windowAt = now;
        m_windowProcessSeconds = process;
    }
}

bool CallWork::Pressed() const {
    const auto contended = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kContendedSeconds));
    return m_busy && (m_activePrefixes >= 2 || m_advancedAt - m_contendedAt < contended);
}

void CallWork::CountActive(Queue& prefix, bool wasActive) {
    const int before = m_activePrefixes;
    m_activePrefixes += static_cast<int>(prefix.waiting > 0 || prefix.running > 0) - static_cast<int>(wasActive);
    if (before >= 2 && m_activePrefixes < 2) m_contendedAt = m_advancedAt;
    const bool queuing = prefix.waiting + prefix.running > m_mostAtWork;
    m_queuingPrefixes += static_cast<int>(queuing) - static_cast<int>(prefix.queuing);
    prefix.queuing = queuing;
    if (queuing) prefix.queuedAt = m_advancedAt;
    if (!queuing && (prefix.waiting > 0 || prefix.running > 0)) m_unqueuedCalledAt = m_advancedAt;
}

void CallWork::Used(Queue& prefix, double coreSeconds) {
    prefix.sharedUsed += coreSeconds;
    if (!prefix.queuing && m_queuingPrefixes > 0) m_unqueuedOwed += coreSeconds;
}

// A prefix, whose addresses are held as one so that a storm spread thinly over many of them queues as one, is not
// queuing while it has not kept more under way than it may have at work of late, and is never held back then; nor is
// any while nothing presses, nor any once stopping. One that is held looks again once a window, when the
// pressure may have gone.
bool CallWork::HeldBack(const Queue& prefix, std::optional<std::chrono::steady_clock::time_point>& wake) const {
    const auto queued =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kQueuedSeconds));
    if (m_stopping || m_advancedAt - prefix.queuedAt >= queued || !Pressed()) return false;
    const double ahead = prefix.sharedUsed - m_shared - kBurstCoreSeconds;
    if (ahead <= 0) return false;
    // At the most that its share may grow by, so that it wakes no later than it may go on.
    const double fastest = m_cores / std::max(1, m_queuingPrefixes);
    const auto turn = m_advancedAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(ahead / fastest));
    const auto window = m_windowAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(kCoreWindowSeconds));
    const auto until = std::min(turn, window);
    if (!wake || until < *wake) wake = until;
    return true;
}

// Those with nothing waiting, nothing at work and nothing owed are forgotten once there are many. Those that still owe
// core time are remembered until the others have caught up.
void CallWork::Sweep(Queue& queue) {
    if (queue.within.size() < queue.sweepAt) return;
    std::erase_if(queue.within, [&queue](const auto& entry) {
        const Queue& within = *entry.second;
        return within.waiting == 0 && within.running == 0 && within.used <= queue.servedUpTo;
    });
    const std::size_t kept = &queue == &m_all         ? kPrefixesKept
                             : queue.parent == &m_all ? kAddressesKept
                                                      : kConnectionsKept;
    queue.sweepAt = std::max(kept, 2 * queue.within.size());
}

// The process's core time that went to no call's work is what carrying the calls cost: the relay's, the library's,
// and the disk's that every call shares. Measured over a few hundred calls at least, so that what the process does
// while few call weighs little, and parted between the calls and their bytes by least squares over the measures of
// late, as the share of large calls among them moves; each part is drawn a little towards what it was, so that while
// the share stays the same, or no call carries much, the parts stay as they were and their sum follows the measures.
void CallWork::Measure() {
    constexpr int kLeastCalls = 200;
    constexpr auto kEvery = std::chrono::milliseconds(250);
    constexpr double kMostCarrying = 1e-3;
    constexpr double kMostCarryingPerByte = 100e-9;
    // How much of its weight a measure keeps at the next.
    constexpr double kKept = 0.75;
    constexpr double kTowardsBefore = 0.05;
    if (m_carried < kLeastCalls) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_measuredAt < kEvery) return;
    const double process = ProcessCoreSeconds();
    const double carrying = std::max(0.0, process - m_measuredProcessSeconds - m_workSeconds);
    const double calls = m_carried;
    const double bytes = m_carriedBytes;
    Fit& fit = m_fit;
    fit.callsCalls = fit.callsCalls * kKept + calls * calls;
    fit.callsBytes = fit.callsBytes * kKept + calls * bytes;
    fit.bytesBytes = fit.bytesBytes * kKept + bytes * bytes;
    fit.callsCarrying = fit.callsCarrying * kKept + calls * carrying;
    fit.bytesCarrying = fit.bytesCarrying * kKept + bytes * carrying;
    // Drawn towards what they were, and the bytes' part defined even while no call carries any.
    const double callsWeight = kTowardsBefore * fit.callsCalls;
    const double bytesWeight = kTowardsBefore * fit.bytesBytes + 1;
    const double a = fit.callsCalls + callsWeight;
    const double b = fit.callsBytes;
    const double d = fit.bytesBytes + bytesWeight;
    const double e = fit.callsCarrying + callsWeight * m_carrying;
    const double f = fit.bytesCarrying + bytesWeight * m_carryingPerByte;
    double perCall = (e * d - b * f) / (a * d - b * b);
    double perByte = (a * f - b * e) / (a * d - b * b);
    // Neither part costs less than nothing: when the fit says so, the other carries it all.
    if (perByte < 0) {
        perByte = 0;
        perCall = e / a;
    } else if (perCall < 0) {
        perCall = 0;
        perByte = f / d;
    }
    m_carrying = std::clamp(perCall, 0.0, kMostCarrying);
    m_carryingPerByte = std::clamp(perByte, 0.0, kMostCarryingPerByte);
    m_measuredProcessSeconds = process;
    m_measuredAt = now;
    m_workSeconds = 0;
    m_carried = 0;
    m_carriedBytes = 0;
}

void CallWork::Serve(const std::stop_token& stop, bool spare) {
    // The turn that this thread has just done and what it cost, settled under the same lock that takes the next, so
    // that a call takes the mutex twice: once to be posted and once to be settled and followed.
    std::optional<Turn> done;
    double cost = 0;
    std::size_t carriedOut = 0;
    // The thread's core time when its last turn ended, which a turn taken without a wait starts from.
    double ended = 0;
    for (;;) {
        Turn turn;
        bool waited = false;
        {
            std::unique_lock lock(m_mutex);
            if (done) {
                Settle(*done, cost, carriedOut);
                done.reset();
            }
            Queue* next = nullptr;
            for (;;) {
                const bool stopping = stop.stop_requested();
                m_stopping = m_stopping || stopping;
                Advance();
                std::optional<std::chrono::steady_clock::time_point> wake;
                next = Next(m_all, m_mostAtWork, wake);
                // Once asked to stop, a thread still does what waits, or leaves it to the threads at work on the rest.
                if (!next && (!spare || stopping)) next = Next(m_all, stopping ? INT_MAX : m_threadCount, wake);
                if (next || stopping) break;
                waited = true;
                const std::uint64_t seen = m_notices;
                const auto noticed = [&] { return m_notices != seen; };
                if (spare) {
                    if (wake) {
                        m_postedToSpare.wait_until(lock, stop, *wake, noticed);
                    } else {
                        m_postedToSpare.wait(lock, stop, noticed);
                    }
                } else {
                    ++m_waitingThreads;
                    if (wake) {
                        m_posted.wait_until(lock, stop, *wake, noticed);
                    } else {
                        m_posted.wait(lock, stop, noticed);
                    }
                    --m_waitingThreads;
                }
            }
            if (!next) return;
            turn = Take(*next);
        }
        t_charged = 0;
        t_work = this;
        t_connection = &turn.path[2]->name;
        t_carriedOut = 0;
        // What the thread spent to settle the last turn and take this one is part of what this one cost.
        const double start = waited || ended == 0 ? ThreadCoreSeconds() : ended;
        try {
            turn.job.run();
        } catch (...) {
            // The job answers its own failures; one that escapes still ends no more than the job.
            Console::Failure(std::current_exception());
        }
        ended = ThreadCoreSeconds();
        cost = ended - start + t_charged;
        carriedOut = t_carriedOut;
        t_connection = nullptr;
        // What the job holds is let go before the mutex is taken again.
        turn.job.run = {};
        turn.job.refused = {};
        done = std::move(turn);
    }
}

std::size_t WaitingAnswers::Count::Adding(const Bytes& added) const {
    return added.shared && shares.contains(added.shared.get()) ? 0 : added.size;
}

void WaitingAnswers::Count::Add(const Bytes& added) {
    bytes += Adding(added);
    ++answers;
    if (added.shared) ++shares[added.shared.get()];
}

void WaitingAnswers::Count::Remove(const Bytes& removed) {
    --answers;
    if (removed.shared) {
        const auto share = shares.find(removed.shared.get());
        if (--share->second > 0) return;
        shares.erase(share);
    }
    bytes -= removed.size;
}

bool WaitingAnswers::ByMost::operator()(const Rank& a, const Rank& b) const {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
    return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
}

const WaitingAnswers::Count* WaitingAnswers::OfConnection(const std::string& connection) const {
    const auto found = m_connections.find(connection);
    return found == m_connections.end() ? nullptr : &found->second.count;
}

const WaitingAnswers::Count* WaitingAnswers::OfAddress(const std::string& address) const {
    const auto found = m_addresses.find(address);
    return found == m_addresses.end() ? nullptr : &found->second;
}

std::size_t WaitingAnswers::WouldHold(const Count* count, const Bytes& bytes) {
    return count ? count->bytes + count->Adding(bytes) : bytes.size;
}

bool WaitingAnswers::WithinOwnBounds(const std::string& connection, const std::string& address,
                                     const Bytes& bytes) const {
    const Count* ofConnection = OfConnection(connection);
    const Count* ofAddress = OfAddress(address);
    if (ofConnection && WouldHold(ofConnection, bytes) > kMostPerConnection) return false;
    return !ofAddress || WouldHold(ofAddress, bytes) <= kMostPerAddress;
}

std::optional<std::string> WaitingAnswers::Largest(const std::string& asker, std::size_t askerWouldHold) const {
    for (const auto& [bytes, since, name] : m_ranks) {
        if (bytes <= askerWouldHold) break;
        if (name != asker) return name;
    }
    return std::nullopt;
}

bool WaitingAnswers::Admits(const std::string& connection, const std::string& address) {
    const std::scoped_lock lock(m_mutex);
    const Bytes least{1};
    if (!WithinOwnBounds(connection, address, least)) return false;
    return m_all.bytes + 1 <= kMost || Largest(connection, WouldHold(OfConnection(connection), least)) ||
           (!OfAddress(address) && m_all.bytes + 1 <= 2 * kMost);
}

std::optional<WaitingAnswers::Ticket> WaitingAnswers::Hold(const std::string& connection, const std::string& address,
                                                           const Bytes& bytes, std::function<void()> end) {
    std::vector<std::string> ended;
    std::vector<std::function<void()>> ends;
    std::size_t endedBytes = 0;
    std::optional<Ticket> ticket;
    {
        const std::scoped_lock lock(m_mutex);
        const bool always = bytes.size <= kAlwaysHeld;
        if (!always && !WithinOwnBounds(connection, address, bytes)) return std::nullopt;
        while (m_all.bytes + m_all.Adding(bytes) > kMost) {
            const auto largest = Largest(connection, WouldHold(OfConnection(connection), bytes));
            if (!largest) break;
            endedBytes += OfConnection(*largest)->bytes;
            EndConnection(*largest, ends);
            ended.push_back(*largest);
        }
        const std::size_t whole = m_all.bytes + m_all.Adding(bytes);
        if (always || whole <= kMost || (!OfAddress(address) && whole <= 2 * kMost))
            ticket = Add(connection, address, bytes, std::move(end));
    }
    if (!ended.empty()) {
        Console::Warning(
            Format("The answers waiting on their clients passed {0} MiB: ended {1} connection(s) that "
                   "held the most, {2} KiB in all, as {3}.",
                   kMost >> 20, ended.size(), endedBytes >> 10, ended.front()));
    }
    for (const auto& ending : ends) {
        if (ending) ending();
    }
    return ticket;
}

WaitingAnswers::Ticket WaitingAnswers::Add(const std::string& connection, const std::string& address,
                                           const Bytes& bytes, std::function<void()> end) {
    const Ticket ticket = m_nextTicket++;
    Connection& holder = m_connections[connection];
    if (holder.tickets.empty()) {
        holder.address = address;
        holder.since = ++m_holdings;
    } else {
        m_ranks.erase({holder.count.bytes, holder.since, connection});
    }
    holder.count.Add(bytes);
    holder.tickets.insert(ticket);
    m_ranks.emplace(holder.count.bytes, holder.since, connection);
    m_addresses[holder.address].Add(bytes);
    m_all.Add(bytes);
    m_held.emplace(ticket, Held{connection, bytes, std::move(end)});
    return ticket;
}

std::function<void()> WaitingAnswers::Release(Ticket ticket) {
    const auto held = m_held.find(ticket);
    if (held == m_held.end()) return {};
    std::function<void()> end = std::move(held->second.end);
    const auto holder = m_connections.find(held->second.connection);
    Connection& connection = holder->second;
    const Bytes& bytes = held->second.bytes;
    m_ranks.erase({connection.count.bytes, connection.since, holder->first});
    connection.count.Remove(bytes);
    connection.tickets.erase(ticket);
    const auto address = m_addresses.find(connection.address);
    address->second.Remove(bytes);
    if (address->second.answers == 0) m_addresses.erase(address);
    m_all.Remove(bytes);
    if (connection.tickets.empty()) {
        m_connections.erase(holder);
    } else {
        m_ranks.emplace(connection.count.bytes, connection.since, holder->first);
    }
    m_held.erase(held);
    return end;
}

void WaitingAnswers::EndConnection(const std::string& connection, std::vector<std::function<void()>>& ends) {
    const std::set<Ticket> tickets = m_connections.at(connection).tickets;
    for (const Ticket ticket : tickets)
        ends.push_back(Release(ticket));
}

void WaitingAnswers::Taken(Ticket ticket) {
    std::function<void()> end;
    const std::scoped_lock lock(m_mutex);
    // Destroyed once the mutex is free again, since it may own what the answer holds.
    end = Release(ticket);
}

}  // namespace kinfolds::server
