/*
 * Keeps one table of OpenGL function types and names and expands it twice: below, to define a null
 * pointer for each function, and in Load, to fill those pointers in. Code that works in this
 * namespace can then call glClear and the rest by their usual names. The order of use is a context
 * first, then Load, then LinkProgram and any drawing. The included header supplies the types and
 * constants, and declares real functions only when GL_GLEXT_PROTOTYPES is defined.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time. Only calls that OpenGL ES 3.0 also has,
// so the renderer ports to phones unchanged.
#include <string>

#include <GL/glcorearb.h>

namespace Delve::Gl {

// X receives a pointer type and a function name for each row. Adding a row is enough to use
// another function, as both the definition and the lookup follow from it. The name is also turned
// into the text given to the loader, so it must be spelt exactly as OpenGL spells it. A row the
// context cannot supply makes the whole Load fail, not just that call. Each row except the last
// needs its closing backslash.
#define DELVE_GL_FUNCTIONS(X)                                      \
    X(PFNGLCLEARPROC, glClear)                                     \
    X(PFNGLCLEARCOLORPROC, glClearColor)                           \
    X(PFNGLENABLEPROC, glEnable)                                   \
    X(PFNGLDISABLEPROC, glDisable)                                 \
    X(PFNGLVIEWPORTPROC, glViewport)                               \
    X(PFNGLSCISSORPROC, glScissor)                                 \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                             \
    X(PFNGLCULLFACEPROC, glCullFace)                               \
    X(PFNGLFRONTFACEPROC, glFrontFace)                             \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                             \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc)                         \
    X(PFNGLSTENCILOPPROC, glStencilOp)                             \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                         \
    X(PFNGLREADPIXELSPROC, glReadPixels)                           \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                           \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                         \
    X(PFNGLGETERRORPROC, glGetError)                               \
    X(PFNGLGETSTRINGPROC, glGetString)                             \
    X(PFNGLCREATESHADERPROC, glCreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                             \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                             \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)               \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)               \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                           \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)         \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                       \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                         \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                     \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)

// `inline` lets each source file include this header and still share one pointer per function;
// without it the linker would find the same variable defined several times. The pointers start as
// null, so a call made before Load is a call through a null pointer.
#define DELVE_GL_DECLARE(type, name) inline type name = nullptr;
// The first row becomes `inline PFNGLCLEARPROC glClear = nullptr;`.
DELVE_GL_FUNCTIONS(DELVE_GL_DECLARE)
#undef DELVE_GL_DECLARE

// Loads every entry point through the context's loader; false (naming the first missing one) on failure.
using ProcLoader = void* (*)(const char*);
// Call it with the context current, as some platforms' loaders answer only then. On failure
// `missing`, if given, points at a string literal that needs no freeing; on success it is left
// untouched. The loader is a plain function pointer, so a lambda that captures something will not
// fit.
bool Load(ProcLoader loader, const char** missing);

// Compiles and links a program from GLSL bodies shared by desktop and phone (only the first line differs,
// picked by `es`); 0 with the reason in `error` on failure.
GLuint LinkProgram(bool es, const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace Delve::Gl
