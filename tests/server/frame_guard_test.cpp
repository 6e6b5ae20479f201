#include "server/rpc/frame_guard.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "support/base/log_capture.h"

#include <functional>

namespace kinfolds::server {
namespace {

std::string Frame(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, std::string payload = {}) {
    std::string frame;
    const auto put = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            frame.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    };
    put(static_cast<std::uint32_t>(payload.size()), 3);
    frame.push_back(static_cast<char>(type));
    frame.push_back(static_cast<char>(flags));
    put(stream, 4);
    return frame + payload;
}

std::string Word(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 8 & 0xff),
            static_cast<char>(value & 0xff)};
}

const std::string kPreface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
std::string Headers(std::uint32_t stream) {
    return Frame(0x1, 0x4, stream, "\x83\x86");
}
std::string Reset(std::uint32_t stream) {
    return Frame(0x3, 0, stream, Word(0x8));
}
std::string Settings(std::string entries = {}) {
    return Frame(0x4, 0, 0, std::move(entries));
}
std::string WindowUpdate(std::uint32_t stream, std::uint32_t by) {
    return Frame(0x8, 0, stream, Word(by));
}
std::string InitialWindow(std::uint32_t size) {
    return std::string{0, 4} + Word(size);
}
std::string Data(std::uint32_t stream, std::size_t length) {
    return Frame(0x0, 0, stream, std::string(length, 'x'));
}

constexpr std::uint32_t kLargest = 0x7fffffff;

struct Guarded {
    std::shared_ptr<Allowance> resets = std::make_shared<Allowance>(FrameGuard::kResetsAtOnce, 0);
    FrameGuard guard{resets};

    std::uint32_t Client(std::string bytes) { return guard.FromClient(bytes.data(), bytes.size()).error; }
    void Server(const std::string& bytes) { guard.FromServer(bytes.data(), bytes.size()); }
};

