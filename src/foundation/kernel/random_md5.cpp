#include "foundation/kernel/random_md5.h"

#include "base/date_time.h"

// The EVP interface allocates a digest context for every hash; these calls need only the stack.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <fmt/ranges.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kinfolds::foundation {

RandomMD5::RandomMD5() {
    SetSeed(DateTime::Now().Millisecond());
}

void RandomMD5::SetSeed(std::int64_t seed) {
    for (std::size_t i = 0; i < m_seed.size(); ++i) {
        m_seed[i] = static_cast<std::uint8_t>(seed >> (8 * i));
    }
}

std::int64_t RandomMD5::GetSeed() const {
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < m_seed.size(); ++i) {
        seed |= std::uint64_t{m_seed[i]} << (8 * i);
    }
    return static_cast<std::int64_t>(seed);
}

int RandomMD5::NextInt(int bound) {
    if (bound < 1) {
        return 0;
    }
    // The smallest draw has no 32-bit magnitude.
    const auto magnitude = static_cast<std::uint32_t>(std::abs(std::int64_t{Next(32)}));
    return static_cast<int>(magnitude % static_cast<std::uint32_t>(bound));
}

double RandomMD5::NextDouble(int precision) {
    if (precision < 1 || precision == std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<double>(NextInt(precision + 1)) / precision;
}

std::string RandomMD5::ByteArrayToString(std::span<const std::uint8_t> bytes) {
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

// The 8-byte state always fits one block, so the block is padded here and hashed with the library's block
// function: the streaming calls around it add a tenth to every draw, and a replay of a week away makes millions.
std::int32_t RandomMD5::Next(int bits) {
    constexpr std::size_t BlockSize = 64;
    constexpr std::size_t LengthAt = 56;
    std::array<std::uint8_t, BlockSize> block{};
    std::copy(m_seed.begin(), m_seed.end(), block.begin());
    block[m_seed.size()] = 0x80;
    block[LengthAt] = static_cast<std::uint8_t>(m_seed.size() * 8);

    MD5_CTX context;
    MD5_Init(&context);
    MD5_Transform(&context, block.data());
    // The digest starts with the words A and B, each least significant byte first.
    for (std::size_t i = 0; i < 4; ++i) {
        m_seed[i] = static_cast<std::uint8_t>(context.A >> (8 * i));
        m_seed[i + 4] = static_cast<std::uint8_t>(context.B >> (8 * i));
    }
    return static_cast<std::int32_t>(GetSeed()) >> ((32 - bits) % 32);
}

int RandomMD5Extensions::NextInt(RandomMD5& random, Int2 range) {
    // The server takes the span in 32 bits, wrap-around included.
    const auto lower = static_cast<std::uint32_t>(range.x);
    const auto span = static_cast<int>(static_cast<std::uint32_t>(range.y) - lower);
    return static_cast<int>(lower + static_cast<std::uint32_t>(random.NextInt(span)));
}

double RandomMD5Extensions::NextDouble(RandomMD5& random, Float2 range, int precision) {
    const double lower = range.x;
    return lower + (range.y - lower) * random.NextDouble(precision);
}

}  // namespace kinfolds::foundation
