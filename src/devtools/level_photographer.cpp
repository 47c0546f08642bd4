/*
 * Takes the levels one at a time from a per-frame step: set the level counter, reload the gameplay
 * scene, wait, then capture. Each shot is written to disk at once and only a shrunk copy stays in
 * memory, joined to a small plan drawn from the live objects. When the levels run out, those
 * copies are tiled into one sheet, the saved level is put back and a quit is requested. What
 * carries over between frames is the level index and the time of the pending shot, negative when
 * none is pending.
 */
#include "devtools/level_photographer.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "core/profile.h"
#include "core/scene_master.h"
#include "devtools/level_plan.h"
#include "level/gameplay.h"
#include "platform/engine/time.h"
#include "platform/log/log.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "runner/player_loader.h"

namespace {
constexpr double kSettle = 0.5;  // seconds a level shows before its picture
constexpr int kColumns = 6;
constexpr int kShrink = 4;
constexpr int kPlanWidth = 192, kPlanHeight = 960;  // the plan's own file; its thumbnail is drawn at 1/4

// Two pictures side by side, tops aligned.
LevelPhotographer::Picture Beside(const LevelPhotographer::Picture& a, const LevelPhotographer::Picture& b) {
    LevelPhotographer::Picture out;
    out.width = a.width + b.width;
    out.height = std::max(a.height, b.height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 40);
    // Copied row by row, because the rows of each picture have another length than the result's;
    // the second picture starts a.width pixels in.
    for (const auto* p : {&a, &b})
        for (int y = 0; y < p->height; ++y)
            std::copy_n(&p->rgba[static_cast<size_t>(y) * p->width * 4], static_cast<size_t>(p->width) * 4,
                        &out.rgba[(static_cast<size_t>(y) * out.width + (p == &a ? 0 : a.width)) * 4]);
    return out;
}
}  // namespace

LevelPhotographer::LevelPhotographer(std::string dir, Capture capture, Write write)
    : dir_(std::move(dir)), capture_(std::move(capture)), write_(std::move(write)) {
    // Without a current renderer the default capture returns false, which Shoot logs as a failed
    // picture.
    if (!capture_)
        capture_ = [](Picture& p) {
            engine::RenderSystem* r = engine::RenderSystem::Current();
            return r && r->CaptureRgba(p.rgba, p.width, p.height);
        };
    if (!write_)
        write_ = [](const std::string& path, const Picture& p) {
            return engine::WritePng(path, p.rgba, p.width, p.height);
        };
}

std::string LevelPhotographer::FileName(int level) {
    return fmt::format("level_{:03d}.png", level);
}

