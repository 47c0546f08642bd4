/*
 * Runs the track from its object hierarchy: Init builds the segments and measures them at start,
 * while ValidateLevelPart lays them end to end when authoring. Both first re-read the segments
 * through CollectParts, so hierarchy order is driving order.
 */
#include "road/road.h"

#include <exception>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

namespace RoadCreator {

ENGINE_REGISTER_COMPONENT(Road, "Road");

void Road::Visit(engine::FieldVisitor& v) {
    v.Field("roadParts", roadParts);
    v.Field("theme", theme);
}

void Road::CollectParts() {
    roadParts.clear();
    for (RoadPart* part : gameObject()->GetComponentsInChildren<RoadPart>())
        roadParts.push_back(part);
}

void Road::Init() {
    length_ = 0.0f;
    CollectParts();
    for (size_t i = 0; i < roadParts.size(); ++i) {
        // The segment is built before its Length is read into the sum.
        roadParts[i]->Init();
        length_ += roadParts[i]->Length();
    }
    RefreshEnvironment();
    // Comes after RefreshEnvironment, which applies the theme to scenery all along the road, so
    // that the hiding has the last word.
    for (size_t i = 0; i < roadParts.size(); ++i)
        roadParts[i]->SetActiveEnvironment(i < 2);
}

void Road::RefreshEnvironment() {
    environmentParts.clear();
    for (EnvironmentPart* part : gameObject()->GetComponentsInChildren<EnvironmentPart>(true))
        environmentParts.push_back(part);
    for (size_t i = 0; i < environmentParts.size(); ++i)
        environmentParts[i]->ActiveTheme(theme);
}

void Road::ValidateLevelPart() {
    CollectParts();
    const size_t n = roadParts.size();
    for (size_t i = 0; i < n; ++i) {
        RoadPart* part = roadParts[i];
        if (i + 1 < n) part->Next = roadParts[i + 1];
        if (i > 0) {
            RoadPart* before = roadParts[i - 1];
            part->Backward = before;
            // The segment before was placed in the previous turn of the loop, so its direction and
            // end point are already final. The first segment stays where it is and anchors the
            // chain.
            part->transform()->SetRotation(engine::LookRotation(before->OutDirection(), engine::kUp));
            part->transform()->SetPosition(before->EndPoint());
        }
    }
    RefreshEnvironment();
}

void Road::RandomTheme() {
    try {
        // If the draw throws, the assignment never happens and the old theme stays.
        theme = static_cast<EnvironmentTheme>(engine::Random::Range(0, ENVIRONMENT_THEME_COUNT - 1));
    } catch (const std::exception& e) {
        engine::Log::Warningf("Road: {}: RandomTheme: {}", gameObject()->Path(), e.what());
    }
}

}  // namespace RoadCreator
