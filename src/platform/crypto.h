#pragma once

#include <string>
#include <string_view>

// Byte strings are std::string.
namespace kinfolds::platform {

// Fit for keys and initialisation vectors, and so not repeated by a seeded run.
std::string SecureRandomBytes(size_t count);

// The standard alphabet, with padding.
std::string ToBase64(std::string_view bytes);
// Throws FormatException.
std::string FromBase64(std::string_view padded);

// For OpenSSL's functions.
inline unsigned char* Bytes(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}
inline const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace kinfolds::platform
