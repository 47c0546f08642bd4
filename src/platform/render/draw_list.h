#pragma once
// What a camera draws, in order: items filtered by layer mask, validity and view frustum, then
// opaque grouped by state and mesh (so instancing merges them), front to back inside a group, and
// blended back to front. Both renderers use it, so their stats agree.
#include "platform/render/render_types.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct DrawRef {
    uint32_t item = 0;   // index into the items handed to Build
    float depth = 0.0f;  // camera-space depth of the item's bounds centre
};

class DrawList {
  public:
    // aspect = viewport width / height. Buffers are reused between calls.
    void Build(const CameraParams& camera, float aspect, const std::vector<DrawItem>& items);

    const std::vector<DrawRef>& Opaque() const { return opaque_; }
    const std::vector<DrawRef>& Blended() const { return blended_; }
    int Culled() const { return culled_; }
    const glm::mat4& View() const { return view_; }
    const glm::mat4& Proj() const { return proj_; }
    const glm::mat4& ViewProj() const { return viewProj_; }

    // Drawable at all: a mesh, a submesh in range with at least one triangle.
    static bool IsDrawable(const DrawItem& item);

    // Consecutive opaque items for which this holds draw as one instanced call: same mesh, submesh
    // and material but for the colour, which travels per instance. Both backends count by it.
    static bool Instanceable(const DrawItem& a, const DrawItem& b);

  private:
    std::vector<DrawRef> opaque_;
    std::vector<DrawRef> blended_;
    int culled_ = 0;
    glm::mat4 view_{1.0f};
    glm::mat4 proj_{1.0f};
    glm::mat4 viewProj_{1.0f};
};

}  // namespace engine
