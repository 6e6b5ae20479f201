#pragma once

#include <memory>

#include "engine/assets/assets.h"
#include "engine/render/gl/texture.h"
#include "engine/scene/math.h"

namespace kinfolds::engine {

// A picture asset. "X.png" is what the build rendered from X.svg, or the portrait of a figure that X.portrait asks for.
class Sprite : public Asset {
public:
    static std::shared_ptr<Asset> LoadPicture(const std::string& address, const Path& file);
    static std::shared_ptr<Asset> LoadPortrait(const std::string& address, const Path& file);

    // In pixels.
    Vector2 Size() const { return texture->Size(); }

    std::shared_ptr<Texture> texture = Texture::White();
    // The pixels at the left, bottom, right and top that keep their size when the picture is sliced. An SVG
    // states them in that order as data-border="8 8 8 8".
    Vector4 border{0};
};

}  // namespace kinfolds::engine
