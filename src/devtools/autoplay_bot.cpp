#include "devtools/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/profile.h"
#include "meta/shop_button.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "runner/barrier.h"
#include "runner/bomb.h"
#include "runner/calculation.h"
#include "runner/calculation_gate.h"
#include "runner/cutter.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/player_controller.h"
#include "runner/scaler.h"

namespace {
constexpr float kLookAhead = 16.0f;  // units ahead the bot plans for
// The capsule's radius (0.5) and room to spare: the runner drifts toward its next line while still
// inside a gate's trigger, and brushed the penalty beside a bonus it had taken.
constexpr float kRunnerHalf = 0.65f;
constexpr float kLaneStep = 0.5f;    // candidate lines across the band
constexpr float kBodyDepth = 1.0f;   // the capsule's radius and a thin trigger's depth
constexpr float kTouchDepth = 5.5f;  // as the controller reads the pointer
constexpr float kDragScale = 2.2f;
constexpr long kSearchEvery = 30;  // frames between looks for a runner while there is none
constexpr size_t kMaxTargets = 512;
constexpr double kReadTime = 2.5;  // seconds a screen is looked at before a button is tapped (all popped in)
// The screens that follow a level, tapped through in turn.
constexpr const char* kEndScreens[] = {"Result", "RewardSkin", "Shop"};
constexpr int kUnlockPrice = 1500;  // the shop's random unlock
constexpr double kShopWait = 3.0;   // seconds for the shop to open after its button is tapped
// The random player: gates of one group within this much of each other along it stand side by
// side (a choice); it heeds a pickup or an obstacle this often.
constexpr float kPairDepth = 1.0f;
constexpr float kHeed = 0.6f;

engine::Scene* EndScreen() {
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        engine::Scene* s = engine::SceneManager::GetSceneAt(i);
        for (const char* name : kEndScreens)
            if (s->Name() == name) return s;
    }
    return nullptr;
}

// A dialog over the level that waits for a tap: the rating prompt on its level.
engine::GameObject* OpenDialog(const Rate* rate) {
    if (!rate || !rate->content || !rate->content->ActiveInHierarchy()) return nullptr;
    return rate->gameObject();
}

// How often the player picks each button of the end screens: collects plainly or five-fold,
// skips a lost level now and then (never replays, so the run moves on); claims or skips an offered
// skin. A button not named here is pressed now and then too.
struct Choice {
    const char* name;
    float weight;
};
constexpr Choice kChoices[] = {{"GemButton", 4.0f},    {"XGemButton", 3.0f},  {"SkipLevelButton", 1.0f},
                               {"ReplayButton", 0.0f}, {"ClaimButton", 1.0f}, {"SkipButton", 1.0f},
                               {"Star5", 3.0f},        {"RateButton", 1.0f},  {"Unlock", 6.0f},
                               {"Close", 1.0f},        {"GetCoin", 0.5f},     {"Prev", 0.0f},
                               {"Next", 0.0f}};

float WeightOf(const engine::GameObject& g) {
    // A level it has won it never skips: it plays the levels in turn.
    if (g.Name() == "SkipLevelButton" && FinishLine::Finished) return 0.0f;
    for (const Choice& c : kChoices)
        if (g.Name() == c.name) return c.weight;
    if (g.Name().rfind("Cell", 0) == 0) return 0.0f;  // the shop's skin cells: it buys, it does not dress
    return 1.0f;
}

// A button a finger can press now: on, interactable and grown to a size (it may still pop in).
void CollectButtons(engine::GameObject& g, std::vector<engine::Button*>& out) {
    if (!g.ActiveInHierarchy()) return;
    if (auto* b = g.GetComponent<engine::Button>(); b && b->IsActiveAndEnabled() && b->IsInteractable())
        if (const auto* rect = b->GetComponent<engine::RectTransform>()) {
            const engine::UiRect r = rect->ScreenRect();
            if (r.Width() > 8.0f && r.Height() > 8.0f && b->transform()->localScale.x > 0.95f)
                out.push_back(b);
        }
    for (size_t i = 0; i < g.ChildCount(); ++i)
        CollectButtons(*g.Child(i), out);
}

