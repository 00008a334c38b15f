/*
 * Holds the scene's GLSL sources, written once for desktop GL and GL ES; Header supplies the part
 * that differs. The vertex stage places each instance, carries normals through the inverse
 * transpose so uneven scaling keeps them perpendicular, and passes the colours on. In the fragment
 * stage the vertex colour's alpha decides how far tint and texture apply: 0 keeps the plain vertex
 * colour, 1 takes the full product. Unlit surfaces skip lighting, fog and the fresnel look alike.
 * The attribute locations must match those set up in Renderer.cpp.
 */
#include "engine/render/Shaders.h"

namespace engine::Shaders {

// The result must come first in the joined source, because GLSL allows nothing but blanks and
// comments before #version. The shader strings have no version line of their own and do not
// compile as intended without it.
std::string Header(Dialect dialect) {
    // Every dialect but Glsl330 takes the ES branch. ES fragment shaders have no default precision
    // for float, so without the highp line their float variables would not compile.
    return dialect == Dialect::Glsl330 ? "#version 330 core\n"
                                       : "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
}

// Per vertex: position, normal, uv, colour (alpha = material weight).
// Per instance: model matrix (4 columns), colour, uv offset and scale.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUV;

uniform mat4 uViewProjection;

out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
out vec4 vTint;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(model)));
    vNormal = normalMatrix * aNormal;
    vWorld = world.xyz;
    vUV = aUV * iUV.zw + iUV.xy;
    vColor = aColor;
    vTint = iColor;
    gl_Position = uViewProjection * world;
}
)";

// Hemisphere ambient + a wrapped, gently stepped sun + a soft rim: bright,
// friendly low-poly shading. Far surfaces drift a little towards the sky colour.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
in vec4 vTint;

uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uRim;
uniform int uUnlit;
uniform int uFresnel;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 tex = texture(uTexture, vUV);
    vec3 skinned = vColor.rgb * vTint.rgb * tex.rgb;
    vec3 base = mix(vColor.rgb, skinned, vColor.a);
    float alpha = vTint.a * mix(1.0, tex.a, vColor.a);
    if (alpha < 0.004) {
        discard;
    }
    vec3 color = base;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 toLight = -normalize(uLightDirection);
        float ndl = dot(n, toLight);
        float wrapped = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
        float sun = mix(wrapped, smoothstep(0.25, 0.6, wrapped), 0.45);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 viewDir = normalize(uCameraPosition - vWorld);
        float rim = pow(1.0 - clamp(dot(n, viewDir), 0.0, 1.0), 3.0) * uRim;
        color = base * (ambient + uLightColor * sun) + vec3(rim);
        // A soft shoulder instead of a hard clip keeps light surfaces from blowing out.
        vec3 over = max(color - 0.85, 0.0);
        color = min(color, 0.85) + over / (1.0 + over * 2.5);
        float dist = length(uCameraPosition - vWorld);
        color = mix(color, uFogColor, clamp((dist - 35.0) / 90.0, 0.0, 0.45));
        if (uFresnel != 0) {
            // Outline look: see-through in the middle, bright and solid at the silhouette.
            float edge = pow(1.0 - clamp(abs(dot(n, viewDir)), 0.0, 1.0), 2.0);
            alpha *= mix(0.12, 1.0, edge);
            color = mix(color, vec3(1.0), edge * 0.5);
        }
    }
    fragColor = vec4(color, alpha);
}
)";

} // namespace engine::Shaders
