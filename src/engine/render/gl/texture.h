#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/gl/gl.h"

namespace kinfolds::engine {

// A picture that shaders can sample. Row 0 is the top one, so v = 0 is the top edge. Its size is known at
// once; a file is decoded, and pixels reach the graphics card, only when it is first bound.
class Texture {
public:
    // Rgba is premultiplied. A shader reads Coverage, one byte a pixel, from the red channel.
    enum class Format { Rgba, Coverage };

    // Transparent until written to.
    Texture(glm::ivec2 size, Format format);
    // Transparent until written to, and kept only on the graphics card: a write reaches a texture already made at
    // once and is not kept, and each time the texture is made (at the first bind, after growing, after the context was
    // lost) `refill` writes its whole contents again.
    Texture(glm::ivec2 size, Format format, std::function<void()> refill);
    // A PNG file, drawn with mipmaps. Throws when the file is not a picture.
    explicit Texture(std::filesystem::path file);
    // Whatever `draw` puts on a transparent ground, drawn with mipmaps. With a name, the picture is also kept for
    // later runs, which draw it only when what it depends on has changed.
    Texture(glm::ivec2 size, std::function<void()> draw, std::string name = "");

    static const std::shared_ptr<Texture>& White();

    glm::ivec2 Size() const { return m_size; }
    // Replaces a rectangle, which must lie inside a texture made by size, with tightly packed rows.
    void Write(glm::ivec2 corner, glm::ivec2 size, std::span<const std::uint8_t> pixels);
    // Adds transparent rows at the bottom of a texture made by size, leaving every written pixel where it was (which a
    // texture kept only on the graphics card leaves to its refill).
    void Heighten(int height);
    void Bind(int unit = 0);
    // Starts making the pixels that the first bind sends to the graphics card on a worker: a file is decoded, and a
    // drawn picture that an earlier run kept is read. A bind that comes before any worker has begun makes them itself.
    // Does nothing for a texture already on the card, or whose pixels are all made at its bind. The context must be
    // current.
    void DecodeAhead();
    // Gives up the graphics card's copy; the next bind makes it again from the file, the drawing or the pixels.
    void ReleaseCopy();

private:
    struct Ahead;

    std::size_t BytesPerPixel() const { return m_format == Format::Rgba ? 4 : 1; }
    void Create();
    std::vector<std::uint8_t> Draw();
    std::vector<std::uint8_t> DrawAndKeep();
    void UploadChangedRows();
    void WriteInPlace(glm::ivec2 corner, glm::ivec2 size, std::span<const std::uint8_t> pixels);
    void ClearInPlace();

    glm::ivec2 m_size{0};
    Format m_format = Format::Rgba;
    std::filesystem::path m_file;
    std::function<void()> m_draw;
    std::function<void()> m_refill;
    std::string m_name;
    std::vector<std::uint8_t> m_pixels;
    int m_firstChangedRow = 0;
    int m_endChangedRow = 0;
    std::shared_ptr<Ahead> m_ahead;
    gl::Handle m_texture;
};

}  // namespace kinfolds::engine
