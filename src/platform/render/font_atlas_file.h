#pragma once
// The font atlas baked once at build time (tools/fontatlas) and read back at start-up instead of
// rasterising every glyph: <base>.png holds the SDF image (8-bit grey, row 0 first) and
// <base>.json the metrics (settings, line metrics, glyphs, kerning). Reading treats both as outside
// input: a missing, broken or stale bake (other settings, another font file) is refused with the
// reason, and the caller builds the atlas from the font instead.
#include <string>

#include "platform/render/font_atlas.h"

namespace engine {

// "<dir>/Fonts/DejaVuSans-Bold.ttf" -> "<dir>/Fonts/DejaVuSans-Bold.atlas"
std::string BakedAtlasBase(const std::string& fontPath);

// False and one tagged log line on a failed write.
bool WriteBakedAtlas(const FontAtlas& atlas, const FontAtlasDef& def, const std::string& base);
// Empty and `why` filled when there is no usable bake for this font and these settings.
FontAtlasPtr ReadBakedAtlas(const std::string& base, const std::string& fontPath, const FontAtlasDef& def,
                            std::string& why);

}  // namespace engine
