#include "platform/render/gl_shaders.h"

#include <fmt/format.h>

#include <vector>

namespace engine::gfx {
namespace {

// [SECTION] Shared snippets

// Font atlases put 128 of 255 on the glyph edge; aa is half a screen pixel in field units.
const char* const kSdf = R"(
const float SDF_EDGE = 128.0 / 255.0;
vec4 SdfColor(float field, float aa, vec4 fill, vec4 outline, float outlineWidth) {
    float fillCover = smoothstep(SDF_EDGE - aa, SDF_EDGE + aa, field);
    if (outlineWidth <= 0.0) return vec4(fill.rgb, fill.a * fillCover);
    float outer = SDF_EDGE - outlineWidth;
    float outerCover = smoothstep(outer - aa, outer + aa, field);
    vec4 c = mix(outline, fill, fillCover);
    return vec4(c.rgb, c.a * outerCover);
}
)";

// [SECTION] Mesh

// Flat-shaded meshes carry one normal per face, so lighting per vertex equals lighting per pixel.
// Every draw is instanced: model matrix and colour come per instance. The normal matrix is the
// cofactor matrix (inverse transpose times the determinant), its sign fixed, normalised after.
// Fog without branches: factor = clamp(d * scale + offset) * exp(-k), k = density * d or its square.
// The linear term is affine in depth, so it interpolates exactly and only its clamp is per pixel; the
// exponential term is per vertex, which the smooth curve tolerates even on long road faces.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uWrap;
uniform float uLit;
uniform vec2 uFogLinear;
uniform vec2 uFogExp;
#if defined(TEXT) || defined(TEXTURED)
out vec2 vUv;
#endif
out vec4 vColor;
out vec3 vLightFront;
out vec3 vLightBack;
out float vFogLinear;
out float vFogExp;
vec3 Shade(vec3 n) {
    float d = clamp((dot(n, uToLight) + uWrap) / (1.0 + uWrap), 0.0, 1.0);
    return mix(vec3(1.0), uAmbient + uLightColor * d, uLit);
}
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
    vec3 x12 = cross(c1, c2);
    mat3 normalMatrix = mat3(x12, cross(c2, c0), cross(c0, c1));
    float side = dot(c0, x12) < 0.0 ? -1.0 : 1.0;
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(side * (normalMatrix * aNormal));
    vLightFront = Shade(n);
    vLightBack = Shade(-n);
#if defined(TEXT) || defined(TEXTURED)
    vUv = aUv;
#endif
    vColor = aColor;
    float depth = dot(world.xyz - uCameraPos, uCameraForward);
    float k = uFogExp.x * max(depth, 0.0);
    vFogLinear = depth * uFogLinear.x + uFogLinear.y;
    vFogExp = exp(-mix(k, k * k, uFogExp.y));
    gl_Position = uViewProj * world;
}
)";

// The see-through fade (uSeeThrough: band start, 1 / band length, alpha, on) ramps down from the
// viewport's top: a multiply by 1 when off, so no draw pays a branch for it.
const char* const kMeshFs = R"(
#if defined(TEXT) || defined(TEXTURED)
in vec2 vUv;
#endif
in vec4 vColor;
in vec3 vLightFront;
in vec3 vLightBack;
in float vFogLinear;
in float vFogExp;
uniform sampler2D uTexture;
uniform float uFlipV;
uniform float uOpaque;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform vec3 uFogColor;
uniform vec4 uSeeThrough;
uniform vec2 uViewportY;
out vec4 fragColor;
void main() {
#if defined(TEXT) || defined(TEXTURED)
    vec4 texel = texture(uTexture, vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, uFlipV)));
#endif
#if defined(TEXT)
    vec4 c = SdfColor(texel.a, max(0.5 * fwidth(texel.a), 0.0005), vColor, uOutlineColor, uOutlineWidth);
#elif defined(TEXTURED)
    vec4 c = texel * vColor;
#else
    vec4 c = vColor;
#endif
    vec3 rgb = c.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
    float fog = clamp(vFogLinear, 0.0, 1.0) * vFogExp;
    float fromTop = 1.0 - (gl_FragCoord.y - uViewportY.x) / uViewportY.y;
    float seen = mix(1.0, uSeeThrough.z, clamp((uSeeThrough.x - fromTop) * uSeeThrough.y, 0.0, 1.0) * uSeeThrough.w);
    fragColor = vec4(mix(uFogColor, rgb, fog), mix(c.a, 1.0, uOpaque) * seen);
}
)";

// [SECTION] UI

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uFlipV;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
out vec4 fragColor;
void main() {
#if defined(TEXT) || defined(TEXTURED)
    vec4 texel = texture(uTexture, vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, uFlipV)));
#endif
#if defined(TEXT)
    vec4 outline = vec4(uOutlineColor.rgb, uOutlineColor.a * vColor.a);
    fragColor = SdfColor(texel.a, max(0.5 * fwidth(texel.a), 0.0005), vColor, outline, uOutlineWidth);
#elif defined(TEXTURED)
    fragColor = texel * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// [SECTION] Sky

// One triangle covering the viewport at the far plane, drawn after the opaque items with the depth
// test so it fills only what they left; vT runs 0 at the bottom to 1 at the top.
const char* const kSkyVs = R"(
out float vT;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vT = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
in float vT;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uSkyBottom, uSkyTop, clamp(vT, 0.0, 1.0)), 1.0); }
)";

// [SECTION] Building

GLuint Compile(GLenum stage, const std::vector<const char*>& parts, const char* name, std::string& error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = fmt::format("Render: shader {} ({}): {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                        log.c_str());
    glDeleteShader(s);
    return 0;
}

}  // namespace

const char* ShaderVersionPrefix() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint BuildProgram(ShaderProgram which, ShaderVariant variant, std::string& error) {
    const char* name = "mesh";
    const char* vs = kMeshVs;
    const char* fs = kMeshFs;
    bool sdf = true;
    if (which == ShaderProgram::Ui) {
        name = "ui";
        vs = kUiVs;
        fs = kUiFs;
    } else if (which == ShaderProgram::Sky) {
        name = "sky";
        vs = kSkyVs;
        fs = kSkyFs;
        sdf = false;
    }
    const char* define = variant == ShaderVariant::Text       ? "#define TEXT\n"
                         : variant == ShaderVariant::Textured ? "#define TEXTURED\n"
                                                              : "";
    std::string label = fmt::format("{}/{}", name, static_cast<int>(variant));
    name = label.c_str();
    GLuint v = Compile(GL_VERTEX_SHADER, {ShaderVersionPrefix(), define, vs}, name, error);
    if (!v) return 0;
    std::vector<const char*> fsParts = {ShaderVersionPrefix(), define};
    if (sdf) fsParts.push_back(kSdf);
    fsParts.push_back(fs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fsParts, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = fmt::format("Render: program {}: link: {}", name, log.c_str());
    glDeleteProgram(p);
    return 0;
}

}  // namespace engine::gfx
