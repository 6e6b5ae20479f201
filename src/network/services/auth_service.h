#pragma once

#include "network/core/abstract_service.h"
#include "velmora/quastel/protobuf/authService.pb.h"

namespace kinfolds::network {

// The transport of the two authentication calls, over gRPC or REST.
class QsAuthServiceDriver : public AbstractServiceDriver {
public:
    QsAuthServiceDriver();

    Task<CallResult<qs::AccountCredentials>> CreateAccountAsync(CancellationToken token);
    Task<CallResult<qs::LoginResponse>> LoginAsync(qs::AccountCredentials credentials, CancellationToken token);
};

// Creates anonymous accounts and logs in. It keeps the credentials of the last login that it queued and the token of
// the last one that succeeded; neither is ever logged.
class QsAuthService : public AbstractService {
public:
    // A response is null unless the status is Ok.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnCreateAccount(const RequestHandle& requestHandle, const qs::AccountCredentials* response,
                                     const ResponseStatus& status) {}
        virtual void OnLogin(const RequestHandle& requestHandle, const qs::AccountCredentials& request,
                             const qs::LoginResponse* response, const ResponseStatus& status) {}
    };

    std::string GetServiceId() const override;

    RequestHandle CreateAccount(std::shared_ptr<Callback> callback);
    RequestHandle Login(qs::AccountCredentials credentials, std::shared_ptr<Callback> callback);

    bool IsLoggedIn() const { return m_token.has_value(); }
    const std::optional<std::string>& LoginToken() const { return m_token; }
    // The value of "Authorization" for calls that present the token.
    std::string BearerAuthorization() const;
    const std::optional<qs::AccountCredentials>& Credentials() const { return m_credentials; }
    const std::string& ServerUrl() const { return m_serverUrl; }

private:
    void InitializeInternal() override;

    QsAuthServiceDriver* m_driver = nullptr;
    std::optional<std::string> m_token;
    std::optional<qs::AccountCredentials> m_credentials;
    std::string m_serverUrl;
};

// Keeps the account that each authentication server issued, in the device's credential store.
struct AuthCredentialsUtils {
    struct StoredCredentials {
        std::optional<std::string> id;
        std::optional<std::string> secret;
    };

    // The id's key, then the secret's.
    static std::pair<std::string, std::string> GetCredentialsPrefsKeys(const std::string& address);
    static StoredCredentials LoadCredentialsFromPrefs(const std::string& address);
    static void SaveCredentialsToPrefs(const std::string& address, const std::string& id, const std::string& secret);
    static void ClearStoredCredentialsFromPrefs(const std::string& address);
};

}  // namespace kinfolds::network
