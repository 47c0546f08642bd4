// [SECTION] Boxes and words
// [SECTION] The interface tree
// [SECTION] The road ahead
// [SECTION] The test adverts
#include "devtools/layout_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_overlay.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/font_texture.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"
#include "runner/calculation_gate.h"
#include "runner/finish_line.h"

// The text doubles as the finding's identity: Interface and RoadAhead compare lines to drop
// repeats, so findings that read alike count as one.
std::string LayoutFinding::Line() const {
    return fmt::format("{} {}x{} {}: {}", screen, width, height, path, what);
}

// [SECTION] Boxes and words

namespace {

// Screen pixels, top-left origin.
struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 Size() const { return max - min; }
};

// All four corners are transformed because a rotation or a flipped axis can turn the minimum
// corner into another one. The box starts inside out, so the first corner sets both ends.
Box Bounds(const glm::mat3& toScreen, glm::vec2 mn, glm::vec2 mx) {
    Box b{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (glm::vec2 p : {mn, glm::vec2(mn.x, mx.y), mx, glm::vec2(mx.x, mn.y)}) {
        glm::vec2 q(toScreen * glm::vec3(p, 1.0f));
        b.min = glm::min(b.min, q);
        b.max = glm::max(b.max, q);
    }
    return b;
}

// Width and height of the shared area, each cut at zero: spans 0 to 10 and 6 to 20 share 4. Boxes
// apart on one axis may still have a positive size on the other, so callers must test both.
glm::vec2 Overlap(const Box& a, const Box& b) {
    return glm::max(glm::min(a.max, b.max) - glm::max(a.min, b.min), glm::vec2(0.0f));
}

// An object counts as under itself, so elements on the same object never count as covering each
// other.
bool IsUnder(const engine::GameObject* g, const engine::GameObject* ancestor) {
    for (; g; g = g->Parent())
        if (g == ancestor) return true;
    return false;
}

// Code points of a UTF-8 string (bad bytes read as themselves).
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and the mask strips its marker bits: for C3 A9, n is 2,
        // C3 & 1F is 3, and 3 << 6 | 29 makes E9.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        // Stops at the end of the string when a sequence is cut short.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// A line that ends inside a word: the next line starts with the very next letter of the text.
bool BreaksAWord(const std::string& text, const engine::TextLayout& layout) {
    // Finds each glyph's place in the text by walking both in step, since characters without a
    // glyph, such as line feeds, leave gaps. A '?' glyph may stand for a character the font lacks,
    // so it matches whatever comes next except a space or a line feed.
    std::vector<uint32_t> cps = CodePoints(text);
    const auto& quads = layout.Quads();
    std::vector<size_t> at(quads.size(), 0);  // each glyph's place in the text
    size_t j = 0;
    for (size_t q = 0; q < quads.size(); ++q) {
        while (j < cps.size() && cps[j] != quads[q].codepoint &&
               (quads[q].codepoint != '?' || cps[j] == ' ' || cps[j] == '\n'))
            ++j;
        at[q] = j < cps.size() ? j++ : cps.size();
    }
    const auto& lines = layout.Lines();
    // Neighbouring places across a line end mean that nothing separated the two glyphs. In "home"
    // split after "ho" the places are 1 and 2, a break; in "go home" split at a space without a
    // glyph they are 1 and 3. A split right after a hyphen counts as a break too.
    for (size_t l = 0; l + 1 < lines.size(); ++l) {
        if (lines[l].quadCount == 0 || lines[l + 1].quadCount == 0) continue;
        size_t last = lines[l].firstQuad + lines[l].quadCount - 1, next = lines[l + 1].firstQuad;
        if (next < at.size() && last < at.size() && at[next] == at[last] + 1) return true;
    }
    return false;
}

// A drawn element with what the checks need of it. The pointer e refers into the collected element
// list, which must outlive it and not grow meanwhile.
struct Seen {
    const engine::UiElement* e = nullptr;
    engine::GameObject* object = nullptr;
    engine::Text* text = nullptr;
    bool button = false;
    float alpha = 0.0f;
    Box box;  // the rect, or a label's glyphs
    bool backdrop = false;
};

// Line feeds are spelled out so that a finding stays on one line.
std::string Quote(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return "'" + out + "'";
}

}  // namespace

