#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kinfolds::server {

// The server's own threads, which do the work of every call, so that the library's threads only carry bytes and no
// call holds a thread while its answer waits on its client. Work waits in a queue for each connection, and the
// threads take from each connection in turn: a connection with many calls waiting holds up another's by one call at
// most. What may wait is bounded for each address and for all, so that no burst from any number of addresses piles
// up work without end. Any thread may post.
class CallWork {
public:
    static constexpr int kThreads = 16;
    // As many as the calls that the connections of one address may have under way at once.
    static constexpr int kMostWaitingPerAddress = 1024;
    static constexpr int kMostWaiting = 4096;

    explicit CallWork(int threads = kThreads);
    CallWork(const CallWork&) = delete;
    CallWork& operator=(const CallWork&) = delete;
    // Does the work still waiting, then ends the threads.
    ~CallWork();

    // Queues the job; false, with nothing queued, when the address or all addresses have as much waiting as they may.
    bool Post(const std::string& address, const std::string& connection, std::function<void()> job);

private:
    void Serve(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_posted;
    struct Queue {
        std::string address;
        std::deque<std::function<void()>> jobs;
    };

    std::unordered_map<std::string, Queue> m_waiting;
    std::unordered_map<std::string, int> m_waitingOfAddress;
    // The connections with work waiting, in the order that they are served.
    std::deque<std::string> m_turns;
    int m_count = 0;
    std::vector<std::jthread> m_threads;
};

// The bytes of the answers handed to the library that their clients have not taken yet, for each connection, each
// address and all, so that clients that do not read hold only so much of the server's memory. A connection or an
// address with nothing waiting may always have one answer wait, however long, until the whole is twice its bound.
// Any thread may use it.
class WaitingAnswers {
public:
    static constexpr std::size_t kMostPerConnection = std::size_t{4} << 20;
    static constexpr std::size_t kMostPerAddress = std::size_t{16} << 20;
    static constexpr std::size_t kMost = std::size_t{128} << 20;
    // A call is admitted before its work, and an answer this small, as a new account's credentials, then always
    // waits, so that no work done for it is lost; a larger one, as a packet's reply that is stored and sent again
    // to whoever sends the packet again, may yet be refused.
    static constexpr std::size_t kAlwaysHeld = std::size_t{64} << 10;

    // Whether an answer of that many bytes may wait beside those waiting already; if so, it counts until Taken.
    bool Hold(const std::string& connection, const std::string& address, std::size_t bytes);
    // Whether any answer may wait now, so that a call that could not be answered does no work.
    bool Admits(const std::string& connection, const std::string& address);
    void Taken(const std::string& connection, const std::string& address, std::size_t bytes);

private:
    // With the mutex held.
    bool Fits(const std::string& connection, const std::string& address, std::size_t bytes) const;

    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_connections;
    std::unordered_map<std::string, std::size_t> m_addresses;
    std::size_t m_total = 0;
};

}  // namespace kinfolds::server
