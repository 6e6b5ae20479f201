#pragma once

#include <iosfwd>
#include <string>

#include "analytics/core/analytics_logging.h"
#include "analytics/privacy/privacy_rules.h"
#include "platform/http_client.h"

// Talking to the remote services platform. Byte strings are std::string.
namespace kinfolds::analytics {

// What an encrypted request carries.
class IOstrelNetworkMessageContent {
public:
    virtual ~IOstrelNetworkMessageContent() = default;
    // All of its members, the time stamp among them.
    virtual std::string ToJson() const = 0;

    // Unix seconds, set when the envelope is made.
    int64_t timestamp = 0;
};

// The envelope: the time as RFC 1123 text, and the vector and the encrypted content in base64.
struct OstrelNetworkMessage {
    std::string ToJson() const;

    std::string date;
    std::string iv;
    std::string data;
};

struct EncryptionHelper {
    // As long as the input; the key repeats.
    static std::string Xor(std::string_view key, std::string_view input);
    // AES in counter mode, which is its own inverse. Throws unless the key has 16, 24 or 32 bytes and the salt 16.
    static void AesCtrTransform(std::string_view key, std::string_view salt, std::istream& inputStream,
                                std::ostream& outputStream);
};

// A request that fails on the way or is refused is an answer, not an exception. Time-outs are in seconds.
struct OstrelNetworkHelper {
    using Content = std::shared_ptr<IOstrelNetworkMessageContent>;
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* GetMethod = "GET";
    static constexpr const char* PostMethod = "POST";
    // Traces requests and replies.
    static inline bool IsDebug = false;

    static Task<platform::HttpResponse> Get(const std::string& ostrelServiceUrl, const Parameters& parameters,
                                            int timeout);
    static Task<platform::HttpResponse> Get(std::string ostrelServiceUrl, Content content, std::string encryptionKey,
                                            int timeout);
    static Task<platform::HttpResponse> Post(std::string ostrelServiceUrl, Content content, std::string encryptionKey,
                                             int timeout);
    static Task<platform::HttpResponse> Send(platform::HttpRequest request, int timeout);

    // The receiver rebuilds the cipher's key from the shared key and the envelope's date.
    static OstrelNetworkMessage CreateOstrelNetworkMessage(IOstrelNetworkMessageContent& content,
                                                           const std::string& encryptionKey);
    // As the platform expects it: "+" for a space, and hexadecimal digits in lower case.
    static std::string EscapeUrl(std::string_view value);
    static std::string WithoutTrailingSlashes(const std::string& url);
};

// Downloads the legal rules from the key-value service.
class OstrelHelper : public Owner {
public:
    static constexpr const char* ProductParameterName = "product";
    static constexpr const char* KeyParameterName = "key";
    static constexpr const char* ProductParameterValue = "com.velmora";
    static constexpr const char* KeyParameterValue = "privacy";

    OstrelHelper(std::string product, std::string key)
        : m_productValue(std::move(product)), m_keyValue(std::move(key)) {}

    OstrelHelper& WithDebugLogs(bool showDebugLogs);
    // Throws for a blank address.
    OstrelHelper& WithServer(const std::string& privacyServerUrl);
    OstrelHelper& WithTimeout(int timeoutInSeconds);

    // Every failure is logged and gives null.
    Task<PrivacyRulesPtr> UpdateRulesFromServerAsync();

private:
    Logger m_logger{"Velmora.Miravel.PrivacyCore.Helpers.OstrelHelper"};
    std::string m_productValue;
    std::string m_keyValue;
    std::string m_serverUrl;
    int m_timeout = 10;
};

}  // namespace kinfolds::analytics
