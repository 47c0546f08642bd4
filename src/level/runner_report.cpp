/*
 * Installs itself as the controller's quit hook during static initialisation, then gathers the
 * runner's state into one JSON object when the hook is called.
 */
#include "level/runner_report.h"

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/run_report.h"
#include "runner/gem.h"
#include "runner/player.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"

namespace {
// The controller sits below this floor; it reaches the report through its quit hook.
const bool kHookSet [[maybe_unused]] = (PlayerController::quitReport = &ReportRunner, true);
}  // namespace

void ReportRunner(const PlayerController& controller) {
    nlohmann::json r = nlohmann::json::object();
    // Without a body these four keys are left out, not written as zero, so a reader must test for
    // them.
    if (const Player* p = controller.gameObject()->GetComponentInChildren<Player>(true)) {
        r["tall"] = p->Tall();
        r["weight"] = p->Weight();
        r["power"] = p->Power();
        r["dead"] = p->Dead();
    }
    r["distance"] = controller.Distance();
    // Made an object up front, so a run that took nothing reports {} and not null.
    nlohmann::json taken = nlohmann::json::object();
    for (const auto& [type, count] : RunStats::All())
        taken[type] = count;
    r["taken"] = std::move(taken);
    r["gems"] = Gem::Earned;
    engine::RunReport::Set("runner", std::move(r));
}
