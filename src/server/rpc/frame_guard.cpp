/*
 * Follows the HTTP/2 frames of a connection in both directions and gives a verdict once the client
 * breaks a rule of the protocol or exceeds a rate. Both directions go through Read, which resumes
 * wherever the last bytes ended and calls back at a frame's header, payload and end. Client frames
 * are counted and checked at their header and take effect at their end, while server frames shrink
 * windows and end streams in the same maps. A guard has no lock of its own, so calls on one must
 * not overlap; the allowances and the storm's warnings lock themselves. The first verdict stays.
 */
#include "server/rpc/frame_guard.h"

#include <algorithm>

#include "base/console.h"
#include "base/format.h"

namespace kinfolds::server {
namespace {

// The length of the fixed text that an HTTP/2 client sends before its first frame.
constexpr std::size_t kPrefaceSize = 24;
// 2^31-1. Windows are kept in 64 signed bits, so a sum past this limit can be seen before it is
// refused, and a window can go below zero.
constexpr std::int64_t kLargestWindow = 0x7fffffff;

enum FrameType : std::uint8_t {
    kData = 0x0,
    kHeaders = 0x1,
    kPriority = 0x2,
    kRstStream = 0x3,
    kSettings = 0x4,
    kPushPromise = 0x5,
    kPing = 0x6,
    kGoAway = 0x7,
    kWindowUpdate = 0x8,
    kContinuation = 0x9,
};
constexpr std::uint8_t kEndStream = 0x1;
constexpr std::uint8_t kAck = 0x1;
constexpr std::uint8_t kEndHeaders = 0x4;
constexpr std::uint16_t kInitialWindowSize = 0x4;

// The flags that each type of frame defines; the others are to be ignored.
std::uint8_t DefinedFlags(std::uint8_t type) {
    switch (type) {
        case kData: return 0x09;     // END_STREAM, PADDED
        case kHeaders: return 0x2d;  // END_STREAM, END_HEADERS, PADDED, PRIORITY
        case kSettings:
        case kPing: return kAck;
        case kPushPromise: return 0x0c;  // END_HEADERS, PADDED
        case kContinuation: return kEndHeaders;
        case kPriority:
        case kRstStream:
        case kGoAway:
        case kWindowUpdate: return 0;
        // Nothing is known of the flags of other types, so all of them are kept.
        default: return 0xff;
    }
}

// Takes up to four bytes, the most that the result holds: 00 01 02 gives 258.
std::uint32_t ReadBigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void WriteBigEndian(std::string& to, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        to.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

}  // namespace

// Counts under the lock but writes outside it, so a slow console does not hold up other threads
// that warn.
void StormLines::Warning(const std::string& prefix, std::string line, Clock::time_point now) {
    {
        const std::scoped_lock lock(m_mutex);
        // Once the map is full, a new prefix is counted under the empty one, so the map never
        // grows past kMostPrefixes + 1 entries.
        const std::string& counted = m_spells.size() < kMostPrefixes || m_spells.contains(prefix) ? prefix : "";
        const auto [spell, first] = m_spells.try_emplace(counted, Spell{now});
        // Under the empty prefix even the first line is only counted, as it stands for many
        // prefixes and is told in the summary.
        if (!first || counted.empty()) {
            ++spell->second.more;
            spell->second.last = std::move(line);
            // A string that was moved from may still hold something; clearing it is what keeps the
            // line from being written below.
            line.clear();
        }
    }
    if (!line.empty()) Console::Warning(line);
    Summarize(now);
}

void StormLines::Summarize(Clock::time_point now) {
    std::vector<std::string> said;
    {
        const std::scoped_lock lock(m_mutex);
        // A look over every prefix at most a few times a second, however many lines come.
        if (now - m_summarizedAt < m_spell / 16) return;
        m_summarizedAt = now;
        for (auto each = m_spells.begin(); each != m_spells.end();) {
            auto& [prefix, spell] = *each;
            if (now - spell.since < m_spell) {
                ++each;
                continue;
            }
            // A spell with nothing counted ends in silence, since its one line was written when it
            // came.
            if (spell.more > 0) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - spell.since).count();
                said.push_back(Format("{0} more like this came from {1} in {2} s, the last: {3}", spell.more,
                                      prefix.empty() ? std::string("other prefixes") : prefix, seconds, spell.last));
            }
            // With its spell gone, the prefix's next line is written at once and begins a new one.
            each = m_spells.erase(each);
        }
    }
    for (const std::string& line : said)
        Console::Warning(line);
}

