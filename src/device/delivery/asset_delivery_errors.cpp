#include "device/delivery/asset_delivery_errors.h"

#include <array>

#include "platform/reachability.h"

namespace kinfolds::device {
namespace {

// In the order of the errors.
constexpr std::array<std::string_view, AssetDeliveryErrorManager::ERROR_COUNT> Messages{
    "None",
    "Access to mobile data required",
    "Access to mobile data denied",
    "Request aborted",
    "Unable to write data",
    "Malformed URL",
    "Out of memory",
    "No Internet Connection",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Unsupported Protocol",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Backend Initialization Error",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to read data",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Not implemented",
    "Data Processing Error, see Download Handler error",
    "Store CDN internal error",
    "Unknown Error",
};

// One link of a chain of nested failures.
struct Link {
    std::exception_ptr failure;
    std::string message;
    bool isRemote = false;
};

// From the outermost.
std::vector<Link> ChainOf(std::exception_ptr failure) {
    std::vector<Link> chain;
    while (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& caught) {
            const auto* remote = dynamic_cast<const engine::RemoteProviderException*>(&caught);
            const auto* outer = dynamic_cast<const std::nested_exception*>(&caught);
            chain.push_back(
                {failure, remote ? remote->webError.value_or(caught.what()) : caught.what(), remote != nullptr});
            failure = outer ? outer->nested_ptr() : nullptr;
        }
    }
    return chain;
}

}  // namespace

AssetDeliveryError AssetDeliveryErrorManager::MessageToError(std::string_view message) {
    if (message.empty()) return AssetDeliveryError::None;
    const auto found = std::ranges::find(Messages, message);
    return found == Messages.end() ? AssetDeliveryError::UnknownError
                                   : static_cast<AssetDeliveryError>(found - Messages.begin());
}

std::string AssetDeliveryErrorManager::ErrorToMessage(AssetDeliveryError error) {
    return std::string(Messages.at(static_cast<std::size_t>(error)));
}

AssetDeliveryError AssetDeliveryErrorManager::GetErrorFromOperationHandle(const engine::BundleDownload& handle) {
    return MessageToError(GetErrorMessageFromOperationHandle(handle));
}

std::string AssetDeliveryErrorManager::GetErrorMessageFromOperationHandle(const engine::BundleDownload& handle) {
    const std::string remote = GetRemoteProviderErrorMessageFromOperationHandle(handle);
    const auto innermost = ChainOf(GetInnerExceptionFromOperationHandle(handle));
    return !remote.empty() || innermost.empty() ? remote : innermost.front().message;
}

std::string AssetDeliveryErrorManager::GetRemoteProviderErrorMessageFromOperationHandle(
    const engine::BundleDownload& handle) {
    const auto chain = ChainOf(handle.Failure());
    const auto remote = std::ranges::find_if(chain, &Link::isRemote);
    return remote == chain.end() ? "" : remote->message;
}

std::exception_ptr AssetDeliveryErrorManager::GetInnerExceptionFromOperationHandle(
    const engine::BundleDownload& handle) {
    const auto chain = ChainOf(handle.Failure());
    return chain.empty() ? nullptr : chain.back().failure;
}

void AssetDeliveryErrorManager::Setup(bool isAutomaticManagementEnabled,
                                      std::shared_ptr<AssetDeliveryPlayerPrefs> playerPrefs) {
    IsAutomaticManagementEnabled = isAutomaticManagementEnabled;
    PlayerPrefs = std::move(playerPrefs);
}

AssetDeliveryError AssetDeliveryErrorManager::ManageAutomaticErrors() const {
    using enum AssetDeliveryError;
    if (!IsAutomaticManagementEnabled) return None;
    if (!platform::Reachability::IsReachable()) return NoInternetConnection;
    if (platform::Reachability::Current() != platform::NetworkReachability::ReachableViaCarrierDataNetwork ||
        !PlayerPrefs)
        return None;
    if (!PlayerPrefs->MobileDataPermissionRequested()) return PermissionToUseMobileDataRequired;
    return PlayerPrefs->MobileDataPermissionGranted() ? None : PermissionToUseMobileDataDenied;
}

}  // namespace kinfolds::device
