#pragma once
// What a phone player would see wrong on one screen at one size, found by walking the interface as
// it is drawn: a label that breaks a word or outgrows its box, a button or label off the screen,
// outside the safe area or under the banner advert, a control that another element covers, and
// the test adverts' own cards and banner. The screen tour (--check-layout) calls it at each stop.
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"

struct LayoutFinding {
    std::string screen;  // the tour's stop, e.g. "Result lost"
    int width = 0, height = 0;
    std::string path;  // the object, from its root
    std::string what;

    // "Result lost 540x960 Result/ReplayButton: under the banner (...)"
    std::string Line() const;
};

class LayoutCheck {
  public:
    // Pixels a box may reach past an edge before it counts (rounding, outlines).
    static constexpr float kSlack = 2.0f;
    // A full-screen backdrop at least this opaque hides what lies under it.
    static constexpr float kHidingAlpha = 0.8f;

    // The interface tree of every active canvas, laid out for a w x h screen with the current
    // safe area and banner (engine::Screen).
    static void Interface(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out);
    // What the runner must see ahead: each gate and the finish banner, once it stands tall enough
    // on screen to read (kReadable of its height), must not lie under the level's interface.
    static constexpr float kReadable = 0.03f;
    static void RoadAhead(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out);
    // The test network's banner, and the full-screen card of one kind, as drawn at w x h.
    static void Banner(const std::string& screen, int w, int h, std::vector<LayoutFinding>& out);
    static void AdCard(const std::string& screen, engine::AdKind kind, int w, int h,
                       std::vector<LayoutFinding>& out);
};
