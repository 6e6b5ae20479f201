#include "server/rpc/frame_guard.h"

#include <algorithm>

namespace kinfolds::server {
namespace {

constexpr std::size_t kPrefaceSize = 24;
constexpr std::int64_t kLargestWindow = 0x7fffffff;
// Payloads past this are not kept; the library refuses frames that large itself.
constexpr std::size_t kLongestKeptPayload = 1 << 16;

enum FrameType : std::uint8_t {
    kData = 0x0,
    kHeaders = 0x1,
    kRstStream = 0x3,
    kSettings = 0x4,
    kWindowUpdate = 0x8,
};
constexpr std::uint8_t kEndStream = 0x1;
constexpr std::uint8_t kAck = 0x1;
constexpr std::uint16_t kInitialWindowSize = 0x4;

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

double Allowance::LeftAt(Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - m_at).count();
    return std::min(m_atOnce, m_left + std::max(0.0, seconds) * m_perSecond);
}

bool Allowance::Take(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    const double left = LeftAt(now);
    if (left < 1) return false;
    m_left = left - 1;
    m_at = now;
    return true;
}

void Allowance::Spend(double amount, Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    m_left = LeftAt(now) - amount;
    m_at = now;
}

double Allowance::Left(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    return LeftAt(now);
}

bool Allowance::Whole(Clock::time_point now) {
    const std::scoped_lock lock(m_mutex);
    return LeftAt(now) >= m_atOnce;
}

FrameGuard::FrameGuard(std::shared_ptr<Allowance> resets, std::shared_ptr<Allowance> allResets)
    : m_resets(std::move(resets)), m_allResets(std::move(allResets)) {
    m_client.prefaceLeft = kPrefaceSize;
}

template <class OnFrame>
void FrameGuard::Read(Reader& reader, const char* bytes, std::size_t size, bool keepsPayloads, OnFrame&& onFrame) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = at + size;
    const auto skip = std::min<std::size_t>(reader.prefaceLeft, end - at);
    reader.prefaceLeft -= skip;
    at += skip;
    while (at < end) {
        if (reader.headerHave < sizeof reader.header) {
            const auto take = std::min<std::size_t>(sizeof reader.header - reader.headerHave, end - at);
            std::copy_n(at, take, reader.header + reader.headerHave);
            reader.headerHave += take;
            at += take;
            if (reader.headerHave < sizeof reader.header) break;
            reader.payloadLeft = ReadBigEndian(reader.header, 3);
            const std::uint8_t type = reader.header[3];
            reader.keepsPayload = keepsPayloads && (type == kSettings || type == kWindowUpdate) &&
                                  reader.payloadLeft <= kLongestKeptPayload;
            reader.payload.clear();
        }
        const auto take = std::min<std::size_t>(reader.payloadLeft, end - at);
        if (reader.keepsPayload) reader.payload.append(reinterpret_cast<const char*>(at), take);
        reader.payloadLeft -= take;
        at += take;
        if (reader.payloadLeft > 0) break;
        const Frame frame{ReadBigEndian(reader.header, 3), reader.header[3], reader.header[4],
                          ReadBigEndian(reader.header + 5, 4) & 0x7fffffff};
        reader.headerHave = 0;
        onFrame(frame, std::string_view(reader.payload));
    }
}

FrameGuard::Verdict FrameGuard::FromClient(const char* bytes, std::size_t size) {
    if (!m_verdict) {
        Read(m_client, bytes, size, true, [this](const Frame& frame, std::string_view payload) {
            if (!m_verdict) OnClientFrame(frame, payload);
        });
    }
    return m_verdict;
}

void FrameGuard::FromServer(const char* bytes, std::size_t size) {
    Read(m_server, bytes, size, false, [this](const Frame& frame, std::string_view) { OnServerFrame(frame); });
}

std::size_t FrameGuard::ServerBytesToFrameEnd() const {
    if (m_server.headerHave == 0) return 0;
    if (m_server.headerHave < sizeof m_server.header) return sizeof m_server.header - m_server.headerHave;
    return m_server.payloadLeft;
}

void FrameGuard::OnClientFrame(const Frame& frame, std::string_view payload) {
    switch (frame.type) {
        case kHeaders:
            // Streams that the client opens have odd numbers, each above the last; trailers come on an open one.
            if (frame.stream % 2 == 1 && frame.stream > m_lastClientStream) {
                m_lastClientStream = frame.stream;
                m_streamWindows.emplace(frame.stream, m_initialWindow);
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
            if (frame.flags & kAck) break;
            if (!m_settings.Take()) {
                m_verdict = {kEnhanceYourCalm, "sent settings faster than any client would"};
                break;
            }
            OnSettings(payload);
            break;
        case kWindowUpdate: OnWindowUpdate(frame.stream, payload); break;
        default: break;
    }
}

bool FrameGuard::TakeReset() {
    const auto now = Allowance::Clock::now();
    if (!m_resets->Take(now)) return false;
    return !m_allResets || m_allResets->Take(now) || m_resets->Left(now) > kResetsAtOnce - kOwnResets;
}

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
            if (frame.flags & kEndStream) {
                m_streamWindows.erase(frame.stream);
                m_answering.erase(frame.stream);
            } else if (m_streamWindows.contains(frame.stream)) {
                m_answering.insert(frame.stream);
            }
            break;
        case kRstStream:
            m_streamWindows.erase(frame.stream);
            m_answering.erase(frame.stream);
            break;
        default: break;
    }
}

void FrameGuard::OnSettings(std::string_view payload) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    for (std::size_t at = 0; at + 6 <= payload.size() && !m_verdict; at += 6) {
        if (ReadBigEndian(bytes + at, 2) != kInitialWindowSize) continue;
        const std::int64_t size = ReadBigEndian(bytes + at + 2, 4);
        if (size > kLargestWindow) {
            m_verdict = {kFlowControlError, "set an initial window past the largest"};
            break;
        }
        // A new initial size moves every open stream's window by the difference.
        const std::int64_t change = size - m_initialWindow;
        m_initialWindow = size;
        for (auto& [stream, window] : m_streamWindows)
            Grow(window, change);
    }
}

void FrameGuard::OnWindowUpdate(std::uint32_t stream, std::string_view payload) {
    if (payload.size() != 4) return;
    const std::int64_t increment =
        ReadBigEndian(reinterpret_cast<const unsigned char*>(payload.data()), 4) & 0x7fffffff;
    if (stream == 0) {
        Grow(m_connectionWindow, increment);
    } else if (const auto window = m_streamWindows.find(stream); window != m_streamWindows.end()) {
        Grow(window->second, increment);
    }
}

// A stream's window past the largest could be ended with that stream alone; ending the connection is allowed too,
// and no honest client comes near it.
void FrameGuard::Grow(std::int64_t& window, std::int64_t by) {
    window += by;
    if (window > kLargestWindow) m_verdict = {kFlowControlError, "took a flow-control window past the largest"};
}

std::string FrameGuard::GoAway(std::uint32_t lastStream, std::uint32_t error) {
    std::string frame;
    WriteBigEndian(frame, 8, 3);
    frame.push_back(static_cast<char>(0x7));
    frame.push_back(0);
    WriteBigEndian(frame, 0, 4);
    WriteBigEndian(frame, lastStream & 0x7fffffff, 4);
    WriteBigEndian(frame, error, 4);
    return frame;
}

}  // namespace kinfolds::server
