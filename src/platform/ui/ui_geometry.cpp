// [SECTION] fill regions | polygons | cells | rounded mask
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"

namespace engine {

// [SECTION] fill regions
namespace {
constexpr float PI = 3.14159265358979f;

// Where the ray from the centre at `degrees` leaves the unit square.
glm::vec2 SquareBoundary(float degrees) {
    // The angle runs from the positive x axis, counter-clockwise with y up. t stretches the
    // direction until its larger component is 0.5, half the square's side: at 45 degrees d is
    // about (0.707, 0.707), t about 0.707, and the result is the corner (1, 1).
    float r = degrees * PI / 180.0f;
    glm::vec2 d(std::cos(r), std::sin(r));
    float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::clamp(glm::vec2(0.5f) + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}
}  // namespace

FillPieces FillRegion(FillMethod method, FillOrigin origin, float amount, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    auto box = [](float x0, float y0, float x1, float y1) -> UiPolygon {
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    };
    // Tested before the amount, so an image without a fill method stays whole even at amount 0.
    if (method == FillMethod::None) return {box(0, 0, 1, 1)};
    if (amount <= 0.0f) return {};
    switch (method) {
        case FillMethod::Horizontal:
            return {origin == 1 ? box(1.0f - amount, 0, 1, 1) : box(0, 0, amount, 1)};
        case FillMethod::Vertical:
            return {origin == 1 ? box(0, 1.0f - amount, 1, 1) : box(0, 0, 1, amount)};
        case FillMethod::Radial360: {
            static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            float start = kStart[std::clamp(origin, 0, 3)];
            float dir = clockwise ? -1.0f : 1.0f;  // clockwise on screen turns the y-up angle down
            float sweep = amount * 360.0f;
            // Split at the square's corners, so each piece is a true triangle of the region.
            FixedList<float, 10> angles{0.0f};
            // Measures each corner in degrees travelled from the start, wrapped into 0 to 360. The
            // eight steps meet every corner twice, so duplicates appear. Clockwise from the bottom
            // at amount 0.5 (start -90, sweep 180), the corners at 225 and 135 degrees lie 45 and
            // 135 along; the other two lie beyond the sweep.
            for (float corner = 45.0f; corner < 720.0f; corner += 90.0f) {
                float along = std::fmod((corner - start) * dir, 360.0f);
                if (along < 0.0f) along += 360.0f;
                if (along > 0.0f && along < sweep) angles.push_back(along);
            }
            // std::unique only drops equal neighbours, hence the sort first; the leftovers behind
            // the distinct values are then popped. In the half fill above, 0, 45, 45, 135, 135
            // becomes 0, 45, 135.
            std::sort(angles.begin(), angles.end());
            size_t distinct = static_cast<size_t>(std::unique(angles.begin(), angles.end()) - angles.begin());
            while (angles.size() > distinct)
                angles.pop_back();
            // Added last: every kept corner is below the sweep, so the list stays ascending and no
            // triangle has zero width. The half fill ends as 0, 45, 135, 180, which makes three
            // triangles.
            angles.push_back(sweep);
            FillPieces out;
            for (size_t i = 0; i + 1 < angles.size(); ++i)
                out.push_back({{0.5f, 0.5f},
                               SquareBoundary(start + dir * angles[i]),
                               SquareBoundary(start + dir * angles[i + 1])});
            return out;
        }
        case FillMethod::None:
            break;
    }
    return {};
}

// [SECTION] polygons
UiPolygon ClipPolygon(const UiPolygon& poly, glm::vec2 min, glm::vec2 max) {
    UiPolygon out = poly;
    auto clip = [&](int axis, float bound, bool keepAbove) {
        if (out.empty()) return;
        // A copy, since out is refilled while its former points are still being read.
        const UiPolygon in = out;
        out.clear();
        auto inside = [&](const glm::vec2& p) { return keepAbove ? p[axis] >= bound : p[axis] <= bound; };
        for (size_t i = 0; i < in.size(); ++i) {
            const glm::vec2& a = in[i];
            const glm::vec2& b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            // The edge crosses the bound, so a and b differ on this axis and the division cannot
            // be by zero. From 0 to 4 with the bound at 1, t is 0.25.
            if (ia != ib) {
                float t = (bound - a[axis]) / (b[axis] - a[axis]);
                out.push_back(a + (b - a) * t);
            }
        }
    };
    clip(0, min.x, true);
    clip(0, max.x, false);
    clip(1, min.y, true);
    clip(1, max.y, false);
    if (out.size() < 3) out.clear();
    return out;
}

// Shoelace sum over the edges, the last point joining the first. Its sign depends on the winding,
// which the absolute value removes: the unit square sums to 2 or -2 and gives 1.
float PolygonArea(const UiPolygon& poly) {
    float a = 0.0f;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2& p = poly[i];
        const glm::vec2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) * 0.5f;
}

// [SECTION] cells
ImageCells SlicedCells(const UiRect& rect, glm::vec4 border, glm::vec4 uvBorder) {
    glm::vec2 mn = rect.Min(), mx = rect.Max(), size = rect.size;
    // left/right and bottom/top borders share what the rect has
    float sx =
        border.x + border.z > size.x && border.x + border.z > 0.0f ? size.x / (border.x + border.z) : 1.0f;
    // Borders of 30 and 50 in a height of 40 get the factor 0.5, so they become 15 and 25 and the
    // middle row vanishes.
    float sy =
        border.y + border.w > size.y && border.y + border.w > 0.0f ? size.y / (border.y + border.w) : 1.0f;
    const float xs[4] = {mn.x, mn.x + border.x * sx, mx.x - border.z * sx, mx.x};
    const float us[4] = {0.0f, uvBorder.x, 1.0f - uvBorder.z, 1.0f};
    // rows from the top (v = 0) down
    const float ys[4] = {mx.y, mx.y - border.w * sy, mn.y + border.y * sy, mn.y};
    // The uv border holds the top in y and the bottom in w, the reverse of border, whose w feeds
    // the top row above.
    const float vs[4] = {0.0f, uvBorder.y, 1.0f - uvBorder.w, 1.0f};
    ImageCells out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float x0 = xs[c], x1 = xs[c + 1], yTop = ys[r], yBottom = ys[r + 1];
            // Also keeps EmitCells from dividing by a zero cell size.
            if (x1 - x0 <= 0.0f || yTop - yBottom <= 0.0f) continue;
            out.push_back(
                {{{x0, yBottom}, {x1 - x0, yTop - yBottom}}, {us[c], vs[r]}, {us[c + 1], vs[r + 1]}});
        }
    return out;
}

