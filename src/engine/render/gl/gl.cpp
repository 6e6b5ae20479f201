/*
 * Wraps OpenGL ES programs, triangle buffers and drawing state so that they outlive a lost
 * context. A counter rises whenever a context comes or goes, and a Handle is live only while the
 * count it was adopted under still holds. Program::Use and TriangleBuffer::UploadBytes rebuild
 * stale objects on demand, from the sources and attributes kept in memory. A program comes from a
 * kept binary if the driver accepts it, and otherwise from its sources.
 */
#include "engine/render/gl/gl.h"

#include <GLES3/gl3.h>

#include <array>
#include <glm/gtc/type_ptr.hpp>

#include "base/exceptions.h"
#include "base/format.h"
#include "engine/render/gl/program_cache.h"

namespace kinfolds::engine::gl {
namespace {

// Changes whenever a context comes or goes, which makes every handle of the old one stale.
int s_context = 0;

GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    // The version line must come first in a shader, so sources are passed in without one.
    const std::array<const char*, 2> texts{"#version 300 es\nprecision highp float;\n", source.c_str()};
    glShaderSource(shader, texts.size(), texts.data(), nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;

    std::array<char, 2048> message{};
    // The log has to be read before the shader is deleted.
    glGetShaderInfoLog(shader, message.size(), nullptr, message.data());
    glDeleteShader(shader);
    throw Exception(std::string("A shader does not compile: ") + message.data());
}

void DeleteBuffer(unsigned name) {
    glDeleteBuffers(1, &name);
}

// Leaves the buffer bound, which TriangleBuffer::Create relies on.
GLuint NewBuffer(GLenum target) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    return name;
}

void Switch(GLenum capability, bool on) {
    on ? glEnable(capability) : glDisable(capability);
}

// OpenGL takes an offset into the bound buffer in the form of a pointer.
const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// A program from the binary that an earlier start kept, or 0 when there is none or the driver refuses it.
GLuint LinkKept(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::optional<ProgramCache::Binary> binary = ProgramCache::Find(vertexSource, fragmentSource);
    if (!binary) return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, binary->format, binary->bytes.data(), static_cast<GLsizei>(binary->bytes.size()));
    GLint linked = GL_FALSE;
    // A refused binary, as after a driver update, shows up here as a failed link; returning 0 then
    // sends Program::Link to the sources.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
}

void KeepBinary(GLuint program, const std::string& vertexSource, const std::string& fragmentSource) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A driver that offers no binaries reports length 0, and nothing is kept.
    if (length <= 0) return;
    ProgramCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(length));
    GLenum format = 0;
    glGetProgramBinary(program, length, &length, &format, binary.bytes.data());
    // The driver writes back how many bytes it really used; max keeps a negative count from
    // becoming a huge size.
    binary.bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    binary.format = format;
    if (!binary.bytes.empty()) ProgramCache::Keep(vertexSource, fragmentSource, binary);
}

// Compiles and links the sources, and keeps the result for the next start.
GLuint LinkSources(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::array shaders{Compile(GL_VERTEX_SHADER, vertexSource), Compile(GL_FRAGMENT_SHADER, fragmentSource)};
    const GLuint program = glCreateProgram();
    for (const GLuint shader : shaders) {
        glAttachShader(program, shader);
        // Only marks the shader: while attached it lives on, and it goes with the program.
        glDeleteShader(shader);
    }
    // Has to precede the link to have an effect on it.
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::array<char, 2048> message{};
        glGetProgramInfoLog(program, message.size(), nullptr, message.data());
        glDeleteProgram(program);
        throw Exception(std::string("A shader does not link: ") + message.data());
    }
    KeepBinary(program, vertexSource, fragmentSource);
    return program;
}

}  // namespace

void ContextCreated() {
    // From here on, handles adopted under an earlier context are stale, and their users rebuild
    // them.
    ++s_context;
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    // Expects colours already multiplied by their alpha. A colour with alpha 0 is then purely
    // added: 0.5 red at alpha 0 adds 0.5 to the red behind it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Rows of pixels are read without padding: three one-byte pixels take 3 bytes, where the
    // default would read 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void ContextDestroyed() {
    // Handles destroyed after this make no OpenGL calls, since there may be no context to take
    // them.
    ++s_context;
}

std::string DriverText(unsigned name) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null on failure, from which a std::string must not be built.
    return text ? text : "";
}

std::string DriverName() {
    return Format("{0}|{1}|{2}", DriverText(GL_VENDOR), DriverText(GL_RENDERER), DriverText(GL_VERSION));
}

Handle::~Handle() {
    // A stale name is not deleted, because the new context may have given the same number to
    // something else.
    if (IsLive()) m_deleter(m_name);
}

bool Handle::IsLive() const {
    return m_context == s_context;
}

// Takes ownership of the name, which must come from the current context.
void Handle::Adopt(unsigned name) {
    if (IsLive()) m_deleter(m_name);
    m_name = name;
    m_context = s_context;
}

void Handle::Release() {
    if (IsLive()) m_deleter(m_name);
    m_name = 0;
    // The counter starts at 0 and rises, so -1 matches no context.
    m_context = -1;
}

