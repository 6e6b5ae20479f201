/*
 * Sends HTTP requests and downloads files, into memory or onto disk. QsRestService packs each call
 * into a ServiceRequest, whose closures send it and report its outcome, and enqueues that with the
 * driver. The driver runs a foreground request when it is dispatched and parks a background one in
 * m_backgroundRequests for a loop to work off. Every attempt goes through Exchange, which fills in
 * an Outcome: SendWithRetries repeats it for plain requests and memory downloads, DownloadRange
 * uses it for disk downloads, where the length of the file on disk is the record of progress.
 */
#include "network/services/rest_service.h"

#include <fstream>

#include "base/numbers.h"
#include "base/text.h"
#include "base/waits.h"
#include "device/storage/storage_manager.h"
#include "network/constants.h"
#include "network/transport/rest_message_converter.h"

namespace kinfolds::network {
namespace {

using Outcome = QsRestServiceDriver::Outcome;
using platform::HttpResponse;

// Waited only while the list is empty, so a background request may lie about 5 seconds before it
// starts, while those already listed follow one another without a pause.
constexpr int kBackgroundRequestSendFrequencyMs = 5000;
constexpr int kRangeNotSatisfiable = 416;

ResponseStatus FileAccessError(const std::string& cause) {
    return {StatusCode::InternalError, "Failed to create or access file in disk: " + cause};
}
ResponseStatus FileWriteError(const std::string& cause) {
    return {StatusCode::InternalError, "Failed to write file to disk: " + cause};
}

// "Text/HTML; charset=utf-8" is cut to "text/html" and counts as text. A reply without the header
// has an empty type and counts as binary.
bool IsText(const HttpResponse& reply) {
    const std::string contentType = platform::FindHeader(reply.headers, "Content-Type").value_or("");
    const std::string mediaType = ToLower(Trim(contentType.substr(0, contentType.find(';'))));
    return mediaType.starts_with("text") || mediaType == Constants::HeaderContentJson;
}

// "bytes 100-199/250"; either side of the slash may be a star.
struct ContentRange {
    explicit ContentRange(const HttpResponse& reply) {
        const std::string text = platform::FindHeader(reply.headers, "Content-Range").value_or("");
        if (!text.starts_with("bytes ")) return;
        const std::string range = text.substr(text.find(' '));
        from = TryParse<std::int64_t>(range.substr(0, range.find('-')));
        total = TryParse<std::int64_t>(range.substr(range.find('/') + 1));
    }

