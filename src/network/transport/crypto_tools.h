#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kinfolds::network {

// The cipher of REST bodies: AES-128 in CBC mode under the MD5 digest of the environment's key text. A body is the
// base64 of the cipher text, a full stop and the base64 of the IV. Byte strings are std::string. Main thread only.
class CryptoTools {
public:
    struct AesConfiguration {
        std::string Key;
    };

    // An empty key text gives a random key, which no server shares.
    static void Initialize(std::string_view serverEncryptionKey);
    static const std::optional<AesConfiguration>& AesProvider();

    // Nothing for an empty text.
    static std::optional<std::string> Md5Hash(std::string_view text);

    // Before Initialize both warn and give an empty text. Decrypting throws FormatException for a damaged body; one
    // without a full stop has the key as its IV.
    static std::string Base64Encrypt(std::string_view text);
    static std::string Base64Decrypt(std::string_view body);

    static std::string EncryptStringToBytes_Aes(std::string_view text, std::string_view iv);
    static std::string DecryptStringFromBytes_Aes(std::string_view cipher, std::string_view iv);
};

}  // namespace kinfolds::network
