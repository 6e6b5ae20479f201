/*
 * Sends each log line to the registered listeners and, from the echo level up, to standard error.
 * Two locks split the work: one guards the listener lists and echo level and stays held during
 * callbacks, the other guards the error queue and is let go while its thread writes.
 * Console::Write strips the tags and hands the line to ErrorStream, which counts repeats and
 * queues the rest within bounds. Listeners join in their constructors and leave in their
 * destructors under the first lock.
 */
#include "base/console.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/exceptions.h"

namespace kinfolds {
namespace {

// The mutex is recursive because callbacks run with it held, and a callback may itself log, or
// create or destroy a listener, on the same thread.
struct ConsoleState {
    std::recursive_mutex mutex;
    std::vector<ConsoleListener*> listeners;
    std::vector<FailureListener*> failureListeners;
    LogType echoLevel = LogType::Warning;
};

// Never destroyed: destructors of other statics may still log.
ConsoleState& State() {
    static auto* s_state = new ConsoleState;
    return *s_state;
}

using SteadyClock = std::chrono::steady_clock;

// The lines on their way to standard error, and the one thread that writes them. The thread starts with the first
// line and is never joined: at exit it gets a moment to finish, and no more, since nobody may be reading.
class ErrorStream {
public:
    ErrorStream() {
        // A fork copies only the calling thread. Taking the mutex before it and releasing it on
        // both sides keeps the child from inheriting a mutex held by a thread it does not have.
        pthread_atfork([] { Errors().m_mutex.lock(); }, [] { Errors().m_mutex.unlock(); },
                       [] {
                           // The child has no writing thread; its first line starts one of its own.
                           ErrorStream& errors = Errors();
                           errors.m_started = false;
                           // The thread that would have reset this is not in the child, where
                           // Flush would otherwise wait for it until its time ran out.
                           errors.m_busy = false;
                           errors.m_mutex.unlock();
                       });
    }

    // Never destroyed, since the detached thread may still be using it while the process exits.
    static ErrorStream& Errors() {
        static auto* s_errors = new ErrorStream;
        return *s_errors;
    }

    void Add(std::string line) {
        const std::scoped_lock lock(m_mutex);
        // The text compared includes the label, so the same message at another level is a
        // different line.
        const auto seen = std::ranges::find(m_recent, line, &Recent::line);
        if (seen != m_recent.end()) {
            ++seen->repeats;
            if (SteadyClock::now() - m_countedAt >= std::chrono::seconds(Console::kSecondsBetweenCounts)) QueueCounts();
            return;
        }
        // The oldest entry leaves to make room. Its count is queued first, as it would be lost
        // with the entry.
        if (m_recent.size() == Console::kRecentLinesCounted) {
            QueueCount(m_recent.front());
            m_recent.pop_front();
        }
        // Copied here before the move below, which would leave nothing to compare later lines
        // with.
        m_recent.push_back({line, 0});
        Queue(std::move(line));
    }

    // Counts are queued first, so that the wait covers them too. An empty queue is not enough to
    // end it, because Run empties the queue before it writes; m_busy covers that gap.
    bool Flush(double seconds) {
        std::unique_lock lock(m_mutex);
        QueueCounts();
        return m_written.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return m_waiting.empty() && m_leftOut == 0 && !m_busy; });
    }

private:
    // Called with the mutex held.
    void Queue(std::string text) {
        // With 1000 lines waiting, the next one only raises m_leftOut.
        if (m_waiting.size() >= Console::kMostWaitingLines ||
            m_waitingBytes + text.size() > Console::kMostWaitingBytes) {
            ++m_leftOut;
            return;
        }
        m_waitingBytes += text.size();
        m_waiting.push_back(std::move(text));
        if (!m_started) {
            m_started = true;
            std::thread([this] { Run(); }).detach();
            // Being static, this registers the exit handler once, even when a forked child starts
            // a thread again. The handler gives the thread one second.
            static const bool s_flushesAtExit = [] { return std::atexit([] { Errors().Flush(1); }) == 0; }();
            static_cast<void>(s_flushesAtExit);
        }
        m_added.notify_one();
    }

    struct Recent {
        std::string line;
        // How many more times it came since it or its count was queued.
        std::uint64_t repeats = 0;
    };

    // Goes through Queue and not Add, so a count is never compared with the recent lines. The
    // stored line brings its own line break: "error: x" seen three times gives "info: this line
    // came 2 more times: error: x".
    void QueueCount(Recent& recent) {
        if (recent.repeats == 0) return;
        Queue("info: this line came " + std::to_string(std::exchange(recent.repeats, 0)) +
              " more times: " + recent.line);
    }

    void QueueCounts() {
        for (Recent& recent : m_recent) {
            QueueCount(recent);
        }
        m_countedAt = SteadyClock::now();
    }

