#pragma once
// Shape math of images: the part of a rect a fill leaves visible, the nine cells of a sliced
// sprite, and the procedural rounded-corner mask behind large rounded buttons and panels.
#include <glm/glm.hpp>

#include "platform/engine/fixed_list.h"
#include "platform/render/render_types.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class UiDrawContext;
struct UiStyle;

// Scene files spell these as numbers: 0 none, 1 horizontal, 2 vertical, 3 radial 360.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

// Shapes are built every frame, so they live in place, never on the heap: a fill piece has at most
// four points, and each side of the box it is cut to adds at most one.
inline constexpr size_t MAX_POLYGON_POINTS = 12;
using UiPolygon = FixedList<glm::vec2, MAX_POLYGON_POINTS>;
using FillPieces = FixedList<UiPolygon, 8>;  // a radial fill splits at the square's corners: 5 at most

// The visible part of the unit square (0..1, y up) as convex polygons; empty for nothing.
// Radial fills sweep from the origin edge's middle around the centre, clockwise as seen on screen
// unless told otherwise, angles measured in the square (a wide rect stretches them).
FillPieces FillRegion(FillMethod method, FillOrigin origin, float amount, bool clockwise);

// A convex polygon (at most MAX_POLYGON_POINTS - 4 points) cut to an axis-aligned box
// (Sutherland-Hodgman).
UiPolygon ClipPolygon(const UiPolygon& poly, glm::vec2 min, glm::vec2 max);
float PolygonArea(const UiPolygon& poly);

// A piece of an image: a rect of the element's frame and the texture rect it shows
// (uvMin at the rect's top-left, uv v growing downward as in images).
struct ImageCell {
    UiRect rect;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
};

using ImageCells = FixedList<ImageCell, 9>;

// Nine cells with fixed borders (canvas units: left, bottom, right, top) over uv borders
// (left, top, right, bottom as fractions of the texture); borders larger than the rect shrink
// together. Empty cells are left out.
ImageCells SlicedCells(const UiRect& rect, glm::vec4 border, glm::vec4 uvBorder);

// Draws the cells, keeping only what the fill region (over the whole rect) covers.
void EmitCells(UiDrawContext& ctx, const UiRect& rect, const ImageCells& cells, const FillPieces& region,
               const glm::vec4& color, const UiStyle& style);

// A white disc of ROUNDED_TEXTURE_SIZE pixels (R8 coverage, anti-aliased), made once: sliced
// through its centre it gives rounded corners of any radius.
inline constexpr int ROUNDED_TEXTURE_SIZE = 128;
TexturePtr RoundedCornerTexture();

}  // namespace engine
