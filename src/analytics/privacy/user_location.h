#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/privacy/privacy_manager.h"

// Finding the player's country.
namespace kinfolds::analytics {

// Success is a country code with an empty error.
using OnLocationDeterminedCallback = std::function<void(const std::string& location, const std::string& error)>;

class IUserLocationProvider {
public:
    virtual ~IUserLocationProvider() = default;
    // Calls back once, on the main thread, perhaps before it returns.
    virtual void GetUserLocation(OnLocationDeterminedCallback callback) = 0;
};

// Asks the geo-IP endpoint, which answers in a header.
class OstrelLocationProvider : public IUserLocationProvider {
public:
    static constexpr const char* OstrelCountryHeaderZones[] = {"velmora-zone", "Velmora-Zone", "userloc"};

    // Empty when no such server is set.
    static std::string OstrelServerURL();

    explicit OstrelLocationProvider(int timeoutInSeconds) : m_timeout(timeoutInSeconds) {}
    void GetUserLocation(OnLocationDeterminedCallback callback) override;

private:
    int m_timeout;
};

struct LocaleHelper {
    // No country was found.
    static constexpr const char* DefaultLocale = "XX";

    // The country of the user's locale setting.
    static std::string GetUserCountryIso();
};

// Always answers, at worst with LocaleHelper::DefaultLocale.
class DeviceLocationProvider : public IUserLocationProvider {
public:
    void GetUserLocation(OnLocationDeterminedCallback callback) override;
};

class MockLocationProvider : public IUserLocationProvider {
public:
    explicit MockLocationProvider(std::string userCountryISO) : m_userLocation(std::move(userCountryISO)) {}
    void GetUserLocation(OnLocationDeterminedCallback callback) override;

private:
    std::string m_userLocation;
};

// Tries the providers in turn and stores the first answer in lower case. "No country" is passed on but not stored, so
// that the next start tries again; it is also the answer when all have failed. Hold it by shared_ptr: it then keeps
// itself alive until it has called back.
class UserLocationProviderResolver : public std::enable_shared_from_this<UserLocationProviderResolver> {
public:
    using Providers = std::vector<std::shared_ptr<IUserLocationProvider>>;

    UserLocationProviderResolver(std::shared_ptr<IPrivacyStorageProvider> storage, Providers inProviders,
                                 OnPrivacyDeterminedCallback callback);

    void Process();

private:
    void AskNextProvider();
    void OnAnswer(const std::string& providerName, const std::string& location, const std::string& error);

    Providers m_providers;
    OnPrivacyDeterminedCallback m_storedCallback;
    std::shared_ptr<IPrivacyStorageProvider> m_storageProvider;
    size_t m_index = 0;
};

}  // namespace kinfolds::analytics