LevelPhotographer::Picture LevelPhotographer::ContactSheet(const std::vector<Picture>& pictures, int columns,
                                                           int shrink) {
    Picture sheet;
    if (pictures.empty() || columns <= 0 || shrink <= 0) return sheet;
    int cw = 0, ch = 0;
    // Every cell is as wide as the widest shrunk picture and as high as the tallest, so mixed
    // sizes fit; a smaller one sits at its cell's top left.
    for (const Picture& p : pictures) {
        cw = std::max(cw, p.width / shrink);
        ch = std::max(ch, p.height / shrink);
    }
    // Seven pictures at six columns give 6 columns and (7 + 5) / 6 = 2 rows; three pictures give 3
    // columns, so no column stays empty.
    const int cols = std::min(columns, static_cast<int>(pictures.size()));
    const int rows = (static_cast<int>(pictures.size()) + cols - 1) / cols;
    constexpr int kGap = 4;
    sheet.width = cols * cw + (cols + 1) * kGap;
    sheet.height = rows * ch + (rows + 1) * kGap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 40);
    for (size_t i = 3; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = 255;
    for (size_t k = 0; k < pictures.size(); ++k) {
        const Picture& p = pictures[k];
        const int ox = kGap + static_cast<int>(k % cols) * (cw + kGap);
        const int oy = kGap + static_cast<int>(k / cols) * (ch + kGap);
        for (int y = 0; y < p.height / shrink; ++y)
            for (int x = 0; x < p.width / shrink; ++x) {
                const size_t from = (static_cast<size_t>(y * shrink) * p.width + x * shrink) * 4;
                const size_t to = (static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4;
                // A picture with fewer bytes than its size promises leaves background here instead
                // of a read past its end.
                if (from + 3 < p.rgba.size()) std::copy_n(&p.rgba[from], 4, &sheet.rgba[to]);
            }
    }
    return sheet;
}

void LevelPhotographer::BeginFrame() {
    if (done_) return;
    Gameplay* gameplay = Gameplay::Instance();
    Profile* profile = Profile::Instance();
    if (count_ < 0) {
        // The count stays at -1 until both exist, so the start is tried again on the next frame.
        if (!gameplay || !profile) return;
        count_ = static_cast<int>(gameplay->levels.size());
        savedLevel_ = profile->Level();
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (count_ == 0 || ec) {
            engine::Log::Errorf("Level photographs: {}",
                                count_ == 0 ? "no level templates" : dir_ + ": " + ec.message());
            Finish();
            return;
        }
    }
    const double now = engine::Time::GameTime();
    if (shootAt_ >= 0.0 && now >= shootAt_ && gameplay) {
        // The shot comes first, then the next level is asked for in the same frame; the negative
        // time is what lets the block below run.
        Shoot();
        shootAt_ = -1.0;
    }
    if (shootAt_ < 0.0) {
        if (level_ >= count_) {
            Finish();
            return;
        }
        ++level_;
        profile->SetLevel(level_);
        if (SceneMaster* screens = SceneMaster::Instance()) screens->ReloadScene(SceneID::Gameplay);
        shootAt_ = now + kSettle;
    }
}

std::string LevelPhotographer::PlanFileName(int level) {
    return fmt::format("level_{:03d}_plan.png", level);
}

void LevelPhotographer::Shoot() {
    // The view from the start, and the whole level from above beside it on the sheet.
    Picture shot, plan, planThumb;
    if (Gameplay* gameplay = Gameplay::Instance()) {
        plan = DrawLevelPlan(*gameplay->gameObject(), kPlanWidth, kPlanHeight);
        planThumb = DrawLevelPlan(*gameplay->gameObject(), kPlanWidth / kShrink, kPlanHeight / kShrink);
    }
    const std::string path = (std::filesystem::path(dir_) / FileName(level_)).string();
    // A failed shot does not hold up the plan: either one alone still gives a thumbnail.
    const bool shotOk = capture_(shot) && write_(path, shot);
    if (shotOk)
        written_.push_back(path);
    else
        engine::Log::Errorf("Level photographs: could not write {}", path);
    const std::string planPath = (std::filesystem::path(dir_) / PlanFileName(level_)).string();
    if (plan.width > 0 && write_(planPath, plan)) written_.push_back(planPath);
    // A 540x960 shot shrinks to 135x240 and gets a 4-pixel border, so 143x248; with the 48x240
    // plan beside it the thumbnail is 191x248.
    Picture thumb = shotOk ? ContactSheet({shot}, 1, kShrink) : Picture{};  // only small copies stay
    if (planThumb.width > 0) thumb = thumb.width > 0 ? Beside(thumb, planThumb) : planThumb;
    if (thumb.width > 0) thumbs_.push_back(std::move(thumb));
}

void LevelPhotographer::Finish() {
    done_ = true;
    if (!thumbs_.empty()) {
        const std::string path = (std::filesystem::path(dir_) / "contact_sheet.png").string();
        if (write_(path, ContactSheet(thumbs_, kColumns, 1)))
            written_.push_back(path);
        else
            engine::Log::Errorf("Level photographs: could not write {}", path);
    }
    if (Profile* profile = Profile::Instance()) profile->SetLevel(savedLevel_);
    engine::Log::Infof("Level photographs: {} pictures in {}", written_.size(), dir_);
    if (engine::Runtime::Exists()) engine::Runtime::Get().RequestQuit();
}