// [SECTION] The interface tree

void LayoutCheck::Interface(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out) {
    // Works in two passes: the first reduces each element to the box that really shows, the second
    // judges the texts and buttons among them. The order of the collected list is taken as drawing
    // order, so only a later element can hide or cover an earlier one.
    std::vector<engine::UiElement> elements;
    engine::UiTree::Collect(w, h, elements);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const engine::ScreenInsets& safe = engine::Screen::SafeInsets();
    const float banner = engine::Screen::BannerHeight();
    // Compares with everything already in the list, including findings of earlier calls, so
    // checking the same screen again adds nothing twice.
    auto add = [&](const engine::GameObject* g, std::string what) {
        LayoutFinding f{screen, w, h, g->Path(), std::move(what)};
        for (const LayoutFinding& o : out)
            if (o.Line() == f.Line()) return;
        out.push_back(std::move(f));
    };

    std::vector<Seen> seen;
    for (const engine::UiElement& e : elements) {
        Seen s;
        s.e = &e;
        s.object = e.graphic->gameObject();
        s.alpha = e.alpha * e.graphic->DrawColor().a;
        glm::mat3 toScreen = e.LocalToScreen();
        const engine::UiRect& r = e.layout.rect;
        s.box = Bounds(toScreen, r.Min(), r.Max());
        s.text = dynamic_cast<engine::Text*>(e.graphic);
        if (s.text) {
            // A label is measured by its letters, not its rect, which may be far larger. An empty
            // label has nothing to show or to cover with and is dropped.
            if (s.text->text.empty()) continue;
            const engine::TextLayout& layout = s.text->LayoutFor(r.size);
            const engine::TextRect& ink = layout.InkBounds();
            // Ink is measured downwards from the top-left corner, while the rect's y grows
            // upwards, hence the minus signs: with the rect's top at 100, ink from 5 to 25 lies at
            // y 75 to 95.
            glm::vec2 topLeft(r.Min().x, r.Max().y);
            s.box = Bounds(toScreen, topLeft + glm::vec2(ink.min.x, -ink.max.y),
                           topLeft + glm::vec2(ink.max.x, -ink.min.y));
        }
        const engine::Button* b = s.object->GetComponent<engine::Button>();
        // Only an enabled button whose graphic takes touches counts; a label is treated as text
        // even when it carries a Button.
        s.button = !s.text && b && b->Enabled() && e.graphic->raycastTarget;
        // a button's own graphic may be an invisible hit area: its group's opacity is what shows
        if (s.button) s.alpha = e.alpha;
        // what a mask clips away is not seen
        if (e.clip) {
            // clipRect holds x, y, width and height: a box from 50 to 200 under a clip at 100 of
            // width 80 becomes 100 to 180. An element with nothing left is dropped, so it can
            // neither be reported nor cover others.
            s.box.min = glm::max(s.box.min, glm::vec2(e.clipRect.x, e.clipRect.y));
            s.box.max =
                glm::min(s.box.max, glm::vec2(e.clipRect.x + e.clipRect.z, e.clipRect.y + e.clipRect.w));
            if (s.box.max.x <= s.box.min.x || s.box.max.y <= s.box.min.y) continue;
        }
        glm::vec2 size = s.box.Size();
        // Judged after clipping, so a large picture behind a small mask is no backdrop.
        s.backdrop = !s.text && size.x >= 0.95f * W && size.y >= 0.95f * H;
        seen.push_back(s);
    }

    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& a = seen[i];
        // Plain pictures are never judged themselves; they stay in the list only as possible
        // covers.
        if ((!a.text && !a.button) || a.backdrop || a.alpha < 0.05f) continue;
        // under a later backdrop or panel that hides it whole, nobody sees it
        bool hidden = false;
        // Without this, each label beneath an open popup would be reported as covered. Text never
        // hides anything, and an element's own children do not hide it. A panel that is no
        // backdrop must cover the box on both axes to within the slack.
        for (size_t k = i + 1; k < seen.size() && !hidden; ++k) {
            const Seen& c = seen[k];
            glm::vec2 o = Overlap(a.box, c.box);
            hidden = !c.text && c.alpha >= kHidingAlpha && !IsUnder(c.object, a.object) &&
                     (c.backdrop || (o.x >= a.box.Size().x - kSlack && o.y >= a.box.Size().y - kSlack));
        }
        if (hidden) continue;
        const engine::GameObject* g = a.object;
        const char* kind = a.text ? "text" : "button";

        if (a.text) {
            const engine::UiRect& r = a.e->layout.rect;
            const engine::TextLayout& layout = a.text->LayoutFor(r.size);
            glm::vec2 need = layout.Size();
            // Text size and rect are in interface units while the slack is in screen pixels, so it
            // is divided by the scale: at scale 2 it is half as many units. A scale of zero or
            // less falls back to 1.
            float unitsPerPx = a.e->layout.scale > 0.0f ? 1.0f / a.e->layout.scale : 1.0f;
            float slack = kSlack * unitsPerPx;
            // A broken word is reported in place of the size, so a text yields one finding about
            // its fit at most.
            if (BreaksAWord(a.text->text, layout))
                add(g, fmt::format("text {} breaks a word across {} lines", Quote(a.text->text),
                                   layout.Lines().size()));
            else if (need.x > r.size.x + slack || need.y > r.size.y + slack)
                add(g, fmt::format("text {} needs {:.0f}x{:.0f}, its box is {:.0f}x{:.0f}",
                                   Quote(a.text->text), need.x, need.y, r.size.x, r.size.y));
        }

        const Box& box = a.box;
        // Positive values are pixels beyond an edge: a box ending at 760 on a screen 720 wide
        // gives offR 40. The worst is a copy of one of the four, so comparing floats for equality
        // below is exact; in a tie, left comes first.
        float offL = -box.min.x, offR = box.max.x - W, offT = -box.min.y, offB = box.max.y - H;
        float worst = std::max({offL, offR, offT, offB});
        if (worst > kSlack) {
            const char* side = worst == offL   ? "left"
                               : worst == offR ? "right"
                               : worst == offT ? "top"
                                               : "bottom";
            add(g, fmt::format("{} off screen ({:.0f} px past the {})", kind, worst, side));
        } else {
            // Reached only when the box is on the screen, so one element is not reported for both.
            // With a top inset of 90, a box starting at 60 is 30 px into it.
            float inL = safe.left - box.min.x, inR = box.max.x - (W - safe.right);
            float inT = safe.top - box.min.y, inB = box.max.y - (H - safe.bottom);
            float w2 = std::max({inL, inR, inT, inB});
            if (w2 > kSlack) {
                const char* side = w2 == inL ? "left" : w2 == inR ? "right" : w2 == inT ? "top" : "bottom";
                add(g, fmt::format("{} outside the safe area ({:.0f} px into the {} inset)", kind, w2, side));
            }
        }
        if (banner > 0.0f) {
            // The banner stands on the bottom inset: with height 1000, inset 30 and banner 100 it
            // spans 870 to 970, and a button from 850 to 900 has 30 px under it. The sideways test
            // leaves out boxes wholly beside the screen.
            float top = H - safe.bottom - banner;
            float under = std::min(box.max.y, H - safe.bottom) - std::max(box.min.y, top);
            if (under > kSlack && box.max.x > 0.0f && box.min.x < W)
                add(g,
                    fmt::format("{} under the banner ({:.0f} of its {:.0f} px)", kind, under, box.Size().y));
        }

        // Looks for partial covers. Faint elements and the element's own children, such as a
        // button's label, do not count; backdrops are left to the hiding test above. The overlap
        // must exceed 3 px on both axes, so touching edges pass.
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& b = seen[j];
            if (b.backdrop || b.alpha < 0.3f || IsUnder(b.object, a.object)) continue;
            glm::vec2 o = Overlap(a.box, b.box);
            if (o.x <= 3.0f || o.y <= 3.0f) continue;
            add(g, fmt::format("{} covered by {} ({:.0f}x{:.0f} px)", kind, b.object->Path(), o.x, o.y));
        }
    }
}

