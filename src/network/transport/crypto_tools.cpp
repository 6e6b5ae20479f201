/*
 * Enciphers and deciphers REST bodies with one process-wide key. Initialize derives the key from
 * the environment's text and must come first; calling it again replaces the key for all later
 * bodies. The Base64 methods handle the text form with its IV and pass raw bytes through the two
 * Aes methods to RunCipher, which does the work for both directions.
 */
#include "network/transport/crypto_tools.h"

#include <openssl/evp.h>

#include "base/exceptions.h"
#include "base/text.h"
#include "network/constants.h"
#include "platform/crypto.h"

namespace kinfolds::network {
namespace {

using platform::Bytes;
using platform::FromBase64;
using platform::ToBase64;

// An AES block, an AES-128 key and an MD5 digest are all 16 bytes, so this size serves for the IV,
// the random key and the digest.
constexpr size_t kBlockSize = 16;

std::optional<CryptoTools::AesConfiguration> s_aesProvider;

std::string RandomBlock() {
    return platform::SecureRandomBytes(kBlockSize);
}

enum class Direction { Decrypt, Encrypt };

std::string RunCipher(Direction direction, std::string_view input, std::string_view iv) {
    if (!s_aesProvider) throw InvalidOperationException("The body cipher has no key.");
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes when enciphering: 5 bytes become 16, and 16 become 32. The spare
    // block covers this, and resize trims the rest.
    std::string output(input.size() + kBlockSize, '\0');
    int length = 0;
    int lastLength = 0;
    // The IV's length is checked first because OpenSSL reads 16 bytes from the pointer whatever
    // the string holds. A failure at any step ends in the same exception.
    const bool succeeded =
        iv.size() == kBlockSize &&
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, Bytes(s_aesProvider->Key), Bytes(iv),
                          direction == Direction::Encrypt) &&
        EVP_CipherUpdate(context.get(), Bytes(output), &length, Bytes(input), static_cast<int>(input.size())) &&
        EVP_CipherFinal_ex(context.get(), Bytes(output) + length, &lastLength);
    if (!succeeded) throw FormatException("The body's padding is not valid.");
    output.resize(length + lastLength);
    return output;
}

bool IsReady() {
    if (!s_aesProvider)
        NetworkLogger::Channel().LogWarning("AesProvider has not been set. Please call Initialize method first");
    return s_aesProvider.has_value();
}

}  // namespace

void CryptoTools::Initialize(std::string_view serverEncryptionKey) {
    s_aesProvider = {Md5Hash(serverEncryptionKey).value_or(RandomBlock())};
}

const std::optional<CryptoTools::AesConfiguration>& CryptoTools::AesProvider() {
    return s_aesProvider;
}

std::optional<std::string> CryptoTools::Md5Hash(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string digest(kBlockSize, '\0');
    EVP_Digest(text.data(), text.size(), Bytes(digest), nullptr, EVP_md5(), nullptr);
    return digest;
}

std::string CryptoTools::Base64Encrypt(std::string_view text) {
    if (!IsReady()) return {};
    // A new IV for each body makes equal texts give different cipher texts.
    const std::string iv = RandomBlock();
    return ToBase64(EncryptStringToBytes_Aes(text, iv)) + "." + ToBase64(iv);
}

std::string CryptoTools::Base64Decrypt(std::string_view body) {
    if (!IsReady()) return {};
    // Base64 has no full stop in its alphabet, so the split cannot cut into either part.
    const std::vector<std::string> parts = Split(body, '.');
    return DecryptStringFromBytes_Aes(FromBase64(parts.at(0)),
                                      parts.size() > 1 ? FromBase64(parts[1]) : s_aesProvider->Key);
}

std::string CryptoTools::EncryptStringToBytes_Aes(std::string_view text, std::string_view iv) {
    return RunCipher(Direction::Encrypt, text, iv);
}

std::string CryptoTools::DecryptStringFromBytes_Aes(std::string_view cipher, std::string_view iv) {
    return RunCipher(Direction::Decrypt, cipher, iv);
}

}  // namespace kinfolds::network
