#pragma once
// Building GL shader programs, shared by every renderer on the window's
// context. Failures log the driver's message (naming `what`) and return 0.
#include <epoxy/gl.h>
#include <string>
#include <string_view>

namespace engine {

/// One compiled shader stage, or 0.
GLuint CompileShader(GLenum stage, const std::string& source, std::string_view what);
/// A linked program from vertex and fragment source, or 0 (nothing is left behind on failure).
GLuint BuildShaderProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          std::string_view what);

} // namespace engine
