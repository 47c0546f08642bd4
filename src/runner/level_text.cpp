/*
 * Writes the profile's level into the caption on enabling only; a level that changes while the
 * caption is on shows at the next enabling.
 */
#include "runner/level_text.h"

#include <fmt/format.h>

#include "core/profile.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(LevelText, "LevelText");

void LevelText::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("levelText", levelText);
}

void LevelText::OnEnable() {
    engine::Text* label = levelText.Get();
    Profile* profile = Profile::Instance();
    if (label && profile) label->text = fmt::format("Level {}", profile->data.level);
}
