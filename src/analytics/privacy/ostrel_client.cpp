/*
 * Sends encrypted messages over HTTP and downloads privacy rules. For a message, the content is
 * stamped with the time, a key is derived from the caller's key and the request date, and the
 * content's JSON is encrypted with AES in CTR mode under a random IV. The date, IV and data form
 * an envelope: Post sends it as the body, while Get puts the IV and data into the query and leaves
 * the date to the header. Rules are fetched with a plain GET. The static IsDebug flag switches
 * tracing for all of these requests.
 */
#include "analytics/privacy/ostrel_client.h"

#include <openssl/evp.h>

#include <sstream>

#include "analytics/core/analytics_event_serializer.h"
#include "base/json.h"
#include "base/text.h"
#include "platform/crypto.h"

namespace kinfolds::analytics {
namespace {

using platform::Bytes;
using platform::HttpRequest;
using platform::HttpResponse;

// The AES block size, which is also the size of the initial counter block in CTR mode.
constexpr size_t kBlockSize = 16;
const platform::HttpHeaders::value_type kJsonContent = {"Content-Type", "application/json"};

// The logger is made anew for each line, so it follows the current value of IsDebug.
void Trace(const std::string& line) {
    Logger log("Velmora.Miravel.Core.Ostrel.OstrelNetworkHelper");
    log.Enable = OstrelNetworkHelper::IsDebug;
    log.Info(line);
}

// Day and month names come from fixed tables, so the header stays English. Month() counts from 1,
// hence the subtraction. The text has 29 characters, which matters because it is also the
// repeating key in CreateOstrelNetworkMessage.
std::string ToRfc1123(DateTime time) {
    constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return Format("{0}, {1} {2} {3} GMT", kDays[static_cast<int>(time.WeekDay())], time.ToString("dd"),
                  kMonths[time.Month() - 1], time.ToString("yyyy HH:mm:ss"));
}

const EVP_CIPHER* CipherFor(std::string_view key) {
    switch (key.size()) {
        case 16: return EVP_aes_128_ctr();
        case 24: return EVP_aes_192_ctr();
        case 32: return EVP_aes_256_ctr();
        default: throw ArgumentException("An AES key has 16, 24 or 32 bytes.");
    }
}

// One byte for each UTF-16 unit of the key: ASCII as it is, anything else a byte above 127, which becomes "?" once
// combined with the date.
std::string KeyUnits(std::string_view key) {
    std::string units;
    for (const char each : key) {
        const auto byte = static_cast<unsigned char>(each);
        // The lead byte of a UTF-8 sequence tells how many UTF-16 units it stands for, and
        // continuation bytes (0x80 to 0xBF) add nothing. "é" is two bytes and gives one unit; an
        // emoji of four bytes gives two, as a surrogate pair.
        if (byte < 0x80)
            units += each;
        else if (byte >= 0xF0)
            units += "\x80\x80";
        else if (byte >= 0xC0)
            units += '\x80';
    }
    return units;
}

Task<HttpResponse> SendEnvelope(HttpRequest request, const OstrelNetworkMessage& envelope, int timeout) {
    // The header must carry the envelope's own date, because the key was derived from exactly that
    // text.
    request.headers = {{"date", envelope.date}, kJsonContent};
    Trace("[" + request.method + "] " + request.url + " [BODY] " + envelope.ToJson());
    return OstrelNetworkHelper::Send(std::move(request), timeout);
}

}  // namespace

std::string OstrelNetworkMessage::ToJson() const {
    return JsonText({{"date", date}, {"iv", iv}, {"data", data}});
}

std::string EncryptionHelper::Xor(std::string_view key, std::string_view input) {
    // An empty key would make the modulo below divide by zero.
    if (key.empty()) throw ArgumentException("The key is empty.");
    std::string output(input);
    for (size_t i = 0; i < output.size(); ++i) {
        // The key repeats while the output keeps the input's length. With a key of 29 bytes and an
        // input of 32, the last three input bytes meet key bytes 0 to 2 again.
        output[i] = static_cast<char>(output[i] ^ key[i % key.size()]);
    }
    return output;
}

void EncryptionHelper::AesCtrTransform(std::string_view key, std::string_view salt, std::istream& inputStream,
                                       std::ostream& outputStream) {
    const EVP_CIPHER* cipher = CipherFor(key);
    // OpenSSL takes the IV as a bare pointer and reads a full block from it, so the length has to
    // be checked here.
    if (salt.size() != kBlockSize) {
        throw ArgumentException(
            Format("Salt size must be same as block size (actual: {0}, expected: {1})", salt.size(), kBlockSize));
    }
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    std::string bytes(std::istreambuf_iterator<char>(inputStream), {});
    int length = 0;
    // The buffer is encrypted in place. CTR mode adds no padding, so the output is as long as the
    // input and no final step is needed. Running the same transform on the result, with the same
    // key and salt, decrypts it.
    if (!EVP_EncryptInit_ex(context.get(), cipher, nullptr, Bytes(key), Bytes(salt)) ||
        !EVP_EncryptUpdate(context.get(), Bytes(bytes), &length, Bytes(bytes), static_cast<int>(bytes.size()))) {
        throw InvalidOperationException("The cipher failed.");
    }
    outputStream << bytes;
}

Task<HttpResponse> OstrelNetworkHelper::Get(const std::string& ostrelServiceUrl, const Parameters& parameters,
                                            int timeout) {
    std::vector<std::string> pairs;
    for (const auto& [key, value] : parameters) {
        pairs.push_back(key + "=" + EscapeUrl(value));
    }
    const std::string url = WithoutTrailingSlashes(ostrelServiceUrl) + "?" + Join(pairs, "&");
    Trace("[GET] " + url);
    // This overload is no coroutine: the request is complete before it returns, so the arguments
    // passed by reference need not outlive the call.
    return Send({.method = GetMethod, .url = url, .headers = {kJsonContent}}, timeout);
}

// A coroutine, so its parameters are taken by value and stay alive in its frame while the request
// is under way.
Task<HttpResponse> OstrelNetworkHelper::Get(std::string ostrelServiceUrl, Content content, std::string encryptionKey,
                                            int timeout) {
    const OstrelNetworkMessage envelope = CreateOstrelNetworkMessage(*content, encryptionKey);
    const std::string url = WithoutTrailingSlashes(ostrelServiceUrl) + "?iv=" + EscapeUrl(envelope.iv) +
                            "&data=" + EscapeUrl(envelope.data);
    co_return co_await SendEnvelope({.method = GetMethod, .url = url}, envelope, timeout);
}

Task<HttpResponse> OstrelNetworkHelper::Post(std::string ostrelServiceUrl, Content content, std::string encryptionKey,
                                             int timeout) {
    const OstrelNetworkMessage envelope = CreateOstrelNetworkMessage(*content, encryptionKey);
    co_return co_await SendEnvelope({.method = PostMethod, .url = ostrelServiceUrl, .body = envelope.ToJson()},
                                    envelope, timeout);
}

Task<HttpResponse> OstrelNetworkHelper::Send(HttpRequest request, int timeout) {
    // The client lives in the coroutine's frame and so lasts until the response has arrived.
    platform::HttpClient client({.timeoutSeconds = static_cast<double>(timeout)});
    HttpResponse response = co_await client.SendAsync(std::move(request));
    Trace(Format("Response ({0}): ", response.statusCode) + response.body);
    co_return response;
}

OstrelNetworkMessage OstrelNetworkHelper::CreateOstrelNetworkMessage(IOstrelNetworkMessageContent& content,
                                                                     const std::string& encryptionKey) {
    // One reading of the clock serves both the date and the timestamp, so the two cannot disagree.
    // The timestamp is written into the caller's content object and has to be set before the
    // content is turned into JSON.
    const DateTime now = DateTime::UtcNow();
    const std::string date = ToRfc1123(now);
    content.timestamp = DateTimeHelper::GetUnixTimestamp(now);
    Trace("Content: " + content.ToJson());

    // The date is the repeating key and the encryption key is the input, so the result keeps the
    // encryption key's length: 32 ASCII characters give 32 bytes and select AES-256. A length
    // other than 16, 24 or 32 units throws in CipherFor.
    std::string key = EncryptionHelper::Xor(date, KeyUnits(encryptionKey));
    // Two ASCII bytes combine to a value below 128, so only the 0x80 placeholders are affected.
    // For example, 0x80 combined with "S" (0x53) gives 0xD3, which becomes "?".
    std::ranges::replace_if(key, [](char each) { return static_cast<unsigned char>(each) > 127; }, '?');
    // Messages created within the same second share a date and therefore a key; a new IV for each
    // keeps their CTR key streams apart.
    const std::string iv = platform::SecureRandomBytes(kBlockSize);
    std::istringstream plain(content.ToJson());
    std::ostringstream encrypted;
    EncryptionHelper::AesCtrTransform(key, iv, plain, encrypted);
    return {date, platform::ToBase64(iv), platform::ToBase64(encrypted.str())};
}

std::string OstrelNetworkHelper::EscapeUrl(std::string_view value) {
    std::string escaped;
    for (const char each : value) {
        const std::string encoded = platform::PercentEncode({&each, 1}, "()*-._~");
        // Only encoded bytes, which are longer than one character, are put into lower case; a
        // plain letter keeps its case. "A/b c" becomes "A%2fb+c".
        escaped += each == ' ' ? "+" : encoded.size() > 1 ? ToLower(encoded) : encoded;
    }
    return escaped;
}

std::string OstrelNetworkHelper::WithoutTrailingSlashes(const std::string& url) {
    // If nothing but slashes is found, npos + 1 wraps around to 0 and the result is empty.
    return url.substr(0, url.find_last_not_of("/\\") + 1);
}

OstrelHelper& OstrelHelper::WithDebugLogs(bool showDebugLogs) {
    // IsDebug is static, so this also turns tracing on or off for requests made elsewhere.
    m_logger.Enable = OstrelNetworkHelper::IsDebug = showDebugLogs;
    m_logger.Info("Debug logs enabled");
    return *this;
}

OstrelHelper& OstrelHelper::WithServer(const std::string& privacyServerUrl) {
    if (IsBlank(privacyServerUrl)) throw ArgumentException("Server URL cannot be null or empty! (privacyServerUrl)");
    m_serverUrl = privacyServerUrl;
    m_logger.Info("Server set: " + m_serverUrl);
    return *this;
}

OstrelHelper& OstrelHelper::WithTimeout(int timeoutInSeconds) {
    m_timeout = timeoutInSeconds;
    return *this;
}

// A null result means that no rules were obtained. Standard exceptions, including those thrown
// while the rules are parsed, are logged here and do not reach the awaiting caller.
Task<PrivacyRulesPtr> OstrelHelper::UpdateRulesFromServerAsync() {
    try {
        const OstrelNetworkHelper::Parameters parameters = {{ProductParameterName, m_productValue},
                                                            {KeyParameterName, m_keyValue}};
        const HttpResponse response = co_await OstrelNetworkHelper::Get(
            OstrelNetworkHelper::WithoutTrailingSlashes(m_serverUrl) + "/public/get", parameters, m_timeout);
        // A failure message is only logged; the status code decides whether the body is used.
        if (!IsBlank(response.failureMessage)) {
            m_logger.Error("Error downloading server rules. Error: " + response.failureMessage);
        }
        if (response.statusCode == 200) {
            m_logger.Info("Server rules downloaded: " + response.body);
            co_return PrivacyRules::FromJson(response.body);
        }
        m_logger.Error(Format("Error downloading server rules. Code: {0}", response.statusCode));
    } catch (const std::exception& failure) {
        m_logger.Error(Format("Error updating server rules. Error: {0}", failure.what()));
    }
    co_return nullptr;
}

}  // namespace kinfolds::analytics
