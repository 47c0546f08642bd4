// fontatlas FONT.ttf OUT_BASE: bakes the game's SDF atlas of a font once, at build time, into
// OUT_BASE.png (the image) and OUT_BASE.json (the metrics), which the game reads at start-up.
#include <cstdio>
#include <string>

#include "platform/render/font_atlas.h"
#include "platform/render/font_atlas_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontatlas FONT.ttf OUT_BASE\n");
        return 2;
    }
    const engine::FontAtlasDef def = engine::DefaultFontAtlasDef();
    engine::FontAtlasPtr atlas = engine::FontAtlas::Load(argv[1], def);  // logs why it failed
    if (!atlas || !engine::WriteBakedAtlas(*atlas, def, argv[2])) return 1;
    std::printf("fontatlas: %s.png %dx%d, %d glyphs\n", argv[2], atlas->Width(), atlas->Height(),
                atlas->GlyphCount());
    return 0;
}
