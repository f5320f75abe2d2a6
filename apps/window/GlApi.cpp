/*
 * Fills the OpenGL function pointers through a loader and builds shader programs. Load has to
 * succeed before LinkProgram is called, since LinkProgram works through those pointers.
 */
#include "GlApi.h"

namespace Delve::Gl {

// Looks the names up in table order and stops at the first null, leaving the earlier pointers set.
// `missing` may be null.
bool Load(ProcLoader loader, const char** missing) {
#define DELVE_GL_LOAD(type, name)                 \
    name = reinterpret_cast<type>(loader(#name)); \
    if (!name) {                                  \
        if (missing) *missing = #name;            \
        return false;                             \
    }
    DELVE_GL_FUNCTIONS(DELVE_GL_LOAD)
#undef DELVE_GL_LOAD
    return true;
}

namespace {

// GLSL wants #version before anything else, so the header goes in as the first of two source
// strings. ES has no default float precision in fragment shaders, hence its second line.
const char* const kDesktopHeader = "#version 330 core\n";
const char* const kEsHeader = "#version 300 es\nprecision highp float;\n";

GLuint Compile(GLenum kind, const char* header, const char* body, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(bool es, const char* vs, const char* fs, std::string& error) {
    const char* header = es ? kEsHeader : kDesktopHeader;
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; it goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace Delve::Gl
