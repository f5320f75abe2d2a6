#pragma once
// Multicast event with handler identity.
//
// Rules (shared by every handler list in the codebase):
// - handlers run in the order they were added;
// - a raise walks the list as it stood when the raise began: handlers added or removed during a
//   raise take effect from the next raise;
// - a handler may be added more than once; Remove takes out its last occurrence; removing an
//   absent handler does nothing;
// - a handler is identified by (target, method) or by an explicit token;
// - nothing is caught: an exception ends the raise and reaches the raiser.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

struct HandlerKey {
    const void* target = nullptr;
    const void* method = nullptr;
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

// One distinct address per member-function pointer value, used as the method half of a key.
template <auto Method>
struct MethodTag {
    static inline const char id{};
};

template <auto Method>
constexpr const void* MethodId() {
    return &MethodTag<Method>::id;
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Member-function handler: obj->*Method(args...). Identity is (obj, Method).
    template <auto Method, class T>
    void Add(T* obj) {
        Add(HandlerKey{obj, MethodId<Method>()}, [obj](Args... args) { (obj->*Method)(args...); });
    }
    template <auto Method, class T>
    void Remove(T* obj) {
        Remove(HandlerKey{obj, MethodId<Method>()});
    }
    template <auto Method, class T>
    bool Contains(T* obj) const {
        return Contains(HandlerKey{obj, MethodId<Method>()});
    }

    // Handler with an explicit identity (a token address, or a target plus a token).
    void Add(HandlerKey key, Handler fn) {
        auto next = std::make_shared<std::vector<Slot>>(slots_ ? *slots_ : std::vector<Slot>{});
        next->push_back(Slot{key, std::move(fn)});
        slots_ = std::move(next);
    }
    void Add(const void* token, Handler fn) { Add(HandlerKey{token, nullptr}, std::move(fn)); }

    void Remove(HandlerKey key) {
        if (!slots_) return;
        const auto& cur = *slots_;
        for (std::size_t i = cur.size(); i-- > 0;) {
            if (cur[i].key == key) {
                auto next = std::make_shared<std::vector<Slot>>(cur);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                slots_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    void Remove(const void* token) { Remove(HandlerKey{token, nullptr}); }

    bool Contains(HandlerKey key) const {
        if (!slots_) return false;
        for (const auto& s : *slots_)
            if (s.key == key) return true;
        return false;
    }

    bool Empty() const { return !slots_ || slots_->empty(); }
    std::size_t Count() const { return slots_ ? slots_->size() : 0; }
    void Clear() { slots_.reset(); }

    // Calls every handler of the list as it stands now.
    template <class... CallArgs>
    void Raise(CallArgs&&... args) const {
        std::shared_ptr<const std::vector<Slot>> snapshot = slots_;
        if (!snapshot) return;
        for (const auto& s : *snapshot) s.fn(args...);
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        Raise(std::forward<CallArgs>(args)...);
    }

private:
    struct Slot {
        HandlerKey key;
        Handler fn;
    };
    std::shared_ptr<const std::vector<Slot>> slots_;
};

}  // namespace Engine
