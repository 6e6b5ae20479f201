#include "network/services/content_service.h"

#include "base/numbers.h"
#include "base/text.h"
#include "network/services/delivery_mock_data.h"
#include "network/transport/rest_message_converter.h"
#include "protocol/messages.h"

namespace kinfolds::network {

QsContentServiceDriver::QsContentServiceDriver()
    : AbstractServiceDriver(qs::DeltaRequest::descriptor()->file()->service(0)) {}

template <class TResponse, class TRequest>
Task<CallResult<TResponse>> QsContentServiceDriver::Call(const char* method, const char* endpoint, TRequest request,
                                                         CancellationToken token) {
    const CallForms forms{
        .rpcMethod = method,
        .rpcRequest = [&]() -> auto& { return request; },
        .restRequest = [&] { return RestMessageConverter::Convert("POST", EndpointUri(endpoint), request, false); },
        .readRestReply =
            [](const platform::HttpResponse& response, pb::Message& reply) {
                protocol::ParseJsonInto(response.body, reply, protocol::JsonUnknownFields::Ignore);
            }};
    co_return co_await CallAsync<TResponse>(forms, token);
}

Task<CallResult<qs::ContentSyncResponse>> QsContentServiceDriver::SyncAsync(const qs::ContentSyncRequest& request,
                                                                            CancellationToken token) {
    if (MockServer)
        return AnswerFromMock<qs::ContentSyncResponse>([request] { return GetContentSyncResponse(request); });
    return Call<qs::ContentSyncResponse>("sync", "/delta/sync", request, token);
}

Task<CallResult<qs::DeltaResponse>> QsContentServiceDriver::GetDeltasAsync(const qs::DeltaRequest& request,
                                                                           CancellationToken token) {
    if (MockServer) return AnswerFromMock<qs::DeltaResponse>(GetDeltasResponse);
    return Call<qs::DeltaResponse>("getDeltas", "/delta/get", request, token);
}

Task<CallResult<qs::ContentResponse>> QsContentServiceDriver::GetAllContentAsync(
    const qs::ContentVersionRequest& request, CancellationToken token) {
    if (MockServer) return AnswerFromMock<qs::ContentResponse>(GetContentResponse);
    return Call<qs::ContentResponse>("getAllContent", "/content/getAll", request, token);
}

Task<CallResult<qs::ContentRevisionsResponse>> QsContentServiceDriver::GetContentRevisionsAsync(
    const qs::GamePublicVersion& request, CancellationToken token) {
    if (MockServer) return AnswerFromMock<qs::ContentRevisionsResponse>(qs::ContentRevisionsResponse::default_instance);
    return Call<qs::ContentRevisionsResponse>("getContentRevisions", "/content/getRevisions", request, token);
}

void QsContentService::InitializeInternal() {
    m_driver = CreateDriver<QsContentServiceDriver>();
    const std::vector<std::string> parts = Split(GameVersion, '.');
    GamePublicVersion.Clear();
    if (parts.size() < 2) return;
    GamePublicVersion.set_major(TryParse<int>(parts[0]).value_or(0));
    GamePublicVersion.set_minor(TryParse<int>(parts[1]).value_or(0));
}

template <class TRequest, class Send, class Receive>
RequestHandle QsContentService::Request(const TRequest& inMessage, Send send, std::shared_ptr<Callback> callback,
                                        Receive receive, bool executeInBackground) {
    const auto report = [inMessage, callback, receive](const RequestHandle& handle, const auto& result) {
        if (callback) std::invoke(receive, callback, handle, inMessage, result.Response(), result.status);
    };
    return Submit(
        [this, inMessage, send](CancellationToken token) { return std::invoke(send, m_driver, inMessage, token); },
        report, executeInBackground);
}

RequestHandle QsContentService::Sync(const qs::ContentSyncRequest& inMessage, std::shared_ptr<Callback> callback,
                                     bool executeInBackground) {
    return Request(inMessage, &QsContentServiceDriver::SyncAsync, callback, &Callback::OnSync, executeInBackground);
}

RequestHandle QsContentService::GetDeltas(const qs::DeltaRequest& inMessage, std::shared_ptr<Callback> callback,
                                          bool executeInBackground) {
    return Request(inMessage, &QsContentServiceDriver::GetDeltasAsync, callback, &Callback::OnGetDeltas,
                   executeInBackground);
}

RequestHandle QsContentService::GetAllContent(const qs::ContentVersionRequest& inMessage,
                                              std::shared_ptr<Callback> callback, bool executeInBackground) {
    return Request(inMessage, &QsContentServiceDriver::GetAllContentAsync, callback, &Callback::OnGetAllContent,
                   executeInBackground);
}

RequestHandle QsContentService::GetContentRevisions(const qs::GamePublicVersion& inMessage,
                                                    std::shared_ptr<Callback> callback, bool executeInBackground) {
    return Request(inMessage, &QsContentServiceDriver::GetContentRevisionsAsync, callback,
                   &Callback::OnGetContentRevisions, executeInBackground);
}

}  // namespace kinfolds::network
