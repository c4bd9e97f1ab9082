/*
 * Compiles a vertex and a fragment source, links them and owns the resulting GL handle. Build puts
 * the same preamble and defines before both sources, and a failed stage or link hands its log back
 * through the error string. A handle of 0 means no program. Building, using and destroying a
 * program need a current GL context.
 */
#include "GlShader.h"

#include <utility>

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 still gets one character, which the trimming below removes, so a missing log
    // comes back as an empty string.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = fmt::format("{} shader: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

// Taking the handle leaves 0 behind, so the other object's destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept : _id(std::exchange(other._id, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        Release();
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void GlProgram::Release() {
    if (_id) glDeleteProgram(_id);
    _id = 0;
}

std::string GlProgram::Preamble(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

bool GlProgram::Build(std::string_view vertex, std::string_view fragment, std::string_view defines, bool gles,
                      std::string& error) {
    // The old program goes first, so after a failed build the object holds none instead of the
    // previous one.
    Release();
    // GLSL wants #version ahead of everything but blanks and comments, so the preamble leads.
    std::string head = Preamble(gles) + std::string(defines) + "\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + std::string(vertex), error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + std::string(fragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; GL frees it together with the program, after a
    // failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    _id = program;
    return true;
}

void GlProgram::Use() const { glUseProgram(_id); }

// The binding is stored in the program, so it has to be set again after a new Build.
bool GlProgram::BindBlock(const char* name, unsigned int binding) const {
    GLuint index = glGetUniformBlockIndex(_id, name);
    if (index == GL_INVALID_INDEX) return false;
    glUniformBlockBinding(_id, index, binding);
    return true;
}

}  // namespace engine
