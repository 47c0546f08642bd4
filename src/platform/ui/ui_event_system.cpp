// [SECTION] handlers | system | pointer
#include "platform/ui/ui_event_system.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"

namespace engine {

// [SECTION] handlers
namespace {
// Turns mouse state into press, drag, release and click calls on components. BeginFrame runs
// Process, which refreshes the raycast and then handles button down, movement while held and
// button up in that order, so a press and release in one frame both count. HandlerOf picks a
// target by walking up from the hit object, and Send makes the calls. Targets chosen at the press
// are held as Refs until the release, because a handler may destroy them in between.
UiEventSystem* g_current = nullptr;

// Disabled behaviours do not count, so the search in HandlerOf passes a disabled button and goes
// on to its parents.
template <class I>
bool Handles(const GameObject& g) {
    for (const auto& c : g.Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    }
    return false;
}

// The nearest object, from `start` up through its parents, with a handler of I.
template <class I>
GameObject* HandlerOf(GameObject* start) {
    for (GameObject* g = start; g; g = g->Parent())
        if (Handles<I>(*g)) return g;
    return nullptr;
}

// Every enabled handler of I on the object (a handler may destroy or disable another: re-check).
template <class I, class F>
void Send(GameObject* target, F&& call) {
    if (!target) return;
    // Looping over a copy keeps the iteration valid when a handler adds or removes components.
    std::vector<Component*> comps;
    for (const auto& c : target->Components())
        comps.push_back(c.get());
    Ref<GameObject> alive(target);
    for (Component* c : comps) {
        // A handler may have destroyed the target itself, and its component list must not be read
        // after that.
        if (!alive) return;
        auto* b = dynamic_cast<Behaviour*>(c);
        bool present = std::any_of(target->Components().begin(), target->Components().end(),
                                   [c](const auto& p) { return p.get() == c; });
        if (!present || !b || !b->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) call(*h);
    }
}
}  // namespace

// [SECTION] system
UiEventSystem::UiEventSystem() {
    g_current = this;
}

UiEventSystem::~UiEventSystem() {
    // Destroying an older system must not clear the pointer to a newer one.
    if (g_current == this) g_current = nullptr;
}

UiEventSystem* UiEventSystem::Current() {
    return g_current;
}

bool UiEventSystem::PointerOverUi() {
    if (g_current) return g_current->overUi_;
    return RaycastAt(Input::MousePosition()) != nullptr;
}

GameObject* UiEventSystem::RaycastAt(glm::vec2 screen) {
    std::vector<UiElement> elements;
    UiTree::Collect(Screen::Width(), Screen::Height(), elements);
    return UiTree::Raycast(elements, screen);
}

float UiEventSystem::DragThresholdPixels() const {
    // At 480 dpi a threshold of 10 becomes 30 pixels; screens below 160 dpi keep the plain value.
    return dragThreshold * std::max(1.0f, Screen::Dpi() / 160.0f);
}

void UiEventSystem::Refresh() {
    UiTree::Collect(Screen::Width(), Screen::Height(), elements_);
    GameObject* hit = UiTree::Raycast(elements_, Input::MousePosition());
    hover_ = hit;
    overUi_ = hit != nullptr;
}

void UiEventSystem::BeginFrame() {
    Process();
}

// [SECTION] pointer
void UiEventSystem::Process() {
    Refresh();
    elements_.clear();  // handlers may destroy elements: nothing below reads the list
    GameObject* hit = hover_.Get();
    glm::vec2 pos = Input::MousePosition();
    data_.position = pos;
    // Only a held pointer has a delta; hovering reports none.
    data_.delta = pressed_ ? pos - lastPosition_ : glm::vec2(0.0f);
    data_.pointerCurrentRaycast = hit;

    if (Input::GetMouseButtonDown(0)) {
        pressed_ = true;
        // Kept after the release until the next press, so code that acts on the release can still
        // ask where the press began.
        pressOverUi_ = hit != nullptr;
        data_.pressPosition = pos;
        data_.delta = glm::vec2(0.0f);
        data_.dragging = false;
        data_.eligibleForClick = true;
        pressRaycast_ = hit;
        data_.pointerPressRaycast = hit;
        GameObject* down = HandlerOf<IPointerDownHandler>(hit);
        GameObject* click = HandlerOf<IPointerClickHandler>(hit);
        GameObject* drag = HandlerOf<IDragHandler>(hit);
        // The click handler stands in when nothing takes the press, because both the drag's
        // cancelling and the click test below need press_ to be set.
        press_ = down ? down : click;
        clickTarget_ = click;
        drag_ = drag;
        data_.pointerPress = press_.Get();
        data_.pointerDrag = drag_.Get();
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
        Send<IInitializePotentialDragHandler>(
            drag_.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
    }

    if (pressed_) {
        // Reloaded from the Refs on each held frame, so a target destroyed since the press reads
        // as null.
        data_.pointerPress = press_.Get();
        data_.pointerDrag = drag_.Get();
        data_.pointerPressRaycast = pressRaycast_.Get();
        // The frame that begins a drag sends no OnDrag; the next held frame with movement does.
        if (drag_ && !data_.dragging && glm::length(pos - data_.pressPosition) >= DragThresholdPixels()) {
            data_.dragging = true;
            Send<IBeginDragHandler>(drag_.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
            // Clearing press_ here prevents a second OnPointerUp at the release. An object that
            // takes both press and drag skips this and can still be clicked after dragging.
            if (press_ && press_.Get() != drag_.Get()) {
                Send<IPointerUpHandler>(press_.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
                data_.eligibleForClick = false;
                press_ = nullptr;
                clickTarget_ = nullptr;
                data_.pointerPress = nullptr;
            }
        } else if (data_.dragging && drag_ && data_.delta != glm::vec2(0.0f)) {
            Send<IDragHandler>(drag_.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
        }
    }

    if (Input::GetMouseButtonUp(0) && pressed_) {
        GameObject* press = press_.Get();
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        // Looked up after OnPointerUp and through the Ref, because that handler may have destroyed
        // the object under the pointer.
        GameObject* clickUnder = HandlerOf<IPointerClickHandler>(hover_.Get());
        // Pressing a button's label and releasing on its icon still clicks, since both lead up to
        // the same handler.
        if (press && data_.eligibleForClick && clickTarget_ && clickUnder == clickTarget_.Get())
            Send<IPointerClickHandler>(clickUnder, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
        // Sent after any click and before dragging is cleared, so a click handler can still see
        // that a drag was under way.
        if (data_.dragging && drag_)
            Send<IEndDragHandler>(drag_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
        pressed_ = false;
        data_.dragging = false;
        data_.eligibleForClick = false;
        press_ = nullptr;
        clickTarget_ = nullptr;
        drag_ = nullptr;
        pressRaycast_ = nullptr;
        data_.pointerPress = data_.pointerDrag = data_.pointerPressRaycast = nullptr;
    }
    lastPosition_ = pos;
}

}  // namespace engine
