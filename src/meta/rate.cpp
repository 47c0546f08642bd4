/*
 * Wires the buttons at start and shows the content only on the chosen level while no rating is
 * stored. A star click records the choice and lights the stars; the rate button stores that the
 * prompt was answered, then acts on the choice.
 */
#include "meta/rate.h"

#include "ads/helper.h"
#include "core/profile.h"
#include "core/utils.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"

ENGINE_REGISTER_COMPONENT(Rate, "Rate");

void Rate::Visit(engine::FieldVisitor& v) {
    v.Field("starGroup", starGroup);
    v.Field("content", content);
    v.Field("rateButton", rateButton);
    v.Field("closeButton", closeButton);
}

void Rate::OnStart() {
    engine::Ref<Rate> self(this);
    if (engine::GameObject* stars = starGroup.Get())
        for (size_t i = 0; i < stars->ChildCount(); ++i)
            if (auto* b = stars->Child(i)->GetComponent<engine::Button>()) {
                // Copied per star, so each listener keeps its own position.
                int index = static_cast<int>(i);
                b->onClick.AddListener([self, index] {
                    if (self) self->OnStarClick(index);
                });
            }
    if (engine::Button* b = rateButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->OnRateClick();
        });
    if (engine::Button* b = closeButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->OnCloseClick();
        });
    // The default of -1 and a stored 0 both count as not yet rated; OnRateClick stores 1.
    int showed = engine::Preferences::Get().GetInt(RATE_SHOWED_KEY, -1);
    Profile* profile = Profile::Instance();
    bool show = profile && profile->Level() == RATE_LEVEL && showed < 1;
    if (engine::GameObject* c = content.Get()) c->SetActive(show);
}

void Rate::OnStarClick(int index) {
    result = index;
    engine::GameObject* stars = starGroup.Get();
    if (!stars) return;
    for (size_t i = 0; i < stars->ChildCount(); ++i) {
        engine::GameObject* star = stars->Child(i);
        // A star's first child is its lit picture: index 2 lights stars 0 to 2 and darkens the
        // rest, so a lower choice can follow a higher one.
        if (star->ChildCount() > 0) star->Child(0)->SetActive(static_cast<int>(i) <= index);
    }
}

void Rate::OnCloseClick() {
    if (engine::GameObject* c = content.Get()) c->SetActive(false);
}

void Rate::OnRateClick() {
    gameObject()->SetActive(false);
    // Stored before the branch, so either answer ends the prompt for good.
    engine::Preferences::Get().SetInt(RATE_SHOWED_KEY, 1);
    // result is zero-based: the third star gives 2 and a thank-you, the fourth gives 3 and the
    // store. Pressing rate with no star chosen leaves 0, the same as one star.
    if (result < 3) {
        kestrune::Utils::Toast("Thank for rating!");
        return;
    }
    engine::Application::OpenURL(StoreAddress());
}

std::string Rate::StoreAddress() {
    return Helper::StorePage();
}
