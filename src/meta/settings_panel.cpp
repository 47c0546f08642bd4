/*
 * Shows and hides the content object from button taps; that object's active flag is the only open
 * state, so IsOpen asks it and there is no second flag to keep in step.
 */
#include "meta/settings_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"

ENGINE_REGISTER_COMPONENT(SettingsPanel, "SettingsPanel");

void SettingsPanel::Visit(engine::FieldVisitor& v) {
    v.Field("openButton", openButton);
    v.Field("closeButton", closeButton);
    v.Field("backdrop", backdrop);
    v.Field("content", content);
}

void SettingsPanel::OnCreate() {
    engine::Ref<SettingsPanel> self(this);
    if (engine::Button* b = openButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Open();
        });
    for (engine::Button* b : {closeButton.Get(), backdrop.Get()})
        if (b)
            b->onClick.AddListener([self] {
                if (self) self->Close();
            });
    // Hides the panel at creation, whatever active state the content came with.
    Close();
}

void SettingsPanel::Open() {
    if (engine::GameObject* c = content.Get()) c->SetActive(true);
}

void SettingsPanel::Close() {
    if (engine::GameObject* c = content.Get()) c->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    const engine::GameObject* c = content.Get();
    // With no content assigned the panel counts as closed.
    return c && c->ActiveSelf();
}
