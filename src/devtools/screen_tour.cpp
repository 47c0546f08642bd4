// [SECTION] Shapes and the phone model
// [SECTION] Stops: what each screen and state needs to come up
// [SECTION] The walk: shapes, stops, settling
// [SECTION] Looks: a check or a picture, and the contact sheet
#include "devtools/screen_tour.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "core/profile.h"
#include "core/scene_master.h"
#include "level/gameplay.h"
#include "level/level_outcome.h"
#include "meta/rate.h"
#include "meta/settings_panel.h"
#include "meta/shop_scene.h"
#include "meta/splash_screen.h"
#include "platform/ads/test_ad_network.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/log/log.h"
#include "platform/physics/character_controller.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "platform/ui/scroll_rect.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/player_controller.h"
#include "runner/player_loader.h"

namespace {
constexpr int kCoins = 9'999'999;
constexpr int kGems = 999;
constexpr int kLevel = 999;
constexpr int kShopPages = 4;  // looked at as far as the shop has pages
constexpr int kThumbHeight = 480;
constexpr float kFinishAhead = 9.0f;  // world units
constexpr int kHintLevel = 3;

double Now() {
    return engine::Time::RealtimeSinceStartup();
}

void Screens(void (SceneMaster::*op)(SceneID), SceneID id) {
    if (SceneMaster* s = SceneMaster::Instance()) (s->*op)(id);
}

// Stops call this again on entering, as an earlier stop may have changed the numbers. The player's
// own values are saved before the first stop and put back by Finish.
void SetProfile() {
    if (Profile* p = Profile::Instance()) {
        p->SetCoins(kCoins);
        p->SetLevel(kLevel);
    }
}

engine::TestAdNetwork* TestNetwork() {
    return dynamic_cast<engine::TestAdNetwork*>(&engine::AdNetwork::Get());
}

// Each character that is not a letter or digit becomes one underscore, so "Rating prompt, loading"
// gives rating_prompt__loading. Two names could give the same slug; the stop's number in the file
// name keeps them apart.
std::string Slug(const std::string& name) {
    std::string s;
    for (char c : name)
        s += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    return s;
}
}  // namespace

// [SECTION] Shapes and the phone model

std::vector<ScreenTour::Shape> ScreenTour::DefaultShapes() {
    return {{540, 960}, {720, 1560}, {1080, 2400}, {768, 1024}};
}

engine::ScreenInsets ScreenTour::PhoneInsets(int width, int height) {
    engine::ScreenInsets in;
    // Only a screen more than twice as tall as it is wide gets a top inset: 720x1560 gets 55
    // pixels and 1080x2400 gets 84, while 540x960 and 768x1024 get none.
    if (height > 2 * width) in.top = std::round(static_cast<float>(height) * 0.035f);
    return in;
}

ScreenTour::ScreenTour(Mode mode, std::vector<Shape> shapes, std::string dir,
                       std::function<void(int, int)> resize)
    : mode_(mode), shapes_(std::move(shapes)), dir_(std::move(dir)), resize_(std::move(resize)) {
    // Done in the body because Stops reads mode_, which has its value by then.
    stops_ = Stops();
}

// [SECTION] Stops: what each screen and state needs to come up

