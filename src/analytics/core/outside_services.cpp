/*
 * Loads the settings of outside services from one JSON resource, treating a missing resource as an
 * empty object, so every field is then read as left out.
 */
#include "analytics/core/outside_services.h"

#include "base/json_members.h"
#include "base/resources.h"

namespace kinfolds::analytics {

OutsideServices OutsideServices::Load() {
    const Json settings = ParseJson(Resources::Load("outsideServices").value_or("{}"));
    return {ReadMember<std::string>(settings, "telemetryAppKey"),
            ReadMember<std::string>(settings, "attributionSdkKey"), ReadMember<std::string>(settings, "geoIpServer")};
}

}  // namespace kinfolds::analytics
