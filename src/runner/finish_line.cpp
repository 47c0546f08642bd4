/*
 * Runs the end of a level as one coroutine, started when a living runner enters the trigger. It
 * pays the size bonus, rushes the runner to the jump point, jumps it to the kick point while
 * shoving the boss clear, then sends the boss flying to a landing point set by the player's power.
 * The flight's length is kept and may become the new record, and finaleReport is called at the
 * end. Stop only raises a static flag, which the next update acts on.
 */
#include "runner/finish_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/sound_manager.h"
#include "core/user_settings.h"
#include "core/vibration.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "runner/body_reach.h"
#include "runner/camera_controller.h"
#include "runner/camera_shake.h"
#include "runner/gem.h"
#include "runner/player.h"
#include "runner/player_controller.h"
#include "runner/time_warp.h"
#include "runner/track_contact.h"

ENGINE_REGISTER_COMPONENT(FinishLine, "FinishLine");

bool FinishLine::Finished = false;
bool FinishLine::stop = false;

namespace {
// The initializer exists for its side effect: it registers a callback that clears the statics,
// which outlive any one finish line. The comma expression just gives the constant a value.
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] {
                                          FinishLine::stop = false;
                                          FinishLine::Finished = false;
                                      }),
                                      true);

// A missing marker counts as the world origin, so the finale can carry on after the warning given
// at the start.
glm::vec3 PositionOf(const engine::Ref<engine::GameObject>& g) {
    return g ? g->transform()->Position() : glm::vec3(0.0f);
}
}  // namespace

void FinishLine::Stop() {
    stop = true;
    engine::Log::Error("Stop");
}

int FinishLine::SizeBonus(float weight, float tall) {
    // Single precision throughout, as the body holds its sizes: 0.12 + 0.13 is exactly 12.5
    // hundredths there and goes to 12.
    const float hundredths = (weight + tall) * 0.5f * 100.0f;
    // Sizes 0.2 and 0.4 average 30 hundredths and pay 40. Under the default rounding mode
    // nearbyint sends ties to the even number.
    return static_cast<int>(std::nearbyint(hundredths)) + 10;
}

glm::vec3 FinishLine::LandingPoint(const glm::vec3& minPosition, const glm::vec3& minForward,
                                   const glm::vec3& maxPosition, float power, float r) {
    // The random r shifts only the near end, so its effect shrinks as power grows and is gone at
    // power 1. With the near point at z 10 facing +z, r 2, the far point at z 50 and power 0.25,
    // the start is 12 and the landing 12 + 38 * 0.25 = 21.5.
    const glm::vec3 a = minPosition + r * minForward;
    const float t = std::clamp(power, 0.0f, 1.0f);
    return a + (maxPosition - a) * t;
}

float FinishLine::FlightTime(const glm::vec3& from, const glm::vec3& to) {
    // Uses the straight distance, not the arc, so a landing twice as far away takes twice as long.
    return glm::length(to - from) / fallSpeed;
}

void FinishLine::Visit(engine::FieldVisitor& v) {
    v.Field("jumpPoint", jumpPoint);
    v.Field("kickPoint", kickPoint);
    v.Field("boss", boss);
    v.Field("fx", fx);
    v.Field("minDistance", minDistance);
    v.Field("maxDistance", maxDistance);
    v.Field("kickShake", kickShake, 0.0f, 10.0f);
}

void FinishLine::OnStart() {
    Finished = false;
    bossDistance_ = 0.0f;
    bestBefore_ = 0.0f;
    levelStart_ = engine::Time::GameTime();
    std::string missing;
    if (!jumpPoint) missing += " jumpPoint";
    if (!kickPoint) missing += " kickPoint";
    if (!boss) missing += " boss";
    if (!minDistance) missing += " minDistance";
    if (!maxDistance) missing += " maxDistance";
    if (!missing.empty()) engine::Log::Warningf("FinishLine: {}: missing{}", gameObject()->Path(), missing);
}

void FinishLine::OnUpdate() {
    if (!stop) return;
    // The request is used up even when no finale is running, so it cannot cut short a later one.
    stop = false;
    // The rush tween is killed separately because stopping the coroutine does not end it; the
    // runner would glide on to the jump point.
    rushTween.Kill();
    if (running_) {
        // Tweens already under way (a kick jump, the flight) play on; nothing after them happens.
        StopAllCoroutines();
        running_ = false;
    }
}

void FinishLine::OnTriggerEnter(engine::Collider& other) {
    if (!TrackContact::IsRunner(other)) return;
    // A runner dying on its way in (its death tween still running) has not reached the finish:
    // its death ends the level.
    if (const Player* body = other.gameObject()->GetComponentInChildren<Player>(); body && body->Dead())
        return;
    // The body re-entering the volume must not pay the bonus or run the finale a second time.
    if (entered_) return;
    // Set before the coroutine starts and not cleared when it ends, so one finish line pays once.
    entered_ = true;
    Finished = true;
    running_ = true;
    StartCoroutine(Finale(other.gameObject()));
}

