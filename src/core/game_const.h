#pragma once
// The configuration asset Resources/GameConst.json: the player's tag, which every trigger compares
// with, and layer numbers. Loaded once per run; when missing, every field is zero or empty, so no
// tag check matches the player.
#include <string>

#include "platform/engine/resources.h"

class GameConst : public engine::Asset {
  public:
    int playerLayer = 0;
    int brokenLayer = 0;  // fallen barriers
    int ragdollLayer = 0;
    std::string playertag;
    int elementLayer = 0;  // a layer mask: bit i is layer i

    void Visit(engine::FieldVisitor& v) override {
        v.Field("playerLayer", playerLayer, 0, 31);
        v.Field("brokenLayer", brokenLayer, 0, 31);
        v.Field("ragdollLayer", ragdollLayer, 0, 31);
        v.Field("playertag", playertag);
        v.Field("elementLayer", elementLayer);
    }

    // The one instance of the run (of each runtime, in tests).
    static const GameConst& Data();
};
