#include "engine/render/gl/texture.h"

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <future>
#include <glm/common.hpp>
#include <optional>

#include "base/dispatcher.h"
#include "base/exceptions.h"
#include "base/stored_file.h"
#include "engine/render/gl/picture_cache.h"
#include "engine/render/gl/render_target.h"

namespace kinfolds::engine {
namespace {

void DeleteTexture(unsigned name) {
    glDeleteTextures(1, &name);
}

void Premultiply(std::span<std::uint8_t> rgba) {
    for (std::size_t pixel = 0; pixel < rgba.size(); pixel += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            rgba[pixel + channel] = static_cast<std::uint8_t>((rgba[pixel + channel] * rgba[pixel + 3] + 127) / 255);
        }
    }
}

// Makes the picture the next smaller level of its mipmap chain, in place: each texel is the mean of the two by two (or
// fewer, at an odd edge) beneath it. Each texel is written only after every texel that it or a later one is made from
// has been read. Premultiplied colours average correctly.
void HalveInPlace(std::span<std::uint8_t> rgba, glm::ivec2 size, glm::ivec2 half) {
    for (int y = 0; y < half.y; ++y) {
        const int top = std::min(2 * y, size.y - 1);
        const int bottom = std::min(2 * y + 1, size.y - 1);
        for (int x = 0; x < half.x; ++x) {
            const int left = std::min(2 * x, size.x - 1);
            const int right = std::min(2 * x + 1, size.x - 1);
            for (int channel = 0; channel < 4; ++channel) {
                const auto at = [&](int column, int row) {
                    return unsigned{rgba[(static_cast<std::size_t>(row) * size.x + column) * 4 + channel]};
                };
                const unsigned sum = at(left, top) + at(right, top) + at(left, bottom) + at(right, bottom);
                rgba[(static_cast<std::size_t>(y) * half.x + x) * 4 + channel] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

// Made here rather than by the driver, which without a graphics card builds a shader for the work and takes many
// times longer. The picture is used up: it ends as the smallest level.
void UploadWithMipmaps(std::span<std::uint8_t> picture, glm::ivec2 size) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    for (int level = 1; size.x > 1 || size.y > 1; ++level) {
        const glm::ivec2 half = glm::max(size / 2, glm::ivec2(1));
        HalveInPlace(picture, size, half);
        size = half;
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    }
}

// The size that a picture's file states, read without waiting on a pipe or a device in its place.
bool ReadSize(const std::filesystem::path& file, glm::ivec2& size) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status{};
    FILE* stream = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? fdopen(descriptor, "rb") : nullptr;
    if (!stream) {
        close(descriptor);
        return false;
    }
    const bool known = stbi_info_from_file(stream, &size.x, &size.y, nullptr) != 0;
    fclose(stream);
    return known;
}

using Decoded = std::unique_ptr<std::uint8_t, decltype(&stbi_image_free)>;

// Premultiplied where the decoder left it, so that no copy of it stands beside the one being uploaded.
// The file is read as a stored one, so that a pipe or a device in its place is neither waited on nor read.
Decoded DecodeFile(const std::filesystem::path& file, glm::ivec2& size) {
    const std::string bytes = ReadStoredFile(file).value_or("");
    const auto* start = reinterpret_cast<const stbi_uc*>(bytes.data());
    Decoded decoded(stbi_load_from_memory(start, static_cast<int>(bytes.size()), &size.x, &size.y, nullptr, 4),
                    stbi_image_free);
    if (!decoded) throw Exception("Cannot decode the picture " + file.string());
    Premultiply({decoded.get(), static_cast<std::size_t>(size.x) * size.y * 4});
    return decoded;
}

}  // namespace

// Pixels made ahead of the first bind, by whichever thread begins first: a worker, or the bind itself.
struct Texture::Ahead {
    struct Made {
        Decoded decoded{nullptr, stbi_image_free};
        glm::ivec2 size{0};
        std::optional<std::vector<std::uint8_t>> kept;
    };

    explicit Ahead(std::function<Made()> make) : make(std::move(make)) {}

    void Run() {
        if (begun.exchange(true)) return;
        try {
            result.set_value(make());
        } catch (...) {
            result.set_exception(std::current_exception());
        }
    }

    Made Take() {
        Run();
        return made.get();
    }

    std::function<Made()> make;
    std::atomic<bool> begun = false;
    std::promise<Made> result;
    std::future<Made> made = result.get_future();
};

Texture::Texture(glm::ivec2 size, Format format)
    : m_size(size),
      m_format(format),
      m_pixels(static_cast<std::size_t>(size.x) * size.y * BytesPerPixel()),
      m_texture(DeleteTexture) {}

Texture::Texture(glm::ivec2 size, Format format, std::function<void()> refill)
    : m_size(size), m_format(format), m_refill(std::move(refill)), m_texture(DeleteTexture) {}

Texture::Texture(std::filesystem::path file) : m_file(std::move(file)), m_texture(DeleteTexture) {
    if (!ReadSize(m_file, m_size)) {
        throw Exception("Cannot read the picture " + m_file.string());
    }
}

Texture::Texture(glm::ivec2 size, std::function<void()> draw, std::string name)
    : m_size(size), m_draw(std::move(draw)), m_name(std::move(name)), m_texture(DeleteTexture) {}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto texture = std::make_shared<Texture>(glm::ivec2(1), Format::Rgba);
        texture->Write({0, 0}, {1, 1}, std::array<std::uint8_t, 4>{255, 255, 255, 255});
        return texture;
    }();
    return white;
}

