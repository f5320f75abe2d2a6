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
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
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
        Slot s(HandlerKey{obj, MethodId<Method>()}, &CallDirect<Method, T>);
        std::memcpy(s.data, &obj, sizeof obj);
        Writable().push_back(std::move(s));
    }
    // Member-function handler through a weak handle (anything small and trivially copyable with a Get()
    // that reads null once its target is gone): a target gone by the time a raise reaches it is skipped.
    // Identity is `key`. No std::function, no allocation, one indirect call per raise.
    template <auto Method, class Weak>
    void AddWeak(HandlerKey key, const Weak& weak) {
        static_assert(std::is_trivially_copyable_v<Weak> && sizeof(Weak) <= kInline);
        Slot s(key, &CallWeak<Method, Weak>);
        std::memcpy(s.data, &weak, sizeof weak);
        Writable().push_back(std::move(s));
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
    void Add(HandlerKey key, Handler fn) { Writable().emplace_back(key, std::move(fn)); }
    void Add(const void* token, Handler fn) { Add(HandlerKey{token, nullptr}, std::move(fn)); }
    // A small callable whose copies are plain byte copies (a lambda capturing pointers or handles) is kept
    // in the slot itself; anything else goes through the general form.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Handler> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>) void Add(HandlerKey key, F&& fn) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn> &&
                      sizeof(Fn) <= kInline && alignof(Fn) <= alignof(void*) &&
                      std::is_invocable_v<const Fn&, Args...>) {
            Slot s(key, &CallInline<Fn>);
            new (s.data) Fn(std::forward<F>(fn));
            Writable().push_back(std::move(s));
        } else {
            Add(key, Handler(std::forward<F>(fn)));
        }
    }
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Handler> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>) void Add(const void* token, F&& fn) {
        Add(HandlerKey{token, nullptr}, std::forward<F>(fn));
    }

    void Remove(HandlerKey key) {
        if (!slots_) return;
        const auto& cur = *slots_;
        for (std::size_t i = cur.size(); i-- > 0;) {
            if (cur[i].key == key) {
                auto& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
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
        for (const auto& s : *snapshot) s.call(s, args...);
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        Raise(std::forward<CallArgs>(args)...);
    }

private:
    static constexpr std::size_t kInline = 16;
    // 40 bytes, so a raise walks little memory: the member forms keep their target in `data`, the general
    // form its function there (shared, so that copying the list for a raise in progress stays cheap).
    struct Slot {
        using Call = void (*)(const Slot&, Args...);
        using Shared = std::shared_ptr<const Handler>;
        HandlerKey key;
        Call call;
        union {
            alignas(void*) unsigned char data[kInline];
            Shared fn;
        };

        Slot(HandlerKey k, Call c) : key(k), call(c) { std::memset(data, 0, kInline); }
        Slot(HandlerKey k, Handler h) : key(k), call(&CallFunction) {
            new (&fn) Shared(std::make_shared<const Handler>(std::move(h)));
        }
        Slot(const Slot& o) : key(o.key), call(o.call) {
            if (o.IsFunction())
                new (&fn) Shared(o.fn);
            else
                std::memcpy(data, o.data, kInline);
        }
        Slot(Slot&& o) noexcept : key(o.key), call(o.call) {
            if (o.IsFunction())
                new (&fn) Shared(std::move(o.fn));
            else
                std::memcpy(data, o.data, kInline);
        }
        Slot& operator=(const Slot& o) {
            if (this != &o) {
                this->~Slot();
                new (this) Slot(o);
            }
            return *this;
        }
        Slot& operator=(Slot&& o) noexcept {
            if (this != &o) {
                this->~Slot();
                new (this) Slot(std::move(o));
            }
            return *this;
        }
        ~Slot() {
            if (IsFunction()) fn.~Shared();
        }
        bool IsFunction() const { return call == &CallFunction; }
    };

    static void CallFunction(const Slot& s, Args... args) { (*s.fn)(args...); }
    template <class Fn>
    static void CallInline(const Slot& s, Args... args) {
        (*std::launder(reinterpret_cast<const Fn*>(s.data)))(args...);
    }
    template <auto Method, class T>
    static void CallDirect(const Slot& s, Args... args) {
        T* obj;
        std::memcpy(&obj, s.data, sizeof obj);
        (obj->*Method)(args...);
    }
    template <auto Method, class Weak>
    static void CallWeak(const Slot& s, Args... args) {
        Weak weak;
        std::memcpy(&weak, s.data, sizeof weak);
        if (auto* obj = weak.Get()) (obj->*Method)(args...);
    }
    // The list to change: in place unless a raise holds it (its snapshot must not move), else a copy.
    std::vector<Slot>& Writable() {
        if (!slots_)
            slots_ = std::make_shared<std::vector<Slot>>();
        else if (slots_.use_count() > 1)
            slots_ = std::make_shared<std::vector<Slot>>(*slots_);
        return *slots_;
    }

    std::shared_ptr<std::vector<Slot>> slots_;
};

}  // namespace Engine