    bool HasRepeats() const {
        return std::ranges::any_of(m_recent, [](const Recent& recent) { return recent.repeats > 0; });
    }

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_waiting.empty() && m_leftOut == 0) {
                m_written.notify_all();
                // Lines that stopped coming have their counts written once it has been quiet for a moment.
                if (HasRepeats()) {
                    if (!m_added.wait_for(lock, std::chrono::seconds(1),
                                          [&] { return !m_waiting.empty() || m_leftOut > 0; }))
                        QueueCounts();
                } else {
                    m_added.wait(lock, [&] { return !m_waiting.empty() || m_leftOut > 0 || HasRepeats(); });
                }
                continue;
            }
            // All waiting lines are joined, so that a burst costs few writes. Emptying the queue
            // before the mutex is released lets others fill it again meanwhile.
            std::string text;
            for (const std::string& line : m_waiting) {
                text += line;
            }
            m_waiting.clear();
            m_waitingBytes = 0;
            // They were left out after those waiting, when the queue was full.
            if (const std::uint64_t leftOut = std::exchange(m_leftOut, 0); leftOut > 0)
                text += "warning: " + std::to_string(leftOut) + " log lines were left out, as they came too fast\n";
            m_busy = true;
            lock.unlock();
            WriteAll(text);
            lock.lock();
            m_busy = false;
        }
    }

    // Straight to the descriptor, so that a write that waits holds no lock of the C library's stream.
    static void WriteAll(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            // A write may take only part of the text, so the next one starts where it ended.
            const ssize_t wrote = write(STDERR_FILENO, text.data() + done, text.size() - done);
            if (wrote > 0) {
                done += static_cast<size_t>(wrote);
            } else if (wrote < 0 && errno == EAGAIN) {
                // A non-blocking descriptor has no room: wait up to a second for some, then try
                // again, instead of spinning.
                pollfd ready{STDERR_FILENO, POLLOUT, 0};
                poll(&ready, 1, 1000);
            } else if (wrote == 0 || errno != EINTR) {
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_added;
    std::condition_variable m_written;
    std::deque<std::string> m_waiting;
    size_t m_waitingBytes = 0;
    std::uint64_t m_leftOut = 0;
    // The last few lines written, oldest first, so that lines which take turns are counted as well as one that comes
    // again at once.
    std::deque<Recent> m_recent;
    SteadyClock::time_point m_countedAt;
    bool m_started = false;
    bool m_busy = false;
};

// Gets what stands between the angle brackets. "/b" passes as "b", while "B" or "size=3" is no
// style tag and stays in the text.
bool IsStyleTag(std::string_view tag) {
    if (tag.starts_with('/')) tag.remove_prefix(1);
    return tag == "b" || tag == "i" || tag == "color" || tag.starts_with("color=");
}

}  // namespace

void Console::Write(LogType type, std::string_view line) {
    // Indexed by LogType, so the order must match the enum. The echo test below also relies on the
    // enum rising in severity.
    static constexpr std::array kLabels = {"info", "warning", "error", "exception"};
    ConsoleState& state = State();
    const std::scoped_lock lock(state.mutex);
    if (type >= state.echoLevel)
        ErrorStream::Errors().Add(std::string(kLabels.at(static_cast<size_t>(type))) + ": " + StripTags(line) + "\n");
    // Walks a copy, since a callback may add or remove listeners. The check against the live list
    // skips one destroyed by an earlier callback; one added meanwhile does not hear this line.
    for (ConsoleListener* listener : std::vector(state.listeners)) {
        if (std::ranges::count(state.listeners, listener) > 0) listener->m_callback(type, line);
    }
}

// The pointer must hold an exception, as rethrowing a null one is undefined. A cancellation
// returns before the failure listeners, so they do not hear of it either.
void Console::Failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        return;
    } catch (...) {
        Write(LogType::Exception, MessageOf(failure));
    }
    ConsoleState& state = State();
    const std::scoped_lock lock(state.mutex);
    for (FailureListener* listener : std::vector(state.failureListeners)) {
        if (std::ranges::count(state.failureListeners, listener) > 0) listener->m_callback(failure);
    }
}

void Console::SetEchoLevel(LogType level) {
    const std::scoped_lock lock(State().mutex);
    State().echoLevel = level;
}

bool Console::Flush(double seconds) {
    return ErrorStream::Errors().Flush(seconds);
}

std::string Console::StripTags(std::string_view line) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        // A "<" that opens no style tag is kept and the search resumes right after it: "<<b>x"
        // gives "<x", and "a < b" stays whole.
        const size_t close = line[i] == '<' ? line.find('>', i) : std::string_view::npos;
        if (close != std::string_view::npos && IsStyleTag(line.substr(i + 1, close - i - 1))) {
            i = close;
        } else {
            plain += line[i];
        }
    }
    return plain;
}

// The list holds this object's address. The callback is set before that, because another thread
// may call it as soon as the lock is released.
ConsoleListener::ConsoleListener(std::function<void(LogType, std::string_view)> callback)
    : m_callback(std::move(callback)) {
    const std::scoped_lock lock(State().mutex);
    State().listeners.push_back(this);
}

// Waits while another thread is inside a callback, so the callback is not destroyed while it runs.
// Do not hold a lock here that a callback needs.
ConsoleListener::~ConsoleListener() {
    const std::scoped_lock lock(State().mutex);
    std::erase(State().listeners, this);
}

FailureListener::FailureListener(std::function<void(const std::exception_ptr&)> callback)
    : m_callback(std::move(callback)) {
    const std::scoped_lock lock(State().mutex);
    State().failureListeners.push_back(this);
}

FailureListener::~FailureListener() {
    const std::scoped_lock lock(State().mutex);
    std::erase(State().failureListeners, this);
}

// Rethrows to learn the type; what does not derive from std::exception has no message to give. The
// pointer must not be null.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unknown failure";
    }
}

}  // namespace kinfolds