std::vector<ScreenTour::Stop> ScreenTour::Stops() {
    // A stop is its name, enter, mid, the settle time in seconds and leave. Enter runs at once,
    // mid at half the settle time and the look at its end; leave comes last, also when enter or
    // mid returned false and the look was skipped. The order of the list matters: some stops work
    // on the scene that the one before left behind, so moving or dropping one can break its
    // neighbour.
    std::vector<Stop> s;
    s.push_back({"Main",
                 [] {
                     SetProfile();
                     Screens(&SceneMaster::ReloadScene, SceneID::Gameplay);
                     return true;
                 },
                 {},
                 1.0,
                 {}});
    // an early level whose start shows a hint for a new kind of track object
    s.push_back({"Main with a hint",
                 [] {
                     SetProfile();
                     if (Profile* p = Profile::Instance()) p->SetLevel(kHintLevel);
                     Screens(&SceneMaster::ReloadScene, SceneID::Gameplay);
                     return true;
                 },
                 {},
                 1.0,
                 [] {
                     SetProfile();
                     Screens(&SceneMaster::ReloadScene, SceneID::Gameplay);
                 }});
    // the runner a few strides before the line, as a player sees the banner and the boss come up
    s.push_back({"Finish ahead",
                 [] { return true; },
                 // once the level reloaded by the stop before is in place
                 [] {
                     // This runs 0.8 seconds in, half the settle time. If the level is not there
                     // by then, the look is skipped; mid is not tried again.
                     auto* finish = engine::FindObjectOfType<FinishLine>();
                     auto* runner = engine::FindObjectOfType<PlayerController>();
                     if (!finish || !runner) return false;
                     // no triggers on the way: the place may hold a gate that would end the run
                     if (engine::CharacterController* body = runner->character.Get()) body->SetEnabled(false);
                     engine::Transform* f = finish->transform();
                     engine::Transform* r = runner->transform();
                     // A line at z 100 facing up the z axis puts the runner at z 91. The runner
                     // keeps its own height and takes the rest of its place from the line.
                     glm::vec3 at = f->Position() - f->Forward() * kFinishAhead;
                     at.y = r->Position().y;
                     r->SetPosition(at);
                     return true;
                 },
                 1.6,
                 {}});
    // The look comes 0.4 seconds short of FinishLine::rushTime. The reload on leaving gives the
    // result stops a fresh level.
    s.push_back({"Finale",
                 [] {
                     auto* finish = engine::FindObjectOfType<FinishLine>();
                     auto* runner = engine::FindObjectOfType<PlayerController>();
                     engine::CharacterController* body = runner ? runner->character.Get() : nullptr;
                     if (!finish || !body) return false;
                     // The stop before turned the controller off, so the crossing is reported by a
                     // direct call instead of waiting for the trigger.
                     finish->OnTriggerEnter(*body);
                     return true;
                 },
                 {},
                 FinishLine::rushTime - 0.4,
                 [] { Screens(&SceneMaster::ReloadScene, SceneID::Gameplay); }});
    // Marks just the stops listed so far, so that Look also checks the road ahead for them. A
    // track stop added below this loop would miss that check.
    for (Stop& level : s)
        level.level = true;
    // Enter does nothing here: the 5 seconds split into 2.5 for the pending reload and 2.5 for the
    // result screen to come up before the look.
    for (bool won : {true, false})
        s.push_back({won ? "Result won" : "Result lost", [] { return true; },
                     // once the level the finale left has reloaded (a load resets the statics)
                     [won] {
                         SetProfile();
                         Gem::Earned = kGems;
                         FinishLine::Finished = won;
                         // the result shows the outcome its owner decided, not the crossing
                         LevelOutcome::outcome = won ? Outcome::Won : Outcome::Lost;
                         LevelOutcome::loss = won ? LevelLoss{} : LevelLoss{.tooShort = true};
                         Screens(&SceneMaster::OpenScene, SceneID::Result);
                         return true;
                     },
                     5.0, [] { Screens(&SceneMaster::CloseScene, SceneID::Result); }});
    s.push_back({"RewardSkin",
                 [] {
                     SetProfile();
                     Screens(&SceneMaster::OpenScene, SceneID::RewardSkin);
                     return true;
                 },
                 {},
                 1.0,
                 [] { Screens(&SceneMaster::CloseScene, SceneID::RewardSkin); }});
    // Each page is a stop of its own that opens the shop and closes it again. A page beyond
    // pageCount makes mid return false, so a shop of two pages gets two looks.
    for (int page = 1; page <= kShopPages; ++page)
        s.push_back({fmt::format("Shop page {}", page),
                     [] {
                         SetProfile();
                         Screens(&SceneMaster::OpenScene, SceneID::Shop);
                         return true;
                     },
                     [page] {
                         auto* shop = engine::FindObjectOfType<ShopScene>();
                         if (!shop || page > shop->pageCount) return false;
                         if (engine::ScrollRect* view = shop->scroll.Get()) {
                             // Leftover scroll speed could carry the view away from the page set
                             // next.
                             view->velocity = glm::vec2(0.0f);
                             // With three pages the positions are 0, 0.5 and 1; a single page
                             // takes 0, which avoids a division by zero.
                             view->SetHorizontalNormalizedPosition(
                                 shop->pageCount > 1 ? static_cast<float>(page - 1) / (shop->pageCount - 1)
                                                     : 0.0f);
                         }
                         return true;
                     },
                     1.6, [] { Screens(&SceneMaster::CloseScene, SceneID::Shop); }});
    s.push_back({"Settings",
                 [] {
                     auto* panel = engine::FindObjectOfType<SettingsPanel>();
                     if (!panel) return false;
                     panel->Open();
                     return true;
                 },
                 {},
                 0.5,
                 [] {
                     if (auto* panel = engine::FindObjectOfType<SettingsPanel>()) panel->Close();
                 }});
    // Shows or hides the prompt's content and tells whether there is any, so a missing prompt
    // skips the look. Both rating stops hold a copy of it.
    auto rate = [](bool show) {
        auto* r = engine::FindObjectOfType<Rate>();
        engine::GameObject* c = r ? r->content.Get() : nullptr;
        if (c) c->SetActive(show);
        return c != nullptr;
    };
    s.push_back({"Rating prompt", [rate] { return rate(true); }, {}, 0.5, [rate] { rate(false); }});
    s.push_back({"Rating prompt, loading",
                 [rate] {
                     if (SceneMaster* m = SceneMaster::Instance()) m->ShowLoading(1.0f, false);
                     return rate(true);
                 },
                 {},
                 0.4,
                 [rate] {
                     if (SceneMaster* m = SceneMaster::Instance()) m->HideLoading();
                     rate(false);
                 }});
    s.push_back({"Loading",
                 [] {
                     SceneMaster* m = SceneMaster::Instance();
                     if (m) m->ShowLoading(2.0f, false);
                     return m != nullptr;
                 },
                 {},
                 0.4,
                 [] {
                     if (SceneMaster* m = SceneMaster::Instance()) m->HideLoading();
                 }});
    s.push_back({"Splash",
                 [] {
                     engine::SceneManager::LoadSceneAsync("Splash", engine::LoadSceneMode::Additive);
                     return true;
                 },
                 {},
                 0.8,
                 [] {
                     // it outlives scene loads; gone before it asks for its app-open advert
                     if (auto* splash = engine::FindObjectOfType<SplashScreen>(true)) {
                         engine::GameObject* g = splash->gameObject();
                         // Climbs to the topmost parent, so that the whole tree goes and not just
                         // the object holding the component.
                         while (g->Parent())
                             g = g->Parent();
                         engine::Destroy(g);
                     }
                 }});
    const bool photograph = mode_ == Mode::Photograph;
    for (engine::AdKind kind :
         {engine::AdKind::Interstitial, engine::AdKind::Rewarded, engine::AdKind::AppOpen}) {
        // Each lambda captures a copy of the outer pointer, so all three reach one slot: the
        // handle that enter puts there is the one mid shows and leave drops. Capturing the inner
        // pointer by value would give each its own, empty copy.
        auto handle = std::make_shared<std::shared_ptr<engine::AdHandle>>();
        Stop card{fmt::format("Advert {}", engine::AdKindName(kind)),
                  [kind, handle, photograph] {
                      // When photographing, the card is loaded on entering, shown after half a
                      // second and captured after one. A layout check gives LayoutCheck::AdCard
                      // just the kind and the size, so no card is loaded and 0.05 seconds will do.
                      if (photograph && TestNetwork()) *handle = TestNetwork()->Load(kind, "tour");
                      return true;
                  },
                  [handle, photograph] {
                      if (photograph && *handle && TestNetwork()) TestNetwork()->Show(*handle);
                      return true;
                  },
                  photograph ? 1.0 : 0.05,
                  [handle] {
                      // a rewarded card stays locked for its countdown: closed as if it were over
                      if (engine::TestAdNetwork* net = TestNetwork()) net->CloseCard(Now() + 3600.0);
                      handle->reset();
                  }};
        card.card = kind;
        s.push_back(std::move(card));
    }
    return s;
}

