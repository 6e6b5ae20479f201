/*
 * Runs one download as a coroutine: Send starts Run, which reads a file address on a worker and
 * gives any other address to Fetch. The bytes land in a shared body that Progress reads while they
 * arrive. At the end Run sets the error text and the retry flag, marks the request done and raises
 * Completed.
 */
#include "platform/web_request.h"

#include "base/dispatcher.h"
#include "base/files.h"
#include "base/numbers.h"

namespace kinfolds::platform {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr int kFirstServerError = 500;

const char* ErrorOf(const HttpResponse& response) {
    switch (response.failure) {
        case HttpFailure::None: return response.IsSuccess() ? "" : "Generic/unknown HTTP error";
        case HttpFailure::NameResolution: return "Cannot resolve destination host";
        case HttpFailure::Connect: return "Cannot connect to destination host";
        case HttpFailure::ConnectionClosed: return "Failed to receive data";
        case HttpFailure::Trust: return "SSL CA certificate error";
        case HttpFailure::Timeout: return "Request timeout";
        case HttpFailure::Cancelled: return "Request aborted";
        case HttpFailure::BodyRefused: return "Unable to write data";
        case HttpFailure::Other: break;
    }
    return "Unknown Error";
}

}  // namespace

void WebRequest::Send() {
    Run().Forget();
}

float WebRequest::Progress() const {
    if (m_isDone) return 1;
    const std::int64_t expected = m_body->expectedSize;
    // Stops at 0.99 until Run has finished, so that 1 means done: 500 of 1000 bytes give 0.5, and
    // all 1000 still give 0.99. An unknown length gives 0.
    return expected > 0 ? std::min(0.99f, static_cast<float>(m_body->size) / static_cast<float>(expected)) : 0;
}

Task<> WebRequest::Run() {
    if (m_url.starts_with(kFileScheme)) {
        const auto data = co_await RunOnWorker([path = m_url.substr(kFileScheme.size())] { return TryReadFile(path); });
        m_body->data = data.value_or("");
        m_body->size = std::ssize(m_body->data);
        if (!data) m_error = "Unable to read data";
    } else {
        const HttpResponse response = co_await Fetch();
        m_error = ErrorOf(response);
        // With an answer the status decides: 503 may pass, 404 will not. Without one, a timeout
        // may pass.
        m_isWorthRetrying = response.failure == HttpFailure::None
                                ? response.statusCode >= kFirstServerError
                                : response.failure != HttpFailure::Cancelled && response.failure != HttpFailure::Trust;
    }
    // Set before the event, so that its handlers already find the request done.
    m_isDone = true;
    Completed.InvokeGuarded();
}

Task<HttpResponse> WebRequest::Fetch() {
    HttpRequest request{.url = m_url};
    // The sink holds its own share of the body, so the buffer stays valid for as long as blocks
    // can come.
    request.bodySink = [body = m_body](const HttpResponse& head, std::string_view block) {
        body->expectedSize =
            TryParse<std::int64_t>(FindHeader(head.headers, "Content-Length").value_or("")).value_or(0);
        body->data += block;
        body->size = std::ssize(body->data);
    };
    return m_client.emplace().SendAsync(std::move(request), m_abort.Token());
}

}  // namespace kinfolds::platform