void EmitCells(UiDrawContext& ctx, const UiRect& rect, const ImageCells& cells, const FillPieces& region,
               const glm::vec4& color, const UiStyle& style) {
    FixedList<glm::vec2, MAX_POLYGON_POINTS> uvs;
    for (const UiPolygon& unit : region) {
        UiPolygon local;
        for (const glm::vec2& p : unit)
            local.push_back(rect.Min() + p * rect.size);
        for (const ImageCell& cell : cells) {
            UiPolygon piece = ClipPolygon(local, cell.rect.Min(), cell.rect.Max());
            if (piece.empty()) continue;
            uvs.clear();
            // Texture coordinates come from the point's place in the whole cell, not in the cut
            // piece, so a partial fill crops the picture instead of squeezing it.
            for (const glm::vec2& p : piece) {
                glm::vec2 t = (p - cell.rect.Min()) / cell.rect.size;  // 0..1, y up
                uvs.push_back({cell.uvMin.x + t.x * (cell.uvMax.x - cell.uvMin.x),
                               cell.uvMin.y + (1.0f - t.y) * (cell.uvMax.y - cell.uvMin.y)});
            }
            ctx.AddPolygon(piece.data(), uvs.data(), piece.size(), color, style);
        }
    }
}

// [SECTION] rounded mask
TexturePtr RoundedCornerTexture() {
    // The lambda runs on the first call; later calls share the same texture.
    static TexturePtr texture = [] {
        constexpr int N = ROUNDED_TEXTURE_SIZE, SUB = 4;
        std::vector<uint8_t> px(static_cast<size_t>(N) * N);
        float r = N * 0.5f;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                int inside = 0;
                for (int sy = 0; sy < SUB; ++sy)
                    for (int sx = 0; sx < SUB; ++sx) {
                        // Each pixel takes 16 samples at the centres of a 4 by 4 grid, measured
                        // from the disc's centre.
                        float fx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUB - r;
                        float fy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUB - r;
                        inside += fx * fx + fy * fy <= r * r ? 1 : 0;
                    }
                // 8 of 16 samples inside give 8 * 255 / 16 = 127; all 16 give 255.
                px[static_cast<size_t>(y) * N + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(inside * 255 / (SUB * SUB));
            }
        return MakeTexture(N, N, TextureFormat::R8, px.data());
    }();
    return texture;
}

}  // namespace engine
