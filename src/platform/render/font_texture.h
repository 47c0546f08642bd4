#pragma once
// The game's font (DejaVu Sans Bold from the assets folder) and its atlas as a texture, made once.
#include <memory>

#include "platform/render/font_atlas.h"
#include "platform/render/render_types.h"

namespace engine {

std::shared_ptr<FontAtlas> GameFont();  // empty (logged once) when the font file is missing
TexturePtr GameFontTexture();           // R8 SDF atlas; empty with the font

}  // namespace engine
