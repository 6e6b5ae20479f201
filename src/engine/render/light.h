#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {

// A light source as scene scripts see it: its kind, colour and strength. The lit shaders light every scene from one
// fixed sun, so a light changes what is drawn only through the scripts that read it.
class Light : public Component {
public:
    enum class Type { Directional, Point };

    static void Describe(Fields<Light>& fields);

    Type type = Type::Directional;
    Color color;
    float intensity = 1;
};

}  // namespace kinfolds::engine
