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
    const auto bits = static_cast<std::uint64_t>(seed);
    m_block[0] = static_cast<std::uint32_t>(bits);
    m_block[1] = static_cast<std::uint32_t>(bits >> 32);
}

std::int64_t RandomMD5::GetSeed() const {
    return static_cast<std::int64_t>(std::uint64_t{m_block[0]} | std::uint64_t{m_block[1]} << 32);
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

// The 8-byte state always fits one block, which is padded once, as the constructor does, and hashed with the
// library's block function: the streaming calls around it add a tenth to every draw, and a replay of a week away
// makes millions. The digest starts with the words A and B, which become the state.
std::int32_t RandomMD5::Next(int bits) {
    MD5_CTX context;
    context.A = 0x67452301;
    context.B = 0xefcdab89;
    context.C = 0x98badcfe;
    context.D = 0x10325476;
    MD5_Transform(&context, reinterpret_cast<const unsigned char*>(m_block.data()));
    m_block[0] = context.A;
    m_block[1] = context.B;
    return static_cast<std::int32_t>(m_block[0]) >> ((32 - bits) % 32);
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