Program::Program(std::string vertexSource, std::string fragmentSource)
    : m_vertexSource(std::move(vertexSource)),
      m_fragmentSource(std::move(fragmentSource)),
      m_program([](unsigned name) { glDeleteProgram(name); }) {}

// Must come before Set, which writes to whichever program is in use.
void Program::Use() {
    if (!m_program.IsLive()) Link();
    glUseProgram(m_program.Name());
}

void Program::Link() {
    const GLuint kept = LinkKept(m_vertexSource, m_fragmentSource);
    m_program.Adopt(kept ? kept : LinkSources(m_vertexSource, m_fragmentSource));
    // Locations hold for one link only; after another the same uniform may have a different one.
    m_locations.clear();
}

int Program::Location(std::string_view name) {
    if (const auto known = m_locations.find(name); known != m_locations.end()) return known->second;
    const std::string key(name);
    // A name that the program lacks gives -1, which is remembered as well; OpenGL ignores values
    // set at -1.
    return m_locations[key] = glGetUniformLocation(m_program.Name(), key.c_str());
}

void Program::Set(std::string_view name, int value) {
    glUniform1i(Location(name), value);
}
void Program::Set(std::string_view name, float value) {
    glUniform1f(Location(name), value);
}
void Program::Set(std::string_view name, glm::vec2 value) {
    glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void Program::Set(std::string_view name, glm::vec3 value) {
    glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void Program::Set(std::string_view name, glm::vec4 value) {
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}
void Program::Set(std::string_view name, const glm::mat4& value) {
    Set(name, std::span(&value, 1));
}

void Program::Set(std::string_view name, std::span<const glm::mat4> values) {
    // An empty span has no first matrix to point at.
    if (values.empty()) return;
    glUniformMatrix4fv(Location(name), static_cast<GLsizei>(values.size()), GL_FALSE, glm::value_ptr(values[0]));
}

TriangleBuffer::TriangleBuffer(std::size_t vertexSize, std::vector<Attribute> attributes)
    : m_vertexSize(vertexSize),
      m_attributes(std::move(attributes)),
      m_array([](unsigned name) { glDeleteVertexArrays(1, &name); }),
      m_vertices(DeleteBuffer),
      m_indices(DeleteBuffer) {}

void TriangleBuffer::Create() {
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    // Bound first, because the array object records the index buffer and the attribute layout set
    // below.
    glBindVertexArray(array);
    m_array.Adopt(array);
    m_vertices.Adopt(NewBuffer(GL_ARRAY_BUFFER));
    m_indices.Adopt(NewBuffer(GL_ELEMENT_ARRAY_BUFFER));
    // Locations follow the order of the list, from 0, so the vertex shader's inputs must be
    // numbered to match.
    GLuint location = 0;
    for (const Attribute& attribute : m_attributes) {
        // Bytes arrive in the shader scaled to 0 to 1, so 255 reads as 1.
        const bool bytes = attribute.type == Attribute::Type::NormalizedByte;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, attribute.components, bytes ? GL_UNSIGNED_BYTE : GL_FLOAT, bytes,
                              static_cast<GLsizei>(m_vertexSize), BufferOffset(attribute.offset));
    }
}

void TriangleBuffer::UploadBytes(std::span<const std::byte> vertices, std::span<const std::uint32_t> indices) {
    if (!m_array.IsLive()) Create();
    glBindVertexArray(m_array.Name());
    // The array object does not remember this binding, whereas the index buffer comes back with
    // it.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.Name());
    // Replaces the whole contents, so each upload must bring all the vertices and indices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_DYNAMIC_DRAW);
    m_indexCount = indices.size();
}

// Creates nothing itself, so an upload in the current context must come first.
void TriangleBuffer::Draw(std::size_t firstIndex, std::size_t indexCount) const {
    if (indexCount == 0) return;
    glBindVertexArray(m_array.Name());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   BufferOffset(firstIndex * sizeof(std::uint32_t)));
    ++FrameStatistics().drawCalls;
    FrameStatistics().triangles += indexCount / 3;
}

void SetState(Blend blend, Depth depth, Cull cull) {
    Switch(GL_BLEND, blend != Blend::Off);
    Switch(GL_DEPTH_TEST, depth != Depth::Off);
    // With the depth test off OpenGL writes no depth either, so Off neither tests nor writes.
    glDepthMask(depth == Depth::TestAndWrite);
    Switch(GL_CULL_FACE, cull != Cull::Off);
    glCullFace(cull == Cull::Front ? GL_FRONT : GL_BACK);
}

void SetScissor(std::optional<glm::ivec4> rectangle) {
    Switch(GL_SCISSOR_TEST, rectangle.has_value());
    // OpenGL rejects a negative width or height and would keep the former rectangle, so an
    // inverted one becomes empty.
    if (rectangle) glScissor(rectangle->x, rectangle->y, std::max(rectangle->z, 0), std::max(rectangle->w, 0));
}

// A scissor rectangle still in force limits the clear to its inside.
void ClearColor(glm::vec4 color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void ClearDepth() {
    // With depth writes off the clear would do nothing. They stay on until the next SetState.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// One set of counts, shared by all callers; Draw adds to it and nothing here resets it.
Statistics& FrameStatistics() {
    static Statistics statistics;
    return statistics;
}

}  // namespace kinfolds::engine::gl
