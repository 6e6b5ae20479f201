#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kinfolds::server {

// The server's own threads, which do the work of every call, so that the library's threads only carry bytes and no
// call holds a thread while its answer waits on its client. Work waits in a queue for each connection, and the
// threads take turns by address, then by connection within it, so that an address with many connections gets no more
// than one with one. An address's turns are weighed by what its calls cost: the core time that their work took, and
// what carrying a call in and its answer out costs the relay and the library, which a call that is refused at once
// costs too. The cores that calls may take are shared among the addresses that have calls waiting or at work, and an
// address that keeps more waiting than it may have at work, once it has used its share, waits for the others even
// while threads are free; one that does not queue is never held back. So an address whose calls cost
// much, as bootstraps of large accounts, or that sends cheap calls by the thousand, gets its share of the cores and no
// more, and what it has waiting costs nothing while it waits. What may wait is bounded for each address and for all;
// when all is full, the address with the most waiting gives way: its own calls are refused, and another's take the
// place of its latest, so that an address with nothing waiting is always let in. No address has more than half the
// threads at work at once, so that one host's calls that wait, as on the slow lane, never hold every thread. A job
// that throws fails alone. Any thread may post.
class CallWork {
public:
    static constexpr int kThreads = 16;
    // As many as the calls that the connections of one address may have under way at once.
    static constexpr int kMostWaitingPerAddress = 1024;
    // As many as sixteen addresses' connections may have under way, so that a host that keeps them all busy waits in
    // the queue, which costs nothing, rather than be refused and send again at once, which costs a call each time.
    static constexpr int kMostWaiting = 16 * kMostWaitingPerAddress;
    // What a call's work is weighed as at least, so that calls too brief to measure take turns evenly.
    static constexpr double kLeastCoreSeconds = 20e-6;
    // What carrying one call and its answer costs the relay and the library, outside the call's work: about 110 µs of
    // the process's core time went to each call, work included, of a storm of brief calls on two cores.
    static constexpr double kCarryingCoreSeconds = 100e-6;
    // The part of the cores that the calls of addresses that queue may take in all, their carrying counted. The rest
    // is left for the calls of addresses that do not queue and for what the weights miss, so that a light address's
    // calls are never carried in behind a machine that is full.
    static constexpr double kShareOfCores = 0.3;
    // How far ahead of its share an address may run at once, as when it comes after a pause.
    static constexpr double kBurstCoreSeconds = 0.005;

    // `cores` that the process may run on; those of its affinity by default.
    explicit CallWork(int threads = kThreads, int cores = 0);
    CallWork(const CallWork&) = delete;
    CallWork& operator=(const CallWork&) = delete;
    // Does the work still waiting, then ends the threads.
    ~CallWork();

    // Queues the job; false, with nothing queued, when the address has as much waiting as it may, or all is full and
    // no other address has more waiting. `refused` is called instead of the job when a later call of another address
    // takes its place.
    bool Post(const std::string& address, const std::string& connection, std::function<void()> job,
              std::function<void()> refused = {});
    // Counts core time that other threads spent for the job at work on this thread, as part of what it cost.
    static void Charge(double coreSeconds);

private:
    struct Job {
        std::function<void()> run;
        std::function<void()> refused;
    };
    struct Address {
        std::string name;
        // The connections with work waiting, in the order that they are served.
        std::deque<std::string> turns;
        std::unordered_map<std::string, std::deque<Job>> jobs;
        int waiting = 0;
        int running = 0;
        // The core time that its calls have been weighed as, on the scale of m_virtualNow; the lowest goes first.
        double used = 0;
        double expectedCost = kLeastCoreSeconds + kCarryingCoreSeconds;
        // Where it stands in the turns while it has work waiting; ties go to the address that came first.
        std::optional<std::pair<double, std::uint64_t>> rank;
    };
    using Time = std::chrono::steady_clock::time_point;
    void Serve(const std::stop_token& stop);
    // With the mutex held.
    // Moves the shared clock on by the share of the cores that each active address has had since it last moved.
    void Advance();
    void CountActive(const Address& address, bool wasActive);
    Address& Activate(const std::string& name);
    void Ready(Address& address);
    void Unready(Address& address);
    void SetWaiting(Address& address, int waiting);
    // Takes out the latest job of the address with the most waiting, when that is more than `besides` has, and gives
    // what refuses it.
    std::optional<std::function<void()>> Evict(const Address& besides);
    void Sweep(Address& address);
    struct Turn {
        Job job;
        std::string address;
        // What the address was weighed as for it before it ran.
        double charged = 0;
        bool measured = false;
    };
    // The address whose turn it is, of those that have fewer than the most at work and have not used their share; or
    // nothing, and when the next will have its turn, if there is one. Once stopping, shares are not waited for.
    Address* Next(bool stopping, std::optional<Time>& wake);
    Turn Take(Address& address);
    void Settle(const Turn& turn, double cost);

