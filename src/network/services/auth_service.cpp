#include "network/services/auth_service.h"

#include "network/constants.h"
#include "network/transport/rest_message_converter.h"
#include "platform/credential_store.h"
#include "platform/folders.h"
#include "protocol/messages.h"

namespace kinfolds::network {
namespace {

constexpr char kEndpointInit[] = "/auth/init";
constexpr char kEndpointLogin[] = "/auth/login";

platform::CredentialStore OpenCredentialStore() {
    return platform::CredentialStore(platform::Folders::PersistentData());
}

}  // namespace

QsAuthServiceDriver::QsAuthServiceDriver()
    : AbstractServiceDriver(qs::LoginResponse::descriptor()->file()->service(0)) {}

Task<CallResult<qs::AccountCredentials>> QsAuthServiceDriver::CreateAccountAsync(CancellationToken token) {
    const auto readCredentials = [](const platform::HttpResponse& response, pb::Message& reply) {
        const std::string json = RestMessageConverter::ReadText(response);
        try {
            protocol::ParseJsonInto(json, reply, protocol::JsonUnknownFields::Ignore);
        } catch (const FormatException&) {
            // The parser's own message quotes the text, secret included, and would reach the log.
            throw FormatException("The reply does not hold account credentials.");
        }
    };
    return CallAsync<qs::AccountCredentials>(
        {.rpcMethod = "init",
         .rpcRequest = pb::Empty::default_instance,
         .restRequest = [this] { return platform::HttpRequest{.url = EndpointUri(kEndpointInit)}; },
         .readRestReply = readCredentials},
        token);
}

Task<CallResult<qs::LoginResponse>> QsAuthServiceDriver::LoginAsync(qs::AccountCredentials credentials,
                                                                    CancellationToken token) {
    const auto restRequest = [&] {
        const ProtocolSettings& server = m_settings.settings;
        const std::string uri = GetUri(server.Ssl, server.Url, server.Port, kEndpointLogin, credentials.id());
        return RestMessageConverter::Convert("POST", uri, credentials.secret(), server.Encrypted);
    };
    const auto readToken = [](const platform::HttpResponse& response, pb::Message& reply) {
        static_cast<qs::LoginResponse&>(reply).set_token(RestMessageConverter::ReadText(response));
    };
    co_return co_await CallAsync<qs::LoginResponse>({.rpcMethod = "login",
                                                     .rpcRequest = [&]() -> auto& { return credentials; },
                                                     .restRequest = restRequest,
                                                     .readRestReply = readToken},
                                                    token);
}

std::string QsAuthService::GetServiceId() const {
    return Constants::ServiceIdAuth;
}

void QsAuthService::InitializeInternal() {
    m_driver = CreateDriver<QsAuthServiceDriver>();
    m_serverUrl = SupportedProtocols.at(Protocol).Url;
}

RequestHandle QsAuthService::CreateAccount(std::shared_ptr<Callback> callback) {
    return Submit([this](CancellationToken token) { return m_driver->CreateAccountAsync(token); },
                  [callback = NotNull(callback, "callback")](const RequestHandle& handle,
                                                             const CallResult<qs::AccountCredentials>& result) {
                      callback->OnCreateAccount(handle, result.Response(), result.status);
                  });
}

RequestHandle QsAuthService::Login(qs::AccountCredentials credentials, std::shared_ptr<Callback> callback) {
    if (IsAvailable()) m_credentials = credentials;
    return Submit([this, credentials](CancellationToken token) { return m_driver->LoginAsync(credentials, token); },
                  [this, credentials, callback = NotNull(callback, "callback")](
                      const RequestHandle& handle, const CallResult<qs::LoginResponse>& result) {
                      if (result.response) {
                          m_token = result.response->token();
                          OnLoggedIn();
                      }
                      callback->OnLogin(handle, credentials, result.Response(), result.status);
                  });
}

std::string QsAuthService::BearerAuthorization() const {
    return Format("{0} {1}", Constants::HeaderAuthorizationBearer, m_token);
}

std::pair<std::string, std::string> AuthCredentialsUtils::GetCredentialsPrefsKeys(const std::string& address) {
    return {"Auth_" + address + "_Id", "Auth_" + address + "_Secret"};
}

AuthCredentialsUtils::StoredCredentials AuthCredentialsUtils::LoadCredentialsFromPrefs(const std::string& address) {
    const auto [idKey, secretKey] = GetCredentialsPrefsKeys(address);
    const auto store = OpenCredentialStore();
    return {store.Get(idKey), store.Get(secretKey)};
}

void AuthCredentialsUtils::SaveCredentialsToPrefs(const std::string& address, const std::string& id,
                                                  const std::string& secret) {
    const auto [idKey, secretKey] = GetCredentialsPrefsKeys(address);
    auto store = OpenCredentialStore();
    store.Set(idKey, id);
    store.Set(secretKey, secret);
    store.Save();
}

void AuthCredentialsUtils::ClearStoredCredentialsFromPrefs(const std::string& address) {
    const auto [idKey, secretKey] = GetCredentialsPrefsKeys(address);
    auto store = OpenCredentialStore();
    store.Remove(idKey);
    store.Remove(secretKey);
    store.Save();
}

}  // namespace kinfolds::network
