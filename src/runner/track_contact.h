#pragma once
// What every track object does the same way: react to the runner's collider only, find the body
// below it, play its effect sound, count what was taken, and say once which parts it lacks.
#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {
class Collider;
class Component;
class GameObject;
}  // namespace engine

class Player;

namespace TrackContact {

// The collider's object carries the player tag of GameConst (an empty tag matches nothing).
bool IsRunner(const engine::Collider& other);
// The first active Player on the collider's object or below it.
Player* FindPlayer(const engine::Collider& other);
// The sounds of a hit that costs the runner (gate, barrier, bomb, cutter).
bool IsPenalty(std::string_view key);
// Through the sound manager, at volume 1; a penalty also buzzes the phone.
void Play(const char* key);
// A crash into a bomb, a barrier or a cutter (`type`, its component's name): the camera shakes
// and game time stops for a moment; a cost to the body.
void Impact(const char* type, Player* body);
// Something that cost this body size (a crash, a penalty gate): the last one is kept with it.
void Cost(const char* type, Player* body);
// The type of the last cost to this body, or null when it met none.
const char* LastCost(const Player& body);
// Shows or hides an optional part.
void Show(engine::GameObject* part, bool on);
// Shows an effect and plays every particle burst in it from where it stands now.
void PlayEffect(engine::GameObject* fx);
// One warning naming every part (name, present) that is missing; nothing when all are there.
void WarnMissing(const engine::Component& self, std::initializer_list<std::pair<const char*, bool>> parts);
// What has broken off (fallen barriers, cut-off pieces) lies on GameConst's broken layer and
// never blocks the runner's layer.
void BreakOff(engine::GameObject& piece);
// Counts one consumed track object of the type for the run's report.
void Taken(std::string_view type);

}  // namespace TrackContact
