#include "server/rpc/call_work.h"

#include <sched.h>

#include "base/clock.h"
#include "base/console.h"
#include "base/format.h"

namespace kinfolds::server {
namespace {

// What other threads spent for the job at work on this one.
thread_local double t_charged = 0;

int CoresOfThisProcess() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&cores);
}

bool IsActive(int waiting, int running) {
    return waiting > 0 || running > 0;
}

}  // namespace

CallWork::CallWork(int threads, int cores)
    : m_coresForCalls(kShareOfCores * std::max(1, cores > 0 ? cores : CoresOfThisProcess())),
      m_mostAtWork(std::max(1, threads / 2)) {
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this](const std::stop_token& stop) { Serve(stop); });
}

CallWork::~CallWork() {
    for (auto& thread : m_threads)
        thread.request_stop();
    m_threads.clear();
}

void CallWork::Charge(double coreSeconds) {
    t_charged += coreSeconds;
}

bool CallWork::Post(const std::string& address, const std::string& connection, std::function<void()> job,
                    std::function<void()> refused) {
    std::optional<std::function<void()>> evicted;
    {
        const std::scoped_lock lock(m_mutex);
        Advance();
        Address& poster = Activate(address);
        const bool full = m_count >= kMostWaiting;
        if (poster.waiting >= kMostWaitingPerAddress || (full && !(evicted = Evict(poster)))) {
            // Carried in and out all the same.
            poster.used += kCarryingCoreSeconds;
            if (poster.rank) {
                Unready(poster);
                Ready(poster);
            }
            return false;
        }
        auto& jobs = poster.jobs[connection];
        if (jobs.empty()) poster.turns.push_back(connection);
        jobs.push_back({std::move(job), std::move(refused)});
        ++m_count;
        const bool wasActive = IsActive(poster.waiting, poster.running);
        SetWaiting(poster, poster.waiting + 1);
        CountActive(poster, wasActive);
        if (!poster.rank) Ready(poster);
        ++m_notices;
    }
    m_posted.notify_one();
    if (evicted && *evicted) (*evicted)();
    return true;
}

void CallWork::Advance() {
    const Time now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_advancedAt).count();
    m_advancedAt = now;
    m_virtualNow += seconds * m_coresForCalls / std::max(1, m_active);
}

void CallWork::CountActive(const Address& address, bool wasActive) {
    m_active += static_cast<int>(IsActive(address.waiting, address.running)) - static_cast<int>(wasActive);
}

CallWork::Address& CallWork::Activate(const std::string& name) {
    Address& address = m_addresses[name];
    if (address.name.empty()) address.name = name;
    // An address that was idle comes back with no credit for the time it was away, and keeps what it still owes.
    if (address.waiting == 0 && address.running == 0) address.used = std::max(address.used, m_virtualNow);
    return address;
}

void CallWork::Ready(Address& address) {
    address.rank.emplace(address.used, ++m_order);
    m_ready.emplace(*address.rank, address.name);
}

void CallWork::Unready(Address& address) {
    if (!address.rank) return;
    m_ready.erase(*address.rank);
    address.rank.reset();
}

void CallWork::SetWaiting(Address& address, int waiting) {
    if (address.waiting > 0) m_byWaiting.erase({address.waiting, address.name});
    address.waiting = waiting;
    if (waiting > 0) m_byWaiting.emplace(waiting, address.name);
}

std::optional<std::function<void()>> CallWork::Evict(const Address& besides) {
    if (m_byWaiting.empty() || m_byWaiting.rbegin()->first <= besides.waiting) return std::nullopt;
    const std::string name = m_byWaiting.rbegin()->second;
    Address& most = m_addresses.at(name);
    const std::string& connection = most.turns.back();
    auto& jobs = most.jobs.at(connection);
    std::function<void()> refused = std::move(jobs.back().refused);
    jobs.pop_back();
    if (jobs.empty()) most.turns.pop_back();
    --m_count;
    const bool wasActive = IsActive(most.waiting, most.running);
    SetWaiting(most, most.waiting - 1);
    CountActive(most, wasActive);
    // It was carried in for nothing.
    most.used += kCarryingCoreSeconds;
    Unready(most);
    if (most.waiting > 0) Ready(most);
    return refused;
}

