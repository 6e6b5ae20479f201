#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/kernel/settings/player_package_suite.h"

namespace kinfolds::network {

// One server deployment that the client can talk to. Its settings document says where its services are.
class Environment {
public:
    enum class EType { None, Production, Qc, Stage, Integration, Dev, Local, Custom };
    enum class EProtocol { HTTP, HTTPS };

    Environment() = default;
    Environment(std::string id, EType type, std::string serviceLocatorHost, int serviceLocatorPort,
                std::string settingsFile);

    // Worked out at the first read and kept until it is reset.
    const std::string& ServiceLocatorUrl() const;
    void PopulateServiceLocatorUrl() const;
    void ResetServiceLocatorUrl() { m_serviceLocatorUrl.clear(); }

    std::string Id;
    EType Type = EType::None;
    // Only the name without folders and extension counts.
    std::string SettingsFile;
    EProtocol ServiceLocatorProtocol = EProtocol::HTTP;
    std::string ServiceLocatorHost;
    int ServiceLocatorPort = 0;

private:
    mutable std::string m_serviceLocatorUrl;
};

// The network's entry in the settings suite: the known environments and the selected one.
class PlayerNetworkManagerProperty : public foundation::PlayerPackageProperty {
public:
    // The entry of the shipped suite, or null.
    static std::shared_ptr<PlayerNetworkManagerProperty> Load();
    static std::shared_ptr<PlayerNetworkManagerProperty> FromJson(const Json& json);
    // A production selection keeps no other environment.
    static std::shared_ptr<PlayerNetworkManagerProperty> CreateInstanceWithParams(
        std::string name, std::vector<Environment> environments, const std::string& selectedEnvironmentId,
        std::string networkSettingsSubmodule);

    // The first with this id, or null.
    const Environment* GetEnvironmentById(const std::string& id) const;
    const Environment* SelectedEnvironment() const { return GetEnvironmentById(SelectedEnvironmentId); }
    // An unknown id is logged and the selection stays.
    void SelectEnvironmentById(const std::string& envId);
    void AddEnvironment(Environment environment) { Environments.push_back(std::move(environment)); }

    std::string Name;
    std::vector<Environment> Environments;
    std::string SelectedEnvironmentId;
    std::string NetworkSettingsRoot;
};

}  // namespace kinfolds::network
