#pragma once

#include "device/prefs/player_prefs.h"
#include "engine/assets/bundles/resource_manager.h"

namespace kinfolds::device {

// Each has one fixed message, which carries it through a failed download. The first four and NoInternetConnection are
// the delivery's own; the others are what a web request can report.
enum class AssetDeliveryError {
    None,
    PermissionToUseMobileDataRequired,
    PermissionToUseMobileDataDenied,
    RequestAborted,
    UnableToWriteData,
    MalformedURL,
    OutOfMemory,
    NoInternetConnection,
    EncounteredInvalidRedirect,
    CannotModifyRequestAtThisTime,
    UnsupportedProtocol,
    DestinationHostErroneousSslCertificate,
    UnableToLoadSslCipherForVerification,
    SslCaCertificateError,
    UnrecognizedContentEncoding,
    RequestAlreadyTransmitted,
    InvalidHttpMethod,
    HeaderNameContainsInvalidCharacters,
    HeaderValueContainsInvalidCharacters,
    CannotOverrideSystemSpecifiedHeaders,
    BackendInitializationError,
    CannotResolveProxy,
    CannotResolveDestinationHost,
    CannotConnectToDestinationHost,
    AccessDenied,
    GenericHttpError,
    UnableToReadData,
    RequestTimeout,
    ErrorDuringHttpPostTransmission,
    UnableToCompleteSslConnection,
    RedirectLimitExceeded,
    ReceivedNoDataInResponse,
    DestinationHostDoesNotSupportSsl,
    FailedToTransmitData,
    FailedToReceiveData,
    LoginFailed,
    SslShutdownFailed,
    RedirectLimitIsInvalid,
    NotImplemented,
    DataProcessingError,
    StoreCdnInternalError,
    UnknownError
};

// The player's answer to whether bundles may be downloaded over mobile data.
class AssetDeliveryPlayerPrefs {
public:
    static constexpr char PREFS_MOBILE_DATA_PERMISSION_GRANTED[] = "Quastel.AssetRefs.MobileDataPermissionGranted";

    explicit AssetDeliveryPlayerPrefs(std::shared_ptr<IQsPlayerPrefs> playerPrefs)
        : m_playerPrefs(std::move(playerPrefs)) {}

    bool MobileDataPermissionRequested() const { return m_playerPrefs->HasKey(PREFS_MOBILE_DATA_PERMISSION_GRANTED); }
    bool MobileDataPermissionGranted() const {
        return m_playerPrefs->GetInt(PREFS_MOBILE_DATA_PERMISSION_GRANTED, 1) == 1;
    }
    void SetMobileDataPermissionGranted(bool granted) {
        m_playerPrefs->SetInt(PREFS_MOBILE_DATA_PERMISSION_GRANTED, granted ? 1 : 0);
    }

private:
    std::shared_ptr<IQsPlayerPrefs> m_playerPrefs;
};

// Translates between errors and their messages, and decides whether downloads may go on.
class AssetDeliveryErrorManager {
public:
    static constexpr int ERROR_COUNT = 42;

    // UnknownError for a text that is not one of the messages.
    static AssetDeliveryError MessageToError(std::string_view message);
    static std::string ErrorToMessage(AssetDeliveryError error);
    // These four answer nothing for a download that has not failed.
    static AssetDeliveryError GetErrorFromOperationHandle(const engine::BundleDownload& handle);
    static std::string GetErrorMessageFromOperationHandle(const engine::BundleDownload& handle);
    static std::string GetRemoteProviderErrorMessageFromOperationHandle(const engine::BundleDownload& handle);
    static std::exception_ptr GetInnerExceptionFromOperationHandle(const engine::BundleDownload& handle);

    void Setup(bool isAutomaticManagementEnabled, std::shared_ptr<AssetDeliveryPlayerPrefs> playerPrefs);
    AssetDeliveryError ManageAutomaticErrors() const;

    std::shared_ptr<AssetDeliveryPlayerPrefs> PlayerPrefs;
    bool IsAutomaticManagementEnabled = false;
};

}  // namespace kinfolds::device