// [SECTION] The road ahead

namespace {
// Where a piece of the level shows on screen (top-left origin); empty when behind the camera.
bool OnScreen(const engine::Camera& cam, const engine::GameObject& g, int h, Box& out) {
    // Projects the eight corners of each child mesh's bounds and takes the box around them all, so
    // the result can be larger than the visible shape.
    out = {glm::vec2(1e30f), glm::vec2(-1e30f)};
    bool any = false;
    for (engine::MeshFilter* f : g.GetComponentsInChildren<engine::MeshFilter>()) {
        if (!f->sharedMesh) continue;
        const engine::Bounds& b = f->sharedMesh->bounds;
        glm::mat4 m = f->transform()->LocalToWorldMatrix();
        for (int k = 0; k < 8; ++k) {
            // The three bits of k choose the signs: k = 5 is +x, -y, +z.
            glm::vec3 corner =
                b.center + b.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
            glm::vec3 p = cam.WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1.0f)));
            // One corner behind the camera rejects the whole object, because such a point has no
            // meaningful place on the screen and would distort the box.
            if (p.z <= 0.0f) return false;
            // The camera counts y from the bottom, the boxes from the top.
            glm::vec2 q(p.x, static_cast<float>(h) - p.y);
            out.min = glm::min(out.min, q);
            out.max = glm::max(out.max, q);
            any = true;
        }
    }
    return any;
}
}  // namespace