// Works out the refill when asked, so no timer is needed; the caller must hold the mutex. With 100
// at once and 20 a second, an empty allowance has 40 after 2 s and stays at 100 from 5 s on. A
// time before m_at, which another thread may have moved on meanwhile, counts as no time passed.
double Allowance::LeftAt(Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - m_at).count();
    return std::min(m_atOnce, m_left + std::max(0.0, seconds) * m_perSecond);
}

bool Allowance::Take(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    const double left = LeftAt(now);
    // Less than one whole unit is not enough. A refusal leaves m_at alone, so the fraction
    // gathered so far goes on growing.
    if (left < 1) return false;
    m_left = left - 1;
    m_at = now;
    return true;
}

void Allowance::Spend(double amount, Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    // May go below zero: 300 spent out of 100 leaves -200, which at 20 a second takes 10 s to come
    // back to zero.
    m_left = LeftAt(now) - amount;
    m_at = now;
}

double Allowance::Left(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    return LeftAt(now);
}

bool Allowance::Whole(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    // LeftAt never gives more than m_atOnce, so this holds just when the refill is complete.
    return LeftAt(now) >= m_atOnce;
}

FrameGuard::FrameGuard(std::shared_ptr<Allowance> resets, std::shared_ptr<Allowance> allResets)
    : m_resets(std::move(resets)), m_allResets(std::move(allResets)) {
    // Only the client sends a preface. The server's reader keeps 0 and takes its first byte as the
    // start of a frame.
    m_client.prefaceLeft = kPrefaceSize;
}

// A frame may be cut at any byte between two calls, so all progress lives in the reader:
// headerHave below nine means that a header is under way, and a full header with payloadLeft above
// zero means a payload.
template <class OnHeader, class OnPayload, class OnEnd>
void FrameGuard::Read(Reader& reader, char* bytes, std::size_t size, bool clearsFlags, OnHeader&& onHeader,
                      OnPayload&& onPayload, OnEnd&& onEnd) {
    auto* at = reinterpret_cast<unsigned char*>(bytes);
    auto* const end = at + size;
    const auto skip = std::min<std::size_t>(reader.prefaceLeft, end - at);
    reader.prefaceLeft -= skip;
    at += skip;
    while (at < end) {
        if (reader.headerHave < sizeof reader.header) {
            const auto take = std::min<std::size_t>(sizeof reader.header - reader.headerHave, end - at);
            std::copy_n(at, take, reader.header + reader.headerHave);
            // The type comes before the flags, so they can be cleared in the piece that holds them.
            constexpr std::size_t kFlagsAt = 4;
            // The flags are cleared both in the reader's copy and in the bytes that pass on. If
            // three header bytes came earlier, the flags are at[4 - 3], the second byte of this
            // piece.
            if (clearsFlags && reader.headerHave <= kFlagsAt && reader.headerHave + take > kFlagsAt) {
                reader.header[kFlagsAt] &= DefinedFlags(reader.header[3]);
                at[kFlagsAt - reader.headerHave] = reader.header[kFlagsAt];
            }
            reader.headerHave += take;
            at += take;
            if (reader.headerHave < sizeof reader.header) break;
            // A header is three bytes of length, one of type, one of flags and four of stream,
            // whose top bit is reserved and masked off.
            reader.frame = {ReadBigEndian(reader.header, 3), reader.header[3], reader.header[4],
                            ReadBigEndian(reader.header + 5, 4) & 0x7fffffff};
            reader.payloadLeft = reader.frame.length;
            reader.headHave = 0;
            onHeader(reader.frame);
        }
        // Follows in the same pass as the header, even with no bytes left, so a frame without a
        // payload ends at once and not only when more bytes come.
        const auto take = std::min<std::size_t>(reader.payloadLeft, end - at);
        // Only the first eight bytes of a payload are kept, so a long frame costs no more memory
        // than a short one.
        const auto toHead = std::min(take, sizeof reader.head - reader.headHave);
        std::copy_n(at, toHead, reader.head + reader.headHave);
        reader.headHave += toHead;
        if (take > 0) onPayload(at, take);
        reader.payloadLeft -= take;
        at += take;
        if (reader.payloadLeft > 0) break;
        reader.headerHave = 0;
        onEnd(reader.frame, std::string_view(reinterpret_cast<const char*>(reader.head), reader.headHave));
    }
}

