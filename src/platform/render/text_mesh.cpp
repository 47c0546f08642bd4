/*
 * Turns a string into a glyph mesh and a matching material for drawing it in the world. The mesh
 * is laid out again only when text, size or alignment differ from the values kept at the last
 * build; colours and outline are read anew for each material.
 */
#include "platform/render/text_mesh.h"

#include "platform/engine/type_registry.h"
#include "platform/render/font_texture.h"
#include "platform/render/text_layout.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextMesh, "TextMesh");

void TextMesh::Visit(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("color", color);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
    v.Field("alignment", alignment);
    v.Field("sortKey", sortKey);
}

MeshPtr TextMesh::CurrentMesh() {
    if (text.empty()) return nullptr;
    if (mesh_ && text == builtText_ && fontSize == builtSize_ && alignment == builtAlignment_) return mesh_;
    auto font = GameFont();
    if (!font) return nullptr;
    TextStyle style;
    style.fontSize = fontSize;
    // The remainder by 3 picks the column and the quotient the row, so 5 gives column 2, row 1; a
    // value outside 0..8 is laid out as 4.
    int a = alignment < 0 || alignment > 8 ? 4 : alignment;
    style.alignH = static_cast<TextAlignH>(a % 3);
    style.alignV = static_cast<TextAlignV>(a / 3);
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    TextLayout::Build(*font, text, style).ToMesh(*mesh_);
    builtText_ = text;
    builtSize_ = fontSize;
    builtAlignment_ = alignment;
    return mesh_;
}

Material TextMesh::CurrentMaterial() const {
    Material m;
    m.text = true;
    m.lit = false;
    m.color = color;
    m.outlineColor = outlineColor;
    m.texture = GameFontTexture();
    if (auto font = GameFont()) m.outlineWidth = outlineWidth * font->SampleStep();
    return m;
}

}  // namespace engine
