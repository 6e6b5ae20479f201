#include "network/services/customizer_service.h"

#include "base/json.h"
#include "content/framework/log_channels.h"
#include "network/constants.h"
#include "network/core/service_manager.h"
#include "network/services/auth_service.h"
#include "network/services/delivery_mock_data.h"
#include "protocol/messages.h"

namespace kinfolds::network {
namespace {

using CustomizerResult = QsCustomizerServiceDriver::CustomizerResult;

qs::CachedMetadata FingerprintOf(const RpcResult& result) {
    qs::CachedMetadata metadata;
    const auto trailer = platform::FindHeader(result.trailers, Constants::MetadataCacheable);
    if (!trailer || !metadata.ParseFromString(*trailer)) {
        content::LogChannels::Customizer().LogWarning("Server returned no Cache Metadata!");
        metadata.Clear();
    }
    if (!metadata.has_modifiedat()) *metadata.mutable_modifiedat() = protocol::ToTimestamp(DateTime::UtcNow());
    return metadata;
}

std::string EventBody(const std::string& uuid, const std::string& furtherMembers) {
    return R"({ "uid": )" + JsonText(uuid) + R"(, "clientBuild": "ANDROID", )" + furtherMembers + " }";
}

}  // namespace

QsCustomizerServiceDriver::QsCustomizerServiceDriver()
    : AbstractServiceDriver(qs::CustomizerRequest::descriptor()->file()->service(0)) {}

Task<CustomizerResult> QsCustomizerServiceDriver::CustomizerAsync(qs::CustomizerRequest request,
                                                                  std::optional<qs::CachedMetadata> metadata,
                                                                  CancellationToken token) {
    if (MockServer) co_return co_await CustomizerMockAsync(request, metadata);

    const auto auth = ServiceManager::GetInstance().GetService<QsAuthService>(Constants::ServiceIdAuth);
    const auto headers = [&] {
        Headers entries;
        if (auth) entries.emplace_back(Constants::HeaderAuthorization, auth->BearerAuthorization());
        if (metadata) entries.emplace_back(Constants::MetadataCacheable, metadata->SerializeAsString());
        return entries;
    };
    std::optional<qs::CachedMetadata> replyMetadata;
    const auto readTrailers = [&](const RpcResult& result) {
        if (result.code == 0) replyMetadata = FingerprintOf(result);
    };
    const CallForms forms{.rpcMethod = "customizer",
                          .rpcRequest = [&]() -> auto& { return request; },
                          .rpcMetadata = headers,
                          .onRpcResult = readTrailers};
    auto result = co_await CallAsync<qs::CustomizerResponse>(forms, token);
    co_return {std::move(result), std::move(replyMetadata)};
}

Task<CustomizerResult> QsCustomizerServiceDriver::CustomizerMockAsync(qs::CustomizerRequest request,
                                                                      std::optional<qs::CachedMetadata> metadata) {
    CustomizerResult result{co_await AnswerFromMock<qs::CustomizerResponse>(
        [&] { return GetCustomizerResponse(request.customizationformat()); })};
    if (result.response) result.metadata = GetCustomizerResponseMetadata(metadata);
    co_return result;
}

Task<> QsCustomizerServiceDriver::SendInstallationEventAsync(const ProtocolSettings& restSettings,
                                                             const std::string& uuid) {
    return PostEvent("SendInstallationEvent", restSettings, "/event/installation",
                     EventBody(uuid, R"("referer": "organic-installation")"));
}

Task<> QsCustomizerServiceDriver::SendPurchaseEventAsync(const ProtocolSettings& restSettings,
                                                         const std::string& uuid) {
    return PostEvent("SendPurchaseEvent", restSettings, "/event/purchase",
                     EventBody(uuid, R"("product": "another - beautiful - product", "amount": 1, "price": 14.99)"));
}

Task<> QsCustomizerServiceDriver::PostEvent(std::string operation, ProtocolSettings restSettings, std::string endpoint,
                                            std::string body) {
    const foundation::LogChannel& log = content::LogChannels::Customizer();
    try {
        if (!m_httpClient) m_httpClient = CreateHttpClient(restSettings.Ssl, m_settings.requestTimeoutSeconds);
        const platform::HttpRequest request{"POST",
                                            GetUri(restSettings.Ssl, restSettings.Url, restSettings.Port, endpoint),
                                            {{"Content-Type", Constants::HeaderContentJson}},
                                            body};
        const ResponseStatus status = (co_await SendRestRequestAsync(*m_httpClient, request, {})).ResponseStatus;
        if (status.IsOk()) {
            log.LogInformation(operation + " SUCCESSFUL");
        } else {
            log.LogWarningFormat("{0} ERROR: {1}", operation, status);
        }
    } catch (const std::exception& failure) {
        log.LogWarning(operation + " EXCEPTION: " + failure.what());
    }
}

void QsCustomizerService::ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate) {
    AbstractService::ApplySettings(settings, serverCertificate);
    ApplyCrmUpdatesMaxDelay = settings.ApplyCrmUpdatesMaxDelay;
}

RequestHandle QsCustomizerService::Customizer(const qs::CustomizerRequest& inMessage,
                                              std::optional<qs::CachedMetadata> metadata,
                                              std::shared_ptr<Callback> callback, bool executeInBackground) {
    const auto report = [inMessage, callback](const RequestHandle& handle, const CustomizerResult& result) {
        if (callback)
            callback->OnCustomizer(handle, inMessage, result.Response(), result.metadata ? &*result.metadata : nullptr,
                                   result.status);
    };
    return Submit([this, inMessage,
                   metadata](CancellationToken token) { return m_driver->CustomizerAsync(inMessage, metadata, token); },
                  report, executeInBackground);
}

void QsCustomizerService::SendInstallationEvent(const std::string& uuid) {
    const ProtocolSettings* rest = FindValue(SupportedProtocols, NetworkProtocol::Rest);
    if (rest && m_driver) m_driver->SendInstallationEventAsync(*rest, uuid).Forget();
}

void QsCustomizerService::SendPurchaseEvent(const std::string& uuid) {
    const ProtocolSettings* rest = FindValue(SupportedProtocols, NetworkProtocol::Rest);
    if (rest && m_driver) m_driver->SendPurchaseEventAsync(*rest, uuid).Forget();
}

}  // namespace kinfolds::network
