#pragma once

#include <atomic>

#include "base/event.h"
#include "platform/http_client.h"

namespace kinfolds::platform {

// One download into memory, from an http, https or file address, whose progress can be watched. Main thread only.
class WebRequest : public virtual Owner {
public:
    explicit WebRequest(std::string url) : m_url(std::move(url)) {}

    void Send();
    // It ends as failed, later; nothing happens once it is done.
    void Abort() { m_abort.Cancel(); }

    const std::string& Url() const { return m_url; }
    bool IsDone() const { return m_isDone; }
    // Empty unless it has failed.
    const std::string& Error() const { return m_error; }
    // Whether the failure may pass: not an abort, a refusal by the server or a certificate that is not trusted.
    bool IsWorthRetrying() const { return m_isWorthRetrying; }
    std::int64_t DownloadedBytes() const { return m_body->size; }
    float Progress() const;
    // Only once it is done.
    const std::string& Data() const { return m_body->data; }

    Event<> Completed;

private:
    // Filled on the client's thread.
    struct Body {
        std::string data;
        std::atomic<std::int64_t> size = 0;
        std::atomic<std::int64_t> expectedSize = 0;
    };

    Task<> Run();
    Task<HttpResponse> Fetch();

    std::string m_url;
    std::shared_ptr<Body> m_body = std::make_shared<Body>();
    std::optional<HttpClient> m_client;
    CancellationSource m_abort;
    bool m_isDone = false;
    bool m_isWorthRetrying = false;
    std::string m_error;
};

}  // namespace kinfolds::platform