FrameGuard::Verdict FrameGuard::FromClient(char* bytes, std::size_t size) {
    if (m_verdict) return m_verdict;
    // What came in one read arrived together: its frames count at one instant, so that how fast the relay reads them,
    // which load slows, never hides how many came at once.
    m_readAt = Allowance::Clock::now();
    Read(
        m_client, bytes, size, true,
        [this](const Frame& frame) {
            if (!m_verdict) OnClientHeader(frame);
        },
        [this](const unsigned char* payload, std::size_t length) {
            if (!m_verdict && m_client.frame.type == kSettings && !(m_client.frame.flags & kAck))
                OnSettingsBytes(payload, length);
        },
        [this](const Frame& frame, std::string_view head) {
            if (!m_verdict) OnClientFrame(frame, head);
        });
    return m_verdict;
}

void FrameGuard::FromServer(const char* bytes, std::size_t size) {
    // Nothing is written: the server's flags are left as they are.
    Read(
        m_server, const_cast<char*>(bytes), size, false, [](const Frame&) {}, [](const unsigned char*, std::size_t) {},
        [this](const Frame& frame, std::string_view) { OnServerFrame(frame); });
}

std::size_t FrameGuard::ServerBytesToFrameEnd() const {
    // A finished frame sets headerHave back to 0, so this is the gap between two frames.
    if (m_server.headerHave == 0) return 0;
    // The length is not known until the header is whole, so this reaches only to the header's end:
    // with five bytes in, it gives 4. The caller has to ask again after those for the payload.
    if (m_server.headerHave < sizeof m_server.header) return sizeof m_server.header - m_server.headerHave;
    return m_server.payloadLeft;
}

void FrameGuard::OnClientHeader(const Frame& frame) {
    CountFrame(frame);
    if (!m_verdict) CheckStreamOf(frame);
    if (frame.type == kSettings) {
        // The entries come in pieces before the frame ends, so what the last SETTINGS left is
        // cleared here. The -1 tells OnSettingsEnd that the frame set no initial window.
        m_entryHave = 0;
        m_mostInitialWindow = m_lastInitialWindow = -1;
    }
}

// Every frame costs the library something, and one that asks nothing costs it that for nothing.
void FrameGuard::CountFrame(const Frame& frame) {
    const bool empty = frame.length == 0;
    bool asksNothing = false;
    switch (frame.type) {
        // An empty DATA frame that ends the stream is an ordinary way to finish a request, so it
        // is not counted as asking nothing.
        case kData: asksNothing = empty && !(frame.flags & kEndStream); break;
        case kContinuation: asksNothing = empty && !(frame.flags & kEndHeaders); break;
        case kPing: asksNothing = !(frame.flags & kAck); break;
        case kPriority:
        case kGoAway: asksNothing = true; break;
        // A stream that the server has ended already.
        case kRstStream: asksNothing = !m_streamWindows.contains(frame.stream); break;
        case kHeaders:
        case kSettings:
        case kPushPromise:
        case kWindowUpdate: break;
        default: asksNothing = true; break;
    }
    if (!m_frames.Take(m_readAt)) {
        m_verdict = {kEnhanceYourCalm, "sent frames faster than any client would"};
    } else if (asksNothing && !m_idleFrames.Take(m_readAt)) {
        m_verdict = {kEnhanceYourCalm, "sent frames that ask nothing faster than any client would"};
    }
}

// Frames that belong to a stream on the connection's, and the reverse, are connection errors; so is a push.
void FrameGuard::CheckStreamOf(const Frame& frame) {
    switch (frame.type) {
        case kData:
        case kHeaders:
        case kPriority:
        case kRstStream:
        case kContinuation:
            if (frame.stream == 0) m_verdict = {kProtocolError, "sent a frame of a stream on stream 0"};
            break;
        case kSettings:
        case kPing:
        case kGoAway:
            if (frame.stream != 0) m_verdict = {kProtocolError, "sent a frame of the connection on a stream"};
            break;
        case kPushPromise: m_verdict = {kProtocolError, "sent a PUSH_PROMISE, which only a server may"}; break;
        // WINDOW_UPDATE passes on any stream, since stream 0 stands for the connection's own
        // window.
        default: break;
    }
}