// A window may reach the largest and no further, counting what the server has sent from it; a stream's window starts
// from the client's initial size and moves with it.
TEST(FrameGuard, AFlowControlWindowTakenPastTheLargestIsAFlowControlError) {
    struct Case {
        const char* what;
        std::function<void(Guarded&)> before;
        std::string last;
        std::uint32_t error;
    };
    const std::vector<Case> cases = {
        {"the connection's to the largest", {}, WindowUpdate(0, kLargest - 65535), 0},
        {"the connection's past it", {}, WindowUpdate(0, kLargest - 65535 + 1), FrameGuard::kFlowControlError},
        {"the connection's past it by the largest increment",
         {},
         WindowUpdate(0, kLargest),
         FrameGuard::kFlowControlError},
        {"the connection's past it after the server sent some", [](Guarded& g) { g.Server(Data(1, 100)); },
         WindowUpdate(0, kLargest - 65535 + 100), 0},
        {"a stream's past it", [](Guarded& g) { g.Client(Headers(1)); }, WindowUpdate(1, kLargest - 65535 + 1),
         FrameGuard::kFlowControlError},
        {"a stream's past it from a larger initial size",
         [](Guarded& g) { g.Client(Settings(InitialWindow(1 << 20)) + Headers(1)); },
         WindowUpdate(1, kLargest - (1 << 20) + 1), FrameGuard::kFlowControlError},
        {"an open stream's by a new initial size",
         [](Guarded& g) { g.Client(Headers(1) + WindowUpdate(1, kLargest - 65535)); }, Settings(InitialWindow(65536)),
         FrameGuard::kFlowControlError},
        {"an initial size past the largest", {}, Settings(InitialWindow(kLargest + 1u)), FrameGuard::kFlowControlError},
        {"a stream that the server has ended",
         [](Guarded& g) {
             g.Client(Headers(1));
             g.Server(Frame(0x1, 0x5, 1));
         },
         WindowUpdate(1, kLargest), 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Guarded guarded;
        guarded.Client(kPreface + Settings());
        if (each.before) each.before(guarded);
        EXPECT_EQ(guarded.Client(each.last), each.error);
    }
}

TEST(FrameGuard, SettingsBeyondTheAllowanceAndResetsBeyondTheAddressesAreToldToCalmDown) {
    // All in one piece, so that no time passes to give more.
    std::string flood = kPreface;
    for (int i = 0; i < FrameGuard::kSettingsAtOnce; ++i)
        flood += Settings() + Frame(0x4, 0x1, 0);
    EXPECT_EQ(Guarded().Client(flood), 0u);
    for (int i = 0; i < 10; ++i)
        flood += Settings();
    EXPECT_EQ(Guarded().Client(flood), FrameGuard::kEnhanceYourCalm);

    // The allowance of resets is the address's, so a new connection brings no more.
    const auto resets = std::make_shared<Allowance>(10, 0);
    FrameGuard first(resets);
    FrameGuard second(resets);
    std::string storm = kPreface;
    for (std::uint32_t stream = 1; stream < 2 * 6; stream += 2)
        storm += Headers(stream) + Reset(stream);
    EXPECT_FALSE(first.FromClient(storm.data(), storm.size()));
    const FrameGuard::Verdict verdict = second.FromClient(storm.data(), storm.size());
    EXPECT_EQ(verdict.error, FrameGuard::kEnhanceYourCalm);
    EXPECT_EQ(second.LastClientStream(), 9u);

    // A stream that the server has ended, or never heard of, costs nothing to reset.
    const auto none = std::make_shared<Allowance>(1, 0);
    FrameGuard answered(none);
    std::string late = kPreface + Reset(99);
    for (std::uint32_t stream = 1; stream < 2 * 6; stream += 2) {
        EXPECT_FALSE(answered.FromClient(late.data(), late.size()));
        const std::string trailers = Frame(0x1, 0x5, stream);
        late = Headers(stream);
        answered.FromClient(late.data(), late.size());
        answered.FromServer(trailers.data(), trailers.size());
        late = Reset(stream);
    }
    EXPECT_FALSE(answered.FromClient(late.data(), late.size()));
}

// Past its own first few, each address's resets take from the allowance of all addresses together, so that many
// addresses together are told to calm down once it is used up; and streams that a client leaves unanswered as it
// closes its connection are spent from its address's allowance as resets are, past what is left of it.
TEST(FrameGuard, ResetsOfManyAddressesShareABoundAndStreamsLeftByClosingCountAsResets) {
    const auto resetsUntilCalmed = [](const std::shared_ptr<Allowance>& all) {
        FrameGuard guard(std::make_shared<Allowance>(FrameGuard::kResetsAtOnce, 0), all);
        std::string opening = kPreface;
        guard.FromClient(opening.data(), opening.size());
        for (std::uint32_t stream = 1; stream < 2 * FrameGuard::kResetsAtOnce; stream += 2) {
            std::string storm = Headers(stream) + Reset(stream);
            if (guard.FromClient(storm.data(), storm.size())) return static_cast<int>(stream / 2 + 1);
        }
        return 0;
    };
    EXPECT_EQ(resetsUntilCalmed(nullptr), 0) << "an address alone";
    const auto all = std::make_shared<Allowance>(30, 0);
    EXPECT_EQ(resetsUntilCalmed(all), 31) << "the first address, which takes the whole";
    for (int address = 0; address < 3; ++address)
        EXPECT_EQ(resetsUntilCalmed(all), FrameGuard::kOwnResets) << "address " << address;

    const auto resets = std::make_shared<Allowance>(10, 0);
    FrameGuard left(resets, all);
    std::string streams = kPreface;
    for (std::uint32_t stream = 1; stream < 2 * 12; stream += 2)
        streams += Headers(stream);
    left.FromClient(streams.data(), streams.size());
    const std::string answered = Frame(0x1, 0x5, 1);
    left.FromServer(answered.data(), answered.size());
    left.Abandoned();
    EXPECT_DOUBLE_EQ(resets->Left(), -1) << "eleven left against ten";
}

// Frames come in pieces of any size, and the server's own frames tell where a frame of the guard's may go.
TEST(FrameGuard, FramesSplitAnywhereAreReadAsWhole) {
    Guarded guarded;
    const std::string bytes = kPreface + Settings() + Headers(1) + WindowUpdate(0, kLargest);
    std::uint32_t error = 0;
    for (const char byte : bytes)
        error = guarded.Client(std::string(1, byte));
    EXPECT_EQ(error, FrameGuard::kFlowControlError);

    const std::string data = Data(1, 20);
    EXPECT_EQ(guarded.guard.ServerBytesToFrameEnd(), 0u);
    guarded.Server(data.substr(0, 4));
    EXPECT_EQ(guarded.guard.ServerBytesToFrameEnd(), 5u);
    guarded.Server(data.substr(4, 10));
    EXPECT_EQ(guarded.guard.ServerBytesToFrameEnd(), 15u);
    guarded.Server(data.substr(14));
    EXPECT_EQ(guarded.guard.ServerBytesToFrameEnd(), 0u);

    EXPECT_EQ(FrameGuard::GoAway(7, FrameGuard::kEnhanceYourCalm), Frame(0x7, 0, 0, Word(7) + Word(0xb)));
}

// Every kind of frame counts, and those that ask nothing of the server count far sooner: all in one piece, so that no
// time passes to give more.
TEST(FrameGuard, FramesBeyondAnHonestRateAreToldToCalmDown) {
    struct Case {
        const char* what;
        std::string frame;
        double allowed;
    };
    const std::vector<Case> cases = {
        {"a type unknown", Frame(0x20, 0, 0), FrameGuard::kIdleFramesAtOnce},
        {"empty CONTINUATION", Frame(0x9, 0, 1), FrameGuard::kIdleFramesAtOnce},
        {"empty DATA", Frame(0x0, 0, 1), FrameGuard::kIdleFramesAtOnce},
        {"PING", Frame(0x6, 0, 0, std::string(8, 'p')), FrameGuard::kIdleFramesAtOnce},
        {"PRIORITY", Frame(0x2, 0, 1, Word(0) + "\x10"), FrameGuard::kIdleFramesAtOnce},
        {"RST_STREAM of a stream ended", Reset(1), FrameGuard::kIdleFramesAtOnce},
        {"WINDOW_UPDATE", WindowUpdate(0, 1), FrameGuard::kFramesAtOnce},
        {"DATA that carries a byte", Data(1, 1), FrameGuard::kFramesAtOnce},
        {"PING acknowledgements", Frame(0x6, 0x1, 0, std::string(8, 'p')), FrameGuard::kFramesAtOnce},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // The preface's SETTINGS and the stream's HEADERS count among all frames.
        std::string within = kPreface + Settings() + Headers(1);
        for (int i = 2; i < each.allowed; ++i)
            within += each.frame;
        // What one read brings counts at one instant, however long reading it takes: as many again with them are
        // past the allowance, on a machine of any speed.
        std::string beyond;
        for (int i = 0; i < each.allowed; ++i)
            beyond += each.frame;
        EXPECT_EQ(Guarded().Client(within), 0u);
        EXPECT_EQ(Guarded().Client(within + beyond), FrameGuard::kEnhanceYourCalm);
    }
}

// Flags that a frame's type does not define are cleared before the library sees them, wherever the frame is split;
// those of a type unknown are left as they are.
TEST(FrameGuard, FlagsThatATypeDoesNotDefineAreCleared) {
    const std::string sent = kPreface + Frame(0x4, 0xff, 0) + Frame(0x6, 0xfe, 0, std::string(8, 'p')) +
                             Frame(0x0, 0xff, 1, "x") + Frame(0x20, 0xff, 0);
    const std::string cleared = kPreface + Frame(0x4, 0x1, 0) + Frame(0x6, 0, 0, std::string(8, 'p')) +
                                Frame(0x0, 0x9, 1, "x") + Frame(0x20, 0xff, 0);
    for (std::size_t split = 0; split <= sent.size(); split += 3) {
        SCOPED_TRACE(split);
        std::string bytes = sent;
        FrameGuard guard(std::make_shared<Allowance>(1, 0));
        guard.FromClient(bytes.data(), split);
        guard.FromClient(bytes.data() + split, bytes.size() - split);
        EXPECT_EQ(bytes, cleared);
    }
}

// The protocol's connection errors: frames of a stream on stream 0, frames of the connection on a stream, a push.
TEST(FrameGuard, FramesOnTheWrongStreamAreProtocolErrors) {
    const std::vector<std::string> wrong = {
        Frame(0x0, 0, 0, "x"),
        Frame(0x1, 0x4, 0, "\x83"),
        Frame(0x2, 0, 0, Word(3) + "\x10"),
        Frame(0x3, 0, 0, Word(8)),
        Frame(0x9, 0x4, 0, "\x83"),
        Frame(0x4, 0, 1),
        Frame(0x6, 0, 1, Word(0) + Word(0)),
        Frame(0x7, 0, 3, Word(0) + Word(0)),
        Frame(0x5, 0x4, 1, Word(2) + "\x83"),
    };
    for (const std::string& frame : wrong) {
        SCOPED_TRACE(static_cast<int>(frame[3]));
        Guarded guarded;
        EXPECT_EQ(guarded.Client(kPreface + Settings()), 0u);
        EXPECT_EQ(guarded.Client(frame), FrameGuard::kProtocolError);
    }
}

// A SETTINGS frame of any length is read to its end, and of its values in order, the largest decides whether a window
// passes the largest, and the last where each window stays.
TEST(FrameGuard, SettingsOfAnyLengthAreReadEntryByEntry) {
    std::string entries;
    for (int i = 0; i < 20'000; ++i)
        entries += std::string{0, 3} + Word(100);
    Guarded passes;
    passes.Client(kPreface + Settings() + Headers(1) + WindowUpdate(1, kLargest - (1 << 20)));
    EXPECT_EQ(passes.Client(Settings(InitialWindow(1 << 20) + entries + InitialWindow(65535))), 0u);
    EXPECT_EQ(passes.Client(WindowUpdate(1, (1 << 20) - 65535)), 0u);
    EXPECT_EQ(passes.Client(WindowUpdate(1, 1)), FrameGuard::kFlowControlError);
    Guarded overflows;
    overflows.Client(kPreface + Settings() + Headers(1) + WindowUpdate(1, kLargest - (1 << 20)));
    EXPECT_EQ(overflows.Client(Settings(entries + InitialWindow((1 << 20) + 65536) + InitialWindow(65535))),
              FrameGuard::kFlowControlError);
}

// A storm's lines: the first of each prefix in a spell as it comes, the rest said in one line for the prefix once the
// spell is over, with the last of them; the next spell of a prefix starts with a line of its own again, and prefixes
// past the bound are counted together.
TEST(StormLines, AreWrittenOncePerPrefixEachSpellAndSummedUpAfter) {
    const test::LogCapture log;
    using Clock = StormLines::Clock;
    StormLines lines(std::chrono::seconds(5));
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        lines.Warning("ipv4:10.0.0.0/24", "refused 10.0.0." + std::to_string(i), start);
        lines.Warning("ipv4:10.0.1.0/24", "refused 10.0.1." + std::to_string(i), start);
    }
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "refused 10.0.0.0");
    lines.Summarize(start + std::chrono::seconds(6));
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Has("99 more like this came from ipv4:10.0.0.0/24 in 6 s, the last: refused 10.0.0.99"));
    EXPECT_TRUE(log.Has("99 more like this came from ipv4:10.0.1.0/24 in 6 s, the last: refused 10.0.1.99"));
    lines.Warning("ipv4:10.0.0.0/24", "refused again", start + std::chrono::seconds(7));
    EXPECT_TRUE(log.Has("refused again"));

    for (std::size_t i = 0; i < StormLines::kMostPrefixes + 10; ++i)
        lines.Warning(Format("prefix {0}", i), "one more", start + std::chrono::seconds(8));
    lines.Summarize(start + std::chrono::seconds(20));
    EXPECT_TRUE(log.Has("more like this came from other prefixes"));
}

}  // namespace
}  // namespace kinfolds::server
