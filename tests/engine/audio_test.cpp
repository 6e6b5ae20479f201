/*
 * Writes small RIFF wave files byte by byte and checks that MeasureSound gives their length in
 * seconds, or throws when the file holds no sound it can read.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "base/files.h"
#include "engine/audio/audio_mixer.h"

namespace kinfolds::engine {
namespace {

// Gives the lowest bytes of a number, least significant first, as RIFF wants them: 8000 is 0x1f40,
// so two bytes become 0x40, 0x1f.
std::string Word(std::uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        text += static_cast<char>(value >> (8 * i) & 0xff);
    }
    return text;
}

// An odd body is padded with a zero byte that the size does not count: "notes" is stored with size
// 5 but takes up 6 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Word(static_cast<std::uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

struct Wave {
    std::uint32_t kind = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint32_t bits = 16;
    std::uint32_t frames = 0;
    // Chunks before the samples, and bytes after the format's usual sixteen.
    std::string before;
    std::string formatTail;

    std::string File() const {
        // Bytes for one sample of every channel: 2 channels of 16 bits make 4.
        const std::uint32_t frame = channels * bits / 8;
        const std::string format = Word(kind, 2) + Word(channels, 2) + Word(rate, 4) + Word(rate * frame, 4) +
                                   Word(frame, 2) + Word(bits, 2) + formatTail;
        const std::string body =
            "WAVE" + Chunk("fmt ", format) + before + Chunk("data", std::string(frames * frame, '\1'));
        return "RIFF" + Word(static_cast<std::uint32_t>(body.size()), 4) + body;
    }
};

// The length of a sound is read from its file's chunks where it holds plain samples, and is what decoding it gives.
TEST(Sounds, AreMeasuredFromTheirChunksOrByDecodingThem) {
    const TemporaryFolder folder;
    const struct {
        const char* name;
        Wave wave;
        double seconds;
    } cases[] = {
        {"stereo", {.channels = 2, .frames = 4000}, 0.5},
        {"bytes after an odd chunk", {.rate = 11025, .bits = 8, .frames = 11025, .before = Chunk("LIST", "notes")}, 1},
        {"a longer format", {.rate = 22050, .frames = 2205, .formatTail = Word(0, 2)}, 0.1},
        {"floats, decoded", {.kind = 3, .bits = 32, .frames = 4000}, 0.5},
    };
    // The expected length is frames over rate, whatever the channels or bits: 4000 / 8000 = 0.5.
    for (const auto& [name, wave, seconds] : cases) {
        const Path file = folder / (std::string(name) + ".wav");
        WriteFileAtomically(file, wave.File());
        EXPECT_DOUBLE_EQ(MeasureSound(file), seconds) << name;
    }
    WriteFileAtomically(folder / "noise.wav", "RIFF and nothing more");
    EXPECT_THROW(MeasureSound(folder / "noise.wav"), IoException);
}

}  // namespace
}  // namespace kinfolds::engine