void FrameGuard::OnClientFrame(const Frame& frame, std::string_view head) {
    switch (frame.type) {
        case kHeaders:
            // Streams that the client opens have odd numbers, each above the last; trailers come on an open one.
            if (frame.stream % 2 == 1 && frame.stream > m_lastClientStream) {
                m_lastClientStream = frame.stream;
                if (m_notesNewStreams) m_newStreams.push_back(frame.stream);
                // The stream stays here until the server ends it or either side resets it. The
                // client's own END_STREAM does not remove it, as the answer is still due.
                m_streamWindows.emplace(frame.stream, m_initialWindow);
                // Checked after the insertion: 1024 open streams pass and the next one gives the
                // verdict.
                if (m_streamWindows.size() > kMostStreamsFollowed)
                    m_verdict = {kEnhanceYourCalm, "opened more streams at once than any client would"};
            }
            break;
        case kRstStream:
            m_answering.erase(frame.stream);
            // Only a stream that the server has not ended yet costs it anything to reset.
            if (m_streamWindows.erase(frame.stream) == 0) break;
            if (!TakeReset()) m_verdict = {kEnhanceYourCalm, "opened and reset streams faster than any client would"};
            break;
        case kSettings:
            // An acknowledgment carries no settings, so it neither takes from the allowance nor
            // moves a window.
            if (frame.flags & kAck) break;
            if (!m_settings.Take(m_readAt)) {
                m_verdict = {kEnhanceYourCalm, "sent settings faster than any client would"};
                break;
            }
            OnSettingsEnd();
            break;
        case kWindowUpdate: OnWindowUpdate(frame.stream, head); break;
        default: break;
    }
}

// The address pays first, and once it has nothing left the shared allowance is not touched. When
// the shared one is empty, a reset still passes if the address has more than 100 - 10 = 90 left
// after paying, so an address that seldom resets is not stopped by what others spent.
bool FrameGuard::TakeReset() {
    const auto now = Allowance::Clock::now();
    if (!m_resets->Take(now)) return false;
    return !m_allResets || m_allResets->Take(now) || m_resets->Left(now) > kResetsAtOnce - kOwnResets;
}

// Does nothing after a verdict. Otherwise 40 streams still open cost 40 from each allowance, if
// need be below zero, which the address's later connections then feel. Emptying the map keeps a
// second call from charging them again.
void FrameGuard::Abandoned() {
    if (m_verdict || m_streamWindows.empty()) return;
    const auto left = static_cast<double>(m_streamWindows.size());
    m_streamWindows.clear();
    m_resets->Spend(left);
    if (m_allResets) m_allResets->Spend(left);
}

void FrameGuard::OnServerFrame(const Frame& frame) {
    switch (frame.type) {
        case kData: {
            // The connection's window shrinks even when the stream is no longer followed, because
            // data sent on a stream that was reset still counts against it.
            m_connectionWindow -= frame.length;
            const auto stream = m_streamWindows.find(frame.stream);
            if (stream == m_streamWindows.end()) break;
            stream->second -= frame.length;
            if (frame.flags & kEndStream) {
                m_streamWindows.erase(stream);
                m_answering.erase(frame.stream);
            }
            break;
        }
        case kHeaders:
            // Headers that end the stream are trailers or an answer without a body; either way
            // nothing more is due on it.
            if (frame.flags & kEndStream) {
                m_streamWindows.erase(frame.stream);
                m_answering.erase(frame.stream);
            } else if (m_streamWindows.contains(frame.stream)) {
                // Only for a stream still followed: an answer that crosses the client's reset
                // would otherwise be noted as unfinished.
                m_answering.insert(frame.stream);
            }
            break;
        case kRstStream:
            m_streamWindows.erase(frame.stream);
            m_answering.erase(frame.stream);
            break;
        case kGoAway: m_serverWentAway = true; break;
        default: break;
    }
}

