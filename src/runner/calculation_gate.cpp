/*
 * Dresses a gate from its calculation string when it starts, and settles the run-through when a
 * runner enters its trigger. Contact hides the gate first, then the subclass's Apply changes the
 * size, and the cost, sound and pop-up follow. The same penalty test picks the look, the sound and
 * the pop-up colour, so they agree.
 */
#include "runner/calculation_gate.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/text_mesh.h"
#include "runner/calculation.h"
#include "runner/change_popups.h"
#include "runner/player.h"
#include "runner/track_contact.h"

void CalculationGate::Visit(engine::FieldVisitor& v) {
    v.Field("calculation", calculation);
    v.Field("calculationTextMesh", calculationTextMesh);
    v.Field("red", red);
    v.Field("blue", blue);
}

void CalculationGate::OnStart() {
    TrackContact::WarnMissing(*this, {{"calculationTextMesh", calculationTextMesh.Get() != nullptr},
                                      {"red", red.Get() != nullptr},
                                      {"blue", blue.Get() != nullptr}});
    Present();
}

void CalculationGate::Present() {
    if (engine::TextMesh* text = calculationTextMesh.Get()) text->SetText(ShownText(calculation));
    const bool penalty = IsPenalty(calculation);
    TrackContact::Show(red.Get(), penalty);
    TrackContact::Show(blue.Get(), !penalty);
}

void CalculationGate::OnTriggerEnter(engine::Collider& other) {
    // The active check pairs with the SetActive below: a second contact arriving after the first
    // finds the gate inactive and does nothing.
    if (!TrackContact::IsRunner(other) || !gameObject()->ActiveInHierarchy()) return;
    gameObject()->SetActive(false);
    TrackContact::Taken(TypeName());
    Player* player = TrackContact::FindPlayer(other);
    // A runner without a player still uses up the gate, but no calculation is applied.
    if (!player) return;
    Apply(*player);
    if (IsPenalty(calculation)) TrackContact::Cost("Gate", player);
    TrackContact::Play(IsPenalty(calculation) ? "punch" : "bubble");
    if (ChangePopups* popups = ChangePopups::Instance())
        popups->Show(transform()->Position(), ShownText(calculation), IsPenalty(calculation),
                     other.gameObject());
}