// Checks the interface against the level itself: gates and finish banners are projected to the
// screen and compared with the drawn elements. It does nothing without a main camera, or while a
// sufficiently opaque element fills the screen, since the road is not in view then.
void LayoutCheck::RoadAhead(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    std::vector<const engine::GameObject*> ahead;
    for (CalculationGate* gate : engine::FindObjectsOfType<CalculationGate>())
        ahead.push_back(gate->gameObject());
    // Only the banner of the finish counts, and a finish without that child is passed over.
    for (FinishLine* finish : engine::FindObjectsOfType<FinishLine>())
        if (engine::GameObject* banner = finish->gameObject()->Find("Arch/Banner")) ahead.push_back(banner);
    std::vector<engine::UiElement> elements;
    engine::UiTree::Collect(w, h, elements);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    for (const engine::UiElement& e : elements) {
        Box box = Bounds(e.LocalToScreen(), e.layout.rect.Min(), e.layout.rect.Max());
        bool backdrop = box.Size().x >= 0.95f * W && box.Size().y >= 0.95f * H;
        if (backdrop && e.alpha * e.graphic->DrawColor().a >= kHidingAlpha)
            return;  // a screen over the level
    }
    for (const engine::GameObject* g : ahead) {
        Box target;
        if (!OnScreen(*cam, *g, h, target)) continue;
        // only what shows on screen, and stands tall enough to read
        target.min = glm::max(target.min, glm::vec2(0.0f));
        // Cut to the screen before it is measured, so a piece half out of view counts with its
        // visible height only, and the share covered below refers to the visible part.
        target.max = glm::min(target.max, glm::vec2(W, H));
        glm::vec2 size = target.Size();
        if (size.x <= 0.0f || size.y < kReadable * H) continue;
        for (const engine::UiElement& e : elements) {
            float alpha = e.alpha * e.graphic->DrawColor().a;
            if (alpha < 0.3f) continue;
            glm::mat3 toScreen = e.LocalToScreen();
            Box box = Bounds(toScreen, e.layout.rect.Min(), e.layout.rect.Max());
            if (auto* text = dynamic_cast<engine::Text*>(e.graphic)) {
                if (text->text.empty()) continue;
                // As in Interface, a label covers only where its letters are, not with its whole
                // rect.
                const engine::TextRect& ink = text->LayoutFor(e.layout.rect.size).InkBounds();
                glm::vec2 topLeft(e.layout.rect.Min().x, e.layout.rect.Max().y);
                box = Bounds(toScreen, topLeft + glm::vec2(ink.min.x, -ink.max.y),
                             topLeft + glm::vec2(ink.max.x, -ink.min.y));
            }
            glm::vec2 bs = box.Size();
            if (bs.x >= 0.95f * W && bs.y >= 0.95f * H) continue;  // a screen over the level, not its HUD
            glm::vec2 o = Overlap(box, target);
            // Less than a tenth of the target's area is let pass: of 200x100 px, an overlap of
            // 50x30 is 7.5% and ignored, one of 60x50 is reported as 15%.
            if (o.x * o.y < 0.1f * size.x * size.y) continue;
            LayoutFinding f{
                screen, w, h, e.graphic->gameObject()->Path(),
                fmt::format("covers {:.0f}% of {} ahead", 100.0f * o.x * o.y / (size.x * size.y), g->Path())};
            bool dup = false;
            // The percentage is part of the line, so the same element over the same gate is listed
            // again when the share changes as the runner comes closer.
            for (const LayoutFinding& o2 : out)
                dup |= o2.Line() == f.Line();
            if (!dup) out.push_back(std::move(f));
        }
    }
}

