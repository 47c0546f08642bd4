// Vorplex: flags, start-up and the frame loop driver.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ads_setup.h"
#include "app/alloc_hook.h"
#include "app/app_options.h"
#include "app/debug_window.h"
#include "app/frame_counters.h"
#include "app/frame_stats.h"
#include "app/prefs_system.h"
#include "core/profile.h"
#include "devtools/autoplay_bot.h"
#include "devtools/level_photographer.h"
#include "devtools/screen_tour.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/assets.h"
#include "platform/engine/random.h"
#include "platform/engine/run_report.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_system.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_renderer.h"

namespace {

// A folder from --assets wins, then an assets folder beside the executable, then the root the
// engine already has. Whether the chosen folder exists is checked by main, not here.
std::string FindAssets(const AppOptions& o, const char* argv0) {
    if (!o.assetDir.empty()) return o.assetDir;
    // next to the executable first, so an installed copy finds its own files
    std::error_code ec;
    // Follows the link to the real executable, so the working directory does not matter. On
    // failure ec is set and the engine's root is used.
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "assets"))
        return (exe.parent_path() / "assets").string();
    (void)argv0;
    return engine::Assets::Root();
}

// Levels whose result came up, as the report lists them.
long LevelsEnded() {
    // Also the figure --play-levels is compared with, so the run and its report agree on what
    // counts as an ended level.
    return static_cast<long>(engine::RunReport::Count("levels"));
}

// Starts from what RunReport gathered during the run and adds the totals held here; keys set below
// replace any of the same name. Returns false when the file cannot be opened.
bool WriteReport(const std::string& path, const FrameStats& stats, const FrameCounters& counters) {
    nlohmann::json doc = engine::RunReport::Full();
    doc["frames"] = engine::Time::FrameCount();
    doc["gameSeconds"] = engine::Time::GameTime();
    // Without a Profile the keys level, coins and firstOpen are not set here.
    if (Profile* p = Profile::Instance()) {
        doc["level"] = p->Level();
        doc["coins"] = p->Coins();
        doc["firstOpen"] = p->FirstOpen();
    }
    doc["frameTimeMs"] = {
        {"median", stats.Percentile(50)}, {"p99", stats.Percentile(99)}, {"count", stats.Count()}};
    doc["allocationsPerFrame"] = counters.MedianAllocations();
    doc["allocationsMax"] = counters.MaxAllocations();
    doc["drawCalls"] = counters.MedianDrawCalls();
    doc["triangles"] = counters.MedianTriangles();
    // A run in which no level was recorded still gets an empty array, so readers find the key
    // either way.
    if (!doc.contains("levels")) doc["levels"] = nlohmann::json::array();
    std::ofstream out(path);
    if (!out) return false;
    out << doc.dump(2) << "\n";
    return static_cast<bool>(out);
}

