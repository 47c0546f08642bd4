#pragma once
// What a level template says about itself to the tools and tests that play it: a level the
// worst player cannot lose (the tutorial has no penalties) says so, and why. The first level that
// brings a kind of track object carries its one-line hint for the player (shown by `LevelHint`).
#include <string>

#include "platform/engine/component.h"

namespace RoadCreator {

class LevelInfo : public engine::Behaviour {
  public:
    bool canLose = true;
    std::string note;  // why it cannot be lost, for whoever reads the level
    std::string hint;  // one line for the player; empty for none

    void Visit(engine::FieldVisitor& v) override {
        v.Field("canLose", canLose);
        v.Field("note", note);
        v.Field("hint", hint);
    }
};

}  // namespace RoadCreator
