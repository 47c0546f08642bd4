#pragma once
// What a level template says about itself to the tools and tests that play it: a level the
// worst player cannot lose (the tutorial has no penalties) says so, and why.
#include <string>

#include "platform/engine/component.h"

namespace RoadCreator {

class LevelInfo : public engine::Behaviour {
  public:
    bool canLose = true;
    std::string note;  // why it cannot be lost, for whoever reads the level

    void Visit(engine::FieldVisitor& v) override {
        v.Field("canLose", canLose);
        v.Field("note", note);
    }
};

}  // namespace RoadCreator
