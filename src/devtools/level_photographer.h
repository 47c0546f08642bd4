#pragma once
// --photograph-levels DIR: plays every level template of the gameplay scene in turn just long
// enough to see it (the screenshot routine of the developer read-out: set the level counter,
// reload the gameplay screen, wait half a second, capture), writes DIR/level_001.png ..., each
// level drawn whole from above as DIR/level_001_plan.png ..., and one contact sheet of them all
// (each view beside its plan), DIR/contact_sheet.png, then quits. A frame system, so it lives
// across the scene reloads it asks for. The saved level counter is put back before quitting.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"

class LevelPhotographer : public engine::FrameSystem {
  public:
    struct Picture {
        std::vector<uint8_t> rgba;  // top row first
        int width = 0, height = 0;
    };
    // How a frame is captured and a picture written: the renderer and the PNG writer unless a
    // test puts its own in.
    using Capture = std::function<bool(Picture&)>;
    using Write = std::function<bool(const std::string& path, const Picture&)>;

    explicit LevelPhotographer(std::string dir, Capture capture = {}, Write write = {});
    void BeginFrame() override;

    // "level_001.png" for the first level; at least three digits.
    static std::string FileName(int level);
    // "level_001_plan.png": the level from above.
    static std::string PlanFileName(int level);
    // Pictures side by side, `columns` to a row, each shrunk by `shrink` (nearest pixel).
    static Picture ContactSheet(const std::vector<Picture>& pictures, int columns, int shrink);

    bool Done() const { return done_; }
    const std::vector<std::string>& Written() const { return written_; }

  private:
    void Shoot();
    void Finish();

    std::string dir_;
    Capture capture_;
    Write write_;
    int count_ = -1;  // level templates; -1 until the gameplay root is up
    int level_ = 0;   // the one being photographed, 1-based
    int savedLevel_ = 1;
    double shootAt_ = -1.0;  // game time the current level is photographed at
    bool done_ = false;
    std::vector<Picture> thumbs_;
    std::vector<std::string> written_;
};
