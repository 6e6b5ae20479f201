#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Thin wrappers over OpenGL ES 3.0. They can be made and destroyed at any time, with or without a context:
// each creates its GL object on first use, and again after the context has been replaced.
namespace kinfolds::engine::gl {

// Called by the owner of the context when one has been made current, and before it goes away.
void ContextCreated();
void ContextDestroyed();

// What the current context's driver says for GL_VENDOR, GL_RENDERER, GL_VERSION and the like; empty where it says
// nothing.
std::string DriverText(unsigned name);
// Which driver draws, as GL_VENDOR, GL_RENDERER and GL_VERSION on one line: what a binary or a picture made by it is
// kept under, so that no other driver takes it.
std::string DriverName();

// The name of a GL object together with the context it belongs to.
class Handle {
public:
    using Deleter = void (*)(unsigned);

    explicit Handle(Deleter deleter) : m_deleter(deleter) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();

    bool IsLive() const;
    void Adopt(unsigned name);
    // Deletes the object, so that the next use makes a new one.
    void Release();
    unsigned Name() const { return m_name; }

private:
    Deleter m_deleter;
    unsigned m_name = 0;
    int m_context = -1;
};

// A vertex and a fragment shader. The sources come without the version line and the default precision.
class Program {
public:
    Program(std::string vertexSource, std::string fragmentSource);

    // Throws with the compiler's message when a source is wrong.
    void Use();
    // The program must be in use. Uniforms that the shaders do not have are ignored.
    void Set(std::string_view name, int value);
    void Set(std::string_view name, float value);
    void Set(std::string_view name, glm::vec2 value);
    void Set(std::string_view name, glm::vec3 value);
    void Set(std::string_view name, glm::vec4 value);
    void Set(std::string_view name, const glm::mat4& value);
    void Set(std::string_view name, std::span<const glm::mat4> values);

private:
    void Link();
    int Location(std::string_view name);

    std::string m_vertexSource;
    std::string m_fragmentSource;
    Handle m_program;
    std::map<std::string, int, std::less<>> m_locations;
};

// One input of a vertex shader; its location is its place in the buffer's list.
struct Attribute {
    enum class Type { Float, NormalizedByte };

    int components;
    std::size_t offset;
    Type type = Type::Float;
};

// Indexed triangles on the graphics card.
class TriangleBuffer {
public:
    TriangleBuffer(std::size_t vertexSize, std::vector<Attribute> attributes);

    template <class Vertex>
    void Upload(const std::vector<Vertex>& vertices, std::span<const std::uint32_t> indices) {
        UploadBytes(std::as_bytes(std::span(vertices)), indices);
    }
    bool IsUploaded() const { return m_array.IsLive(); }
    void Draw() const { Draw(0, m_indexCount); }
    void Draw(std::size_t firstIndex, std::size_t indexCount) const;

private:
    void Create();
    void UploadBytes(std::span<const std::byte> vertices, std::span<const std::uint32_t> indices);

    std::size_t m_vertexSize;
    std::vector<Attribute> m_attributes;
    Handle m_array;
    Handle m_vertices;
    Handle m_indices;
    std::size_t m_indexCount = 0;
};

// Colours are premultiplied by alpha throughout, so a colour with alpha 0 adds light under Blend::Premultiplied.
enum class Blend { Off, Premultiplied };
enum class Depth { Off, Test, TestAndWrite };
// Front faces are those whose corners run clockwise on the display.
enum class Cull { Off, Back, Front };

void SetState(Blend blend, Depth depth, Cull cull);
// x, y, width and height in pixels from the bottom left; none draws everywhere.
void SetScissor(std::optional<glm::ivec4> rectangle);
void ClearColor(glm::vec4 color);
void ClearDepth();

// What has been drawn since the start of the frame.
struct Statistics {
    int drawCalls = 0;
    std::size_t triangles = 0;
};
Statistics& FrameStatistics();

}  // namespace kinfolds::engine::gl