    std::mutex m_mutex;
    std::condition_variable_any m_posted;
    // Moved on with each notice, so that a thread that waits for a time also wakes for work.
    std::uint64_t m_notices = 0;
    std::unordered_map<std::string, Address> m_addresses;
    // The addresses with work waiting, the next to be served first.
    std::map<std::pair<double, std::uint64_t>, std::string> m_ready;
    std::set<std::pair<int, std::string>> m_byWaiting;
    // The core time that each active address has had a share of so far, on the scale of Address::used.
    double m_virtualNow = 0;
    Time m_advancedAt = std::chrono::steady_clock::now();
    int m_active = 0;
    const double m_coresForCalls;
    std::uint64_t m_order = 0;
    int m_count = 0;
    static constexpr std::size_t kAddressesKept = 1024;
    std::size_t m_sweepAt = kAddressesKept;
    const int m_mostAtWork;
    std::vector<std::jthread> m_threads;
};

// The bytes of the answers handed to the library that their clients have not taken yet, for each connection, each
// address and all, so that clients that do not read hold only so much of the server's memory. Bytes that answers
// share, as a stored reply that many calls send, count once in each. A connection or an address with nothing waiting
// may always have one answer wait, however long. When the whole is full, the connection that holds the most, of
// those that hold more than the asker would, and of those the one that began holding first, is ended for room; only
// when none is left to end is the asker refused, unless its address holds nothing, which may go on to twice the
// whole. Any thread may use it.
class WaitingAnswers {
public:
    static constexpr std::size_t kMostPerConnection = std::size_t{4} << 20;
    static constexpr std::size_t kMostPerAddress = std::size_t{16} << 20;
    static constexpr std::size_t kMost = std::size_t{128} << 20;
    // A call is admitted before its work, and an answer this small, as a new account's credentials, then always
    // waits, so that no work done for it is lost; a larger one, as a packet's reply that is stored and sent again
    // to whoever sends the packet again, may yet be refused.
    static constexpr std::size_t kAlwaysHeld = std::size_t{64} << 10;

    struct Bytes {
        std::size_t size = 0;
        // What the bytes belong to when other answers may share them.
        std::shared_ptr<const void> shared;
    };
    using Ticket = std::uint64_t;

    // Whether an answer of those bytes may wait beside those waiting already; if so, they count until Taken, or until
    // its connection gives way, when `end` is called to drop the answer and free them.
    std::optional<Ticket> Hold(const std::string& connection, const std::string& address, const Bytes& bytes,
                               std::function<void()> end = {});
    // Whether any answer may wait now, so that a call that could not be answered does no work.
    bool Admits(const std::string& connection, const std::string& address);
    // Nothing for an answer whose connection was ended meanwhile.
    void Taken(Ticket ticket);

private:
    // Bytes counted once for each thing they belong to.
    struct Count {
        std::size_t bytes = 0;
        int answers = 0;
        std::map<const void*, int> shares;

        std::size_t Adding(const Bytes& added) const;
        void Add(const Bytes& added);
        void Remove(const Bytes& removed);
    };
    struct Connection {
        Count count;
        std::string address;
        // When it began to hold, in the order of holding.
        std::uint64_t since = 0;
        std::set<Ticket> tickets;
    };
    struct Held {
        std::string connection;
        Bytes bytes;
        std::function<void()> end;
    };
    // The most first, then the earliest.
    using Rank = std::tuple<std::size_t, std::uint64_t, std::string>;
    struct ByMost {
        bool operator()(const Rank& a, const Rank& b) const;
    };

    static std::size_t WouldHold(const Count* count, const Bytes& bytes);
    // With the mutex held.
    const Count* OfConnection(const std::string& connection) const;
    const Count* OfAddress(const std::string& address) const;
    bool WithinOwnBounds(const std::string& connection, const std::string& address, const Bytes& bytes) const;
    // The connection to end for room, when one holds more than the asker would.
    std::optional<std::string> Largest(const std::string& asker, std::size_t askerWouldHold) const;
    Ticket Add(const std::string& connection, const std::string& address, const Bytes& bytes,
               std::function<void()> end);
    // What ends the answer.
    std::function<void()> Release(Ticket ticket);
    // Forgets its answers, as though they were taken, and gives what ends them.
    void EndConnection(const std::string& connection, std::vector<std::function<void()>>& ends);

    std::mutex m_mutex;
    std::unordered_map<Ticket, Held> m_held;
    std::unordered_map<std::string, Connection> m_connections;
    std::set<Rank, ByMost> m_ranks;
    std::unordered_map<std::string, Count> m_addresses;
    Count m_all;
    Ticket m_nextTicket = 1;
    std::uint64_t m_holdings = 0;
};

}  // namespace kinfolds::server
