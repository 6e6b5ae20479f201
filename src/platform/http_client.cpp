/*
 * Sends HTTP requests through curl's multi interface on a worker thread that the first request
 * starts. SendAsync queues an Exchange and wakes the worker, whose loop starts queued exchanges,
 * ends cancelled ones, lets curl move data and finishes those that are done. Curl's callbacks fill
 * the exchange's response on the worker's thread. Finish then posts the result to the dispatcher
 * that was current when the request was made. The queue is guarded by a mutex, while stopping and
 * cancelling are atomic flags that the loop reads on each round.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::platform {
namespace {

// An HTTP error status is not a failure here: curl is not told to fail on one, so a 404 ends with
// CURLE_OK and None.
HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpFailure::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::NameResolution;
        case CURLE_COULDNT_CONNECT: return HttpFailure::Connect;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE: return HttpFailure::ConnectionClosed;
        case CURLE_PEER_FAILED_VERIFICATION: return HttpFailure::Trust;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
        case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::Cancelled;
        case CURLE_WRITE_ERROR: return HttpFailure::BodyRefused;
        default: return HttpFailure::Other;
    }
}

// One request from its sending to its answer. It is made and freed on the caller's thread and used on the worker's.
struct Exchange {
    ~Exchange() { curl_slist_free_all(headerLines); }

    // Called once for each header line. "HTTP/1.1 404 Not Found" gives code 404 and reason "Not
    // Found"; an HTTP/2 status line has no reason, which then stays empty. The blank line that
    // ends the headers has no colon and is ignored.
    void ReadHeaderLine(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            // Each redirect and interim reply starts afresh.
            const auto words = Split(Trim(line), ' ');
            response = {};
            response.statusCode = words.size() > 1 ? TryParse<int>(words[1]).value_or(0) : 0;
            if (words.size() > 2) response.reason = Join({words.begin() + 2, words.end()}, " ");
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
    }

    bool ReadBody(std::string_view block) {
        try {
            // The sink runs on the worker's thread and gets only the body of a successful reply.
            // The body of an error is collected in the response instead, where the caller can read
            // it.
            if (request.bodySink && response.IsSuccess()) {
                request.bodySink(response, block);
            } else {
                response.body += block;
            }
            return true;
        } catch (const std::exception& failure) {
            // An exception must not pass through curl's C code, so it ends here as a message,
            // which Finish keeps in place of curl's own text.
            response.failureMessage = failure.what();
            return false;
        }
    }

    HttpRequest request;
    HttpResponse response;
    TaskSource<HttpResponse> result;
    // Taken when the exchange is made, so it must be made on the thread where the result is
    // wanted.
    std::shared_ptr<Dispatcher> home = Dispatcher::Current();
    std::unique_ptr<PendingWork> pending = std::make_unique<PendingWork>();
    // Shared separately, so that a cancellation listener can set it without keeping the whole
    // exchange alive.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    CURL* handle = nullptr;
    curl_slist* headerLines = nullptr;
};

// Curl passes the item size as 1, so the second number alone is the length.
size_t OnHeader(char* data, size_t, size_t size, void* exchange) {
    static_cast<Exchange*>(exchange)->ReadHeaderLine({data, size});
    return size;
}

// Returning less than the block's size makes curl stop with CURLE_WRITE_ERROR, which FailureOf
// turns into BodyRefused.
size_t OnBody(char* data, size_t, size_t size, void* exchange) {
    return static_cast<Exchange*>(exchange)->ReadBody({data, size}) ? size : 0;
}

// A line break in a value from outside would let it add headers of its own.
bool IsWellFormed(const HttpHeaders& headers) {
    // A colon would end a name early, but a value may hold one, as an address with a port does.
    return std::ranges::none_of(headers, [](const auto& header) {
        return header.first.find_first_of(":\r\n") != std::string::npos ||
               header.second.find_first_of("\r\n") != std::string::npos;
    });
}

// Curl keeps pointers to the body and the header list rather than copies. Both belong to the
// exchange, which must therefore stay alive until its handle is cleaned up.
void SetMessage(Exchange& exchange) {
    const HttpRequest& request = exchange.request;
    CURL* handle = exchange.handle;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    if (request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (request.body || request.method == "POST" || request.method == "PUT") {
        // The explicit size lets a body contain null bytes, and gives a POST or PUT without a body
        // a length of 0.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body ? request.body->size() : 0));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    }
    // Setting POSTFIELDS makes curl send a POST, so the method is named explicitly to keep a PUT a
    // PUT.
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());

    const auto addLine = [&](const std::string& line) {
        exchange.headerLines = curl_slist_append(exchange.headerLines, line.c_str());
    };
    // To curl, "Name;" is an empty value and "Name:" removes a header that it would add by itself.
    for (const auto& [name, value] : request.headers)
        addLine(value.empty() ? name + ";" : name + ": " + value);
    for (const std::string name : {"Accept", "Content-Type", "Expect"}) {
        if (!FindHeader(request.headers, name)) addLine(name + ":");
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, exchange.headerLines);
}

void SetTransport(Exchange& exchange, const HttpClient::Options& options) {
    const HttpRequest& request = exchange.request;
    CURL* handle = exchange.handle;
    // Keeps curl from using signals for timeouts, which would not be sound in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that starts on https is not redirected to an unencrypted address.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, request.url.starts_with("https") ? "https" : "http,https");
    // Other requests get the redirect itself as their reply, so a body or credentials are not sent
    // on to another address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION,
                     static_cast<long>(request.method == "GET" && !FindHeader(request.headers, "Authorization")));
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, HttpClient::kBlockSize);
    // Requests to a server on this machine bypass a proxy that the environment may set.
    if (ContainsText(request.url, "://127.0.0.1:") || ContainsText(request.url, "://localhost:")) {
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1");
    }
    if (!options.trustedRoots.empty()) {
        // Curl copies the blob, so the local struct may go out of scope.
        curl_blob roots{const_cast<char*>(options.trustedRoots.data()), options.trustedRoots.size(), CURL_BLOB_COPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &roots);
        // Drops the default certificate folder, which would otherwise be trusted besides the given
        // roots.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    // At least 1 ms, because curl takes 0 for CURLOPT_TIMEOUT_MS as no limit at all.
    const long timeoutMs = std::max(1, CeilToInt(options.timeoutSeconds * 1000));
    // A streamed download may take any time as long as data keeps coming: the limit applies to
    // connecting and to a stall below 1 byte per second. That time is in whole seconds and rounded
    // up, so 1500 ms becomes 2 s. Other requests have one limit for the whole exchange.
    if (request.bodySink) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, (timeoutMs + 999) / 1000);
    } else {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
}

}  // namespace

class HttpClient::Worker {
public:
    explicit Worker(Options options) : m_options(std::move(options)) {
        // A static local is initialised once per process, even when several threads make clients
        // at the same time.
        [[maybe_unused]] static const CURLcode s_initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
    }

    // The flag is set before the wake-up so that the loop sees it. The thread must have ended
    // before the multi handle that it uses is freed; on its way out it finishes all open exchanges
    // as cancelled.
    ~Worker() {
        m_stopping = true;
        Wake();
        if (m_thread.joinable()) m_thread.join();
        curl_multi_cleanup(m_multi);
    }

    // The wake-up comes after the exchange is queued. If the worker is not waiting yet, curl
    // remembers it and the next poll returns at once.
    void Add(std::shared_ptr<Exchange> exchange) {
        const std::scoped_lock lock(m_mutex);
        m_added.push_back(std::move(exchange));
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        Wake();
    }

    void Wake() { curl_multi_wakeup(m_multi); }

private:
    using Exchanges = std::list<std::shared_ptr<Exchange>>;

    void Run() {
        while (true) {
            // Read once per round: if the flag were read again at the return, it could be set in
            // between and leave exchanges unfinished.
            const bool stopping = m_stopping;
            StartAdded();
            // Comes before curl_multi_perform, so a request that was cancelled while queued is not
            // sent.
            FinishWhere([&](const Exchange& exchange) { return stopping || *exchange.cancelled; },
                        CURLE_ABORTED_BY_CALLBACK);
            if (stopping) return;
            int count = 0;
            curl_multi_perform(m_multi, &count);
            while (const CURLMsg* done = curl_multi_info_read(m_multi, &count)) {
                // Finishing removes the handle from the multi, which invalidates the message, so
                // its handle and result are copied out first.
                FinishWhere(
                    [handle = done->easy_handle](const Exchange& exchange) { return exchange.handle == handle; },
                    done->data.result);
            }
            // Sleeps until a socket is ready, one of curl's timers is due or Wake is called, for a
            // minute at most.
            curl_multi_poll(m_multi, nullptr, 0, 60'000, nullptr);
        }
    }

    void StartAdded() {
        const std::scoped_lock lock(m_mutex);
        for (const auto& exchange : m_added) {
            // A refused request keeps a null handle. It still moves to the running list, where the
            // last line finishes it with an error, so its task ends too.
            if (!IsWellFormed(exchange->request.headers)) continue;
            exchange->handle = curl_easy_init();
            SetMessage(*exchange);
            SetTransport(*exchange, m_options);
            curl_multi_add_handle(m_multi, exchange->handle);
        }
        m_running.splice(m_running.end(), m_added);
        FinishWhere([](const Exchange& exchange) { return !exchange.handle; }, CURLE_BAD_FUNCTION_ARGUMENT);
    }

    void FinishWhere(const std::function<bool(const Exchange&)>& matches, CURLcode code) {
        for (auto& exchange : m_running) {
            // The move leaves a null entry, and these are removed only after the loop, so that the
            // list does not change while it is walked.
            if (matches(*exchange)) Finish(std::move(exchange), code);
        }
        m_running.remove(nullptr);
    }

    void Finish(std::shared_ptr<Exchange> exchange, CURLcode code) {
        if (exchange->handle) {
            // A handle must leave the multi before it is cleaned up, and be cleaned up before the
            // exchange frees its header lines.
            curl_multi_remove_handle(m_multi, exchange->handle);
            curl_easy_cleanup(exchange->handle);
        }
        HttpResponse& response = exchange->response;
        response.failure = FailureOf(code);
        if (code != CURLE_OK && response.failureMessage.empty()) response.failureMessage = curl_easy_strerror(code);

        // Taken out so that the work counts as pending until the result has been posted.
        const auto pending = std::move(exchange->pending);
        const auto home = exchange->home;
        // The closure takes over the worker's last reference, so the exchange is also freed on the
        // home thread.
        home->Post([exchange = std::move(exchange)] { exchange->result.SetResult(std::move(exchange->response)); });
    }

    const Options m_options;
    CURLM* m_multi;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    Exchanges m_added;
    // Used by the worker's thread alone and so needs no lock.
    Exchanges m_running;
    std::thread m_thread;
};

HttpClient::HttpClient(Options options) : m_worker(std::make_shared<Worker>(std::move(options))) {}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, CancellationToken cancellation) {
    auto exchange = std::make_shared<Exchange>();
    exchange->request = std::move(request);
    // Taken now because the exchange is moved away below.
    const Task<HttpResponse> task = exchange->result.GetTask();
    // The listener holds the worker weakly, so a long-lived cancellation source does not keep a
    // destroyed client's thread running.
    const ListenerId listener =
        cancellation.Register([cancelled = exchange->cancelled, weakWorker = std::weak_ptr(m_worker)] {
            *cancelled = true;
            if (const auto worker = weakWorker.lock()) worker->Wake();
        });
    task.OnCompleted([cancellation, listener] { cancellation.Unregister(listener); });
    m_worker->Add(std::move(exchange));
    return task;
}

// Names are compared without regard to case, and the first of several equal ones wins.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

// Works on bytes: "a b" becomes "a%20b" and "é" in UTF-8 becomes "%C3%A9". Only ASCII letters and
// digits stay as they are, so even "-" becomes "%2D" unless it is among the kept characters.
std::string PercentEncode(std::string_view text, std::string_view kept) {
    std::string encoded;
    for (const char c : text) {
        const bool isPlain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             kept.find(c) != std::string_view::npos;
        encoded += isPlain ? std::string(1, c) : Format("%{0:X2}", static_cast<unsigned char>(c));
    }
    return encoded;
}

}  // namespace kinfolds::platform
