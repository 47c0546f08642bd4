#include "runner/size_label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "runner/finish_line.h"
#include "runner/player.h"
#include "runner/player_loader.h"

ENGINE_REGISTER_COMPONENT(SizeLabel, "SizeLabel");

int SizeLabel::SizeNumber(float tall, float weight) {
    return static_cast<int>(std::lround((static_cast<double>(tall) + weight) * 100.0));
}

void SizeLabel::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("runner", runner);
    v.Field("label", label);
    v.Field("above", above);
    v.Field("topMargin", topMargin, 0.0f, 0.9f);
    v.Field("depth", depth, 0.5f, 100.0f);
}

void SizeLabel::OnLateUpdate() {
    engine::TextMesh* text = label.Get();
    PlayerLoader* loader = runner.Get();
    Player* body = loader ? loader->GetPlayer() : nullptr;
    if (!text) return;
    engine::GameObject* shown = text->gameObject();
    // Gone at the finish line: the finale's show is the boss.
    const bool visible =
        body && !body->Dead() && !FinishLine::Finished && body->gameObject()->ActiveInHierarchy();
    if (shown->ActiveSelf() != visible) shown->SetActive(visible);
    if (!visible) return;

    const int n = SizeNumber(body->Tall(), body->Weight());
    if (n != shown_) {
        shown_ = n;
        std::snprintf(text_, sizeof text_, "%d", n);
        text->SetText(text_);
    }
    engine::Rigidbody* head = body->Head();
    glm::vec3 at =
        (head ? head->transform()->Position() : body->transform()->Position()) + glm::vec3(0.0f, above, 0.0f);
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    // Always at one depth in front of the camera: one size on screen, and in front of a body
    // that has grown around the camera's view.
    const glm::vec4 rect = cam->PixelRect();
    const float top = rect.y + rect.w * (1.0f - topMargin);
    glm::vec3 screen = cam->WorldToScreenPoint(at);
    if (screen.z <= 0.0f) {
        // A head so high it is behind the camera's plane: over the feet, at the top.
        screen = cam->WorldToScreenPoint(body->transform()->Position());
        screen.y = top;
    }
    screen.y = std::min(screen.y, top);
    screen.z = depth;
    transform()->SetPosition(cam->ScreenToWorldPoint(screen));
    transform()->SetRotation(cam->transform()->Rotation());
}