engine::Coroutine FinishLine::Finale(engine::GameObject* runner) {
    PlayerController* controller = runner->GetComponent<PlayerController>();
    Player* player = runner->GetComponentInChildren<Player>();
    if (!controller || !player) {
        engine::Log::Warningf("FinishLine: {}: {} has no {}", gameObject()->Path(), runner->Name(),
                              controller ? "Player" : "PlayerController");
        running_ = false;
        co_return;
    }
    // The body and the runner may be destroyed during a wait. These references are tested after
    // it, where a raw pointer would give no sign.
    engine::Ref<Player> body(player);
    // The bonus uses the sizes held on entering, before any wait.
    Gem::Earned += SizeBonus(player->Weight(), player->Tall());
    controller->SetEnabled(false);

    engine::Ref<engine::GameObject> runnerAlive(runner);
    engine::Transform* t = runner->transform();
    // Held in a member so that a stop request can reach it; the wait below lasts just as long.
    rushTween = engine::Tweens::Move(t, PositionOf(jumpPoint), rushTime).SetEase(engine::Ease::Linear);
    co_await engine::WaitForSeconds{rushTime};

    for (size_t i = 0; i < fx.size(); ++i)
        if (engine::GameObject* g = fx[i]) g->SetActive(true);
    if (body)
        if (engine::Animator* a = body->Animator()) a->SetTrigger("kick");

    // t points into the runner, so it must not be used for the jump if the runner has gone during
    // the rush.
    if (!runnerAlive) {
        running_ = false;
        co_return;
    }
    engine::Tween kick =
        engine::Tweens::Jump(t, PositionOf(kickPoint), kickHeight, 1, kickTime).SetEase(engine::Ease::Linear);
    // A grown runner reaches past the kick point: the boss is shoved ahead of its front, so the
    // two meet instead of passing through each other. The kick lands where it always does.
    const glm::vec3 ahead = transform()->Forward();
    engine::GameObject* model = body ? body->gameObject() : nullptr;
    // Both reaches are measured once, before the jump, and hold for the whole kick.
    const float runnerReach = model ? BodyReach::Along(*model, ahead) : 0.0f;
    const float bossReach = boss ? BodyReach::Along(*boss->gameObject(), -ahead) : 0.0f;
    while (kick.IsActive()) {
        if (engine::Animator* b = boss.Get(); b && runnerAlive) {
            engine::Transform* bt = b->transform();
            // Free space between the two fronts along the finish direction. Centres 3 apart with
            // reaches 1.5 and 2 give -0.5, and subtracting that moves the boss 0.5 ahead; a
            // positive gap leaves it alone.
            const float gap = glm::dot(bt->Position() - t->Position(), ahead) - runnerReach - bossReach;
            if (gap < 0.0f) bt->SetPosition(bt->Position() - ahead * gap);
        }
        co_await engine::NextFrame{};
    }

    // Fetched again because frames have passed. Without a boss the finale still reports its end,
    // with the flight distance left at 0.
    engine::Animator* bossAnimator = boss.Get();
    if (!bossAnimator) {
        Ended(body.Get());
        co_return;
    }
    bossAnimator->SetTrigger("knock");
    // Slows game time only: every wait and tween of the finale counts game time, so its
    // timings hold and it simply takes longer to watch.
    if (TimeWarp* warp = TimeWarp::Instance()) warp->SlowMotion();
    if (CameraShake* shake = CameraShake::Instance()) shake->Shake(kickShake);
    Vibration::Vibrate();
    engine::GameObject* bossObject = bossAnimator->gameObject();
    if (CameraController* cam = CameraController::Instance()) {
        // Retargeting takes a fresh offset from the current positions, so the camera does not jump
        // as it starts to follow the boss.
        cam->SetTarget(bossObject);
        engine::Tweens::Rotate(cam->transform(), {35.0f, 0.0f, 0.0f}, 0.5f);
    }

    const float r = engine::Random::Range(0.0f, spread);
    // If the body is gone, power 0 gives the shortest landing for this r.
    const float power = body ? body->Power() : 0.0f;
    const glm::vec3 forward = minDistance ? minDistance->transform()->Forward() : glm::vec3(0, 0, 1);
    const glm::vec3 landing =
        LandingPoint(PositionOf(minDistance), forward, PositionOf(maxDistance), power, r);
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX("block", 1.0f);

    engine::Transform* bt = bossObject->transform();
    // Read after the shove, so flight time and recorded distance count from where the boss really
    // stands.
    const glm::vec3 from = bt->Position();
    engine::Tween flight = engine::Tweens::Jump(bt, landing, flightHeight, 1, FlightTime(from, landing))
                               .SetEase(engine::Ease::Linear);
    co_await engine::WaitForTween(flight);
    bossDistance_ = glm::length(landing - from);
    if (UserSettings* settings = UserSettings::Instance()) {
        // The old record is saved before it may be overwritten, so the two flights can still be
        // compared.
        bestBefore_ = settings->BestFlight();
        if (bossDistance_ > bestBefore_) settings->SetBestFlight(bossDistance_);
    }

    // The boss is looked up once more, as it may have gone during the flight.
    if (engine::Animator* a = boss.Get()) a->SetTrigger("stop");
    Ended(body.Get());
}

void FinishLine::Ended(const Player* body) {
    // Cleared before the report, so a later stop request finds nothing to stop. The body passed on
    // may be null.
    running_ = false;
    if (finaleReport) finaleReport(body);
}
