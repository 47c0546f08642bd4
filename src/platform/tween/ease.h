#pragma once
// The easing curves a tween can follow: progress in [0, 1] -> eased progress.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
    // The project default for new tweens: starts fast, settles gently.
    Default = OutQuad,
};

// Exactly 0 at t <= 0 and exactly 1 at t >= 1 for every curve, so a finished tween lands on
// its target; in between the back and elastic curves leave [0, 1] (overshoot 1.70158).
float ApplyEase(Ease ease, float t);

}  // namespace engine
