#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cancellation.h"
#include "base/task.h"

namespace kinfolds::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of a header, whatever the case of its name.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);

// Why an exchange ended without a complete reply.
enum class HttpFailure {
    None,
    NameResolution,
    Connect,
    ConnectionClosed,
    Trust,
    Timeout,
    Cancelled,
    BodyRefused,
    Other
};

struct HttpResponse {
    bool HasReply() const { return statusCode != 0; }
    bool IsSuccess() const { return failure == HttpFailure::None && statusCode >= 200 && statusCode < 300; }

    HttpFailure failure = HttpFailure::None;
    std::string failureMessage;
    // 0 until a status line has arrived.
    int statusCode = 0;
    std::string reason;
    HttpHeaders headers;
    std::string body;
};

struct HttpRequest {
    std::string method = "GET";
    // http or https; anything else fails.
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
    // When set, the body of a 2xx reply goes here block by block instead of into memory. It runs on the client's own
    // thread. What it throws ends the exchange as BodyRefused.
    std::function<void(const HttpResponse& head, std::string_view block)> bodySink;
};

// Carries any number of HTTP exchanges at once on a thread of its own. Certificates and host names are always checked,
// TLS is 1.2 or later, and only a GET without an Authorization header follows redirects. A failed exchange is an
// answer, not an exception. Destroying the client cancels what is under way.
class HttpClient {
public:
    struct Options {
        // For a whole exchange; for a streamed body, the longest silence.
        double timeoutSeconds = 100;
        // PEM text of the only authorities to trust; the system's when empty.
        std::string trustedRoots;
    };

    static constexpr long kBlockSize = 81920;

    HttpClient() : HttpClient(Options{}) {}
    explicit HttpClient(Options options);
    ~HttpClient();

    // The task ends on the calling thread, never inside this call. The exchange counts as PendingWork.
    Task<HttpResponse> SendAsync(HttpRequest request, CancellationToken cancellation = {});

private:
    class Worker;
    std::shared_ptr<Worker> m_worker;
};

// Percent-encodes every byte but ASCII letters, digits and the characters of `kept`.
std::string PercentEncode(std::string_view text, std::string_view kept = "-._~");

}  // namespace kinfolds::platform
