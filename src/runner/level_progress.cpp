/*
 * Fills a bar by the share of the way the runner has covered. The total is measured once, when
 * both the runner and the finish line have been found, and each late update compares the distance
 * left with it.
 */
#include "runner/level_progress.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/engine/find.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "runner/finish_line.h"
#include "runner/player_controller.h"

ENGINE_REGISTER_COMPONENT(LevelProgress, "LevelProgress");

float LevelProgress::Progress(float left, float total) {
    // Also keeps the division below from a zero total.
    if (total <= 0.0f) return 0.0f;
    return std::clamp(1.0f - left / total, 0.0f, 1.0f);
}

void LevelProgress::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("fill", fill);
}

void LevelProgress::OnEnable() {
    if (engine::Image* f = fill.Get()) f->fillAmount = 0.0f;
}

// Only the distance along the finish line's forward axis counts, so swerving sideways does not
// move the bar.
float LevelProgress::Left() const {
    const engine::Transform* finish = finish_->transform();
    return glm::dot(finish->Position() - runner_->transform()->Position(), finish->Forward());
}

void LevelProgress::OnLateUpdate() {
    engine::Image* f = fill.Get();
    if (!f) return;
    if (!runner_ || !finish_) {
        // A new level: both come together, and the way is measured from where the runner stands.
        runner_ = engine::FindObjectOfType<PlayerController>();
        finish_ = engine::FindObjectOfType<FinishLine>();
        if (!runner_ || !finish_) return;
        // A runner found already past the line gives 0, and Progress then stays at 0 until
        // Finished is set.
        total_ = std::max(Left(), 0.0f);
    }
    f->fillAmount = FinishLine::Finished ? 1.0f : Progress(Left(), total_);
}
