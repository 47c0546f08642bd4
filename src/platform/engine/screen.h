#pragma once
// The screen the game draws to: pixel size and dpi (the window sets them; headless: the flags), the
// insets of its safe area (notches, camera cut-outs, rounded corners) and the strip at its foot
// that a banner advert takes. Interface elements that must stay clear of them say so (SafeArea).
namespace engine {

// Pixels kept clear on each edge of the screen.
struct ScreenInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
  public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Dpi() { return dpi_; }
    static void Set(int width, int height, float dpi) {
        width_ = width;
        height_ = height;
        dpi_ = dpi;
    }
    // None on desktop; a phone reports its own, and the layout check sets a phone's.
    static const ScreenInsets& SafeInsets() { return safe_; }
    static void SetSafeInsets(const ScreenInsets& insets) { safe_ = insets; }
    // Pixels at the bottom of the safe area taken by a banner advert (0 while none is shown).
    static float BannerHeight() { return banner_; }
    static void SetBannerHeight(float pixels) { banner_ = pixels; }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = 160.0f;
    static inline ScreenInsets safe_{};
    static inline float banner_ = 0.0f;
};

}  // namespace engine
