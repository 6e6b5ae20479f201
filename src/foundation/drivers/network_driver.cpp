/*
 * Sends web requests through the platform's HTTP client and waits for the reply on the calling
 * thread. A failed transfer becomes an exception, but the status code of a reply is not examined
 * here.
 */
#include "foundation/drivers/network_driver.h"

#include "base/dispatcher.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::foundation {

platform::HttpRequest ProductionNetworkDriver::CreateHttpWebRequest(const std::string& url) {
    const std::string lower = ToLower(url);
    const bool isWeb = lower.starts_with("http://") || lower.starts_with("https://");
    if (!isWeb || lower.ends_with("://")) throw UriFormatException("Not a web address: " + url);
    return {.url = url};
}

platform::HttpResponse ProductionNetworkDriver::GetResponse(const platform::HttpRequest& request) {
    platform::HttpClient client;
    platform::HttpResponse response = BlockOn(client.SendAsync(request));
    if (response.failure != platform::HttpFailure::None) throw IoException(response.failureMessage);
    return response;
}

int64_t ProductionNetworkDriver::GetResponseContentLength(const platform::HttpResponse& response) const {
    // -1 covers both a missing header and one that does not parse as a number.
    return TryParse<int64_t>(platform::FindHeader(response.headers, "Content-Length").value_or("")).value_or(-1);
}

}  // namespace kinfolds::foundation
