#pragma once

#include <array>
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
// threads take turns by prefix (the /24 or /48 that a storm spread over many addresses comes from), then by address
// within it, then by connection within that, so that a prefix with many addresses gets no more than one with one, and
// an address with many connections no more than one with one. Each turn is weighed by what its call cost: the core
// time that its work took, and what carrying a call in and its answer out costs the relay and the library, for each
// call and for each byte that it carries, which a call that is refused at once costs too and which is measured as the
// server runs, so that a connection whose calls carry megabytes pays for them and its neighbours' brief ones do not.
// Within an address, its connections are weighed alike, so that a connection whose calls cost much waits for itself and
// not for its neighbours.
//
// Nothing is held back while it is alone: a prefix, an address or a connection waits only while another waits for the
// same threads, or under pressure for the same cores (below), and one alone, as a proxy in front of the whole player
// base, gets every thread and every core. While others wait, one that has half the threads at work takes no more of
// them; and a few spare threads, beside those, take only the calls of those that have fewer than half at work, so that
// one host's calls that wait, as on the slow lane, never hold up everybody else's. Only under pressure, while another
// prefix has calls waiting or at work and the process keeps its cores busy, a prefix that keeps more under way than
// it may have at work, its addresses together so that a storm spread thinly over many of them is held as one, is held
// to its fair part of the cores, its carrying counted, and waits once it has used it, since a call that waits costs
// nothing and one refused comes back at once; what the others leave of their parts is its, but for a part of the cores
// kept free, so that the others' calls are carried at once. What may wait is bounded for each address and for all; when
// all is full, the prefix with the most waiting gives way, or within the asker's own prefix, when that has as much as
// any, the address with the most: its own calls are refused, and another's take the place of its latest, so that an
// address with nothing waiting is always let in. A job that throws fails alone. Any thread may post.
class CallWork {
public:
    static constexpr int kThreads = 16;
    // Beside those, for the calls of those that have fewer than half the threads at work.
    static constexpr int kSpareThreads = 2;
    // As many as the calls that the connections of one address may have under way at once.
    static constexpr int kMostWaitingPerAddress = 1024;
    // As many as sixteen addresses' connections may have under way, so that a host that keeps them all busy waits in
    // the queue, which costs nothing, rather than be refused and send again at once, which costs a call each time.
    static constexpr int kMostWaiting = 16 * kMostWaitingPerAddress;
    // What a call's work is weighed as at least, so that calls too brief to measure take turns evenly.
    static constexpr double kLeastCoreSeconds = 20e-6;
    // What carrying one call and its answer is weighed as until the server has measured it: about 110 µs of the
    // process's core time went to each call, work included, of a storm of brief calls on two cores.
    static constexpr double kFirstCarryingCoreSeconds = 100e-6;
    // And for each byte that a call or its answer carries, beside that: a few copies, the frames' reading and the
    // message's parsing.
    static constexpr double kFirstCarryingCoreSecondsPerByte = 2e-9;
    // An answer that comes after its call's turn has ended, as a packet's once it is on the disk, is weighed by its
    // bytes only from this size, since weighing it takes the work's lock once more; one smaller counts as a call's.
    static constexpr std::size_t kLeastBytesWeighedLater = std::size_t{16} << 10;
    // The process presses on its cores once it has used this part of them over a window, and no longer once it has
    // used less than the second while no prefix queues, so that the hold, which itself frees cores, does not let go
    // of a storm that would come back at once.
    static constexpr double kBusyPartOfCores = 0.8;
    static constexpr double kCalmPartOfCores = 0.2;
    // How often the process's core time is read to tell whether it presses on its cores.
    static constexpr double kCoreWindowSeconds = 0.02;
    // What all the prefixes together may have of the cores under pressure while one that does not queue, as a
    // player, has called of late, their carrying counted; without one, all the cores. The rest is left so that such a
    // call is carried at once rather than behind the calls of those held, and for what the weights miss, as the calls
    // refused at once to an address that has as much waiting as it may, since holding those harder only has more of
    // theirs refused.
    static constexpr double kPressedPartOfCores = 0.4;
    // How long a prefix that does not queue counts as calling after its last call: longer than a player's pause
    // between two, and than its call may wait to be carried beside a storm.
    static constexpr double kPlayerCalledSeconds = 1.0;
    // How far ahead of its share a prefix may run at once, as when it comes after a pause.
    static constexpr double kBurstCoreSeconds = 0.005;
    // How long a prefix may be held to its share after it last kept more under way than it may have at work, so
    // that a storm whose calls are carried slowly, and so reach the threads only a few at a time, is still held.
    static constexpr double kQueuedSeconds = 1.0;
    // How long another prefix counts as waiting once it has nothing waiting or at work: longer than the gap between
    // the answer of a player's call and its next, so that the hold does not let go between them.
    static constexpr double kContendedSeconds = 0.1;