// [SECTION] The test adverts

namespace {
// One string of an advert with the place it is drawn at and the room it may use, all in screen
// pixels from the top left.
struct AdText {
    const char* name;
    std::string text;
    glm::vec2 centre;
    float size;
    float wrapWidth;
    glm::vec2 boxPos, boxSize;  // where it must stay
};

// The adverts are checked from their layout figures, not from the interface tree, so the text is
// laid out here afresh. Without the game font nothing is checked.
void CheckAdTexts(const std::string& screen, const std::string& owner, int w, int h,
                  const std::vector<AdText>& texts, std::vector<LayoutFinding>& out) {
    auto font = engine::GameFont();
    if (!font) return;
    for (const AdText& t : texts) {
        engine::TextStyle style;
        style.fontSize = t.size;
        style.maxWidth = t.wrapWidth;
        engine::TextLayout layout = engine::TextLayout::Build(*font, t.text, style);
        glm::vec2 need = layout.Size();
        // The text is centred: 200 px wide round 360 it runs from 260 to 460, and in a room from
        // 280 to 440 it sticks out by 20 on both sides.
        glm::vec2 lo = t.centre - need * 0.5f, hi = t.centre + need * 0.5f;
        std::string path = owner + "/" + t.name;
        if (BreaksAWord(t.text, layout))
            out.push_back({screen, w, h, path, fmt::format("text {} breaks a word", Quote(t.text))});
        else if (lo.x < t.boxPos.x - LayoutCheck::kSlack || lo.y < t.boxPos.y - LayoutCheck::kSlack ||
                 hi.x > t.boxPos.x + t.boxSize.x + LayoutCheck::kSlack ||
                 hi.y > t.boxPos.y + t.boxSize.y + LayoutCheck::kSlack)
            out.push_back({screen, w, h, path,
                           fmt::format("text {} needs {:.0f}x{:.0f} px, its room is {:.0f}x{:.0f}",
                                       Quote(t.text), need.x, need.y, t.boxSize.x, t.boxSize.y)});
    }
}

void CheckInside(const std::string& screen, const std::string& path, int w, int h, glm::vec2 pos,
                 glm::vec2 size, std::vector<LayoutFinding>& out) {
    const engine::ScreenInsets& safe = engine::Screen::SafeInsets();
    float W = static_cast<float>(w), H = static_cast<float>(h);
    // The largest overshoot over the four edges; it is negative when the box lies wholly inside,
    // and only the worst edge is reported.
    float worst = std::max({safe.left - pos.x, pos.x + size.x - (W - safe.right), safe.top - pos.y,
                            pos.y + size.y - (H - safe.bottom)});
    if (worst > LayoutCheck::kSlack)
        out.push_back({screen, w, h, path, fmt::format("outside the safe area by {:.0f} px", worst)});
}
}  // namespace