void Texture::Write(glm::ivec2 corner, glm::ivec2 size, std::span<const std::uint8_t> pixels) {
    if (size.x <= 0 || size.y <= 0) return;
    const std::size_t rowBytes = size.x * BytesPerPixel();
    const bool inside =
        corner.x >= 0 && corner.y >= 0 && corner.x + size.x <= m_size.x && corner.y + size.y <= m_size.y;
    if (!inside || (m_pixels.empty() && !m_refill) || pixels.size() < rowBytes * size.y) {
        throw ArgumentOutOfRangeException("The pixels do not fit the texture");
    }
    if (m_refill) {
        WriteInPlace(corner, size, pixels);
        return;
    }
    for (int row = 0; row < size.y; ++row) {
        const std::size_t start = (static_cast<std::size_t>(corner.y + row) * m_size.x + corner.x) * BytesPerPixel();
        std::copy_n(pixels.data() + row * rowBytes, rowBytes, m_pixels.data() + start);
    }
    const bool unchanged = m_firstChangedRow == m_endChangedRow;
    m_firstChangedRow = unchanged ? corner.y : std::min(m_firstChangedRow, corner.y);
    m_endChangedRow = std::max(m_endChangedRow, corner.y + size.y);
}

void Texture::Heighten(int height) {
    if (m_pixels.empty() && !m_refill) throw InvalidOperationException("Only a texture made by size can be heightened");
    if (height <= m_size.y) return;
    m_size.y = height;
    if (!m_refill) m_pixels.resize(static_cast<std::size_t>(m_size.x) * m_size.y * BytesPerPixel());
    ReleaseCopy();
}

void Texture::Bind(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (m_texture.IsLive()) {
        glBindTexture(GL_TEXTURE_2D, m_texture.Name());
    } else {
        Create();
    }
    if (m_firstChangedRow != m_endChangedRow) UploadChangedRows();
}

void Texture::DecodeAhead() {
    if (m_texture.IsLive() || m_ahead) return;
    std::function<Ahead::Made()> make;
    if (!m_file.empty()) {
        make = [file = m_file] {
            Ahead::Made made;
            made.decoded = DecodeFile(file, made.size);
            return made;
        };
    } else if (m_draw && !m_name.empty()) {
        make = [place = gl::PictureCache::Locate(m_name, m_size)] { return Ahead::Made{.kept = place.Read()}; };
    } else {
        return;
    }
    m_ahead = std::make_shared<Ahead>(std::move(make));
    kinfolds::detail::RunOnPool([ahead = m_ahead] { ahead->Run(); }, [](const std::exception_ptr&) {});
}

