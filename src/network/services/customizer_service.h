#pragma once

#include "network/core/abstract_service.h"
#include "velmora/quastel/protobuf/customizer.pb.h"

namespace kinfolds::network {

// The transport of the customizer call, which exists over gRPC only, and of the two event posts, which are HTTP.
class QsCustomizerServiceDriver : public AbstractServiceDriver {
public:
    struct CustomizerResult : CallResult<qs::CustomizerResponse> {
        // The fingerprint in the reply's trailers; set whenever the response is.
        std::optional<qs::CachedMetadata> metadata;
    };

    // Answers every customizer call from the data of delivery_mock_data.h instead.
    static inline bool MockServer = false;

    QsCustomizerServiceDriver();

    Task<CustomizerResult> CustomizerAsync(qs::CustomizerRequest request, std::optional<qs::CachedMetadata> metadata,
                                           CancellationToken token);
    // Sent once; the outcome is only logged.
    Task<> SendInstallationEventAsync(const ProtocolSettings& restSettings, const std::string& uuid);
    Task<> SendPurchaseEventAsync(const ProtocolSettings& restSettings, const std::string& uuid);

private:
    Task<CustomizerResult> CustomizerMockAsync(qs::CustomizerRequest request,
                                               std::optional<qs::CachedMetadata> metadata);
    Task<> PostEvent(std::string operation, ProtocolSettings restSettings, std::string endpoint, std::string body);
};

// The client of the server that hands out campaigns and experiments. It does not wait for a login, but presents the
// token when there is one.
class QsCustomizerService : public AbstractService {
public:
    class Callback {
    public:
        virtual ~Callback() = default;
        // The response and its fingerprint are null unless the status is Ok.
        virtual void OnCustomizer(const RequestHandle& requestHandle, const qs::CustomizerRequest& request,
                                  const qs::CustomizerResponse* response, const qs::CachedMetadata* responseMetadata,
                                  const ResponseStatus& responseStatus) {}
    };

    std::string GetServiceId() const override { return "CustomizerService"; }

    // `metadata` is the fingerprint of the catalogue that the client holds. The callback may be null.
    RequestHandle Customizer(const qs::CustomizerRequest& inMessage, std::optional<qs::CachedMetadata> metadata,
                             std::shared_ptr<Callback> callback, bool executeInBackground = false);
    // Without REST settings these two do nothing.
    void SendInstallationEvent(const std::string& uuid);
    void SendPurchaseEvent(const std::string& uuid);

    // In minutes.
    int ApplyCrmUpdatesMaxDelay = 0;

private:
    void InitializeInternal() override { m_driver = CreateDriver<QsCustomizerServiceDriver>(); }
    void ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate) override;

    QsCustomizerServiceDriver* m_driver = nullptr;
};

}  // namespace kinfolds::network
