#pragma once

#include "platform/http_client.h"
#include "platform/reachability.h"

namespace kinfolds::foundation {

struct UriFormatException : FormatException {
    using FormatException::FormatException;
};

// The seam over blocking web requests, so that a double can fail on demand.
class NetworkDriver {
public:
    virtual ~NetworkDriver() = default;

    virtual platform::NetworkReachability CurrentNetworkReachability() const = 0;
    // Throws UriFormatException for anything but an http or https address.
    virtual platform::HttpRequest CreateHttpWebRequest(const std::string& url) = 0;
    // Blocks. Throws IoException when no whole reply comes.
    virtual platform::HttpResponse GetResponse(const platform::HttpRequest& request) = 0;
    // -1 when the reply does not state it.
    virtual int64_t GetResponseContentLength(const platform::HttpResponse& response) const = 0;
    virtual int GetResponseStatusCodeAsInt(const platform::HttpResponse& response) const = 0;
    virtual int GetThrottleSleepTime() const = 0;
};

class ProductionNetworkDriver : public NetworkDriver {
public:
    platform::NetworkReachability CurrentNetworkReachability() const override {
        return platform::Reachability::Current();
    }
    platform::HttpRequest CreateHttpWebRequest(const std::string& url) override;
    platform::HttpResponse GetResponse(const platform::HttpRequest& request) override;
    int64_t GetResponseContentLength(const platform::HttpResponse& response) const override;
    int GetResponseStatusCodeAsInt(const platform::HttpResponse& response) const override {
        return response.statusCode;
    }
    int GetThrottleSleepTime() const override { return 0; }
};

}  // namespace kinfolds::foundation
