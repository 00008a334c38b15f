#pragma once
// The renderer's shader sources without their version line, so the same text
// builds as desktop GLSL 3.30 core and as GLSL ES 3.00 (phones).
#include <string>

namespace engine::Shaders {

enum class Dialect { Glsl330, GlslEs300 };

/// The first lines for a dialect (version, default precision).
std::string Header(Dialect dialect);
extern const char* const kLitVertex;
extern const char* const kLitFragment;

} // namespace engine::Shaders
