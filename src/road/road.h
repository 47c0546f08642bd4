#pragma once
// The root of a level's track: the segments below it in driving order, and the scenery blocks
// that show the level's theme. Builds everything when it starts.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "road/environment_part.h"
#include "road/environment_theme.h"
#include "road/road_part.h"

namespace RoadCreator {

class Road : public engine::Behaviour {
  public:
    engine::RefList<RoadPart> roadParts;  // driving order; re-read from the hierarchy by Init
    EnvironmentTheme theme = EnvironmentTheme::PurpleCity;
    engine::RefList<EnvironmentPart> environmentParts;  // found by the last RefreshEnvironment

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override { Init(); }

    float Length() const { return length_; }

    // Builds every active segment in order, sums their lengths, shows the theme, and hides the
    // scenery of every segment after the first two.
    void Init();
    // Every EnvironmentPart below, inactive ones included, shows the theme.
    void RefreshEnvironment();
    // Authoring: links the segments and puts each one at the end of the one before, facing along
    // its outgoing direction.
    void ValidateLevelPart();
    // Authoring: any theme but Water.
    void RandomTheme();

  private:
    void CollectParts();

    float length_ = 0.0f;
};

}  // namespace RoadCreator