void Texture::ReleaseCopy() {
    m_texture.Release();
    // A texture made by size is sent whole at the next bind.
    m_firstChangedRow = m_endChangedRow = 0;
}

void Texture::Create() {
    const std::shared_ptr<Ahead> lookedAhead = std::exchange(m_ahead, nullptr);
    Ahead::Made ahead = lookedAhead ? lookedAhead->Take() : Ahead::Made{};
    std::vector<std::uint8_t> drawn;
    if (ahead.kept) {
        drawn = std::move(*ahead.kept);
    } else if (m_draw) {
        // A drawn picture looked for ahead and not found is not looked for again.
        drawn = lookedAhead ? DrawAndKeep() : Draw();
    }
    if (ahead.decoded) m_size = ahead.size;
    const Decoded decoded = ahead.decoded
                                ? std::move(ahead.decoded)
                                : (m_file.empty() ? Decoded(nullptr, stbi_image_free) : DecodeFile(m_file, m_size));
    const std::span<std::uint8_t> picture =
        decoded ? std::span<std::uint8_t>(decoded.get(), static_cast<std::size_t>(m_size.x) * m_size.y * 4) : drawn;

    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture.Adopt(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, picture.empty() ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    if (picture.empty()) {
        glTexStorage2D(GL_TEXTURE_2D, 1, m_format == Format::Rgba ? GL_RGBA8 : GL_R8, m_size.x, m_size.y);
        if (m_refill) {
            ClearInPlace();
            m_refill();
        } else {
            m_firstChangedRow = 0;
            m_endChangedRow = m_size.y;
        }
    } else {
        UploadWithMipmaps(picture, m_size);
    }
}

std::vector<std::uint8_t> Texture::Draw() {
    if (m_name.empty()) return gl::DrawToPixels(m_size, m_draw);
    if (auto kept = gl::PictureCache::Find(m_name, m_size)) return std::move(*kept);
    return DrawAndKeep();
}

std::vector<std::uint8_t> Texture::DrawAndKeep() {
    std::vector<std::uint8_t> picture = gl::DrawToPixels(m_size, m_draw);
    gl::PictureCache::Keep(m_name, m_size, picture);
    return picture;
}

void Texture::WriteInPlace(glm::ivec2 corner, glm::ivec2 size, std::span<const std::uint8_t> pixels) {
    // A texture not made yet is filled whole when it is.
    if (!m_texture.IsLive()) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, m_texture.Name());
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, size.x, size.y, m_format == Format::Rgba ? GL_RGBA : GL_RED,
                    GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// A few rows at a time, so that clearing a large texture takes no copy of it.
void Texture::ClearInPlace() {
    constexpr std::size_t kClearBytes = 64 * 1024;
    const std::size_t rowBytes = static_cast<std::size_t>(m_size.x) * BytesPerPixel();
    const int rows = std::clamp(static_cast<int>(kClearBytes / rowBytes), 1, m_size.y);
    const std::vector<std::uint8_t> clear(rowBytes * rows);
    for (int row = 0; row < m_size.y; row += rows) {
        WriteInPlace({0, row}, {m_size.x, std::min(rows, m_size.y - row)}, clear);
    }
}

void Texture::UploadChangedRows() {
    const std::size_t start = static_cast<std::size_t>(m_firstChangedRow) * m_size.x * BytesPerPixel();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_firstChangedRow, m_size.x, m_endChangedRow - m_firstChangedRow,
                    m_format == Format::Rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, m_pixels.data() + start);
    m_firstChangedRow = m_endChangedRow = 0;
}

}  // namespace kinfolds::engine