    // Who a call comes from, from the widest to the narrowest.
    struct Caller {
        std::string prefix;
        std::string address;
        std::string connection;
    };

    // `cores` that the process may run on; those of its affinity by default. `processCoreSeconds` reads the core time
    // that the process has used, which tells whether it presses on them; its own clock by default.
    explicit CallWork(int threads = kThreads, int spareThreads = kSpareThreads, int cores = 0,
                      std::function<double()> processCoreSeconds = {});
    CallWork(const CallWork&) = delete;
    CallWork& operator=(const CallWork&) = delete;
    // Does the work still waiting, then ends the threads.
    ~CallWork();

    // Queues the job; false, with nothing queued, when the address has as much waiting as it may, or all is full and
    // no other has more waiting. `refused` is called instead of the job when a later call of
    // another takes its place.
    bool Post(const Caller& caller, std::function<void()> job, std::function<void()> refused = {});
    // The same for a call that carried `bytes` in.
    bool Post(const Caller& caller, std::size_t bytes, std::function<void()> job, std::function<void()> refused = {});
    // Counts core time that other threads spent for the job at work on this thread, as part of what it cost.
    static void Charge(double coreSeconds);
    // Counts the bytes of the caller's answer as carried out for it: as part of its turn when this thread is at work
    // on the caller's job, and otherwise (from kLeastBytesWeighedLater) as carrying charged to it later.
    void Carried(const Caller& caller, std::size_t bytes);
    // What carrying a call in and its answer out is weighed as now, for the call and for each byte that it carries:
    // the process's core time outside the calls' work, of late, as parted between the calls and their bytes.
    double CarryingCoreSeconds();
    double CarryingCoreSecondsPerByte();

private:
    struct Job {
        std::function<void()> run;
        std::function<void()> refused;
        // Carried in.
        std::size_t bytes = 0;
    };
    using Rank = std::pair<double, std::uint64_t>;
    struct Queue;
    // By how much waits, then by name.
    struct ByWaiting {
        bool operator()(const std::pair<int, Queue*>& a, const std::pair<int, Queue*>& b) const;
    };
    // A prefix, an address, a connection, or the whole that holds the prefixes.
    struct Queue {
        std::string name;
        Queue* parent = nullptr;
        // Those within it, but for a connection, which holds its jobs instead.
        std::unordered_map<std::string, std::unique_ptr<Queue>> within;
        std::deque<Job> jobs;
        // Those within it that have work waiting, the next to be served first.
        std::map<Rank, Queue*> ready;
        // Those within it that have work waiting, by how much and then by name.
        std::set<std::pair<int, Queue*>, ByWaiting> byWaiting;
        // The weight that those within it are served up to, on the scale of their `used`: the rank of the last taken.
        double servedUpTo = 0;
        std::size_t sweepAt = 0;
        int waiting = 0;
        int running = 0;
        // The core time that its calls have been weighed as, on the scale of its parent's servedUpTo; the lowest goes
        // first.
        double used = 0;
        // What its next call is weighed as before it is measured, from what its calls cost of late.
        double expectedCost = 0;
        // Where it stands in its parent's turns while it has work waiting; ties go to the one that came first.
        std::optional<Rank> rank;
        // A prefix's: the core time that its calls have been weighed as, on the scale of m_shared.
        double sharedUsed = 0;
        // A prefix's: whether it keeps more under way than it may have at work, and when it last did; so long after,
        // it may be held to its share.
        bool queuing = false;
        std::chrono::steady_clock::time_point queuedAt{};
    };
    using Chain = std::array<Queue*, 3>;
    struct Turn {
        Job job;
        Chain path{};
        // What each was weighed as for it before it ran.
        double charged = 0;
    };

