#include "platform/render/font_texture.h"

#include "platform/engine/assets.h"

namespace engine {

std::shared_ptr<FontAtlas> GameFont() { return FontAtlas::LoadDefault(Assets::Root()); }

TexturePtr GameFontTexture() {
    static std::weak_ptr<FontAtlas> madeFor;
    static TexturePtr texture;
    auto font = GameFont();
    if (!font) return nullptr;
    if (madeFor.lock() != font || !texture) {
        texture = MakeTexture(font->Width(), font->Height(), TextureFormat::R8, font->Pixels().data());
        madeFor = font;
    }
    return texture;
}

}  // namespace engine
