#pragma once
// Plain data the renderers consume each frame: textures, materials, light, fog, camera, draw items.
// Scene components fill these; renderers never see components.
//
// Texture coordinates: uv (0, 0) is the top-left of an image, i.e. the first row of Texture::pixels,
// everywhere (meshes, UI, font atlases). Render-target textures are flipped by the renderer.
#include "platform/render/mesh.h"
#include "platform/render/projection.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTarget;

// [SECTION] Texture

enum class TextureFormat : uint8_t { RGBA8, R8 };
enum class TextureFilter : uint8_t { Nearest, Linear };

// An R8 texture samples as white with alpha = the byte, so coverage masks and SDF atlases draw
// through the same path as RGBA sprites.
struct Texture {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    TextureFilter filter = TextureFilter::Linear;
    bool repeat = false;          // wrap uv outside 0..1, else clamp to the edge
    std::vector<uint8_t> pixels;  // rows top first, tightly packed
    uint64_t version = 0;         // bump with MarkChanged after editing pixels

    // A render target's colour texture: the backend's texture name, pixels stay empty. 0 otherwise.
    uint32_t backendHandle = 0;

    void MarkChanged() { ++version; }
    int BytesPerPixel() const { return format == TextureFormat::R8 ? 1 : 4; }
    bool HasPixels() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) *
                                    static_cast<size_t>(BytesPerPixel());
    }
};

using TexturePtr = std::shared_ptr<Texture>;

// Copies width * height * bytes-per-pixel bytes; empty pointer for a bad size or null data.
TexturePtr MakeTexture(int width, int height, TextureFormat format, const uint8_t* bytes,
                       TextureFilter filter = TextureFilter::Linear);

// [SECTION] Material

// The SDF edge of the font atlases: 128 of 255.
inline constexpr float SDF_EDGE = 128.0f / 255.0f;

struct Material {
    glm::vec4 color{1.0f};     // multiplies the texture
    TexturePtr texture;        // optional
    bool lit = true;           // false: colour as is; fog still applies
    bool transparent = false;  // alpha blended, drawn after opaque, back to front, no depth writes
    bool doubleSided = false;  // no back-face culling; back faces are lit with the flipped normal
    // The texture's alpha is a signed distance field (SDF_EDGE on the glyph edge, larger inside);
    // color fills the glyph. Text is always blended, so it joins the transparent pass.
    bool text = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // In field units: the outline ends where the field reads SDF_EDGE - outlineWidth, i.e.
    // FontAtlas::SampleStep() * width-in-atlas-pixels. 0 = no outline.
    float outlineWidth = 0.0f;
    // See-through where the item covers the upper part of its view, the road ahead of a follow
    // camera: opaque below seeThroughBand.x (a fraction of the viewport's height from its top),
    // seeThroughAlpha above seeThroughBand.y, blended between. Such items join the blended pass
    // and still write depth, so only their nearest surface shows. Alpha 1 = off.
    float seeThroughAlpha = 1.0f;
    glm::vec2 seeThroughBand{0.0f};

    bool IsSeeThrough() const { return seeThroughAlpha < 1.0f; }
    bool IsBlended() const { return transparent || text || IsSeeThrough(); }
};

// [SECTION] Environment

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

// Fog distance is the camera-space depth of the fragment.
struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    glm::vec3 color{0.75f, 0.88f, 1.0f};
    float start = 20.0f;    // linear
    float end = 120.0f;     // linear
    float density = 0.01f;  // exponential modes
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -0.8f,
                        0.5f};  // where the light travels (the light's forward); normalised on use
    glm::vec3 color{1.0f};
    float intensity = 0.75f;
    glm::vec3 ambient{0.42f, 0.44f, 0.5f};
    // 0 = plain Lambert; larger values soften the terminator so faces turned away are not flat dark.
    float wrap = 0.35f;
};

// [SECTION] Camera

enum class DepthTextureMode { None = 0, Depth = 1 };

enum class ClearMode : uint8_t { SolidColor, SkyGradient, DepthOnly, Nothing };

struct CameraParams {
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    ClearMode clearMode = ClearMode::SolidColor;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec3 skyTop{0.35f, 0.62f, 0.95f};  // SkyGradient: top of the viewport
    glm::vec3 skyBottom{0.85f, 0.93f, 1.0f};

    // x, y, width, height as fractions of the target, origin at the TOP-LEFT (like UI and ReadPixels).
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;    // bit n draws the items of layer n
    std::shared_ptr<RenderTarget> target;  // empty: the screen

    glm::mat4 View() const { return ViewMatrix(position, rotation); }
    glm::mat4 Projection(float aspect) const { return PerspectiveLH(fieldOfView, aspect, nearClip, farClip); }
};

// [SECTION] Draw items

struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    int submesh = 0;
    Material material;
    glm::mat4 model{1.0f};
    int layer = 0;    // 0..31, tested against CameraParams::cullingMask
    int sortKey = 0;  // lower first within its pass; equal keys go by distance
};

struct RenderStats {
    int drawCalls = 0;  // scene and UI
    int triangles = 0;
    int culled = 0;  // items outside the view or masked out
    int meshUploads = 0;
    int textureUploads = 0;
};

}  // namespace engine
