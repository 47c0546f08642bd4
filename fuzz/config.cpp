// The configuration loader on any bytes: the same text as every configuration asset the game
// reads (its constants, the shop's list) and as an animation controller. No crash, no leak, no
// sanitizer report; a refused controller is empty with its reasons.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_const.h"
#include "core/shop_data.h"
#include "fuzz_support.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/asset_json.h"
#include "platform/engine/resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameConst constants;
    engine::ReadAssetFields(constants, text, "Resources/GameConst.json");
    for (int layer : {constants.playerLayer, constants.brokenLayer, constants.ragdollLayer})
        fuzz::Check(layer >= 0 && layer <= 31);
    ShopData shop;
    engine::ReadAssetFields(shop, text, "Resources/ShopData.json");

    nlohmann::json doc;
    std::string error;
    if (!engine::asset_json::Parse(text, doc, error)) return 0;
    std::vector<std::string> errors;
    const auto controller = engine::AnimatorController::FromJson(doc, "Resources/Fuzz.anim.json", errors);
    fuzz::Check((controller != nullptr) == errors.empty());
    return 0;
}