// A SETTINGS frame may be as long as the largest frame that the server takes, so its entries are read as they come.
void FrameGuard::OnSettingsBytes(const unsigned char* bytes, std::size_t size) {
    // An entry is two bytes of identifier and four of value. A piece of eight bytes completes one
    // entry and leaves two in m_entry for the next piece.
    for (std::size_t at = 0; at < size && !m_verdict;) {
        const auto take = std::min(size - at, sizeof m_entry - m_entryHave);
        std::copy_n(bytes + at, take, m_entry + m_entryHave);
        m_entryHave += take;
        at += take;
        if (m_entryHave < sizeof m_entry) break;
        m_entryHave = 0;
        OnSetting(static_cast<std::uint16_t>(ReadBigEndian(m_entry, 2)), ReadBigEndian(m_entry + 2, 4));
    }
}

void FrameGuard::OnSetting(std::uint16_t identifier, std::uint32_t value) {
    // The other settings do not change what the server may send on a stream, so they are not
    // followed.
    if (identifier != kInitialWindowSize) return;
    if (value > kLargestWindow) {
        m_verdict = {kFlowControlError, "set an initial window past the largest"};
        return;
    }
    m_mostInitialWindow = std::max<std::int64_t>(m_mostInitialWindow, value);
    m_lastInitialWindow = value;
}

// The values take effect in order, each moving every open stream's window by its difference from the one before; so
// the largest in the frame decides whether a window passes the largest, and the last where they stay.
void FrameGuard::OnSettingsEnd() {
    if (m_lastInitialWindow < 0) return;
    for (auto& [stream, window] : m_streamWindows) {
        // With an initial window of 65535 and a stream at 60000, a frame that sets 100000 and then
        // 20000 is checked at 60000 + 34465 = 94465, and the stream ends up at 60000 - 45535 =
        // 14465.
        if (window + (m_mostInitialWindow - m_initialWindow) > kLargestWindow) {
            m_verdict = {kFlowControlError, "took a flow-control window past the largest"};
            return;
        }
        window += m_lastInitialWindow - m_initialWindow;
    }
    // Streams opened from now on start with this value. The connection's window is not moved, as
    // HTTP/2 changes it by WINDOW_UPDATE alone.
    m_initialWindow = m_lastInitialWindow;
}

void FrameGuard::OnWindowUpdate(std::uint32_t stream, std::string_view payload) {
    // The head holds up to eight bytes, so a payload that is too long does not pass for one of
    // four.
    if (payload.size() != 4) return;
    const std::int64_t increment =
        ReadBigEndian(reinterpret_cast<const unsigned char*>(payload.data()), 4) & 0x7fffffff;
    if (stream == 0) {
        Grow(m_connectionWindow, increment);
    } else if (const auto window = m_streamWindows.find(stream); window != m_streamWindows.end()) {
        // An update for a stream that is not followed is ignored, since one may still arrive after
        // the stream has ended.
        Grow(window->second, increment);
    }
}

// A stream's window past the largest could be ended with that stream alone; ending the connection is allowed too,
// and no honest client comes near it.
void FrameGuard::Grow(std::int64_t& window, std::int64_t by) {
    window += by;
    if (window > kLargestWindow) m_verdict = {kFlowControlError, "took a flow-control window past the largest"};
}

// Gives 13 bytes: a header of nine with length 4 and no flags, then the error code.
std::string FrameGuard::Reset(std::uint32_t stream, std::uint32_t error) {
    std::string frame;
    WriteBigEndian(frame, 4, 3);
    frame.push_back(static_cast<char>(kRstStream));
    frame.push_back(0);
    WriteBigEndian(frame, stream & 0x7fffffff, 4);
    WriteBigEndian(frame, error, 4);
    return frame;
}

std::string FrameGuard::GoAway(std::uint32_t lastStream, std::uint32_t error) {
    std::string frame;
    WriteBigEndian(frame, 8, 3);
    frame.push_back(static_cast<char>(0x7));
    frame.push_back(0);
    // A GOAWAY concerns the whole connection, so its header names stream 0 and the last stream
    // goes into the payload, which makes 17 bytes in all.
    WriteBigEndian(frame, 0, 4);
    WriteBigEndian(frame, lastStream & 0x7fffffff, 4);
    WriteBigEndian(frame, error, 4);
    return frame;
}

}  // namespace kinfolds::server