    void Serve(const std::stop_token& stop, bool spare);
    // With the mutex held.
    Queue& Within(Queue& parent, const std::string& name);
    Chain Find(const Caller& caller);
    // Adds to what each on the path has waiting, readying those that had none.
    void AddWaiting(const Chain& path, int change);
    void Rerank(Queue& queue);
    // Takes out the latest job of the one that gives way for the poster, when there is one, and gives what refuses it.
    std::optional<std::function<void()>> Evict(const Chain& poster);
    // The connection whose turn it is, of those within the queue that have fewer than `mostAtWork` at work; or nothing.
    // Spare threads, and every thread while another is ready, pass over one that has half the threads at work, and
    // none has more than all the threads but the spare ones.
    Queue* Next(Queue& queue, int mostAtWork, std::optional<std::chrono::steady_clock::time_point>& wake);
    // Moves the shared clock on by the share of the cores that each queuing prefix has had since it last moved, and
    // reads the process's core time once a window.
    void Advance();
    // Whether another prefix waits beside one while the process presses on its cores.
    bool Pressed() const;
    // Whether a prefix is held to its share now, and if so when it may go on.
    bool HeldBack(const Queue& prefix, std::optional<std::chrono::steady_clock::time_point>& wake) const;
    void CountActive(Queue& prefix, bool wasActive);
    // Counts core time that a prefix's calls were weighed as against its share.
    void Used(Queue& prefix, double coreSeconds);
    Turn Take(Queue& connection);
    // `bytes` carried out for it during the turn.
    void Settle(const Turn& turn, double cost, std::size_t bytes);
    // What carrying a call with those bytes is weighed as.
    double CarryingOf(std::size_t bytes) const;
    void Weigh(const Chain& path, double coreSeconds);
    void Sweep(Queue& queue);
    void Measure();

    std::mutex m_mutex;
    // The threads that may take any call wait on the first, the spare ones on the second, and work posted wakes one
    // of the first while any waits, and otherwise one of the second when it may take the work.
    std::condition_variable_any m_posted;
    std::condition_variable_any m_postedToSpare;
    int m_waitingThreads = 0;
    // Moved on with each notice, so that a thread that waits also wakes for work that was posted before it waited.
    std::uint64_t m_notices = 0;
    Queue m_all;
    std::uint64_t m_order = 0;
    // The core time that each active prefix has had a share of so far, on the scale of Queue::sharedUsed.
    double m_shared = 0;
    std::chrono::steady_clock::time_point m_advancedAt = std::chrono::steady_clock::now();
    int m_activePrefixes = 0;
    // Those active that keep more under way than they may have at work.
    int m_queuingPrefixes = 0;
    // The core time that the active prefixes that are not queuing used and that the shared clock has not yet left
    // out of the queuing ones' shares.
    double m_unqueuedOwed = 0;
    const double m_cores;
    // What all the prefixes may have of the cores together under pressure, while a player calls.
    const double m_pressedCores;
    // When a prefix that does not queue last had calls waiting or at work.
    std::chrono::steady_clock::time_point m_unqueuedCalledAt{};
    const std::function<double()> m_processCoreSeconds;
    // When the process's core time was last read, and what it was.
    std::chrono::steady_clock::time_point m_windowAt = std::chrono::steady_clock::now();
    double m_windowProcessSeconds = 0;
    bool m_busy = false;
    // When the last time that two prefixes or more were active ended.
    std::chrono::steady_clock::time_point m_contendedAt{};
    bool m_stopping = false;
    const int m_threadCount;
    const int m_mostAtWork;
    // What carrying costs for each call and each byte, and what it is measured from: the process's core time, the
    // calls' work, the calls and the bytes carried since it was last measured; and, over the measures of late, each
    // weighed less as it ages, the sums that part the carrying between the calls and their bytes.
    double m_carrying = kFirstCarryingCoreSeconds;
    double m_carryingPerByte = kFirstCarryingCoreSecondsPerByte;
    double m_measuredProcessSeconds = 0;
    std::chrono::steady_clock::time_point m_measuredAt = std::chrono::steady_clock::now();
    double m_workSeconds = 0;
    int m_carried = 0;
    double m_carriedBytes = 0;
    struct Fit {
        double callsCalls = 0;
        double callsBytes = 0;
        double bytesBytes = 0;
        double callsCarrying = 0;
        double bytesCarrying = 0;
    } m_fit;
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