// A seeded weighted pick among the screen's pressable buttons; null when there is none to pick.
engine::Button* ChooseButton(engine::Scene* screen, engine::GameObject* dialog) {
    std::vector<engine::Button*> buttons;
    if (screen)
        for (engine::GameObject* root : screen->Roots())
            CollectButtons(*root, buttons);
    if (dialog) CollectButtons(*dialog, buttons);
    float total = 0.0f;
    for (engine::Button* b : buttons)
        total += WeightOf(*b->gameObject());
    if (total <= 0.0f) return nullptr;
    float pick = engine::Random::Range(0.0f, total);
    for (engine::Button* b : buttons) {
        pick -= WeightOf(*b->gameObject());
        if (pick <= 0.0f && WeightOf(*b->gameObject()) > 0.0f) return b;
    }
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if (WeightOf(*(*it)->gameObject()) > 0.0f) return *it;
    return nullptr;
}
}  // namespace

AutoplayMode AutoplayModeNamed(std::string_view name) {
    if (name == "worst") return AutoplayMode::Worst;
    if (name == "random") return AutoplayMode::Random;
    return AutoplayMode::Best;
}

AutoplayBot::AutoplayBot(AutoplayMode mode) : mode_(mode) {
    targets_.reserve(kMaxTargets);
    near_.reserve(kMaxTargets);
}

float AutoplayBot::Value(const engine::GameObject& g, float& halfWidth) {
    halfWidth = 0.8f;
    if (const auto* box = g.GetComponentInChildren<engine::BoxCollider>())
        halfWidth = std::max(0.3f, box->size.x * std::abs(box->transform()->LossyScale().x) * 0.5f);
    else if (const auto* ball = g.GetComponentInChildren<engine::SphereCollider>())
        halfWidth = std::max(0.3f, ball->radius * std::abs(ball->transform()->LossyScale().x));
    if (const auto* gate = g.GetComponent<CalculationGate>())
        return IsPenalty(gate->calculation) ? -1.0f : 1.0f;
    if (const auto* s = g.GetComponent<Scaler>())
        return IsPenalty(s->calculationTall) || IsPenalty(s->calculationWeight) ? -1.0f : 0.8f;
    if (g.GetComponent<Gem>()) return 0.6f;
    if (g.GetComponent<Barrier>() || g.GetComponent<Bomb>() || g.GetComponent<Cutter>()) return -1.5f;
    return 0.0f;
}

void AutoplayBot::FindRunner() {
    PlayerController* pc = engine::FindObjectOfType<PlayerController>();
    if (pc == controller_.Get()) return;
    controller_ = pc;
    pressed_ = false;
    sceneCount_ = -1;  // a new runner: look at its road again
}

void AutoplayBot::Collect(engine::GameObject& g) {
    if (!g.ActiveInHierarchy() || targets_.size() >= kMaxTargets) return;
    float half = 0.0f;
    if (const float v = Value(g, half); v != 0.0f) {
        targets_.push_back({&g, v, half, g.GetComponent<CalculationGate>() != nullptr});
        return;  // a track object's own parts are not targets of their own
    }
    for (size_t i = 0; i < g.ChildCount(); ++i)
        Collect(*g.Child(i));
}

void AutoplayBot::FindTargets() {
    targets_.clear();
    engine::ForEachRoot([this](engine::GameObject* r) { Collect(*r); });
    sceneCount_ = engine::SceneManager::SceneCount();
    if (mode_ == AutoplayMode::Random) ChooseAtRandom();
}

