/*
 * Maps world x to columns and world z to rows of one pixel buffer and paints in layers, so that
 * later things cover earlier ones. The road ends and the finish lines first fix the z range, which
 * sets the scale. Then come the road bands with their height bars, the finish line, the patrol
 * sweeps and last the track objects, found by walking the active objects below the root. All
 * painting goes through one clipping rectangle fill, so the layers need no bounds checks of their
 * own.
 */
#include "devtools/level_plan.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "road/solid_road.h"
#include "runner/barrier.h"
#include "runner/bomb.h"
#include "runner/calculation.h"
#include "runner/calculation_gate.h"
#include "runner/cutter.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/kicker.h"
#include "runner/patrol.h"
#include "runner/scaler.h"

namespace {
using Rgb = glm::u8vec3;
constexpr Rgb kBackground{34, 38, 52};
constexpr Rgb kRoad{120, 126, 146};
constexpr Rgb kProfile{96, 200, 120};
constexpr Rgb kBonus{26, 140, 255};
constexpr Rgb kPenalty{255, 38, 56};
constexpr Rgb kBarrier{255, 122, 26};
constexpr Rgb kBomb{16, 12, 28};
constexpr Rgb kCutter{255, 45, 85};
constexpr Rgb kKicker{255, 210, 63};
constexpr Rgb kGem{255, 61, 210};
constexpr Rgb kScaler{61, 220, 151};
constexpr Rgb kSweep{255, 255, 255};
constexpr float kHalfBand = 3.6f;   // x shown either side of the centre line
constexpr float kMaxHeight = 4.0f;  // the profile's full width, in units of height
constexpr float kPastFinish = 6.0f;

struct Canvas {
    LevelPhotographer::Picture& p;
    // Both corners are included and clipped to the picture; a rectangle wholly outside it, or with
    // its ends reversed, paints nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, p.width - 1), y1 = std::min(y1, p.height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
                px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
            }
    }
};

// The colour an object shows on the plan, or false for one that is not a track object.
bool ColourOf(const engine::GameObject& g, Rgb& c) {
    // The first match decides, so an object with two of these components takes the earlier colour.
    if (const auto* gate = g.GetComponent<CalculationGate>()) {
        c = IsPenalty(gate->calculation) ? kPenalty : kBonus;
        return true;
    }
    if (g.GetComponent<Scaler>()) return c = kScaler, true;
    if (g.GetComponent<Barrier>()) return c = kBarrier, true;
    if (g.GetComponent<Bomb>()) return c = kBomb, true;
    if (g.GetComponent<Cutter>()) return c = kCutter, true;
    if (g.GetComponent<Kicker>()) return c = kKicker, true;
    if (g.GetComponent<Gem>()) return c = kGem, true;
    return false;
}
}  // namespace

LevelPhotographer::Picture DrawLevelPlan(engine::GameObject& root, int width, int height) {
    LevelPhotographer::Picture pic;
    if (width < 8 || height < 8) return pic;
    const auto roads = root.GetComponentsInChildren<RoadCreator::SolidRoad>(false);
    const auto finishes = root.GetComponentsInChildren<FinishLine>(false);
    // The range starts inside out. A finish line raises only z1, so without a road z0 stays at 1e9
    // and the empty picture is returned below.
    float z0 = 1e9f, z1 = -1e9f;
    for (RoadCreator::SolidRoad* r : roads)
        for (float t : {0.0f, 1.0f}) {
            const float z = r->GetPointAtTime(t).z;
            z0 = std::min(z0, z), z1 = std::max(z1, z);
        }
    for (FinishLine* f : finishes)
        z1 = std::max(z1, f->transform()->Position().z + kPastFinish);
    if (z1 <= z0) return pic;  // no road: nothing to draw
    pic.width = width, pic.height = height;
    pic.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    Canvas canvas{pic};
    canvas.Fill(0, 0, width - 1, height - 1, kBackground);

    // Plan on the left, the height profile in the right fifth.
    const int planW = width * 4 / 5, profileX = planW + 1;
    // At 192x960 the plan is 153 columns wide, about 21 to a unit of x; a level 137 units long
    // gets 959 / 137 = 7 rows to a unit.
    const float perZ = static_cast<float>(height - 1) / (z1 - z0);
    const float perX = static_cast<float>(planW) / (2.0f * kHalfBand);
    auto row = [&](float z) { return height - 1 - static_cast<int>(std::lround((z - z0) * perZ)); };
    auto col = [&](float x) { return static_cast<int>(std::lround((x + kHalfBand) * perX)); };

    for (RoadCreator::SolidRoad* r : roads) {
        // Two samples per pixel of road length, to keep background rows from showing between the
        // bands: 10 units at 7 rows each take 140 steps.
        const int steps = std::max(2, static_cast<int>(r->Length() * perZ * 2.0f));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec3 p = r->GetPointAtTime(static_cast<float>(i) / steps);
            // At height 2 the lift is 0.5: the shade is halfway to the light colour and the bar
            // takes half its columns. Ground below zero counts as flat.
            const float lift = std::clamp(p.y / kMaxHeight, 0.0f, 1.0f);
            const Rgb shade = Rgb(glm::mix(glm::vec3(kRoad), glm::vec3(235, 240, 255), lift));
            const int y = row(p.z);
            canvas.Fill(col(p.x - r->Width), y, col(p.x + r->Width), y, shade);
            const int bar = static_cast<int>(std::lround(lift * (width - 1 - profileX)));
            canvas.Fill(profileX, y, profileX + std::max(1, bar), y, kProfile);
        }
    }
    for (FinishLine* f : finishes) {
        const glm::vec3 p = f->transform()->Position();
        // Eight squares of 0.75 units from x -3 to 3, light and dark in turn, three rows high.
        for (int i = 0; i < 8; ++i)
            canvas.Fill(col(-3.0f + i * 0.75f), row(p.z) - 1, col(-2.25f + i * 0.75f) - 1, row(p.z) + 1,
                        (i % 2) ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
    }

    // What patrols: its sweep first, so the object itself is drawn over it.
    for (Patrol* patrol : root.GetComponentsInChildren<Patrol>(false)) {
        const engine::Transform* t = patrol->transform();
        const glm::vec3 a = t->TransformPoint(patrol->start), b = t->TransformPoint(patrol->end);
        canvas.Fill(col(std::min(a.x, b.x)), row(a.z), col(std::max(a.x, b.x)), row(a.z), kSweep);
    }
    std::vector<engine::GameObject*> stack{&root};
    while (!stack.empty()) {
        engine::GameObject* g = stack.back();
        stack.pop_back();
        if (!g->ActiveInHierarchy()) continue;
        Rgb c;
        if (ColourOf(*g, c)) {
            float half = 0.5f;
            // Half the box's width in the world, but at least 0.3 units so that a thin object
            // still shows; without a box it is 0.5.
            if (const auto* box = g->GetComponentInChildren<engine::BoxCollider>())
                half = std::max(0.3f, box->size.x * std::abs(box->transform()->LossyScale().x) * 0.5f);
            const glm::vec3 p = g->transform()->Position();
            const int y = row(p.z);
            canvas.Fill(col(p.x - half), y - 1, col(p.x + half) - 1, y + 1, c);
            // Children of a coloured object are not visited, so it is painted once however many
            // parts it has.
            continue;
        }
        for (size_t i = 0; i < g->ChildCount(); ++i)
            stack.push_back(g->Child(i));
    }
    return pic;
}
