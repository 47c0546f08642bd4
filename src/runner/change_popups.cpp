/*
 * Shows gate results as floating labels drawn from a fixed ring. The start callback fills the ring
 * with the template and its copies, Show claims the next slot and records where the label and the
 * runner were, and the late update moves, scales and fades each live label until its age reaches
 * the duration. A negative age marks a free slot, which the update skips.
 */
#include "runner/change_popups.h"

#include <algorithm>

#include "platform/engine/prefab.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/ease.h"

ENGINE_REGISTER_COMPONENT(ChangePopups, "ChangePopups");

void ChangePopups::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("label", label);
    v.Field("count", count, 1, 16);
    v.Field("duration", duration, 0.05f, 10.0f);
    v.Field("rise", rise);
    v.Field("height", height);
    v.Field("bonusColor", bonusColor);
    v.Field("penaltyColor", penaltyColor);
}

void ChangePopups::OnCreate() {
    instance_ = this;
}

void ChangePopups::OnStart() {
    engine::TextMesh* first = label.Get();
    if (!first) return;
    engine::GameObject* g = first->gameObject();
    // The template's own scale is the base for each label, since the update overwrites localScale.
    baseScale_ = g->transform()->localScale;
    g->SetActive(false);
    pool_.reserve(static_cast<size_t>(count));
    pool_.push_back({first});
    // Counting starts at 1 because the template is itself the first label; a count of 4 makes
    // three copies.
    for (int i = 1; i < count; ++i) {
        engine::Transform* parent = g->transform()->Parent();
        engine::GameObject* copy = engine::Instantiate(g, parent ? parent->gameObject() : nullptr);
        if (copy) pool_.push_back({copy->GetComponent<engine::TextMesh>()});
    }
}

void ChangePopups::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

void ChangePopups::Show(const glm::vec3& at, const std::string& text, bool penalty,
                        engine::GameObject* runner) {
    if (pool_.empty()) return;
    // Slots are taken in turn, even one still on show: with four labels, a fifth pop-up in quick
    // succession restarts the first.
    Popup& p = pool_[next_];
    next_ = (next_ + 1) % pool_.size();
    engine::TextMesh* t = p.text.Get();
    if (!t) return;
    t->SetText(text);
    p.color = penalty ? penaltyColor : bonusColor;
    p.from = at + glm::vec3(0.0f, height, 0.0f);
    p.runner = runner;
    // The runner's place now is the zero point for the carry; the update adds only the movement
    // since.
    p.runnerFrom = runner ? runner->transform()->Position() : glm::vec3(0.0f);
    p.age = 0.0f;
    t->gameObject()->SetActive(true);
}

void ChangePopups::OnLateUpdate() {
    const float dt = engine::Time::DeltaTime();
    for (Popup& p : pool_) {
        if (p.age < 0.0f) continue;
        engine::TextMesh* t = p.text.Get();
        if (!t) continue;
        p.age += dt;
        const float k = std::min(p.age / duration, 1.0f);
        if (k >= 1.0f) {
            // Frees the slot; without this the label would be aged and hidden again on each later
            // frame.
            p.age = -1.0f;
            t->gameObject()->SetActive(false);
            continue;
        }
        glm::vec3 carried{0.0f};
        // If the runner is gone, the carry drops to zero and the label rises over its starting
        // point.
        if (engine::GameObject* r = p.runner.Get()) {
            carried = r->transform()->Position() - p.runnerFrom;
            carried.x = 0.0f;
        }
        engine::Transform* tr = t->transform();
        tr->SetPosition(p.from + carried +
                        glm::vec3(0.0f, rise * engine::ApplyEase(engine::Ease::OutCubic, k), 0.0f));
        // Pops up past its size in the first fifth, then settles and fades in the last third.
        tr->localScale = baseScale_ * engine::ApplyEase(engine::Ease::OutBack, std::min(k * 5.0f, 1.0f));
        // The factor stays at 1 until k reaches 2/3, then falls: at k = 0.9 it is 0.3. The outline
        // gets the same alpha, or it would stay visible around fading text.
        glm::vec4 c = p.color;
        c.a *= std::clamp((1.0f - k) * 3.0f, 0.0f, 1.0f);
        t->color = c;
        t->outlineColor.a = c.a;
    }
}
