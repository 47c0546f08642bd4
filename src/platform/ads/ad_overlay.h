#pragma once
// The desktop test network's screen side: the full-screen test cards (interstitial, rewarded with
// its countdown, app-open) and the banner strip, drawn over everything, and the frame system that
// binds the network to the main thread, works the close button, keeps pointer input from the game
// and pauses game time while a card is up (as a real network pauses the activity).
#include <glm/glm.hpp>

#include "platform/engine/runtime.h"
#include "platform/render/ui_batch.h"

namespace engine {

// Where things sit for a screen of w by h pixels (top-left origin).
struct AdCardLayout {
    glm::vec2 closePos{0.0f}, closeSize{0.0f};  // the close button
    glm::vec2 cardPos{0.0f}, cardSize{0.0f};
    glm::vec2 ctaPos{0.0f}, ctaSize{0.0f};  // the call to action; closes an app-open card
    float bannerHeight = 0.0f;
};
AdCardLayout LayoutAdCard(int w, int h);
// The banner strip's height for a screen of that size (screens leave this much room).
float AdBannerHeight(int w, int h);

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