    std::optional<std::int64_t> from;
    std::optional<std::int64_t> total;
};

std::int64_t LengthOf(const Path& file) {
    std::error_code missing;
    const auto length = std::filesystem::file_size(file, missing);
    return missing ? 0 : static_cast<std::int64_t>(length);
}

// Throws when the path cannot be a file.
Path PrepareTarget(const qs::SaveParams& save) {
    const Path fullPath = device::StorageManager::GetAbsolutePath(
        {save.filepath(), save.isversioned(), save.isencrypted(), save.iscompressed(), false});
    if (fullPath.empty() || std::filesystem::is_directory(fullPath))
        throw IoException(Format("'{0}' cannot be a file", save.filepath()));
    // Opening an ofstream creates the file but not its folders.
    std::filesystem::create_directories(fullPath.parent_path());
    return fullPath;
}

constexpr char kWrongRange[] = "The reply has no Content-Range that starts at the end of the file";

// Runs on the HTTP client's thread.
auto AppendingSink(const Path& fullPath, std::int64_t existingLength) {
    // An ofstream cannot be copied; behind a shared pointer it leaves the closure copyable, and
    // the copies write to one stream.
    return [fullPath, existingLength, file = std::make_shared<std::ofstream>()](const HttpResponse& head,
                                                                                std::string_view block) {
        if (!file->is_open()) {
            // Checked before the file is opened, so a wrong range neither creates nor changes it.
            // A server that ignores the Range header sends the whole file without a Content-Range,
            // which must not be appended to the bytes already there. An empty start is unequal to
            // any length.
            if (ContentRange(head).from != existingLength) throw IoException(kWrongRange);
            file->open(fullPath, std::ios::binary | std::ios::app);
        }
        // The flush brings a full disk to light at this block, and lets DownloadRange count the
        // bytes by the file's size even if the stream is still open.
        if (!file->write(block.data(), std::ssize(block)).flush())
            throw IoException("Cannot write " + fullPath.string());
    };
}

std::shared_ptr<QsRestService::Callback> OrSilent(std::shared_ptr<QsRestService::Callback> callback) {
    return callback ? callback : std::make_shared<QsRestService::Callback>();
}

}  // namespace

void QsRestServiceDriver::InitializeInternal() {
    if (m_settings.protocol == NetworkProtocol::Rest) return;
    NetworkLogger::Channel().LogWarningFormat(
        "Trying to initialize Rest Service with protocol {0}, but it's not supported. The service will use Rest "
        "protocol",
        m_settings.protocol);
    m_settings.protocol = NetworkProtocol::Rest;
    m_httpClient = CreateHttpClient(m_settings.settings.Ssl, m_settings.requestTimeoutSeconds);
    m_rpcChannel.reset();
}

Task<> QsRestServiceDriver::DispatchRequestInternal(ServiceRequest request, CancellationToken token) {
    if (!request.IsBackgroundRequest) return RunRequest(std::move(request), std::move(token));
    // The request keeps its own token, as the loop's token does not reach it. The caller gets a
    // finished task although nothing has been sent yet.
    m_backgroundRequests.push_back({std::move(request), std::move(token)});
    return CompletedTask();
}

void QsRestServiceDriver::StartBackgroundLoop() {
    StopBackgroundLoop();
    m_backgroundLoopCancellationTokenSource = {};
    BackgroundRequestsLoopAsync(m_backgroundLoopCancellationTokenSource.Token()).Forget();
}

Task<> QsRestServiceDriver::BackgroundRequestsLoopAsync(CancellationToken token) {
    while (true) {
        // This wait stands outside the try block, so a cancellation thrown here ends the loop,
        // while one thrown by a request is only logged.
        while (m_backgroundRequests.empty())
            co_await DelayRealtime(kBackgroundRequestSendFrequencyMs, token);
        // Taken off the list before the await, as others may be added while this one runs. One
        // that fails is not put back.
        const BackgroundRequest next = std::move(m_backgroundRequests.front());
        m_backgroundRequests.pop_front();
        try {
            co_await RunRequest(next.Request, next.Token);
        } catch (const OperationCanceledException& failure) {
            NetworkLogger::Channel().LogWarningFormat("[REST] A background request has been cancelled: {0}",
                                                      failure.what());
        } catch (const std::exception& failure) {
            NetworkLogger::Channel().LogErrorFormat("[REST] Error executing background request: {0}", failure.what());
        }
    }
}

// Makes one attempt; without an HTTP client the status is ServiceDown. The outcome must live until
// the task ends, so the callers await it while they hold the object.
Task<RestResponseWrapper> QsRestServiceDriver::Exchange(platform::HttpRequest request, Outcome* outcome,
                                                        CancellationToken token) {
    RestResponseWrapper restResp{.ResponseStatus = ResponseStatus::ServiceDown()};
    if (m_httpClient) {
        const DateTime sentTime = DateTime::UtcNow();
        restResp = co_await SendRestRequestAsync(*m_httpClient, std::move(request), token);
        RegisterRtt(DateTime::UtcNow() - sentTime);
    }
    outcome->status = restResp.ResponseStatus;
    // With no reply the earlier status line stays: after a 503 and then a lost connection, the
    // response still says 503 while the status is that of the last attempt.
    if (restResp.Response) {
        outcome->response.set_statuscode(restResp.Response->statusCode);
        outcome->response.set_status(restResp.Response->reason);
    }
    co_return restResp;
}

Task<Outcome> QsRestServiceDriver::SendWithRetries(platform::HttpRequest request, CancellationToken token) {
    Outcome outcome;
    int retryDelay = m_settings.requestRetryDelayMs;
    // The first attempt has number 0, so a requestMaxRetries of 3 allows up to 4 attempts. A false
    // from BackOff ends them sooner.
    for (int numRetries = 0;; ++numRetries) {
        RestResponseWrapper restResp = co_await Exchange(request, &outcome, token);
        if (outcome.status.IsOk()) outcome.reply = std::move(restResp.Response);
        if (outcome.status.IsOk() || !co_await BackOff(&retryDelay, token) ||
            numRetries >= m_settings.requestMaxRetries)
            co_return outcome;
    }
}

Task<Outcome> QsRestServiceDriver::SendRequestAsync(qs::RestRequest request, CancellationToken token) {
    Outcome outcome = co_await SendWithRetries(RestMessageConverter::Convert(request), token);
    // The reply is set only by an Ok attempt, so after an error the response has no body.
    if (outcome.reply) outcome.response.set_content(outcome.reply->body);
    co_return outcome;
}

Task<Outcome> QsRestServiceDriver::DownloadFileAsync(qs::FileRequest request, CancellationToken token) {
    return SendWithRetries(RestMessageConverter::Convert(request), token);
}

// Fetches the file in ranges, each starting where the file on disk ends. A file already at the
// path counts as the beginning of the download.
Task<Outcome> QsRestServiceDriver::DownloadFileToDiskAsync(qs::FileSaveRequest request, CancellationToken token) {
    Path fullPath;
    try {
        fullPath = PrepareTarget(request.saveparams());
    } catch (const std::exception& failure) {
        co_return {.status = FileAccessError(failure.what())};
    }

    Outcome outcome;
    int retryDelay = m_settings.requestRetryDelayMs;
    int numRetries = 0;
    RangeResult result;
    // If 250 bytes come in parts of 100, the file grows to 100 and 200 with Advanced and to 250
    // with Finished, and numRetries stays 0. A file may thus take more ranges than there are
    // retries.
    do {
        result =
            co_await DownloadRange(RestMessageConverter::Convert(request.filerequest()), fullPath, &outcome, token);
        if (result == RangeResult::Failed) co_await BackOff(&retryDelay, token);
        if (result != RangeResult::Advanced) ++numRetries;
    } while (result != RangeResult::Finished && result != RangeResult::Refused && !token.IsCancellationRequested() &&
             numRetries <= m_settings.requestMaxRetries);

    std::error_code ignored;
    if (result != RangeResult::Finished || token.IsCancellationRequested()) std::filesystem::remove(fullPath, ignored);
    co_return outcome;
}

Task<QsRestServiceDriver::RangeResult> QsRestServiceDriver::DownloadRange(platform::HttpRequest request, Path fullPath,
                                                                          Outcome* outcome, CancellationToken token) {
    const std::int64_t existingLength = LengthOf(fullPath);
    request.headers.emplace_back("Range", Format("bytes={0}-", existingLength));
    request.bodySink = AppendingSink(fullPath, existingLength);
    const RestResponseWrapper restResp = co_await Exchange(std::move(request), outcome, token);
    if (!restResp.Response) co_return RangeResult::Failed;

    const HttpResponse& reply = *restResp.Response;
    const ContentRange range(reply);
    // Nothing lies past the end of the file, so it is whole already and the error status gives way
    // to Ok. The file must exist, because a missing one also has length 0 and would match an empty
    // file on the server.
    if (reply.statusCode == kRangeNotSatisfiable && range.total == existingLength &&
        std::filesystem::exists(fullPath)) {
        outcome->status = ResponseStatus::Ok();
        co_return RangeResult::Finished;
    }
    if (reply.statusCode >= 300)
        co_return outcome->status.StatusCode == StatusCode::BadRequest ? RangeResult::Refused : RangeResult::Failed;
    if (reply.failure != platform::HttpFailure::None) {
        outcome->status = FileWriteError(reply.failureMessage);
        // A refused body ends the download, whereas a transfer that broke off leaves its bytes for
        // the next range to build on.
        co_return reply.failure == platform::HttpFailure::BodyRefused ? RangeResult::Refused : RangeResult::Interrupted;
    }
    // The sink checks the range only when a block arrives, so a reply without a body has to be
    // checked here.
    if (!range.from) {
        outcome->status = FileWriteError(kWrongRange);
        co_return RangeResult::Refused;
    }
    // The length is read again, now with the new bytes. When the total is a star, the file can
    // only advance here; the next range starts at its end, and a 416 with the matching total
    // finishes it.
    if (range.total && *range.total <= LengthOf(fullPath)) co_return RangeResult::Finished;
    if (LengthOf(fullPath) > existingLength) co_return RangeResult::Advanced;
    // The exchange itself was Ok, so the status has to be replaced. Failed counts as a retry,
    // which keeps replies that add nothing from repeating without end.
    outcome->status = {StatusCode::InternalError, "The reply did not lengthen the file"};
    co_return RangeResult::Failed;
}

std::string QsRestService::GetServiceId() const {
    return Constants::ServiceIdRest;
}

RequestHandle QsRestService::SendRequest(const qs::RestRequest& restRequest, std::shared_ptr<Callback> callback,
                                         bool executeInBackground) {
    callback = OrSilent(callback);
    // The closures may run after this method has returned, so they hold copies of the request.
    // They also hold this, so the service must outlive its queued requests.
    const auto report = [this, restRequest, callback](const RequestHandle& handle, const Outcome& outcome) {
        if (outcome.status.IsError()) ApplyErrorPolicy(outcome.status);
        callback->OnSendRequest(handle, restRequest, &outcome.response, outcome.status);
    };
    const ServiceRequest request(
        [this, restRequest](CancellationToken token) { return m_driver->SendRequestAsync(restRequest, token); }, report,
        executeInBackground);
    if (CanExecuteRequests()) {
        m_driver->EnqueueRequest(request);
    } else {
        // Calls the callback directly, since report would pass a response that is not null and
        // apply the error policy. The callback runs before the caller has got the handle back.
        callback->OnSendRequest(request.RequestHandle, restRequest, nullptr, ResponseStatus::ServiceDown());
    }
    return request.RequestHandle;
}

RequestHandle QsRestService::DownloadFile(const qs::FileRequest& fileRequest, std::shared_ptr<Callback> callback,
                                          bool executeInBackground) {
    const auto report = [fileRequest, callback = OrSilent(callback)](const RequestHandle& handle,
                                                                     const Outcome& outcome) {
        // The content belongs to the outcome, so a callback that wants to keep it must copy it.
        // After a failure there is no reply and both pointers are null.
        const std::string* content = outcome.reply ? &outcome.reply->body : nullptr;
        const bool isText = outcome.reply && IsText(*outcome.reply);
        callback->OnDownloadFile(handle, fileRequest, isText ? content : nullptr, isText ? nullptr : content,
                                 outcome.status);
    };
    const ServiceRequest request(
        [this, fileRequest](CancellationToken token) { return m_driver->DownloadFileAsync(fileRequest, token); },
        report, executeInBackground);
    if (IsAvailable()) {
        m_driver->EnqueueRequest(request);
    } else {
        report(request.RequestHandle, {.status = ResponseStatus::ServiceDown()});
    }
    return request.RequestHandle;
}

RequestHandle QsRestService::DownloadFileToDisk(const qs::FileSaveRequest& fileSaveRequest,
                                                std::shared_ptr<Callback> callback, bool executeInBackground) {
    callback = OrSilent(callback);
    const auto report = [fileSaveRequest, callback](const RequestHandle& handle, const Outcome& outcome) {
        callback->OnDownloadFileToDisk(handle, fileSaveRequest, &outcome.response, outcome.status);
    };
    const ServiceRequest request(
        [this, fileSaveRequest](CancellationToken token) {
            return m_driver->DownloadFileToDiskAsync(fileSaveRequest, token);
        },
        report, executeInBackground);
    if (IsAvailable()) {
        m_driver->EnqueueRequest(request);
    } else {
        callback->OnDownloadFileToDisk(request.RequestHandle, fileSaveRequest, nullptr, ResponseStatus::ServiceDown());
    }
    return request.RequestHandle;
}

}  // namespace kinfolds::network