// [SECTION] The walk: shapes, stops, settling

void ScreenTour::BeginFrame() {
    // Each call does a small step and returns, so that frames can run between entering, the middle
    // and the look. For one shape the path is Resize, then Enter and Settle in turn for each stop.
    if (done_) return;
    if (phase_ == Phase::Start) {
        Profile* p = Profile::Instance();
        if (!Gameplay::Instance() || !p) return;
        savedLevel_ = p->Level();
        savedCoins_ = p->Coins();
        // No stop sets the skin progress itself; it is saved so that a change made by a screen is
        // undone too.
        savedProgress_ = p->SkinProgress();
        if (mode_ == Mode::Photograph) {
            std::error_code ec;
            std::filesystem::create_directories(dir_, ec);
            if (ec) {
                engine::Log::Errorf("Screen photographs: {}: {}", dir_, ec.message());
                Finish();
                return;
            }
        }
        if (shapes_.empty()) {
            Finish();
            return;
        }
        phase_ = Phase::Resize;
    }
    const Shape& shape = shapes_[shape_];
    switch (phase_) {
        case Phase::Resize:
            // The size is asked for once per shape, and later frames only wait for it.
            // resizeFrames_ goes back to zero when it is reached, so the next shape asks again.
            if (resizeFrames_ == 0) {
                if (resize_)
                    resize_(shape.width, shape.height);
                else
                    engine::Screen::Set(shape.width, shape.height, engine::Screen::Dpi());
                engine::Screen::SetSafeInsets(PhoneInsets(shape.width, shape.height));
            }
            ++resizeFrames_;
            // a window takes a few frames to change; the banner arrives once loaded
            if (engine::Screen::Width() != shape.width || engine::Screen::Height() != shape.height) {
                // This ends the whole tour, not just the shape, so no stop runs at a size that was
                // not asked for.
                if (resizeFrames_ > 120) {
                    engine::Log::Errorf("Screen tour: the window did not become {}x{}", shape.width,
                                        shape.height);
                    Finish();
                }
                return;
            }
            resizeFrames_ = 0;
            stop_ = 0;
            phase_ = Phase::Enter;
            [[fallthrough]];
        case Phase::Enter: {
            const Stop& stop = stops_[stop_];
            engine::Log::Infof("Screen tour: {} at {}x{}", stop.name, shape.width, shape.height);
            // When enter returns false the wait is zero: the next frame goes straight to leave,
            // without mid or look. With a settle time of 1.6, mid comes at 0.8.
            skipLook_ = !stop.enter();
            midDone_ = false;
            until_ = Now() + (skipLook_ ? 0.0 : stop.settle);
            midAt_ = Now() + stop.settle * 0.5;
            phase_ = Phase::Settle;
            return;
        }
        case Phase::Settle: {
            const Stop& stop = stops_[stop_];
            if (!skipLook_ && !midDone_ && Now() >= midAt_) {
                midDone_ = true;
                if (stop.mid && !stop.mid()) skipLook_ = true;
            }
            if (!skipLook_ && Now() < until_) return;
            // The look has to come before leave, which takes the screen down, and before stop_
            // moves on, since Look reads stop_ for the banner check and the file number.
            if (!skipLook_) Look(stop);
            if (stop.leave) stop.leave();
            phase_ = Phase::Enter;
            if (++stop_ < stops_.size()) return;
            if (++shape_ < shapes_.size()) {
                phase_ = Phase::Resize;
                return;
            }
            Finish();
            return;
        }
        default:
            return;
    }
}

