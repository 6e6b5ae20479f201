#include "foundation/kernel/random_md5.h"

#include "base/date_time.h"
#include "foundation/kernel/random_chain_ahead.h"

// The EVP interface allocates a digest context for every hash; these calls need only the stack.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <fmt/ranges.h>

namespace kinfolds::foundation {

RandomMD5::RandomMD5() {
    SetSeed(DateTime::Now().Millisecond());
}

void RandomMD5::SetSeed(std::int64_t seed) {
    if (seed != GetSeed()) LeaveChainAhead();
    const auto bits = static_cast<std::uint64_t>(seed);
    m_block[0] = static_cast<std::uint32_t>(bits);
    m_block[1] = static_cast<std::uint32_t>(bits >> 32);
}

std::int64_t RandomMD5::GetSeed() const {
    return static_cast<std::int64_t>(std::uint64_t{m_block[0]} | std::uint64_t{m_block[1]} << 32);
}

std::string RandomMD5::ByteArrayToString(std::span<const std::uint8_t> bytes) {
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

// The 8-byte state always fits one block, which is padded once, as the constructor does, and hashed with the
// library's block function: the streaming calls around it add a tenth to every draw, and a replay of a week away
// makes millions. The digest starts with the words A and B, which become the state.
void RandomMD5::HashState(std::array<std::uint32_t, 16>& block) {
    MD5_CTX context;
    context.A = 0x67452301;
    context.B = 0xefcdab89;
    context.C = 0x98badcfe;
    context.D = 0x10325476;
    MD5_Transform(&context, reinterpret_cast<const unsigned char*>(block.data()));
    block[0] = context.A;
    block[1] = context.B;
}

void RandomMD5::Step() {
    if (m_ahead != nullptr) {
        m_ahead->Advance(m_block);
    } else {
        HashState(m_block);
    }
}

void RandomMD5::LeaveChainAhead() {
    if (m_ahead != nullptr) m_ahead->Stop();
    m_aheadNext = m_aheadEnd = nullptr;
}

}  // namespace kinfolds::foundation