void AutoplayBot::ChooseAtRandom() {
    std::vector<bool> done(targets_.size(), false);
    std::vector<size_t> side;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (done[i]) continue;
        done[i] = true;
        if (!targets_[i].gate) {
            if (engine::Random::Value() > kHeed) targets_[i].value = 0.0f;
            continue;
        }
        const engine::GameObject* a = targets_[i].object.Get();
        if (!a) continue;
        // By the group they stand in, not by where they stand: a road may not have placed its
        // objects yet when they are first seen.
        const engine::Transform* row = a->transform()->Parent();
        const float z = a->transform()->localPosition.z;
        side.assign(1, i);
        for (size_t j = i + 1; j < targets_.size(); ++j) {
            const engine::GameObject* b = targets_[j].object.Get();
            if (done[j] || !targets_[j].gate || !b || b->transform()->Parent() != row) continue;
            if (std::abs(b->transform()->localPosition.z - z) < kPairDepth) {
                side.push_back(j);
                done[j] = true;
            }
        }
        // A lone gate is run through or not, as a pair's side is.
        const int pick = engine::Random::Range(0, side.size() == 1 ? 2 : static_cast<int>(side.size()));
        for (size_t k = 0; k < side.size(); ++k)
            targets_[side[k]].value = static_cast<int>(k) == pick ? 1.0f : -1.0f;
    }
}

float AutoplayBot::ChooseX(const PlayerController& pc) const {
    const engine::Transform* t = pc.transform();
    const glm::vec3 at = t->Position();
    const float limit = pc.roadWidth - pc.radius;
    const float sign = mode_ == AutoplayMode::Worst ? -1.0f : 1.0f;
    // The targets in reach, each placed once (not once per line: a long level holds hundreds).
    near_.clear();
    for (const Target& target : targets_) {
        const engine::GameObject* g = target.object.Get();
        if (!g || !g->ActiveInHierarchy()) continue;
        const glm::vec3 p = g->transform()->Position();
        const float ahead = p.z - at.z;
        // Kept until the body is past it: a gate still touching the capsule is still taken.
        if (ahead < -kBodyDepth || ahead > kLookAhead) continue;
        // Nearer counts much more: what is at hand decides, the next row only breaks ties (a
        // line held for both once ran through the penalty beside a bonus just taken).
        near_.push_back({p.x, target.halfWidth + kRunnerHalf,
                         sign * target.value / (1.0f + std::max(0.0f, ahead) * 0.5f)});
    }
    float best = t->localPosition.x, bestScore = -1e9f;
    for (float lane = -limit; lane <= limit + 1e-3f; lane += kLaneStep) {
        // The line in world space, where the targets are.
        const engine::Transform* parent = t->Parent();
        const glm::vec3 local{lane, t->localPosition.y, t->localPosition.z};
        const float worldX = parent ? parent->TransformPoint(local).x : lane;
        float score = -0.02f * std::abs(lane - t->localPosition.x);  // steady unless worth it
        for (const Near& n : near_)
            if (std::abs(worldX - n.x) < n.reach) score += n.score;
        if (score > bestScore) {
            bestScore = score;
            best = lane;
        }
    }
    return best;
}

float AutoplayBot::PointerXFor(const PlayerController& pc, float x) const {
    const engine::Camera* cam = engine::Camera::Main();
    const float w = static_cast<float>(engine::Screen::Width());
    if (!cam || w <= 0.0f) return pointer_.x;
    // The controller's goal is its anchor plus the drag: solve for the finger's world x.
    const float wantX = (pc.touchPositionOrigin.x + (x - pc.playerPositionOrigin.x)) / kDragScale;
    const float a = cam->ScreenToWorldPoint({0.0f, pointer_.y, kTouchDepth}).x;
    const float b = cam->ScreenToWorldPoint({w, pointer_.y, kTouchDepth}).x;
    if (std::abs(b - a) < 1e-6f) return pointer_.x;
    return std::clamp((wantX - a) / (b - a) * w, 1.0f, w - 1.0f);
}

