#pragma once

#include <string>

namespace kinfolds::analytics {

// The keys and addresses of outside services, from the resource "outsideServices". What that leaves out is empty.
struct OutsideServices {
    static OutsideServices Load();

    std::string telemetryAppKey;
    std::string attributionSdkKey;
    // Without one, nobody is asked where the player is.
    std::string geoIpServer;
};

}  // namespace kinfolds::analytics
