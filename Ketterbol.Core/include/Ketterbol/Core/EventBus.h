#pragma once
// A publish/subscribe channel per event type, for the whole run.
//
// Listeners are called in subscription order over the list held when the post begins; a listener may
// be subscribed more than once and Unsubscribe takes out its last occurrence. Nothing is caught.
// Subscribers must unsubscribe before they go.
#include <concepts>
#include <functional>

#include <Engine/Events/Event.h>

namespace Ketterbol::Core {

// Marker base of every record posted on an EventBus.
struct IEvent {};

template <class T>
requires std::derived_from<T, IEvent>
class EventBus {
public:
    EventBus() = delete;

    template <auto Method, class C>
    static void Subscribe(C* listener) {
        List().template Add<Method>(listener);
    }
    template <auto Method, class C>
    static void Unsubscribe(C* listener) {
        List().template Remove<Method>(listener);
    }
    // A listener known by a token (any stable address the subscriber owns).
    static void Subscribe(const void* token, std::function<void(const T&)> listener) {
        List().Add(token, std::move(listener));
    }
    static void Unsubscribe(const void* token) { List().Remove(token); }

    static void Post(const T& event) { List().Raise(event); }

    static std::size_t ListenerCount() { return List().Count(); }

private:
    static Engine::Event<const T&>& List() {
        static Engine::Event<const T&> list;
        return list;
    }
};

}  // namespace Ketterbol::Core
