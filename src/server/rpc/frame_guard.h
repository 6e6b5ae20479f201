#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kinfolds::server {

// What a client may spend of something over time: a few at once, then a steady rate. Any thread may use it.
class Allowance {
public:
    using Clock = std::chrono::steady_clock;

    Allowance(double atOnce, double perSecond) : m_atOnce(atOnce), m_perSecond(perSecond), m_left(atOnce) {}

    // False, and nothing spent, once it is used up.
    bool Take(Clock::time_point now = Clock::now());
    // Spends what was used already, even past what is left: it then comes back only with time.
    void Spend(double amount, Clock::time_point now = Clock::now());
    // What is left to take.
    double Left(Clock::time_point now = Clock::now());
    // Whether it is whole again, so that nobody need remember it.
    bool Whole(Clock::time_point now = Clock::now());

private:
    double LeftAt(Clock::time_point now) const;

    std::mutex m_mutex;
    const double m_atOnce;
    const double m_perSecond;
    double m_left;
    Clock::time_point m_at = Clock::now();
};

// Reads the HTTP/2 frames of one connection as they pass in both directions, and tells when the client does what no
// honest client does, so that the connection can be ended before the library, which bounds none of these itself,
// gives way:
// - opens streams and resets them itself before the server has ended them, faster than its address's allowance of
//   resets, shared by all the address's connections, so that new connections bring no new allowance; the library
//   would start work for each stream and, the stream reset, no longer count it against the bound of streams at once.
//   Past a few of its own, each reset also takes from an allowance of all addresses together, so that many
//   addresses together start no more than a bound either; streams that a client leaves by closing its connection
//   count as reset, past what is left of the allowance;
// - sends SETTINGS faster than a connection's allowance, each of which the library would answer;
// - takes a flow-control window past 2^31-1 with a WINDOW_UPDATE or a new initial window size, which the protocol
//   makes a connection error.
// It looks only at frame headers and at the few payloads that it needs, and keeps nothing of the calls themselves.
class FrameGuard {
public:
    // Error codes of a GOAWAY frame.
    static constexpr std::uint32_t kFlowControlError = 0x3;
    static constexpr std::uint32_t kEnhanceYourCalm = 0xb;

    static constexpr double kResetsAtOnce = 100;
    static constexpr double kResetsPerSecond = 20;
    // The allowance of all addresses together, and the resets of an address's own before it takes from it.
    static constexpr double kAllResetsAtOnce = 1000;
    static constexpr double kAllResetsPerSecond = 200;
    static constexpr double kOwnResets = 10;
    static constexpr double kSettingsAtOnce = 50;
    static constexpr double kSettingsPerSecond = 5;
    // Far more than the library lets a connection have at once, which it refuses past that and says so.
    static constexpr std::size_t kMostStreamsFollowed = 1024;

    struct Verdict {
        // 0 while the client behaves.
        std::uint32_t error = 0;
        // What it did, for the log.
        std::string_view reason;
        explicit operator bool() const { return error != 0; }
    };

    // The allowance of the address's resets, and of all addresses' together; without the latter, only the address's
    // bounds them.
    explicit FrameGuard(std::shared_ptr<Allowance> resets, std::shared_ptr<Allowance> allResets = nullptr);

    // What the client sent; once a verdict is given, later bytes change nothing.
    Verdict FromClient(const char* bytes, std::size_t size);
    // What the server sent.
    void FromServer(const char* bytes, std::size_t size);
    // The bytes left of the frame that the server is sending, so that a frame of the guard's own can follow it.
    std::size_t ServerBytesToFrameEnd() const;
    // The client has closed its connection: the streams that the server had not ended count as reset.
    void Abandoned();
    // The stream that the client opened last, for a GOAWAY.
    std::uint32_t LastClientStream() const { return m_lastClientStream; }
    // Whether the server has begun an answer that it has not ended: what is left of it waits on the client.
    bool Answering() const { return !m_answering.empty(); }

    // A GOAWAY frame that names the last stream and the error.
    static std::string GoAway(std::uint32_t lastStream, std::uint32_t error);

private:
    // One direction's frames, read a header and the payloads that matter at a time.
    struct Reader {
        std::size_t prefaceLeft = 0;
        unsigned char header[9] = {};
        std::size_t headerHave = 0;
        std::size_t payloadLeft = 0;
        bool keepsPayload = false;
        std::string payload;
    };
    struct Frame {
        std::uint32_t length;
        std::uint8_t type;
        std::uint8_t flags;
        std::uint32_t stream;
    };

    template <class OnFrame>
    void Read(Reader& reader, const char* bytes, std::size_t size, bool keepsPayloads, OnFrame&& onFrame);
    void OnClientFrame(const Frame& frame, std::string_view payload);
    void OnServerFrame(const Frame& frame);
    void OnSettings(std::string_view payload);
    void OnWindowUpdate(std::uint32_t stream, std::string_view payload);
    void Grow(std::int64_t& window, std::int64_t by);

    // With the frame's stream reset while the server had not ended it: whether the allowances take it.
    bool TakeReset();

    std::shared_ptr<Allowance> m_resets;
    std::shared_ptr<Allowance> m_allResets;
    Allowance m_settings{kSettingsAtOnce, kSettingsPerSecond};
    Reader m_client;
    Reader m_server;
    Verdict m_verdict;
    std::uint32_t m_lastClientStream = 0;
    // What the server may still send, on the connection and on each stream that the client opened and that has not
    // ended.
    std::int64_t m_connectionWindow = 65535;
    std::int64_t m_initialWindow = 65535;
    std::unordered_map<std::uint32_t, std::int64_t> m_streamWindows;
    // The client's streams whose answer's headers the server has sent, and not yet its end.
    std::unordered_set<std::uint32_t> m_answering;
};

}  // namespace kinfolds::server
