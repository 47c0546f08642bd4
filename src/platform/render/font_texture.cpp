#include "platform/render/font_texture.h"

#include <filesystem>
#include <mutex>

#include "platform/engine/assets.h"

namespace engine {

namespace {
// Every label asks for the font every frame: resolve it once per assets folder.
struct FontCache {
    std::mutex mutex;
    std::string root;
    bool resolved = false;
    FontAtlasPtr font;
    TexturePtr texture;
    const FontAtlas* textureFor = nullptr;
};
FontCache& Cache() {
    static FontCache cache;
    return cache;
}
}  // namespace

std::shared_ptr<FontAtlas> GameFont() {
    FontCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.resolved && c.root == Assets::Root()) return c.font;
    // the assets folder of the run first; a test's scratch folder has no fonts, the build's has
    std::error_code ec;
    c.root = Assets::Root();
    c.font = std::filesystem::exists(c.root + "/" + FontAtlas::DEFAULT_FONT, ec)
                 ? FontAtlas::LoadDefault(c.root)
                 : FontAtlas::Default();
    c.resolved = true;
    return c.font;
}

TexturePtr GameFontTexture() {
    auto font = GameFont();
    if (!font) return nullptr;
    FontCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.textureFor != font.get() || !c.texture) {
        c.texture = MakeTexture(font->Width(), font->Height(), TextureFormat::R8, font->Pixels().data());
        c.textureFor = font.get();
    }
    return c.texture;
}

}  // namespace engine
