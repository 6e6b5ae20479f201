/*
 * Finds the player's country by asking a list of providers in order until one answers.
 * UserLocationProviderResolver starts one provider at a time and gets its answer in OnAnswer,
 * which either stores and reports the country or moves on to the next provider. The network
 * provider does its work in a coroutine, while the device and mock providers call back before they
 * return.
 */
#include "analytics/privacy/user_location.h"

#include "analytics/core/outside_services.h"
#include "analytics/privacy/ostrel_client.h"
#include "base/text.h"
#include "foundation/kernel/type_name.h"
#include "platform/device_info.h"

namespace kinfolds::analytics {
namespace {

const Logger s_ostrelLog("Velmora.Miravel.PrivacyCore.LocationProviders.OstrelLocationProvider");
const Logger s_deviceLog("Velmora.Miravel.PrivacyCore.LocationProviders.DeviceLocationProvider");
const Logger s_mockLog("Velmora.Miravel.PrivacyCore.LocationProviders.MockLocationProvider");
const Logger s_resolverLog("Velmora.Miravel.PrivacyCore.Helpers.UserLocationProviderResolver");

// The first header present wins, even with an empty value, which the caller then treats as no
// country.
std::string CountryOf(const platform::HttpHeaders& headers) {
    for (const char* name : OstrelLocationProvider::OstrelCountryHeaderZones) {
        const auto value = platform::FindHeader(headers, name);
        if (!value) continue;
        s_ostrelLog.Info(Format("Found header: {0} of value {1}", name, *value));
        return *value;
    }
    return {};
}

// Takes the callback by value, so the coroutine still owns it after GetUserLocation has returned.
Task<> FetchLocation(int timeout, OnLocationDeterminedCallback callback) {
    std::string country;
    std::string error;
    try {
        const std::string url = OstrelLocationProvider::OstrelServerURL();
        // Without a server no request is made; the country stays empty and the missing-header
        // error is reported.
        if (!url.empty()) country = CountryOf((co_await OstrelNetworkHelper::Send({.url = url}, timeout)).headers);
        if (country.empty()) error = "OSTREL_CANT_FIND_HEADERS";
    } catch (const std::exception& failure) {
        error = failure.what();
        s_ostrelLog.Error("Failed communicating with Ostrel servers: " + error);
    }
    // Stands outside the try block, so an exception from the callback is not taken for a network
    // failure and the callback runs once.
    callback(country, error);
}

}  // namespace

// Trailing slashes are cut first, so the joined path does not start with a double one.
std::string OstrelLocationProvider::OstrelServerURL() {
    const std::string server = OutsideServices::Load().geoIpServer;
    return server.empty() ? server : OstrelNetworkHelper::WithoutTrailingSlashes(server) + "/profile/?epoch=1";
}

void OstrelLocationProvider::GetUserLocation(OnLocationDeterminedCallback callback) {
    s_ostrelLog.Info("Fetching user location from ostrel!");
    FetchLocation(m_timeout, std::move(callback)).Forget();
}

std::string LocaleHelper::GetUserCountryIso() {
    const std::string country = platform::DeviceInfo::Territory();
    return country.empty() ? DefaultLocale : country;
}

void DeviceLocationProvider::GetUserLocation(OnLocationDeterminedCallback callback) {
    s_deviceLog.Info("Getting user location from the device itself");
    const std::string country = LocaleHelper::GetUserCountryIso();
    s_deviceLog.Info("Location determined: " + country + ". Triggering callback!");
    callback(country, {});
}

void MockLocationProvider::GetUserLocation(OnLocationDeterminedCallback callback) {
    s_mockLog.Info("Mock location callback with country: " + m_userLocation);
    callback(m_userLocation, {});
}

UserLocationProviderResolver::UserLocationProviderResolver(std::shared_ptr<IPrivacyStorageProvider> storage,
                                                           Providers inProviders, OnPrivacyDeterminedCallback callback)
    : m_providers(std::move(inProviders)),
      m_storedCallback(std::move(callback)),
      m_storageProvider(std::move(storage)) {}

// Resetting the index makes every run begin with the first provider.
void UserLocationProviderResolver::Process() {
    s_resolverLog.Info("Starting location processing!");
    m_index = 0;
    AskNextProvider();
}

// With an empty list, or after the last provider has failed, the answer is "XX" with no error.
void UserLocationProviderResolver::AskNextProvider() {
    if (m_index == m_providers.size()) return m_storedCallback(LocaleHelper::DefaultLocale, {});
    // The index moves on before the call, because a provider may answer at once and re-enter this
    // method through OnAnswer.
    IUserLocationProvider& provider = *m_providers[m_index++];
    const std::string name = foundation::SimpleTypeName(typeid(provider));
    s_resolverLog.Info(Format("Processing location provider: {0}", name));
    // The bound shared_ptr keeps the resolver alive until the provider answers.
    provider.GetUserLocation(std::bind_front(&UserLocationProviderResolver::OnAnswer, shared_from_this(), name));
}

void UserLocationProviderResolver::OnAnswer(const std::string& providerName, const std::string& location,
                                            const std::string& error) {
    if (!error.empty() || location.empty()) {
        s_resolverLog.Warn(Format("Provider {0} failed to determine location with error : {1}", providerName, error));
        s_resolverLog.Warn("Provider failed to determine location...");
        return AskNextProvider();
    }
    s_resolverLog.Info("Location obtained! " + location);
    // "FR" is stored as "fr" but passed on as "FR". "XX" without an error also ends the search,
    // but is not stored.
    if (!EqualsIgnoreCase(location, LocaleHelper::DefaultLocale))
        m_storageProvider->StoreUserLocation(ToLower(location));
    s_resolverLog.Info("Provider returned a " + location + " and is a success: " + location);
    m_storedCallback(location, {});
}

}  // namespace kinfolds::analytics
