#include "server/rpc/call_work.h"

namespace kinfolds::server {

CallWork::CallWork(int threads) {
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this](const std::stop_token& stop) { Serve(stop); });
}

CallWork::~CallWork() {
    for (auto& thread : m_threads)
        thread.request_stop();
    m_threads.clear();
}

bool CallWork::Post(const std::string& address, const std::string& connection, std::function<void()> job) {
    {
        const std::scoped_lock lock(m_mutex);
        if (m_count >= kMostWaiting) return false;
        int& ofAddress = m_waitingOfAddress[address];
        if (ofAddress >= kMostWaitingPerAddress) return false;
        Queue& waiting = m_waiting[connection];
        if (waiting.jobs.empty()) {
            waiting.address = address;
            m_turns.push_back(connection);
        }
        waiting.jobs.push_back(std::move(job));
        ++ofAddress;
        ++m_count;
    }
    m_posted.notify_one();
    return true;
}

void CallWork::Serve(const std::stop_token& stop) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_posted.wait(lock, stop, [this] { return !m_turns.empty(); });
            // Once asked to stop, a thread still does what waits.
            if (m_turns.empty()) return;
            std::string connection = std::move(m_turns.front());
            m_turns.pop_front();
            const auto waiting = m_waiting.find(connection);
            Queue& queue = waiting->second;
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            if (const auto ofAddress = m_waitingOfAddress.find(queue.address); --ofAddress->second == 0)
                m_waitingOfAddress.erase(ofAddress);
            if (queue.jobs.empty()) {
                m_waiting.erase(waiting);
            } else {
                m_turns.push_back(std::move(connection));
            }
            --m_count;
        }
        job();
    }
}

bool WaitingAnswers::Fits(const std::string& connection, const std::string& address, std::size_t bytes) const {
    const auto held = [](const auto& table, const std::string& key) {
        const auto found = table.find(key);
        return found == table.end() ? std::size_t{0} : found->second;
    };
    const std::size_t ofConnection = held(m_connections, connection);
    const std::size_t ofAddress = held(m_addresses, address);
    if (ofConnection > 0 && ofConnection + bytes > kMostPerConnection) return false;
    if (ofAddress > 0 && ofAddress + bytes > kMostPerAddress) return false;
    if (ofAddress > 0 && m_total + bytes > kMost) return false;
    return m_total + bytes <= 2 * kMost;
}

bool WaitingAnswers::Admits(const std::string& connection, const std::string& address) {
    const std::scoped_lock lock(m_mutex);
    return Fits(connection, address, 1);
}

bool WaitingAnswers::Hold(const std::string& connection, const std::string& address, std::size_t bytes) {
    const std::scoped_lock lock(m_mutex);
    if (bytes > kAlwaysHeld && !Fits(connection, address, bytes)) return false;
    m_connections[connection] += bytes;
    m_addresses[address] += bytes;
    m_total += bytes;
    return true;
}

void WaitingAnswers::Taken(const std::string& connection, const std::string& address, std::size_t bytes) {
    const std::scoped_lock lock(m_mutex);
    for (auto* table : {&m_connections, &m_addresses}) {
        const auto found = table->find(table == &m_connections ? connection : address);
        if (found == table->end()) continue;
        found->second -= std::min(found->second, bytes);
        if (found->second == 0) table->erase(found);
    }
    m_total -= std::min(m_total, bytes);
}

}  // namespace kinfolds::server
