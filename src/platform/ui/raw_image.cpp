/*
 * Draws one textured rect, choosing its texture afresh on each Populate: the one set by code, then
 * the path, then the camera's target. A path that fails to load does not fall back to the camera.
 */
#include "platform/ui/raw_image.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/ui/image.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RawImage, "RawImage");

void RawImage::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("texturePath", texturePath);
    v.Field("sourceCamera", sourceCamera);
    v.Field("uvRect", uvRect);
}

TexturePtr RawImage::CurrentTexture() const {
    if (texture) return texture;
    if (!texturePath.empty()) return LoadUiSprite(texturePath);
    if (Camera* cam = sourceCamera.Get(); cam && cam->targetTexture)
        return cam->targetTexture->ColorTexture();
    return nullptr;
}

void RawImage::Populate(UiDrawContext& ctx, const UiRect& rect) {
    UiStyle style;
    style.texture = CurrentTexture();
    if (!style.texture && sourceCamera) return;
    // AddRect wants edges, not a size: x 0.25 with width 0.5 shows u from 0.25 to 0.75.
    glm::vec4 uv(uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w);
    ctx.AddRect(rect, uv, DrawColor(), style);
}

}  // namespace engine
