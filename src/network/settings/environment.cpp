/*
 * Holds the servers that the client can choose from and the id of the chosen one, read from the
 * settings suite or built from given values. The selection is kept as an id and looked up in the
 * list at each use, so the list must be filled before SelectEnvironmentById can accept an id. An
 * Environment puts its locator URL together from its parts at the first read and then keeps it.
 */
#include "network/settings/environment.h"

#include "base/json_members.h"
#include "foundation/kernel/logging/debug.h"
#include "network/constants.h"

namespace kinfolds::network {

// The protocol is no parameter and starts as HTTP. It has to be set before the URL is first read,
// because the URL is kept.
Environment::Environment(std::string id, EType type, std::string serviceLocatorHost, int serviceLocatorPort,
                         std::string settingsFile)
    : Id(std::move(id)),
      Type(type),
      SettingsFile(std::move(settingsFile)),
      ServiceLocatorHost(std::move(serviceLocatorHost)),
      ServiceLocatorPort(serviceLocatorPort) {}

const std::string& Environment::ServiceLocatorUrl() const {
    if (m_serviceLocatorUrl.empty()) PopulateServiceLocatorUrl();
    return m_serviceLocatorUrl;
}

void Environment::PopulateServiceLocatorUrl() const {
    m_serviceLocatorUrl = Format("{0}://{1}:{2}", ServiceLocatorProtocol == EProtocol::HTTPS ? "https" : "http",
                                 ServiceLocatorHost, ServiceLocatorPort);
}

std::shared_ptr<PlayerNetworkManagerProperty> PlayerNetworkManagerProperty::Load() {
    // Registered before the suite loads, so that FromJson is known when an entry of this type is
    // read.
    foundation::PlayerPackageSuite::RegisterPropertyType("PlayerNetworkManagerProperty", FromJson);
    const auto suite = foundation::PlayerPackageSuite::Load();
    return suite ? suite->GetProperty<PlayerNetworkManagerProperty>() : nullptr;
}

std::shared_ptr<PlayerNetworkManagerProperty> PlayerNetworkManagerProperty::FromJson(const Json& json) {
    auto property = std::make_shared<PlayerNetworkManagerProperty>();
    // Stored unchecked, as the environments are not read yet. With an id that matches none,
    // SelectedEnvironment returns null.
    property->SelectedEnvironmentId = ReadMember<std::string>(json, "SelectedEnvironmentId");
    property->NetworkSettingsRoot = ReadMember<std::string>(json, "NetworkSettingsRoot");
    if (const Json* environments = FindMember(json, "Environments")) {
        for (const Json& entry : *environments) {
            Environment environment(ReadMember<std::string>(entry, "Id"), ReadMember<Environment::EType>(entry, "Type"),
                                    ReadMember<std::string>(entry, "ServiceLocatorHost"),
                                    ReadMember<int>(entry, "ServiceLocatorPort"),
                                    ReadMember<std::string>(entry, "SettingsFile"));
            environment.ServiceLocatorProtocol = ReadMember<Environment::EProtocol>(entry, "ServiceLocatorProtocol");
            property->AddEnvironment(std::move(environment));
        }
    }
    return property;
}

std::shared_ptr<PlayerNetworkManagerProperty> PlayerNetworkManagerProperty::CreateInstanceWithParams(
    std::string name, std::vector<Environment> environments, const std::string& selectedEnvironmentId,
    std::string networkSettingsSubmodule) {
    auto property = std::make_shared<PlayerNetworkManagerProperty>();
    property->Name = std::move(name);
    property->Environments = std::move(environments);
    // Searches the environments, so they are set first. An unknown id leaves the new property
    // without a selection.
    property->SelectEnvironmentById(selectedEnvironmentId);
    property->NetworkSettingsRoot = std::move(networkSettingsSubmodule);
    const Environment* selected = property->SelectedEnvironment();
    // The braces copy the selected environment before the list that holds it is replaced; the
    // pointer is not valid afterwards.
    if (selected && selected->Type == Environment::EType::Production) property->Environments = {*selected};
    return property;
}

// The pointer leads into the vector, so adding an environment may invalidate it. An empty id finds
// nothing, even if an entry has an empty id too.
const Environment* PlayerNetworkManagerProperty::GetEnvironmentById(const std::string& id) const {
    const auto found = std::ranges::find(Environments, id, &Environment::Id);
    return id.empty() || found == Environments.end() ? nullptr : &*found;
}

void PlayerNetworkManagerProperty::SelectEnvironmentById(const std::string& envId) {
    if (envId.empty() || envId == SelectedEnvironmentId) return;
    if (GetEnvironmentById(envId)) {
        SelectedEnvironmentId = envId;
    } else {
        NetworkLogger::Channel().LogError(foundation::Debug::FormatTextInUserContext(envId) +
                                          " is not a valid network environment");
    }
}

}  // namespace kinfolds::network
