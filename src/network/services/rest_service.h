#pragma once

#include "base/files.h"
#include "network/core/abstract_service.h"
#include "velmora/quastel/protobuf/RestMessages.pb.h"

namespace kinfolds::network {

// The transport of the REST file service. Unlike the other drivers it retries on every status but Ok and reads no
// "Retry-After". Background requests wait in a list of their own, which a loop works through one at a time.
class QsRestServiceDriver : public AbstractServiceDriver {
public:
    struct Outcome {
        // The status line of the last reply.
        qs::RestResponse response;
        ResponseStatus status;
        // The reply of the attempt that succeeded.
        std::optional<platform::HttpResponse> reply;
    };

    Task<Outcome> SendRequestAsync(qs::RestRequest request, CancellationToken token);
    Task<Outcome> DownloadFileAsync(qs::FileRequest request, CancellationToken token);
    // Asks for the rest of the file until it is whole. One that stays unfinished is removed.
    Task<Outcome> DownloadFileToDiskAsync(qs::FileSaveRequest request, CancellationToken token);

    void StartBackgroundLoop();
    void StopBackgroundLoop() { m_backgroundLoopCancellationTokenSource.Cancel(); }

private:
    enum class RangeResult { Finished, Advanced, Interrupted, Failed, Refused };

    void InitializeInternal() override;
    Task<> DispatchRequestInternal(ServiceRequest request, CancellationToken token) override;
    Task<> BackgroundRequestsLoopAsync(CancellationToken token);

    Task<Outcome> SendWithRetries(platform::HttpRequest request, CancellationToken token);
    Task<RestResponseWrapper> Exchange(platform::HttpRequest request, Outcome* outcome, CancellationToken token);
    Task<RangeResult> DownloadRange(platform::HttpRequest request, Path fullPath, Outcome* outcome,
                                    CancellationToken token);

    CancellationSource m_backgroundLoopCancellationTokenSource;
};

// Requests to, and downloads from, any HTTP server. The game does not register it.
class QsRestService : public AbstractService {
public:
    // A response is null only when the service could not take the request.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnSendRequest(const RequestHandle& requestHandle, const qs::RestRequest& request,
                                   const qs::RestResponse* response, const ResponseStatus& status) {}
        // After a success exactly one of the two contents is set, by the reply's media type.
        virtual void OnDownloadFile(const RequestHandle& requestHandle, const qs::FileRequest& request,
                                    const std::string* strContent, const std::string* binContent,
                                    const ResponseStatus& status) {}
        virtual void OnDownloadFileToDisk(const RequestHandle& requestHandle, const qs::FileSaveRequest& request,
                                          const qs::RestResponse* response, const ResponseStatus& status) {}
    };

    std::string GetServiceId() const override;

    RequestHandle SendRequest(const qs::RestRequest& restRequest, std::shared_ptr<Callback> callback,
                              bool executeInBackground = false);
    // A download neither starts a paused service nor reaches the error policy.
    RequestHandle DownloadFile(const qs::FileRequest& fileRequest, std::shared_ptr<Callback> callback,
                               bool executeInBackground = false);
    RequestHandle DownloadFileToDisk(const qs::FileSaveRequest& fileSaveRequest, std::shared_ptr<Callback> callback,
                                     bool executeInBackground = false);

private:
    void InitializeInternal() override { m_driver = CreateDriver<QsRestServiceDriver>(); }
    void StartInternal() override { m_driver->StartBackgroundLoop(); }
    void StopInternal() override { m_driver->StopBackgroundLoop(); }

    QsRestServiceDriver* m_driver = nullptr;
};

}  // namespace kinfolds::network