bool AutoplayBot::TapThroughScreens() {
    engine::Scene* screen = EndScreen();
    // The prompt comes with a level's start: look for it now and then, not every frame.
    if (engine::Time::FrameCount() % kSearchEvery == 0) rate_ = engine::FindObjectOfType<Rate>();
    engine::GameObject* dialog = screen ? nullptr : OpenDialog(rate_.Get());
    if (!screen && !dialog) {
        screenSince_ = -1.0;
        tapStep_ = 0;
        return false;
    }
    const double now = engine::Time::GameTime();
    if (screenSince_ < 0.0) {
        screenSince_ = now;
        if (screen && screen->Name() == "Shop")
            if (Profile* profile = Profile::Instance()) shopVisitLevel_ = profile->Level();
        if (pressed_) engine::Input::Push({engine::InputEvent::PointerUp, pointer_});
        pressed_ = false;
        controller_ = nullptr;  // the next level brings its own runner
        return true;
    }
    if (now - screenSince_ < kReadTime) return true;
    if (tapStep_ == 1) {
        engine::Input::Push({engine::InputEvent::PointerUp, pointer_});
        tapStep_ = 2;
        return true;
    }
    if (tapStep_ == 2) {
        // Tapped: give the screen a moment to act before trying again.
        screenSince_ = now;
        tapStep_ = 0;
        return true;
    }
    engine::Button* button = ChooseButton(screen, dialog);
    const auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return true;
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    pointer_ = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    engine::Input::Push({engine::InputEvent::PointerDown, pointer_});
    tapStep_ = 1;
    return true;
}

// Before a level's first press, with coins for a skin: taps the shop button once per level.
bool AutoplayBot::VisitShop() {
    const double now = engine::Time::GameTime();
    if (shopTap_ == 1) {
        engine::Input::Push({engine::InputEvent::PointerUp, pointer_});
        shopTap_ = 2;
        return true;
    }
    if (shopTap_ == 2 && now < shopWaitUntil_) return true;
    shopTap_ = 0;
    Profile* profile = Profile::Instance();
    if (pressed_ || !profile || profile->Coins() < kUnlockPrice || shopVisitLevel_ == profile->Level())
        return false;
    ShopButton* button = engine::FindObjectOfType<ShopButton>();
    const auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        // The Main screen opens a frame or two after the level: wait a moment for its button.
        if (shopLookSince_ < 0.0) shopLookSince_ = now;
        if (now - shopLookSince_ < kShopWait) return true;
        shopVisitLevel_ = profile->Level();
        shopLookSince_ = -1.0;
        return false;
    }
    // An advert card may swallow a tap: try a few times, then run the level.
    if (shopTriesLevel_ != profile->Level()) {
        shopTriesLevel_ = profile->Level();
        shopTries_ = 0;
    }
    if (++shopTries_ >= 3) shopVisitLevel_ = profile->Level();
    shopLookSince_ = -1.0;
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    pointer_ = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    engine::Input::Push({engine::InputEvent::PointerDown, pointer_});
    shopTap_ = 1;
    shopWaitUntil_ = now + kShopWait;
    controller_ = nullptr;  // the shop closes by reloading the level
    return true;
}

void AutoplayBot::BeginFrame() {
    if (TapThroughScreens()) return;
    if (shopTap_ != 0 && VisitShop()) return;
    const long frame = engine::Time::FrameCount();
    if (!controller_ && frame >= nextSearch_) {
        FindRunner();
        nextSearch_ = frame + kSearchEvery;
    }
    PlayerController* pc = controller_.Get();
    if (!pc) {
        pressed_ = false;
        return;
    }
    if (sceneCount_ != engine::SceneManager::SceneCount()) FindTargets();
    if (mode_ == AutoplayMode::Best && VisitShop()) return;

    if (!pressed_ || !engine::Input::GetMouseButton(0)) {
        pointer_ = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.25f};
        engine::Input::Push({engine::InputEvent::PointerDown, pointer_});
        pressed_ = true;
        return;
    }
    if (!pc->isTouchDown) return;  // the anchor comes with the first held frame
    const float px = PointerXFor(*pc, ChooseX(*pc));
    if (std::abs(px - pointer_.x) < 0.5f) return;
    pointer_.x = px;
    engine::Input::Push({engine::InputEvent::PointerMove, pointer_});
}
