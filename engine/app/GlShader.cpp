/*
 * Compiles a vertex and a fragment shader and links them into a program, logging the driver's
 * message on failure. A GL context must be current on the calling thread, and the caller owns the
 * name returned.
 */
#include "engine/app/GlShader.h"

#include "engine/core/Log.h"

namespace engine {

GLuint CompileShader(GLenum stage, const std::string& source, std::string_view what) {
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(Format("The {0} {1} shader did not compile: {2}", what,
                          stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint BuildShaderProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          std::string_view what) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, what);
    // Both stages are compiled before this test, so errors in both reach the log.
    if (!vs || !fs) {
        glDeleteShader(vs); // deleting 0 is a no-op
        glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes with the program, so deleting the
    // program after a failed link frees all three.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(Format("The {0} shader program did not link: {1}", what, log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace engine
