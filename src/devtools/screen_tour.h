#pragma once
// --check-layout and --photograph-screens: the game is put through every screen and state a player
// meets (the level's HUD, the finale, the result won and lost, the reward skin, each shop page,
// the settings, the rating prompt alone and under the loading overlay, the loading overlay, the
// splash and each test advert, with the banner up), with the largest numbers a player can reach
// (9,999,999 coins, 999 gems, level 999), at each of several phone shapes. At each stop it either
// walks the interface for faults (LayoutCheck) or writes a picture, then a contact sheet of them.
// A frame system, so it lives across the scene loads it asks for; the profile is put back at the end.
#include <functional>
#include <string>
#include <vector>

#include "devtools/layout_check.h"
#include "devtools/level_photographer.h"
#include "platform/engine/runtime.h"
#include "platform/engine/screen.h"

class ScreenTour : public engine::FrameSystem {
  public:
    enum class Mode { Check, Photograph };
    struct Shape {
        int width = 0, height = 0;
    };
    // The phone shapes a tour visits unless told one: 9:16, 9:19.5, 9:20 and a 3:4 tablet.
    static std::vector<Shape> DefaultShapes();
    // A phone's safe area at that shape: shapes taller than 2:1 have a camera cut-out in a status
    // bar of 3.5% of the height; others none.
    static engine::ScreenInsets PhoneInsets(int width, int height);

    // dir: the pictures' folder (Photograph). resize: how the window changes shape (windowed).
    ScreenTour(Mode mode, std::vector<Shape> shapes, std::string dir = {},
               std::function<void(int, int)> resize = {});
    void BeginFrame() override;

    bool Done() const { return done_; }
    const std::vector<LayoutFinding>& Findings() const { return findings_; }
    int Looks() const { return looks_; }
    // The last line: "Layout: ..." clean or not.
    std::string Summary() const;

  private:
    struct Stop {
        std::string name;
        std::function<bool()> enter;  // false: nothing to see here, skip the stop
        std::function<bool()> mid;    // halfway through the settle; false skips the look
        double settle = 0.5;          // real seconds (the game may be paused by an advert)
        std::function<void()> leave;
        engine::AdKind card = engine::AdKind::Banner;  // a full-screen test card's kind, if one
        bool level = false;                            // a level in play: its road ahead is checked too
    };
    std::vector<Stop> Stops();
    void Look(const Stop& stop);
    void Finish();

    Mode mode_;
    std::vector<Shape> shapes_;
    std::string dir_;
    std::function<void(int, int)> resize_;
    std::vector<Stop> stops_;
    size_t shape_ = 0, stop_ = 0;
    enum class Phase { Start, Resize, Enter, Settle } phase_ = Phase::Start;
    double until_ = 0.0, midAt_ = 0.0;
    bool midDone_ = false, skipLook_ = false;
    int resizeFrames_ = 0;
    bool done_ = false;
    int looks_ = 0;
    int savedLevel_ = 1, savedCoins_ = 0;
    float savedProgress_ = 0.0f;
    std::vector<LayoutFinding> findings_;
    std::vector<LevelPhotographer::Picture> thumbs_;
    int written_ = 0;
};
