/*
 * Wraps OpenSSL's random source and its block base64 coder for byte strings.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "base/exceptions.h"
#include "base/text.h"

namespace kinfolds::platform {

std::string SecureRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(Bytes(bytes), static_cast<int>(count)) != 1)
        throw InvalidOperationException("The system has no random bytes to give.");
    return bytes;
}

std::string ToBase64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a closing null: 4 bytes need 8 + 1, and 4 / 3 * 4 + 5 is 9.
    std::string text(bytes.size() / 3 * 4 + 5, '\0');
    text.resize(EVP_EncodeBlock(Bytes(text), Bytes(bytes), static_cast<int>(bytes.size())));
    return text;
}

std::string FromBase64(std::string_view padded) {
    const std::string text = Trim(padded);
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" decodes to 3 bytes, and taking off 2
    // leaves "M".
    const size_t padding = text.size() - std::min(text.find('='), text.size());
    std::string bytes(text.size(), '\0');
    const int length = EVP_DecodeBlock(Bytes(bytes), Bytes(text), static_cast<int>(text.size()));
    if (length < 0 || padding > 2) throw FormatException("The body is not valid base64.");
    bytes.resize(length - padding);
    return bytes;
}

}  // namespace kinfolds::platform
