#pragma once
// GPU copies of textures, keyed like meshes (address + weak owner + version). Render-target textures
// are not copied: they carry their GL name in Texture::backendHandle and sample flipped, since GL
// stores their rows bottom first.
#include "platform/render/render_types.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

namespace engine::gfx {

struct TextureBinding {
    GLuint id = 0;
    bool flipV = false;
};

class GlTextureCache {
  public:
    GlTextureCache();  // needs a current context: makes the 1 x 1 white texture
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // Empty or pixel-less textures bind white, so a material's colour alone shows.
    TextureBinding Resolve(const TexturePtr& texture, RenderStats& stats);
    void Forget(const Texture* texture);
    void Sweep();
    size_t Size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::RGBA8;
    };
    void Upload(const Texture& texture, Entry& entry, bool fresh);

    GLuint white_ = 0;
    std::unordered_map<const Texture*, Entry> entries_;
};

// Sampling parameters of `filter` / `repeat` and, for R8, the white-with-alpha swizzle; on the bound texture.
void SetTextureParameters(TextureFormat format, TextureFilter filter, bool repeat);

}  // namespace engine::gfx
