#pragma once
// The desktop test network's screen side: the full-screen test cards (interstitial, rewarded with
// its countdown, app-open) and the banner strip, drawn over everything, and the frame system that
// binds the network to the main thread, works the close button, keeps pointer input from the game
// and pauses game time while a card is up (as a real network pauses the activity).
#include <glm/glm.hpp>

#include "platform/ads/ad_network.h"
#include "platform/engine/runtime.h"
#include "platform/render/ui_batch.h"

namespace engine {

// Where things sit for a screen of w by h pixels (top-left origin), inside its safe area.
struct AdCardLayout {
    glm::vec2 closePos{0.0f}, closeSize{0.0f};  // the close button
    glm::vec2 cardPos{0.0f}, cardSize{0.0f};
    glm::vec2 ctaPos{0.0f}, ctaSize{0.0f};  // the call to action; closes an app-open card
    glm::vec2 picturePos{0.0f}, pictureSize{0.0f};
    glm::vec2 headlineCentre{0.0f}, bodyCentre{0.0f};  // wrapped at textWidth
    float textWidth = 0.0f;
    float headlineFont = 0.0f, bodyFont = 0.0f, ctaFont = 0.0f;
    glm::vec2 pillPos{0.0f}, pillSize{0.0f};  // the rewarded card's countdown
    float bannerHeight = 0.0f;
};
AdCardLayout LayoutAdCard(int w, int h);
// The banner strip's height for a screen of that size (screens leave this much room).
float AdBannerHeight(int w, int h);

// The banner's pieces, top-left origin: a badge, an icon, the advert's line (left-aligned in its
// box, shrunk to fit it on one line) and the OPEN button.
struct AdBannerLayout {
    glm::vec2 pos{0.0f}, size{0.0f};
    glm::vec2 badgePos{0.0f}, badgeSize{0.0f};
    glm::vec2 iconPos{0.0f}, iconSize{0.0f};
    glm::vec2 textPos{0.0f}, textSize{0.0f};
    float textFont = 0.0f;
    glm::vec2 buttonPos{0.0f}, buttonSize{0.0f};
};
AdBannerLayout LayoutAdBanner(int w, int h);
inline constexpr const char* AD_BANNER_TEXT = "Test banner 320x50";
inline constexpr const char* AD_BANNER_BUTTON = "OPEN";
inline constexpr float AD_BANNER_BUTTON_FONT = 24.0f;  // per 100 pixels of banner height

// What a test card says.
struct AdCardWords {
    const char* headline;
    const char* body;
    const char* cta;
};
AdCardWords WordsOfAdCard(AdKind kind);

void DrawAdOverlay(UiBatch& batch, int screenW, int screenH);

class AdOverlaySystem : public FrameSystem {
  public:
    explicit AdOverlaySystem(Runtime& runtime);
    ~AdOverlaySystem() override;
    // After the input latch, so the card takes the pointer before the interface sees it.
    void BeginFrame() override;
    bool PausedByAd() const { return pausedByAd_; }

  private:
    Runtime& runtime_;
    bool pausedByAd_ = false;
};

}  // namespace engine
