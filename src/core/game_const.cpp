/*
 * Loads the configuration asset on first use and caches it in a function-local static, which a
 * runtime reset empties so that the next call loads it again.
 */
#include "core/game_const.h"

#include <memory>

#include "platform/engine/runtime.h"
#include "platform/log/log.h"

namespace {
std::shared_ptr<GameConst>& Stored() {
    static std::shared_ptr<GameConst> data;
    return data;
}
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { Stored().reset(); }), true);
}  // namespace

const GameConst& GameConst::Data() {
    auto& data = Stored();
    if (!data) data = engine::Resources::Load<GameConst>("GameConst");
    if (!data) {
        engine::Log::Warning("GameConst: Resources/GameConst.json not loaded: zero values, no player tag");
        // The defaults are cached too, so later calls neither retry nor warn.
        data = std::make_shared<GameConst>();
    }
    return *data;
}
