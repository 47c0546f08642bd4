/*
 * Ties a button to one of three stored preferences, chosen by key. Toggle writes the flipped value
 * to UserSettings and Refresh reads it back, so the switch keeps no on/off state of its own. The
 * tap is wired at creation, and each enable refreshes the look, which picks up changes made while
 * the switch was disabled.
 */
#include "meta/setting_switch.h"

#include "core/user_settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

ENGINE_REGISTER_COMPONENT(SettingSwitch, "SettingSwitch");

void SettingSwitch::Visit(engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("track", track);
    v.Field("knob", knob);
    v.Field("stateLabel", stateLabel);
    v.Field("onColor", onColor);
    v.Field("offColor", offColor);
    v.Field("knobOnX", knobOnX);
    v.Field("knobOffX", knobOffX);
}

void SettingSwitch::OnCreate() {
    // An unknown key only logs: IsOn then reads false and Toggle stores nothing, so the switch
    // stays off.
    if (key != UserSettings::MUSIC_ON_KEY && key != UserSettings::SOUND_ON_KEY &&
        key != UserSettings::VIBRATE_ON_KEY)
        engine::Log::Warningf("SettingSwitch: {}: unknown key '{}'", gameObject()->Path(), key);
    if (auto* b = gameObject()->GetComponent<engine::Button>()) {
        engine::Ref<SettingSwitch> self(this);
        b->onClick.AddListener([self] {
            if (self) self->Toggle();
        });
    }
}

bool SettingSwitch::IsOn() const {
    UserSettings* s = UserSettings::Instance();
    if (!s) return false;
    if (key == UserSettings::MUSIC_ON_KEY) return s->MusicOn();
    if (key == UserSettings::SOUND_ON_KEY) return s->SoundOn();
    if (key == UserSettings::VIBRATE_ON_KEY) return s->VibrateOn();
    return false;
}

void SettingSwitch::Toggle() {
    UserSettings* s = UserSettings::Instance();
    if (!s) return;
    // With music on, this gives false, SetMusicOn(false) stores it, and Refresh puts the knob at
    // knobOffX, -55 by default.
    const bool on = !IsOn();
    if (key == UserSettings::MUSIC_ON_KEY)
        s->SetMusicOn(on);
    else if (key == UserSettings::SOUND_ON_KEY)
        s->SetSoundOn(on);
    else if (key == UserSettings::VIBRATE_ON_KEY)
        s->SetVibrateOn(on);
    Refresh();
}

void SettingSwitch::Refresh() {
    const bool on = IsOn();
    // An assigned track wins over the Image on this object.
    engine::Image* t = track ? track.Get() : gameObject()->GetComponent<engine::Image>();
    if (t) t->color = on ? onColor : offColor;
    if (engine::GameObject* k = knob.Get())
        if (auto* rt = k->GetComponent<engine::RectTransform>())
            rt->anchoredPosition.x = on ? knobOnX : knobOffX;
    if (engine::Text* label = stateLabel.Get()) label->text = on ? "ON" : "OFF";
}