// [SECTION] Looks: a check or a picture, and the contact sheet

void ScreenTour::Look(const Stop& stop) {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    ++looks_;
    if (mode_ == Mode::Check) {
        // Banner stands for a stop without a full-screen card. For the other kinds the card alone
        // is checked, and the interface behind it is left out.
        if (stop.card != engine::AdKind::Banner) {
            LayoutCheck::AdCard(stop.name, stop.card, w, h, findings_);
            return;
        }
        LayoutCheck::Interface(stop.name, w, h, findings_);
        if (stop.level) LayoutCheck::RoadAhead(stop.name, w, h, findings_);
        // The banner is checked once per shape, at the first stop, and only if it is up by then;
        // checking it at each stop would repeat the same findings.
        if (stop_ == 0 && engine::Screen::BannerHeight() > 0.0f)
            LayoutCheck::Banner("Banner", w, h, findings_);
        return;
    }
    LevelPhotographer::Picture p;
    engine::RenderSystem* r = engine::RenderSystem::Current();
    // The first stop at 540x960 gives 540x960_01_main.png, so the files of one size list in tour
    // order.
    const std::string path =
        (std::filesystem::path(dir_) / fmt::format("{}x{}_{:02d}_{}.png", w, h, stop_ + 1, Slug(stop.name)))
            .string();
    if (!r || !r->CaptureRgba(p.rgba, p.width, p.height) ||
        !engine::WritePng(path, p.rgba, p.width, p.height)) {
        engine::Log::Errorf("Screen photographs: could not write {}", path);
        return;
    }
    ++written_;
    // 960 rows shrink by 2 to 480, and 1560 by 3 to 520. Under 240 rows the rounding gives 0,
    // which the minimum lifts to 1.
    int shrink = std::max(1, static_cast<int>(std::lround(static_cast<double>(p.height) / kThumbHeight)));
    thumbs_.push_back(LevelPhotographer::ContactSheet({p}, 1, shrink));
}

