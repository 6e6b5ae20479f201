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
#include <utility>
#include <vector>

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

// The warnings that a storm would write many times a second, each naming one of its addresses: the first of each
// prefix in a spell of a few seconds is written as it comes, and those after it are counted, and said in one line per
// prefix once the spell is over, with the last of them. Past a bound of prefixes, the rest are counted together. Any
// thread may use it.
class StormLines {
public:
    using Clock = std::chrono::steady_clock;

    explicit StormLines(Clock::duration spell = std::chrono::seconds(5)) : m_spell(spell) {}

    // Writes the warning, or counts it as one more of its prefix's.
    void Warning(const std::string& prefix, std::string line, Clock::time_point now = Clock::now());
    // Says what was counted of the prefixes whose spell is over; called every so often.
    void Summarize(Clock::time_point now = Clock::now());

    static constexpr std::size_t kMostPrefixes = 1024;

private:
    struct Spell {
        Clock::time_point since;
        std::uint64_t more = 0;
        std::string last;
    };

    std::mutex m_mutex;
    const Clock::duration m_spell;
    Clock::time_point m_summarizedAt;
    std::unordered_map<std::string, Spell> m_spells;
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
//   makes a connection error;
// - sends frames of any kind faster than any client would, or frames that ask nothing of the server (PING, PRIORITY,
//   frames of types unknown, DATA and CONTINUATION that carry nothing and end nothing) faster than a far lower rate,
//   since the library would spend the processor on each for ever;
// - sends a frame where the protocol makes it a connection error: one that belongs to a stream on stream 0, one that
//   belongs to the connection on a stream, or a PUSH_PROMISE, which only a server may send.
// It also clears the flags that a frame's type does not define, which the protocol says to ignore and the library
// would refuse. It looks only at frame headers and at the few payload bytes that it needs, reading SETTINGS of any
// length an entry at a time, and keeps nothing of the calls themselves.
class FrameGuard {
public:
    // Error codes of a GOAWAY frame.
    static constexpr std::uint32_t kNoError = 0x0;
    static constexpr std::uint32_t kProtocolError = 0x1;
    static constexpr std::uint32_t kFlowControlError = 0x3;
    static constexpr std::uint32_t kRefusedStream = 0x7;
    static constexpr std::uint32_t kEnhanceYourCalm = 0xb;

    static constexpr double kResetsAtOnce = 100;
    static constexpr double kResetsPerSecond = 20;
    // The allowance of all addresses together, and the resets of an address's own before it takes from it.
    static constexpr double kAllResetsAtOnce = 1000;
    static constexpr double kAllResetsPerSecond = 200;
    static constexpr double kOwnResets = 10;
    static constexpr double kSettingsAtOnce = 50;
    static constexpr double kSettingsPerSecond = 5;
    // Frames of every kind on one connection: a client of the library sends four for each call, and one that calls as
    // fast as it can, sixteen at a time, sent 125,000 a second to a server of two cores.
    static constexpr double kFramesAtOnce = 100'000;
    static constexpr double kFramesPerSecond = 500'000;
    // Frames that ask nothing of the server, on one connection.
    static constexpr double kIdleFramesAtOnce = 100;
    static constexpr double kIdleFramesPerSecond = 20;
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

    // What the client sent, with the flags that no frame type defines cleared in place; once a verdict is given,
    // later bytes change nothing.
    Verdict FromClient(char* bytes, std::size_t size);
    // What the server sent.
    void FromServer(const char* bytes, std::size_t size);
    // The bytes left of the frame that the server is sending, so that a frame of the guard's own can follow it.
    std::size_t ServerBytesToFrameEnd() const;
    // The client has closed its connection: the streams that the server had not ended count as reset.
    void Abandoned();
    // The stream that the client opened last, for a GOAWAY: the server may have taken up any stream up to it.
    std::uint32_t LastClientStream() const { return m_lastClientStream; }
    // Whether the client has sent the whole preface that opens a connection.
    bool ClientSpoke() const { return m_client.prefaceLeft == 0; }
    // Whether the server has sent a GOAWAY itself.
    bool ServerWentAway() const { return m_serverWentAway; }

