/*
 * Binds three optional field names to a light's members, so scene data can fill them.
 */
#include "engine/render/light.h"

namespace kinfolds::engine {

void Light::Describe(Fields<Light>& fields) {
    fields.Optional("type", &Light::type);
    fields.Optional("color", &Light::color);
    fields.Optional("intensity", &Light::intensity);
}

}  // namespace kinfolds::engine
