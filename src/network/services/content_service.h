#pragma once

#include "network/core/abstract_service.h"
#include "velmora/quastel/protobuf/contentService.pb.h"

namespace kinfolds::network {

// The transport of the content service's four calls, over gRPC or as JSON posts.
class QsContentServiceDriver : public AbstractServiceDriver {
public:
    // Answers every request from the data of delivery_mock_data.h instead.
    static inline bool MockServer = false;

    QsContentServiceDriver();

    Task<CallResult<qs::ContentSyncResponse>> SyncAsync(const qs::ContentSyncRequest& request, CancellationToken token);
    Task<CallResult<qs::DeltaResponse>> GetDeltasAsync(const qs::DeltaRequest& request, CancellationToken token);
    Task<CallResult<qs::ContentResponse>> GetAllContentAsync(const qs::ContentVersionRequest& request,
                                                             CancellationToken token);
    Task<CallResult<qs::ContentRevisionsResponse>> GetContentRevisionsAsync(const qs::GamePublicVersion& request,
                                                                            CancellationToken token);

private:
    template <class TResponse, class TRequest>
    Task<CallResult<TResponse>> Call(const char* method, const char* endpoint, TRequest request,
                                     CancellationToken token);
};

// The client of the server that publishes content revisions. It needs no login.
class QsContentService : public AbstractService {
public:
    // A response is null when none arrived.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnSync(const RequestHandle& requestHandle, const qs::ContentSyncRequest& request,
                            const qs::ContentSyncResponse* response, const ResponseStatus& responseStatus) {}
        virtual void OnGetDeltas(const RequestHandle& requestHandle, const qs::DeltaRequest& request,
                                 const qs::DeltaResponse* response, const ResponseStatus& responseStatus) {}
        virtual void OnGetAllContent(const RequestHandle& requestHandle, const qs::ContentVersionRequest& request,
                                     const qs::ContentResponse* response, const ResponseStatus& responseStatus) {}
        virtual void OnGetContentRevisions(const RequestHandle& requestHandle, const qs::GamePublicVersion& request,
                                           const qs::ContentRevisionsResponse* response,
                                           const ResponseStatus& responseStatus) {}
    };

    std::string GetServiceId() const override { return "ContentService"; }

    // The callback may be null. No request holds up the main thread, so a background one runs like any other.
    RequestHandle Sync(const qs::ContentSyncRequest& inMessage, std::shared_ptr<Callback> callback,
                       bool executeInBackground = false);
    RequestHandle GetDeltas(const qs::DeltaRequest& inMessage, std::shared_ptr<Callback> callback,
                            bool executeInBackground = false);
    RequestHandle GetAllContent(const qs::ContentVersionRequest& inMessage, std::shared_ptr<Callback> callback,
                                bool executeInBackground = false);
    RequestHandle GetContentRevisions(const qs::GamePublicVersion& inMessage, std::shared_ptr<Callback> callback,
                                      bool executeInBackground = false);

    // For a reply that was obtained some other way: a failure goes to the error policy, as that of a request does.
    void OnSync(const qs::ContentSyncResponse*, const ResponseStatus& status) { OnReply(status); }
    void OnGetDeltas(const qs::DeltaResponse*, const ResponseStatus& status) { OnReply(status); }
    void OnGetAllContent(const qs::ContentResponse*, const ResponseStatus& status) { OnReply(status); }
    void OnGetContentByFile(const qs::ContentResponse*, const ResponseStatus& status) { OnReply(status); }
    void OnGetContentRevisions(const qs::ContentRevisionsResponse*, const ResponseStatus& status) { OnReply(status); }

    // The major and minor number of the game version at initialisation; 0 for what cannot be read.
    qs::GamePublicVersion GamePublicVersion;

private:
    void InitializeInternal() override;
    void OnReply(const ResponseStatus& status) {
        if (!status.IsOk()) ApplyErrorPolicy(status);
    }

    template <class TRequest, class Send, class Receive>
    RequestHandle Request(const TRequest& inMessage, Send send, std::shared_ptr<Callback> callback, Receive receive,
                          bool executeInBackground);

    QsContentServiceDriver* m_driver = nullptr;
};

}  // namespace kinfolds::network
