#pragma once
// The game's publish-and-subscribe bus: listeners per GameEvent, called in registration order.
//
// A post walks the event's list by position over the live list, re-reading its length each step:
// a listener added during the post is called in the same post; removing an entry at or before the
// current position shifts the later ones down, so the one that moves into place is skipped this
// time. RemoveEvent(type) during a post does not stop it: lists are shared, and the post goes on
// over the list it looked up. A listener that throws ends the post; the exception reaches the
// poster. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <vector>

#include "core/game_event.h"
#include "core/on_event.h"
#include "core/singleton.h"

class EventManager : public Singleton<EventManager> {
  public:
    using ListenerList = std::vector<OnEvent>;

    // An event's list may be empty (all its listeners removed) until the next RemoveRedundancies.
    std::map<GameEvent, std::shared_ptr<ListenerList>> Listeners;

    // Nothing checks for duplicates: a listener added twice is called twice.
    void AddListener(GameEvent Event_Type, OnEvent Listener);
    void PostNotification(GameEvent Event_Type, engine::Component* Sender = nullptr, std::any Param = {});
    // Removes the first equal entry; the list stays even when it becomes empty.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
    // Drops the event's list.
    void RemoveEvent(GameEvent Event_Type);
    // Drops empty entries and then empty lists, keeping the order. A listener whose target was
    // destroyed is not empty and stays registered until removed.
    void RemoveRedundancies();

    void OnSceneLoaded(engine::Scene&) override;
};