    // From now on, the streams that the client opens are noted, for the relay to refuse once the library has gone.
    void NoteNewStreams() { m_notesNewStreams = true; }
    std::vector<std::uint32_t> TakeNewStreams() { return std::exchange(m_newStreams, {}); }
    // Whether the server has begun an answer that it has not ended: what is left of it waits on the client.
    bool Answering() const { return !m_answering.empty(); }

    // A GOAWAY frame that names the last stream and the error.
    static std::string GoAway(std::uint32_t lastStream, std::uint32_t error);
    static std::string Reset(std::uint32_t stream, std::uint32_t error);

private:
    struct Frame {
        std::uint32_t length = 0;
        std::uint8_t type = 0;
        std::uint8_t flags = 0;
        std::uint32_t stream = 0;
    };
    // One direction's frames, read a header at a time, with the first bytes of each payload.
    struct Reader {
        std::size_t prefaceLeft = 0;
        unsigned char header[9] = {};
        std::size_t headerHave = 0;
        Frame frame;
        std::size_t payloadLeft = 0;
        unsigned char head[8] = {};
        std::size_t headHave = 0;
    };

    // Calls onHeader(frame) once a frame's header is in, onPayload(bytes, size) for each piece of its payload, and
    // onEnd(frame, head) once it is all in.
    template <class OnHeader, class OnPayload, class OnEnd>
    static void Read(Reader& reader, char* bytes, std::size_t size, bool clearsFlags, OnHeader&& onHeader,
                     OnPayload&& onPayload, OnEnd&& onEnd);
    void OnClientHeader(const Frame& frame);
    void OnClientFrame(const Frame& frame, std::string_view head);
    void OnServerFrame(const Frame& frame);
    void CountFrame(const Frame& frame);
    void CheckStreamOf(const Frame& frame);
    void OnSettingsBytes(const unsigned char* bytes, std::size_t size);
    void OnSetting(std::uint16_t identifier, std::uint32_t value);
    void OnSettingsEnd();
    void OnWindowUpdate(std::uint32_t stream, std::string_view payload);
    void Grow(std::int64_t& window, std::int64_t by);

    // With the frame's stream reset while the server had not ended it: whether the allowances take it.
    bool TakeReset();

    std::shared_ptr<Allowance> m_resets;
    std::shared_ptr<Allowance> m_allResets;
    Allowance m_settings{kSettingsAtOnce, kSettingsPerSecond};
    Allowance m_frames{kFramesAtOnce, kFramesPerSecond};
    Allowance m_idleFrames{kIdleFramesAtOnce, kIdleFramesPerSecond};
    // When the bytes being read came.
    Allowance::Clock::time_point m_readAt;
    Reader m_client;
    Reader m_server;
    Verdict m_verdict;
    std::uint32_t m_lastClientStream = 0;
    bool m_serverWentAway = false;
    bool m_notesNewStreams = false;
    std::vector<std::uint32_t> m_newStreams;
    // The SETTINGS frame under way: a part of an entry, and the largest and the last initial window size in it.
    unsigned char m_entry[6] = {};
    std::size_t m_entryHave = 0;
    std::int64_t m_mostInitialWindow = -1;
    std::int64_t m_lastInitialWindow = -1;
    // What the server may still send, on the connection and on each stream that the client opened and that has not
    // ended.
    std::int64_t m_connectionWindow = 65535;
    std::int64_t m_initialWindow = 65535;
    std::unordered_map<std::uint32_t, std::int64_t> m_streamWindows;
    // The client's streams whose answer's headers the server has sent, and not yet its end.
    std::unordered_set<std::uint32_t> m_answering;
};

}  // namespace kinfolds::server
