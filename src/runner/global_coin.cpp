/*
 * Shows coins in a text label, driven by two events on the event bus. OnCoinChange reads the
 * balance from the profile, while OnPreviewCoin writes the event's own parameter and leaves the
 * profile untouched. A previewed number therefore stays until the next coin change or the next
 * enabling.
 */
#include "runner/global_coin.h"

#include <fmt/format.h>

#include <string>

#include "core/event_manager.h"
#include "core/profile.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(GlobalCoin, "GlobalCoin");

namespace {
// The parameter's text form: numbers as their decimal digits, text as it is.
std::string TextOf(const std::any& param) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches
    // the exact type only: an unsigned or a plain long falls through to the empty text.
    if (const int* i = std::any_cast<int>(&param)) return std::to_string(*i);
    if (const long long* l = std::any_cast<long long>(&param)) return std::to_string(*l);
    if (const float* f = std::any_cast<float>(&param)) return fmt::format("{}", *f);
    if (const double* d = std::any_cast<double>(&param)) return fmt::format("{}", *d);
    if (const std::string* s = std::any_cast<std::string>(&param)) return *s;
    // A null C string becomes empty text, since building a std::string from null is undefined.
    if (const char* const* c = std::any_cast<const char*>(&param)) return *c ? *c : "";
    return "";
}
}  // namespace

void GlobalCoin::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("coinText", coinText);
}

void GlobalCoin::OnEnable() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnCoinChange, OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
        bus->AddListener(GameEvent::OnPreviewCoin, OnEvent::Bind(this, &GlobalCoin::OnPreviewCoin));
    }
    // Called by hand because changes made while the label was disabled were not heard.
    OnCoinChange(GameEvent::OnCoinChange, nullptr, {});
}

void GlobalCoin::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) {
        // The same object and method pairs as in OnEnable; a listener added there needs its
        // removal here.
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
        bus->RemoveEvent(GameEvent::OnPreviewCoin, OnEvent::Bind(this, &GlobalCoin::OnPreviewCoin));
    }
}

void GlobalCoin::OnCoinChange(GameEvent, engine::Component*, std::any) {
    engine::Text* label = coinText.Get();
    Profile* profile = Profile::Instance();
    if (label && profile) label->text = std::to_string(profile->data.coins);
}

void GlobalCoin::OnPreviewCoin(GameEvent, engine::Component*, std::any param) {
    if (engine::Text* label = coinText.Get()) label->text = TextOf(param);
}
