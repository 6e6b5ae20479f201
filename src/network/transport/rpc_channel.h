#pragma once

#include <memory>
#include <string>

#include "base/cancellation.h"
#include "base/task.h"
#include "platform/http_client.h"
#include "protocol/fwd.h"

namespace kinfolds::network {

struct ProtocolSettings;

// gRPC metadata has the shape of HTTP headers, and the drivers send the same entries as either.
using Headers = platform::HttpHeaders;

// How one gRPC call ended.
struct RpcResult {
    // The gRPC status code; 0 is OK.
    int code = 0;
    std::string detail;
    Headers trailers;
    // The reply in binary form.
    std::string reply;
};

// The gRPC connection of one service, and the only place where the client sees the gRPC library. Destroying the
// channel cancels what is under way.
class RpcChannel {
public:
    // With TLS, a certificate that is given is the only root of trust.
    RpcChannel(const ProtocolSettings& settings, const std::string& certificate);
    ~RpcChannel();

    // One unary call of "/package.Service/method". The task ends on the calling thread, never inside this call, and
    // the call counts as PendingWork. Throws for metadata that cannot be sent.
    Task<RpcResult> CallAsync(const std::string& path, const pb::Message& request, const Headers& metadata,
                              double timeoutSeconds, const CancellationToken& cancellation);

private:
    class Connection;
    std::unique_ptr<Connection> m_connection;
};

}  // namespace kinfolds::network
