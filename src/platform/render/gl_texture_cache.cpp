/*
 * Keeps one GL copy of each CPU-side texture, keyed by its address, and turns a texture pointer
 * into a GL name to draw with. Resolve uploads on first use or when the version has changed;
 * otherwise it returns the stored name without binding it. Forget and Sweep delete copies, and
 * every call needs the GL context current.
 */
#include "platform/render/gl_texture_cache.h"

namespace engine::gfx {

// Acts on the texture bound to GL_TEXTURE_2D. Neither filter uses mipmaps, so level 0 alone makes
// the texture complete.
void SetTextureParameters(TextureFormat format, TextureFilter filter, bool repeat) {
    GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // GLES 3.0 has no GL_TEXTURE_SWIZZLE_RGBA: set the four channels one by one
    bool r8 = format == TextureFormat::R8;
    // A single-channel texel of 128 samples as (1, 1, 1, 128/255), so shaders read coverage from
    // alpha in both formats.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, r8 ? GL_ONE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, r8 ? GL_ONE : GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, r8 ? GL_ONE : GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, r8 ? GL_RED : GL_ALPHA);
}

GlTextureCache::GlTextureCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetTextureParameters(TextureFormat::RGBA8, TextureFilter::Nearest, true);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [ptr, e] : entries_)
        glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

TextureBinding GlTextureCache::Resolve(const TexturePtr& texture, RenderStats& stats) {
    if (!texture) return {white_, false};
    // Textures with a backend handle bypass the cache, which never owns or deletes that name.
    if (texture->backendHandle != 0) return {texture->backendHandle, true};
    if (!texture->HasPixels()) return {white_, false};
    auto [it, inserted] = entries_.try_emplace(texture.get());
    Entry& e = it->second;
    // A new texture can reuse a dead one's address with an equal version; the expired owner gives
    // it away, and its upload reuses the old GL name.
    if (inserted || e.owner.expired() || e.version != texture->version) {
        e.owner = texture;
        Upload(*texture, e, inserted);
        ++stats.textureUploads;
    }
    return {e.id, false};
}

void GlTextureCache::Upload(const Texture& t, Entry& e, bool fresh) {
    if (fresh) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows are tightly packed: at the default alignment of 4, a 5-pixel R8 row would be read as 8
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = t.format == TextureFormat::R8 ? GL_RED : GL_RGBA;
    GLint internal = t.format == TextureFormat::R8 ? GL_R8 : GL_RGBA8;
    // Same size and format: overwrite the existing storage instead of reallocating it.
    if (!fresh && e.width == t.width && e.height == t.height && e.format == t.format) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, format, GL_UNSIGNED_BYTE, t.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width, t.height, 0, format, GL_UNSIGNED_BYTE,
                     t.pixels.data());
    }
    SetTextureParameters(t.format, t.filter, t.repeat);
    e.version = t.version;
    e.width = t.width;
    e.height = t.height;
    e.format = t.format;
}

void GlTextureCache::Forget(const Texture* texture) {
    auto it = entries_.find(texture);
    if (it == entries_.end()) return;
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
}

void GlTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next iterator, so the loop advances only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gfx
