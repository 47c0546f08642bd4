/*
 * Delivers game events to their listeners synchronously, inside the poster's call. AddListener
 * builds a shared list per event, PostNotification walks it, and the RemoveEvent overloads edit or
 * drop it. A scene load triggers a sweep, so lists emptied by removal do not pile up.
 */
#include "core/event_manager.h"

#include <algorithm>

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(EventManager, "EventManager");

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
    auto& list = Listeners[Event_Type];
    if (!list) list = std::make_shared<ListenerList>();
    list->push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, engine::Component* Sender, std::any Param) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end() || !it->second) return;
    // Held here so that RemoveEvent(type) during the post leaves this walk its list.
    std::shared_ptr<ListenerList> list = it->second;
    for (size_t i = 0; i < list->size(); ++i) {
        // A copy: the listener may grow the list and move its entries.
        OnEvent listener = (*list)[i];
        // Param is copied for each call, so a listener that replaces its own parameter does not
        // change what the next one receives.
        if (listener.Callable()) listener(Event_Type, Sender, Param);
    }
}

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end() || !it->second) return;
    auto& list = *it->second;
    if (auto found = std::find(list.begin(), list.end(), onEvent); found != list.end()) list.erase(found);
}

void EventManager::RemoveEvent(GameEvent Event_Type) {
    Listeners.erase(Event_Type);
}

void EventManager::RemoveRedundancies() {
    // Survivors go into a new map, which avoids erasing from Listeners while walking it. The lists
    // themselves are shared, not copied, so a post in progress sees the swept list.
    std::map<GameEvent, std::shared_ptr<ListenerList>> kept;
    for (auto& [type, list] : Listeners) {
        if (!list) continue;
        std::erase_if(*list, [](const OnEvent& e) { return !e; });
        if (!list->empty()) kept.emplace(type, list);
    }
    Listeners = std::move(kept);
}

void EventManager::OnSceneLoaded(engine::Scene&) {
    RemoveRedundancies();
}
