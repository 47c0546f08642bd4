/*
 * Ends a level in two steps: OnStart fixes the outcome and writes the report, then a tap runs
 * Continue, which pays the gems and swaps the scenes. The outcome is copied into won_ at the
 * start, so the title and the level step agree even if FinishLine::Finished changes in between.
 */
#include "meta/result_continue.h"

#include <string>

#include "core/profile.h"
#include "core/scene_master.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "runner/finish_line.h"
#include "runner/gem.h"
#include "runner/level_report.h"

ENGINE_REGISTER_COMPONENT(ResultContinue, "ResultContinue");

void ResultContinue::Visit(engine::FieldVisitor& v) {
    v.Field("title", title);
    v.Field("gems", gems);
    v.Field("continueButton", continueButton);
    v.Field("winTitle", winTitle);
    v.Field("loseTitle", loseTitle);
}

void ResultContinue::OnStart() {
    won_ = FinishLine::Finished;
    if (engine::Text* t = title.Get()) t->text = won_ ? winTitle : loseTitle;
    if (engine::Text* g = gems.Get()) g->text = "+" + std::to_string(Gem::Earned);
    LevelReport::Record();
    // The listener holds a Ref and tests it at the tap, so it never calls Continue through an
    // empty one.
    engine::Ref<ResultContinue> self(this);
    if (engine::Button* b = continueButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Continue();
        });
    else
        engine::Log::Warningf("ResultContinue: {}: no continueButton", gameObject()->Path());
}

void ResultContinue::Continue() {
    if (done_) return;
    // Set before the payout, so a repeated call returns above and cannot add Gem::Earned twice.
    done_ = true;
    if (Profile* profile = Profile::Instance()) {
        profile->SetCoins(profile->Coins() + Gem::Earned);
        if (won_) profile->SetLevel(profile->Level() + 1);
    }
    LevelReport::Profile();
    if (SceneMaster* screens = SceneMaster::Instance()) {
        screens->ReloadScene(SceneID::Gameplay);
        screens->CloseScene(SceneID::Result);
    }
}