// An address's queues stay when they empty, so that a call of an address that calls again makes none anew; those
// that have nothing waiting, nothing at work and nothing owed are forgotten once there are many. Those that still owe
// core time are remembered until the others have caught up.
void CallWork::Sweep(Address& address) {
    constexpr std::size_t kEmptyQueuesKept = 16;
    if (address.jobs.size() > address.turns.size() + kEmptyQueuesKept)
        std::erase_if(address.jobs, [](const auto& entry) { return entry.second.empty(); });
    if (m_addresses.size() < m_sweepAt) return;
    std::erase_if(m_addresses, [this](const auto& entry) {
        const Address& other = entry.second;
        return other.waiting == 0 && other.running == 0 && other.used <= m_virtualNow;
    });
    m_sweepAt = std::max(kAddressesKept, 2 * m_addresses.size());
}

CallWork::Address* CallWork::Next(bool stopping, std::optional<Time>& wake) {
    for (const auto& [rank, name] : m_ready) {
        Address& address = m_addresses.at(name);
        if (address.running >= m_mostAtWork) continue;
        // An address with no more waiting than it may have at work is not queuing, and is never held back.
        const double ahead = address.used - m_virtualNow - kBurstCoreSeconds;
        if (stopping || ahead <= 0 || address.waiting <= m_mostAtWork) return &address;
        const Time turn =
            m_advancedAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(ahead * std::max(1, m_active) / m_coresForCalls));
        if (!wake || turn < *wake) wake = turn;
    }
    return nullptr;
}

CallWork::Turn CallWork::Take(Address& address) {
    std::string connection = std::move(address.turns.front());
    address.turns.pop_front();
    const auto waiting = address.jobs.find(connection);
    Turn turn{std::move(waiting->second.front()), address.name, address.expectedCost};
    waiting->second.pop_front();
    if (!waiting->second.empty()) address.turns.push_back(std::move(connection));
    --m_count;
    SetWaiting(address, address.waiting - 1);
    ++address.running;
    // An address that used less than its share keeps no more credit than a burst.
    address.used = std::max(address.used, m_virtualNow - kBurstCoreSeconds);
    // Weighed at once by what its calls cost of late, so that the threads that are free do not all go to it before
    // the first of them is measured.
    address.used += turn.charged;
    Unready(address);
    if (address.waiting > 0) Ready(address);
    // Measuring costs a little, and matters only while others wait for their turn.
    turn.measured = !m_ready.empty();
    return turn;
}

void CallWork::Settle(const Turn& turn, double cost) {
    Advance();
    Address& address = m_addresses.at(turn.address);
    // Its next call may have waited for this thread to end.
    if (address.running-- == m_mostAtWork && address.waiting > 0) {
        ++m_notices;
        m_posted.notify_one();
    }
    CountActive(address, true);
    if (!turn.measured) return Sweep(address);
    cost = std::max(cost, kLeastCoreSeconds) + kCarryingCoreSeconds;
    constexpr double kWeightOfLatest = 0.25;
    address.expectedCost += (cost - address.expectedCost) * kWeightOfLatest;
    if (cost != turn.charged) {
        address.used += cost - turn.charged;
        if (address.rank) {
            Unready(address);
            Ready(address);
        }
    }
    Sweep(address);
}

void CallWork::Serve(const std::stop_token& stop) {
    for (;;) {
        Turn turn;
        {
            std::unique_lock lock(m_mutex);
            Address* next = nullptr;
            for (;;) {
                Advance();
                std::optional<Time> wake;
                next = Next(stop.stop_requested(), wake);
                // Once asked to stop, a thread still does what waits, or leaves it to the threads at work on the rest.
                if (next || stop.stop_requested()) break;
                const std::uint64_t seen = m_notices;
                const auto noticed = [&] { return m_notices != seen; };
                if (wake) {
                    m_posted.wait_until(lock, stop, *wake, noticed);
                } else {
                    m_posted.wait(lock, stop, noticed);
                }
            }
            if (!next) return;
            turn = Take(*next);
        }
        t_charged = 0;
        const double start = turn.measured ? ThreadCoreSeconds() : 0;
        try {
            turn.job.run();
        } catch (...) {
            // The job answers its own failures; one that escapes still ends no more than the job.
            Console::Failure(std::current_exception());
        }
        const double cost = turn.measured ? ThreadCoreSeconds() - start + t_charged : 0;
        turn.job = {};
        const std::scoped_lock lock(m_mutex);
        Settle(turn, cost);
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