void ScreenTour::Finish() {
    done_ = true;
    if (mode_ == Mode::Photograph && !thumbs_.empty()) {
        const std::string path = (std::filesystem::path(dir_) / "contact_sheet.png").string();
        // one row per shape
        int columns = std::max(1, static_cast<int>(thumbs_.size() / std::max<size_t>(1, shapes_.size())));
        // 68 thumbnails from 4 shapes make 17 columns, which puts each shape on its own row when
        // all shapes left the same number. Look has already made them small, so the shrink is 1.
        LevelPhotographer::Picture sheet = LevelPhotographer::ContactSheet(thumbs_, columns, 1);
        if (engine::WritePng(path, sheet.rgba, sheet.width, sheet.height))
            ++written_;
        else
            engine::Log::Errorf("Screen photographs: could not write {}", path);
        engine::Log::Infof("Screen photographs: {} pictures in {}", written_, dir_);
    }
    if (Profile* p = Profile::Instance()) {
        p->SetLevel(savedLevel_);
        p->SetCoins(savedCoins_);
        p->SetSkinProgress(savedProgress_);
    }
    engine::Screen::SetSafeInsets({});
    if (engine::Runtime::Exists()) engine::Runtime::Get().RequestQuit();
}

std::string ScreenTour::Summary() const {
    std::string sizes;
    for (const Shape& s : shapes_)
        sizes += fmt::format("{}{}x{}", sizes.empty() ? "" : ", ", s.width, s.height);
    // looks_ runs over all shapes, so one screen seen at four sizes counts as four.
    if (findings_.empty()) return fmt::format("Layout: clean: {} screens looked at, at {}", looks_, sizes);
    return fmt::format("Layout: {} findings in {} screens looked at, at {}", findings_.size(), looks_, sizes);
}
