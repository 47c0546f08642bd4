#pragma once
// The configuration asset Resources/ShopData.json: every skin in shop order. The first entry is the
// skin a new player owns and wears.
#include <string>
#include <vector>

#include "platform/engine/resources.h"

class ShopData : public engine::Asset {
  public:
    std::vector<std::string> skinList;

    void Visit(engine::FieldVisitor& v) override { v.Field("skinList", skinList); }
};
