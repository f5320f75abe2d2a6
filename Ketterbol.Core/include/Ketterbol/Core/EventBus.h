#pragma once
// A publish/subscribe channel per event type, for the whole run (the current engine runtime: a new
// runtime starts with no listeners; development builds report the ones left at its teardown).
//
// Listeners are called in subscription order over the list held when the post begins; a listener may
// be subscribed more than once and Unsubscribe takes out its last occurrence. Nothing is caught.
// Subscribers must unsubscribe before they go.
#include <cxxabi.h>

#include <concepts>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>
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
    class Channel final : public Engine::RuntimeService {
    public:
        Engine::Event<const T&> list;
        void ReportAtTeardown(std::vector<std::string>& lines) const override {
            if (const std::size_t n = list.Count(); n > 0)
                lines.push_back(fmt::format("{} handler(s) left on the run-wide event {}", n, EventName()));
        }
    };
    static std::string EventName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> readable(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && readable ? std::string(readable.get()) : std::string(typeid(T).name());
    }
    static Engine::Event<const T&>& List() {
        return Engine::Runtime::Current().template Service<Channel>().list;
    }
};

}  // namespace Ketterbol::Core
