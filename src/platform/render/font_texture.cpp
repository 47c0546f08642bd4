#include "platform/render/font_texture.h"

#include <filesystem>

#include "platform/engine/assets.h"

namespace engine {

std::shared_ptr<FontAtlas> GameFont() {
    // the assets folder of the run first; a test's scratch folder has no fonts, the build's has
    std::error_code ec;
    if (std::filesystem::exists(Assets::Root() + "/" + FontAtlas::DEFAULT_FONT, ec))
        return FontAtlas::LoadDefault(Assets::Root());
    return FontAtlas::Default();
}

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
