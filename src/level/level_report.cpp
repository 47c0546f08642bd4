/*
 * Turns the state left by a finished level into JSON for the run report. Record appends one entry
 * to a list and then calls Profile, which sets a single object anew, so levels accumulate while
 * the saved progress shows its latest state. Missing sources give zero or empty values in a level
 * entry, but leave their keys out of the profile.
 */
#include "level/level_report.h"

#include <nlohmann/json.hpp>

#include "core/profile.h"
#include "core/shop_manager.h"
#include "level/gameplay.h"
#include "level/level_outcome.h"
#include "platform/engine/find.h"
#include "platform/engine/run_report.h"
#include "platform/engine/time.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/player.h"
#include "runner/player_loader.h"

namespace LevelReport {

void Record() {
    nlohmann::json e = nlohmann::json::object();
    ::Profile* profile = ::Profile::Instance();
    e["level"] = profile ? profile->Level() : 0;
    const Gameplay* gameplay = Gameplay::Instance();
    e["template"] = gameplay ? gameplay->CurrentTemplate() : std::string();
    e["won"] = LevelOutcome::Won();
    e["gems"] = Gem::Earned;
    const PlayerLoader* loader = gameplay ? gameplay->GetPlayerLoader() : nullptr;
    // The scene search is for a run without a loader. A loader that returns no body is taken at
    // its word, and the sizes are written as 0.
    const Player* body = loader ? loader->GetPlayer() : engine::FindObjectOfType<Player>();
    e["tall"] = body ? body->Tall() : 0.0f;
    e["weight"] = body ? body->Weight() : 0.0f;
    e["power"] = body ? body->Power() : 0.0f;
    e["boss"] = FinishLine::BossDistance();
    e["seconds"] = engine::Time::GameTime() - FinishLine::LevelStartTime();
    engine::RunReport::Append("levels", std::move(e));
    Profile();
}

void Profile() {
    nlohmann::json p = nlohmann::json::object();
    // The leading :: is needed: inside this namespace plain Profile names the function.
    if (::Profile* profile = ::Profile::Instance()) {
        p["coins"] = profile->Coins();
        p["level"] = profile->Level();
        p["skinProgress"] = profile->SkinProgress();
    }
    if (ShopManager* shop = ShopManager::Instance()) p["currentSkin"] = shop->CurrentSkin();
    engine::RunReport::Set("profile", std::move(p));
}

}  // namespace LevelReport
