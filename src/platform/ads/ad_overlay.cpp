/*
 * Draws a test network's banner and full-screen card, and handles taps, pausing and the banner's
 * reserved height. Each frame BeginFrame advances the network, publishes the banner height, and
 * lets a card that is up take the pointer and pause the game; DrawAdOverlay adds the quads for
 * whatever is showing. Drawing and tap testing use the same card layout, so a button is hit where
 * it is drawn. With another kind of network nothing is drawn and the pointer is left alone. Label
 * layouts and the fitted banner layout are kept between frames.
 */
#include "platform/ads/ad_overlay.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/ads/test_ad_network.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/font_texture.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui_geometry.h"

namespace engine {

// Positions are in pixels from the top left. Fixed sizes scale with the shorter side against 1080,
// so 1080x1920 and 1920x1080 both give s = 1. The insets move the close button and the pill, not
// the card.
AdCardLayout LayoutAdCard(int w, int h) {
    AdCardLayout l;
    float s = static_cast<float>(std::min(w, h)) / 1080.0f;
    float W = static_cast<float>(w), H = static_cast<float>(h);
    const ScreenInsets& safe = Screen::SafeInsets();
    l.closeSize = glm::vec2(110.0f * s);
    // At 1080x1920 without insets, x is 1080 - 110 - 36 = 934 and y is 48.
    l.closePos = {W - safe.right - l.closeSize.x - 36.0f * s, safe.top + 48.0f * s};
    l.pillSize = {380.0f * s, l.closeSize.y};
    l.pillPos = {safe.left + 36.0f * s, l.closePos.y};
    l.cardSize = {W * 0.86f, H * 0.66f};
    l.cardPos = {(W - l.cardSize.x) * 0.5f, H * 0.17f};
    l.ctaSize = {l.cardSize.x * 0.7f, 150.0f * s};
    l.ctaPos = {(W - l.ctaSize.x) * 0.5f, l.cardPos.y + l.cardSize.y - l.ctaSize.y - 60.0f * s};
    l.picturePos = l.cardPos + glm::vec2(40.0f * s);
    l.pictureSize = {l.cardSize.x - 80.0f * s, l.cardSize.y * 0.48f};
    float textY = l.picturePos.y + l.pictureSize.y + 90.0f * s;
    l.headlineCentre = {W * 0.5f, textY};
    l.bodyCentre = {W * 0.5f, textY + 100.0f * s};
    l.textWidth = l.cardSize.x - 100.0f * s;
    l.headlineFont = 62.0f * s;
    l.bodyFont = 40.0f * s;
    l.ctaFont = 52.0f * s;
    l.bannerHeight = AdBannerHeight(w, h);
    return l;
}

// The cap at a tenth of the height matters in landscape: 1080x1920 gives min(168.75, 192) =
// 168.75, while 1920x1080 gives min(300, 108) = 108.
float AdBannerHeight(int w, int h) {
    // The standard 320x50 banner, scaled to the screen's width.
    return std::min(static_cast<float>(w) * 50.0f / 320.0f, static_cast<float>(h) * 0.1f);
}

AdBannerLayout LayoutAdBanner(int w, int h) {
    // Drawn every frame: the fitted size is measured once per screen size.
    static AdBannerLayout kept;
    // No real screen measures -1, so the first call always works the layout out.
    static glm::ivec2 keptFor{-1};
    // Kept for comparing addresses and not read through. If the font arrives after the first call,
    // the address differs and the text is fitted again.
    static const FontAtlas* keptFont = nullptr;
    auto font = GameFont();
    static ScreenInsets keptSafe;
    if (keptFor == glm::ivec2(w, h) && keptFont == font.get() && keptSafe == Screen::SafeInsets())
        return kept;
    AdBannerLayout l;
    float W = static_cast<float>(w), bh = AdBannerHeight(w, h);
    float s = bh / 100.0f;
    l.pos = {0.0f, static_cast<float>(h) - Screen::SafeInsets().bottom - bh};
    l.size = {W, bh};
    l.badgePos = l.pos + glm::vec2(10, 10) * s;
    l.badgeSize = glm::vec2(108, 32) * s;
    l.iconPos = l.pos + glm::vec2(130, 14) * s;
    l.iconSize = glm::vec2(72) * s;
    l.buttonSize = glm::vec2(130, 48) * s;
    l.buttonPos = {W - 150.0f * s, l.pos.y + 26.0f * s};
    l.textPos = {l.iconPos.x + l.iconSize.x + 12.0f * s, l.pos.y + 20.0f * s};
    // What is left between icon and button: 1080 - 376 * 1.6875 = 445.5 pixels at 1080x1920. The
    // max stops a very narrow strip from giving a negative width.
    l.textSize = {std::max(0.0f, l.buttonPos.x - 12.0f * s - l.textPos.x), 60.0f * s};
    l.textFont = 28.0f * s;
    if (font) {
        TextStyle style;
        style.fontSize = l.textFont;
        float width = TextLayout::Measure(*font, AD_BANNER_TEXT, style).x;
        // Too wide a text shrinks in proportion, with 2% to spare: at font size 47.25, a width of
        // 500 in a space of 445.5 brings the size down to about 41.3.
        if (width > l.textSize.x && width > 0.0f) l.textFont *= l.textSize.x / width * 0.98f;
    }
    kept = l;
    keptFor = {w, h};
    keptFont = font.get();
    keptSafe = Screen::SafeInsets();
    return l;
}

AdCardWords WordsOfAdCard(AdKind kind) {
    switch (kind) {
        case AdKind::Rewarded:
            return {"Rewarded test ad", "Watch to the end for your reward.", "GET REWARD"};
        case AdKind::AppOpen:
            return {"Welcome back!", "This test ad shows when the app opens.", "CONTINUE TO APP"};
        default:
            return {"Nice job! Test ad.", "Vorplex test network - interstitial", "INSTALL"};
    }
}

namespace {

bool Inside(glm::vec2 p, glm::vec2 pos, glm::vec2 size) {
    return p.x >= pos.x && p.y >= pos.y && p.x <= pos.x + size.x && p.y <= pos.y + size.y;
}

void Rect(UiBatch& b, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
    b.AddQuad({pos, size, {0, 0, 1, 1}, color, {}});
}

// Corners from the disc texture's quarters, edges and middle plain.
void RoundRect(UiBatch& b, glm::vec2 pos, glm::vec2 size, float r, glm::vec4 color) {
    // Callers can pass half the height to get pill ends, and the strips below can't get a negative
    // size.
    r = std::min({r, size.x * 0.5f, size.y * 0.5f});
    UiStyle disc;
    disc.texture = RoundedCornerTexture();
    glm::vec2 c(r);
    b.AddQuad({pos, c, {0.0f, 0.0f, 0.5f, 0.5f}, color, disc});
    b.AddQuad({pos + glm::vec2(size.x - r, 0.0f), c, {0.5f, 0.0f, 1.0f, 0.5f}, color, disc});
    b.AddQuad({pos + glm::vec2(0.0f, size.y - r), c, {0.0f, 0.5f, 0.5f, 1.0f}, color, disc});
    b.AddQuad({pos + size - c, c, {0.5f, 0.5f, 1.0f, 1.0f}, color, disc});
    // The three strips and four corners meet without overlapping, so a translucent colour, like
    // that of the countdown pill, is not blended twice anywhere.
    Rect(b, pos + glm::vec2(r, 0.0f), {size.x - 2 * r, size.y}, color);
    Rect(b, pos + glm::vec2(0.0f, r), {r, size.y - 2 * r}, color);
    Rect(b, pos + glm::vec2(size.x - r, r), {r, size.y - 2 * r}, color);
}

void Disc(UiBatch& b, glm::vec2 centre, float radius, glm::vec4 color) {
    UiStyle disc;
    disc.texture = RoundedCornerTexture();
    b.AddQuad({centre - glm::vec2(radius), glm::vec2(2 * radius), {0, 0, 1, 1}, color, disc});
}

// Owns its text because the cache outlives the caller's string, which can be a temporary such as a
// formatted countdown.
struct LabelKey {
    std::string text;
    float size, maxWidth;
};
// Borrows its text, so it is good for a lookup only and must not be stored.
struct LabelProbe {
    std::string_view text;
    float size, maxWidth;
};
// Looks a label up by a view of its text, so drawing a kept label makes no string.
struct LabelLess {
    using is_transparent = void;
    // Keys and probes have to sort alike, or find would miss kept labels. Size and width decide
    // first and the text only on a tie; is_transparent is what lets std::map::find take a probe.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::tie(a.size, a.maxWidth) != std::tie(b.size, b.maxWidth)
                   ? std::tie(a.size, a.maxWidth) < std::tie(b.size, b.maxWidth)
                   : std::string_view(a.text) < std::string_view(b.text);
    }
};

// Text centred on a point, wrapped at maxWidth. Layouts are kept: the banner draws every frame
// and must not allocate once it has drawn once (the steady-state checks).
void Label(UiBatch& b, std::string_view text, glm::vec2 centre, float size, glm::vec4 color,
           float maxWidth = 0.0f) {
    auto font = GameFont();
    TexturePtr tex = GameFontTexture();
    if (!font || !tex || text.empty()) return;
    static std::map<LabelKey, TextLayout, LabelLess> cache;
    if (cache.size() > 256) cache.clear();  // countdown texts come and go; keep it bounded
    // The clearing above has to come before this lookup, as it would leave the iterator dangling.
    auto it = cache.find(LabelProbe{text, size, maxWidth});
    if (it == cache.end()) {
        TextStyle style;
        style.fontSize = size;
        style.maxWidth = maxWidth;
        style.alignH = TextAlignH::Center;
        style.alignV = TextAlignV::Middle;
        it = cache.emplace(LabelKey{std::string(text), size, maxWidth}, TextLayout::Build(*font, text, style))
                 .first;
    }
    UiStyle glyphs;
    glyphs.texture = tex;
    glyphs.text = true;
    // The kept quads are relative to the text's own anchor, and position and colour are added
    // here, so one layout serves a label wherever and in whatever colour it is drawn.
    for (const GlyphQuad& q : it->second.Quads())
        b.AddQuad(
            {centre + q.min, q.max - q.min, {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}, color, glyphs});
}

// The text pointers are not owned: they come from the string literals in WordsOfAdCard, which last
// as long as the program.
struct CardLook {
    const char* headline;
    const char* body;
    const char* cta;
    glm::vec4 top, bottom;  // the "picture" block
};

CardLook LookOf(AdKind kind) {
    AdCardWords words = WordsOfAdCard(kind);
    switch (kind) {
        case AdKind::Rewarded:
            return {
                words.headline, words.body, words.cta, {0.98f, 0.55f, 0.16f, 1}, {0.93f, 0.24f, 0.42f, 1}};
        case AdKind::AppOpen:
            return {
                words.headline, words.body, words.cta, {0.16f, 0.71f, 0.56f, 1}, {0.12f, 0.42f, 0.78f, 1}};
        default:
            return {
                words.headline, words.body, words.cta, {0.26f, 0.52f, 0.96f, 1}, {0.55f, 0.27f, 0.86f, 1}};
    }
}

void DrawBanner(UiBatch& b, int w, int h) {
    AdBannerLayout l = LayoutAdBanner(w, h);
    float s = l.size.y / 100.0f;
    Rect(b, l.pos, l.size, {0.97f, 0.97f, 0.98f, 1});
    Rect(b, l.pos, {l.size.x, 2.0f * s}, {0.78f, 0.79f, 0.82f, 1});
    // badge, icon, text, button: the shape of a real small banner
    RoundRect(b, l.badgePos, l.badgeSize, 6 * s, {1.0f, 0.82f, 0.18f, 1});
    Label(b, "Test Ad", l.badgePos + l.badgeSize * 0.5f, 22 * s, {0.15f, 0.12f, 0.02f, 1});
    RoundRect(b, l.iconPos, l.iconSize, 14 * s, {0.26f, 0.52f, 0.96f, 1});
    Label(b, "V", l.iconPos + l.iconSize * 0.5f, 46 * s, {1, 1, 1, 1});
    Label(b, AD_BANNER_TEXT, l.textPos + l.textSize * 0.5f, l.textFont, {0.2f, 0.22f, 0.27f, 1});
    RoundRect(b, l.buttonPos, l.buttonSize, l.buttonSize.y * 0.5f, {0.10f, 0.62f, 0.33f, 1});
    Label(b, AD_BANNER_BUTTON, l.buttonPos + l.buttonSize * 0.5f, AD_BANNER_BUTTON_FONT * s, {1, 1, 1, 1});
}

void DrawCard(UiBatch& b, const TestAdNetwork& net, const TestAdNetwork::Card& card, int w, int h) {
    AdCardLayout l = LayoutAdCard(w, h);
    float W = static_cast<float>(w), H = static_cast<float>(h);
    float s = std::min(W, H) / 1080.0f;
    CardLook look = LookOf(card.ad->Kind());
    double now = Time::RealtimeSinceStartup();

    Rect(b, {0, 0}, {W, H}, {0.06f, 0.07f, 0.10f, 1});
    RoundRect(b, l.cardPos, l.cardSize, 44 * s, {1, 1, 1, 1});
    // the picture: a two-tone block with a big logo disc
    glm::vec2 pic = l.picturePos, picSize = l.pictureSize;
    // The bottom colour fills the whole block, then the top colour covers the upper 55% with
    // rounded corners. The plain strip from 30% to 55% squares off that part's lower corners, so
    // the two colours meet in a straight line.
    RoundRect(b, pic, picSize, 30 * s, look.bottom);
    RoundRect(b, pic, {picSize.x, picSize.y * 0.55f}, 30 * s, look.top);
    Rect(b, pic + glm::vec2(0, picSize.y * 0.3f), {picSize.x, picSize.y * 0.25f}, look.top);
    glm::vec2 logo = pic + picSize * 0.5f;
    Disc(b, logo, picSize.y * 0.26f, {1, 1, 1, 0.95f});
    Label(b, "V", logo, picSize.y * 0.34f, look.bottom);
    // "Test Ad" badge on the picture's corner, as real test adverts carry
    RoundRect(b, pic + glm::vec2(24 * s), {170 * s, 56 * s}, 10 * s, {1.0f, 0.82f, 0.18f, 1});
    // The badge's centre: 24 + 170 / 2 = 109 across and 24 + 56 / 2 = 52 down, times s.
    Label(b, "Test Ad", pic + glm::vec2(109 * s, 52 * s), 36 * s, {0.15f, 0.12f, 0.02f, 1});

    Label(b, look.headline, l.headlineCentre, l.headlineFont, {0.12f, 0.13f, 0.17f, 1}, l.textWidth);
    Label(b, look.body, l.bodyCentre, l.bodyFont, {0.40f, 0.42f, 0.48f, 1}, l.textWidth);
    RoundRect(b, l.ctaPos, l.ctaSize, l.ctaSize.y * 0.5f, {0.10f, 0.62f, 0.33f, 1});
    Label(b, look.cta, l.ctaPos + l.ctaSize * 0.5f, l.ctaFont, {1, 1, 1, 1});

    double locked = net.CloseLocked(now);
    glm::vec2 closeCentre = l.closePos + l.closeSize * 0.5f;
    if (card.ad->Kind() == AdKind::Rewarded) {
        // the countdown pill at the top left and a progress line along the top
        double total = std::max(0.001, net.Settings().rewardedCountdown);
        float done = static_cast<float>(1.0 - locked / total);
        Rect(b, {0, 0}, {W * std::clamp(done, 0.0f, 1.0f), 10 * s}, {1.0f, 0.82f, 0.18f, 1});
        // Rounded up, so 1.2 s left reads as 2 and the text doesn't show 0 while the card is still
        // locked.
        std::string text = locked > 0.0 ? fmt::format("Reward in {} s", static_cast<int>(std::ceil(locked)))
                                        : std::string("Reward granted");
        RoundRect(b, l.pillPos, l.pillSize, l.pillSize.y * 0.5f, {0, 0, 0, 0.55f});
        Label(b, text, l.pillPos + l.pillSize * 0.5f, 40 * s, {1, 1, 1, 1});
    }
    if (locked > 0.0) {
        Disc(b, closeCentre, l.closeSize.x * 0.5f, {0.3f, 0.3f, 0.34f, 0.8f});
        Label(b, fmt::format("{}", static_cast<int>(std::ceil(locked))), closeCentre, 48 * s,
              {0.8f, 0.8f, 0.84f, 1});
    } else {
        Disc(b, closeCentre, l.closeSize.x * 0.5f, {0.0f, 0.0f, 0.0f, 0.6f});
        Label(b, "X", closeCentre, 54 * s, {1, 1, 1, 1});
    }
}

// Null when another kind of network is installed, so callers must test the result.
TestAdNetwork* CurrentTestNetwork() {
    return dynamic_cast<TestAdNetwork*>(&AdNetwork::Get());
}

}  // namespace