void LayoutCheck::Banner(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out) {
    engine::AdBannerLayout l = engine::LayoutAdBanner(w, h);
    // The button's font size is meant for a banner 100 px high, so at 150 px it grows by 1.5. The
    // line's font comes from the layout and is used as it is.
    float s = l.size.y / 100.0f;
    CheckAdTexts(screen, "Banner", w, h,
                 {{"Line", engine::AD_BANNER_TEXT, l.textPos + l.textSize * 0.5f, l.textFont, 0.0f, l.textPos,
                   l.textSize},
                  {"Open", engine::AD_BANNER_BUTTON, l.buttonPos + l.buttonSize * 0.5f,
                   engine::AD_BANNER_BUTTON_FONT * s, 0.0f, l.buttonPos, l.buttonSize}},
                 out);
    CheckInside(screen, "Banner", w, h, l.pos, l.size, out);
}

void LayoutCheck::AdCard(const std::string& screen, engine::AdKind kind, int w, int h,
                         std::vector<LayoutFinding>& out) {
    engine::AdCardLayout l = engine::LayoutAdCard(w, h);
    engine::AdCardWords words = engine::WordsOfAdCard(kind);
    std::string owner = std::string("Card ") + engine::AdKindName(kind);
    // Headline and body share the space between the picture's lower edge and the top of the action
    // button.
    float textTop = l.picturePos.y + l.pictureSize.y;
    float textBottom = l.ctaPos.y;
    // The headline may reach down to the body's centre, and the body's room starts halfway between
    // the two centres, so the rooms overlap. With the picture ending at 400, centres at 450 and
    // 550 and the button at 650, the headline has 400 to 550 and the body 500 to 650.
    std::vector<AdText> texts = {
        {"Headline",
         words.headline,
         l.headlineCentre,
         l.headlineFont,
         l.textWidth,
         {l.headlineCentre.x - l.textWidth * 0.5f, textTop},
         {l.textWidth, l.bodyCentre.y - textTop}},
        {"Body",
         words.body,
         l.bodyCentre,
         l.bodyFont,
         l.textWidth,
         {l.bodyCentre.x - l.textWidth * 0.5f, l.bodyCentre.y - (l.bodyCentre.y - l.headlineCentre.y) * 0.5f},
         {l.textWidth, textBottom - l.bodyCentre.y + (l.bodyCentre.y - l.headlineCentre.y) * 0.5f}},
        {"Action", words.cta, l.ctaPos + l.ctaSize * 0.5f, l.ctaFont, 0.0f, l.ctaPos, l.ctaSize}};
    // Only a rewarded card has the countdown pill; it is measured with the words "Reward granted"
    // in the body's font.
    if (kind == engine::AdKind::Rewarded)
        texts.push_back({"Countdown", "Reward granted", l.pillPos + l.pillSize * 0.5f, l.bodyFont, 0.0f,
                         l.pillPos, l.pillSize});
    CheckAdTexts(screen, owner, w, h, texts, out);
    CheckInside(screen, owner + "/Close", w, h, l.closePos, l.closeSize, out);
    if (kind == engine::AdKind::Rewarded) {
        CheckInside(screen, owner + "/Countdown", w, h, l.pillPos, l.pillSize, out);
        // The pill is expected to the left of the close button, so comparing its right edge is
        // enough; touching is allowed, and no slack is given.
        if (l.pillPos.x + l.pillSize.x > l.closePos.x)
            out.push_back({screen, w, h, owner + "/Countdown", "covers the close button"});
    }
}
