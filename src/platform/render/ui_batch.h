#pragma once
// Screen-space geometry for the interface and its text, in pixels with the origin at the top-left of
// the screen. Painter's order: later quads draw over earlier ones. Consecutive pieces with the same
// style merge into one draw command, so a label's glyphs cost one draw call.
#include "platform/render/render_types.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct UiVertex {
    glm::vec2 position{0.0f};  // pixels, top-left origin
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct UiStyle {
    TexturePtr texture;  // empty: plain colour
    bool text = false;   // texture alpha is an SDF, as Material::text
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // as Material::outlineWidth
    bool clip = false;
    glm::vec4 clipRect{0.0f};  // x, y, width, height in pixels, top-left origin

    bool operator==(const UiStyle& o) const {
        return texture == o.texture && text == o.text && outlineColor == o.outlineColor &&
               outlineWidth == o.outlineWidth && clip == o.clip && (!clip || clipRect == o.clipRect);
    }
};

struct UiQuad {
    glm::vec2 position{0.0f};  // top-left corner, pixels
    glm::vec2 size{0.0f};
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0 (top-left), u1, v1 (bottom-right)
    glm::vec4 color{1.0f};
    UiStyle style;
};

struct UiCommand {
    UiStyle style;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiBatch {
  public:
    void Clear();  // keeps capacity: reuse one batch per frame
    void AddQuad(const UiQuad& quad);
    // Triangles of any shape (radial fills, rotated sprites); indices relative to `vertices`.
    void AddTriangles(const UiVertex* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount, const UiStyle& style);

    // A convex polygon as a fan from its first vertex.
    void AddConvex(const UiVertex* vertices, size_t count, const UiStyle& style);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<UiCommand>& Commands() const { return commands_; }
    bool Empty() const { return commands_.empty(); }

  private:
    void Extend(const UiStyle& style, uint32_t indexCount);

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiCommand> commands_;
};

}  // namespace engine