void DrawAdOverlay(UiBatch& batch, int screenW, int screenH) {
    TestAdNetwork* net = CurrentTestNetwork();
    if (!net) return;
    if (net->BannerShown()) DrawBanner(batch, screenW, screenH);
    if (const auto& card = net->CurrentCard()) DrawCard(batch, *net, *card, screenW, screenH);
}

AdOverlaySystem::AdOverlaySystem(Runtime& runtime) : runtime_(runtime) {
    AdNetwork::Get().BindMainThread(&runtime_);
}

// The network can outlive this system, so it has to let go of runtime_; the space reserved for the
// banner is given back too.
AdOverlaySystem::~AdOverlaySystem() {
    AdNetwork::Get().BindMainThread(nullptr);
    Screen::SetBannerHeight(0.0f);
}

void AdOverlaySystem::BeginFrame() {
    // Bound again each frame because AdNetwork::Set may have installed a different network since
    // the constructor ran.
    AdNetwork::Get().BindMainThread(&runtime_);
    TestAdNetwork* net = CurrentTestNetwork();
    double now = Time::RealtimeSinceStartup();
    // Runs before the banner and card are looked at, so the height and pause below follow this
    // frame's state.
    if (net) net->Update(now);
    // the interface keeps its controls above the strip (SafeArea aboveBanner)
    Screen::SetBannerHeight(net && net->BannerShown() ? AdBannerHeight(Screen::Width(), Screen::Height())
                                                      : 0.0f);
    // Read before the tap is handled: on the frame that closes the card the pointer is still
    // consumed, and the pause is lifted in a later BeginFrame.
    bool up = net && net->CurrentCard();
    if (up) {
        if (Input::GetMouseButtonDown(0)) {
            int w = Screen::Width(), h = Screen::Height();
            AdCardLayout l = LayoutAdCard(w, h);
            glm::vec2 p = Input::MousePosition();
            // On a screen 1920 high, an input y of 1800 becomes 120, which lies inside a close box
            // reaching from 48 to 158.
            p.y = static_cast<float>(h) - p.y;  // input is bottom-left based
            // The large button closes an app-open card only; on the other kinds just the close box
            // responds.
            bool appOpen = net->CurrentCard()->ad->Kind() == AdKind::AppOpen;
            if (Inside(p, l.closePos, l.closeSize) || (appOpen && Inside(p, l.ctaPos, l.ctaSize)))
                net->CloseCard(now);
        }
        // Has to follow the tap test above, which needs the pointer itself.
        Input::ConsumePointer();
        // Remembers the pause only if the game was running, so a game already paused for another
        // reason stays paused once the card has gone.
        if (!runtime_.Paused()) {
            runtime_.SetPaused(true);
            pausedByAd_ = true;
        }
    } else if (pausedByAd_) {
        pausedByAd_ = false;
        runtime_.SetPaused(false);
    }
}

}  // namespace engine