// A folder of its own for a tool run that sets the profile to extremes, removed at the end, so
// the player's progress is never touched.
struct ScratchDir {
    // Empty means there is nothing to remove. Only the folder main makes itself is stored here, so
    // one passed with --data-dir is never deleted.
    std::string path;
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    if (auto code = ParseAppOptions(argc, argv, opt)) return *code;
    const bool tour = opt.checkLayout || !opt.photographScreens.empty();
    // Declared ahead of the runtime and the renderer, so its destructor runs after that of the
    // runtime.
    ScratchDir scratch;
    if (tour) {
        if (opt.checkLayout) opt.headless = true;  // layout and text need no pixels
        // A fixed step also switches off the pacing at the end of the loop, so a tour runs as fast
        // as it can.
        if (opt.fixedDt <= 0.0) opt.fixedDt = 1.0 / 30.0;
        if (opt.dataDir.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "vorplex-tour-XXXXXX").string();
            // mkdtemp writes the final name over the X's in place, so tmpl holds the real path
            // afterwards.
            if (!mkdtemp(tmpl.data())) {
                std::fprintf(stderr, "vorplex: cannot make a scratch data folder in %s\n", tmpl.c_str());
                return 1;
            }
            opt.dataDir = scratch.path = tmpl;
        }
    }

    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(opt.logLevel, level);
    engine::Log::SetMinLevel(level);
    engine::Assets::SetRoot(FindAssets(opt, argv[0]));
    if (!std::filesystem::is_directory(engine::Assets::Root())) {
        std::fprintf(stderr,
                     "vorplex: assets folder '%s' not found (build the game first, or pass --assets)\n",
                     engine::Assets::Root().c_str());
        return 1;
    }

    std::string dataDir = engine::ResolveDataDir(opt.dataDir);
    if (dataDir.empty()) {
        std::fprintf(stderr, "vorplex: no usable data folder (see the error above); pass --data-dir\n");
        return 1;
    }
    engine::Preferences::Set(std::make_unique<engine::FilePreferenceStore>(dataDir));
    engine::Log::Infof("Vorplex: assets {}, data {}", engine::Assets::Root(), dataDir);

    engine::RuntimeOptions ro;
    ro.headless = opt.headless;
    ro.fixedDt = opt.fixedDt;
    engine::Runtime runtime(ro);
    engine::Screen::Set(opt.width, opt.height, 160.0f);
    if (opt.seed) engine::Random::Seed(*opt.seed);
    engine::RenderSystemConfig rc;
    rc.headless = opt.headless;
    rc.width = opt.width;
    rc.height = opt.height;
    rc.screenshotPath = opt.screenshot;
    rc.pauseOnFocusLoss = !opt.autoplay;
    rc.glApi = opt.gl == "es3" ? engine::GlApi::Es30 : engine::GlApi::Gl33;
    // the window's events feed the input latch, so the renderer's system comes first
    auto render = engine::RenderSystem::Create(rc);
    // Overlays carry an order number: the interface at 0, adverts at 50 from SetUpAds, toasts at
    // 100.
    render->AddOverlay(0, [](engine::UiBatch& b, int w, int h) { engine::UiRenderer::Build(b, w, h); });
    render->AddOverlay(100, engine::DrawToastOverlay);
    AddDebugWindow(*render);
    runtime.AddSystem(render);
    engine::Audio::Open(opt.headless);
    runtime.AddSystem(std::make_shared<engine::AudioSystem>());
    if (opt.autoplay)
        runtime.AddSystem(
            std::make_shared<AutoplayBot>(AutoplayModeNamed(opt.autoplayMode)));  // ahead of the latch
    if (!opt.photographLevels.empty())
        runtime.AddSystem(std::make_shared<LevelPhotographer>(opt.photographLevels));
    std::shared_ptr<ScreenTour> screenTour;
    if (tour) {
        std::vector<ScreenTour::Shape> shapes = ScreenTour::DefaultShapes();
        if (opt.sizeGiven) shapes = {{opt.width, opt.height}};
        std::function<void(int, int)> resize;
        if (engine::Window* window = render->GetWindow())
            resize = [window](int w, int h) { SDL_SetWindowSize(window->Handle(), w, h); };
        screenTour = std::make_shared<ScreenTour>(
            opt.checkLayout ? ScreenTour::Mode::Check : ScreenTour::Mode::Photograph, shapes,
            opt.photographScreens, resize);
        runtime.AddSystem(screenTour);
    }
    runtime.AddSystem(std::make_shared<engine::InputSystem>());
    SetUpAds(opt, runtime, *render);                               // takes the pointer while an advert is up
    runtime.AddSystem(std::make_shared<engine::UiEventSystem>());  // after the input latch
    runtime.AddSystem(std::make_shared<PrefsSystem>());
    engine::PhysicsSystem::Get();

    // The data path and the --level override go in before the scenes are requested below, so the
    // chosen level is already set when they load.
    Profile::SetPersistentDataPath(dataDir);
    if (opt.level) Profile::Instance()->SetLevel(*opt.level);

    // The start-up objects come once per run; the first scene is the only scene.
    engine::SceneManager::LoadSceneAsync(opt.scene, engine::LoadSceneMode::Single);
    // Additive, so it joins the scene requested above instead of replacing it.
    engine::SceneManager::LoadSceneAsync("Startup", engine::LoadSceneMode::Additive);
    // The splash greets a player's start, not the runs of tools, tests and the built-in player.
    if (opt.scene == "Gameplay" && !opt.autoplay && opt.photographLevels.empty() && !tour)
        engine::SceneManager::LoadSceneAsync("Splash", engine::LoadSceneMode::Additive);

    // A 16.667 ms frame is 16667 units. It lands in bucket 1026, which spans 128 units from 16640,
    // and a percentile falling there reads back as the middle, 16703.5 units or 16.7035 ms.
    FrameStats stats(0.001);  // milliseconds, counted in microseconds
    bool sceneFailed = false;
    FrameCounters counters;
    using clock = std::chrono::steady_clock;
    // The time the next frame is due. Adding to it, rather than sleeping a fixed time after each
    // frame, lets a late wake-up shorten the next wait instead of adding up.
    auto next = clock::now();
    while (!runtime.QuitRequested()) {
        auto t0 = clock::now();
        // The counter covers every thread, so whatever other threads allocate during Frame is
        // included.
        uint64_t allocs0 = alloc_hook::Count();
        runtime.Frame();
        // Taken before the bookkeeping below, so that is not charged to the frame.
        uint64_t allocs = alloc_hook::Count() - allocs0;
        stats.Add(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        const engine::RenderStats& rs = render->LastStats();
        counters.Add(engine::Time::GameTime(), allocs, rs.drawCalls, rs.triangles);
        // The first frame loads the named scene; its error lines are already out.
        if (engine::Time::FrameCount() == 1 && !engine::SceneManager::GetSceneByName(opt.scene)) {
            std::fprintf(stderr, "vorplex: scene '%s' did not load\n", opt.scene.c_str());
            sceneFailed = true;
            break;
        }
        // Limits are tested after a whole frame, so --frames 1 runs exactly one, and whichever
        // limit is met first ends the run.
        if (opt.frames && engine::Time::FrameCount() >= *opt.frames) break;
        if (opt.seconds && engine::Time::GameTime() >= *opt.seconds) break;
        if (opt.playLevels && LevelsEnded() >= *opt.playLevels) break;
        if (opt.fixedDt <= 0.0 && engine::Time::TargetFrameRate() > 0) {
            // Whole microseconds: a target of 60 gives 16666.
            next += std::chrono::microseconds(1000000 / engine::Time::TargetFrameRate());
            auto now = clock::now();
            // A lag of up to 100 ms is made up by running the next frames without sleep; beyond
            // that the schedule restarts from now.
            if (next > now)
                std::this_thread::sleep_until(next);
            else if (now - next > std::chrono::milliseconds(100))
                next = now;  // fell behind: do not sprint to catch up
        }
    }
    runtime.Quit();
    engine::Audio::Close();

    int code = sceneFailed ? 1 : 0;
    // A tour prints its findings on stdout and also sets the exit code: one finding, or stopping
    // early through --frames or --seconds before it is done, gives 1.
    if (screenTour) {
        for (const LayoutFinding& f : screenTour->Findings())
            std::printf("%s\n", f.Line().c_str());
        if (opt.checkLayout) std::printf("%s\n", screenTour->Summary().c_str());
        if (!screenTour->Done() || !screenTour->Findings().empty()) code = 1;
    }
    // Written even when the scene failed to load, so the exit code may already be 1 here.
    if (!opt.report.empty() && !WriteReport(opt.report, stats, counters)) {
        std::fprintf(stderr, "vorplex: cannot write the report to '%s'\n", opt.report.c_str());
        code = 1;
    }
    return code;
}
