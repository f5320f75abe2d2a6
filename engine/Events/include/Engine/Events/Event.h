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
//
// Removal blanks the slot (no shift); blanks are dropped once they outnumber the live slots, or when a raise
// holding the list forces a copy. Long lists keep a key index, so finding the last occurrence is constant
// time.
#include <cstddef>
#include <cstdint>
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
        Append(std::move(s));
    }
    // Member-function handler through a weak handle (anything small and trivially copyable with a Get()
    // that reads null once its target is gone): a target gone by the time a raise reaches it is skipped.
    // Identity is `key`. No std::function, no allocation, one indirect call per raise.
    template <auto Method, class Weak>
    void AddWeak(HandlerKey key, const Weak& weak) {
        static_assert(std::is_trivially_copyable_v<Weak> && sizeof(Weak) <= kInline);
        Slot s(key, &CallWeak<Method, Weak>);
        std::memcpy(s.data, &weak, sizeof weak);
        Append(std::move(s));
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
    void Add(HandlerKey key, Handler fn) { Append(Slot(key, std::move(fn))); }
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
            Append(std::move(s));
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
        if (!list_ || list_->Last(key) == kNone) return;
        List& list = Writable();  // a copy moves the slots: look again
        list.Kill(list.Last(key));
        if (list.dead > list.Live()) list.Compact();
    }
    void Remove(const void* token) { Remove(HandlerKey{token, nullptr}); }

    bool Contains(HandlerKey key) const { return list_ && list_->Last(key) != kNone; }

    bool Empty() const { return Count() == 0; }
    std::size_t Count() const { return list_ ? list_->Live() : 0; }
    void Clear() { list_.reset(); }

    // Calls every handler of the list as it stands now.
    template <class... CallArgs>
    void Raise(CallArgs&&... args) const {
        std::shared_ptr<const List> snapshot = list_;
        if (!snapshot) return;
        for (const auto& s : snapshot->slots)
            if (s.call) s.call(s, args...);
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
        // A removed slot: skipped by raises, its handler released at once.
        void Blank() {
            if (IsFunction()) fn.~Shared();
            call = nullptr;
            std::memset(data, 0, kInline);
        }
    };

    static constexpr std::uint32_t kNone = UINT32_MAX;
    // Lists shorter than this are searched from the back; from this length on a removal builds the index.
    static constexpr std::size_t kIndexFrom = 16;

    // The slots in order (blanks included), and for long lists an index from each key to its last live
    // occurrence, each occurrence linking to the one before (`prev`, parallel to the slots).
    struct List {
        struct Entry {
            HandlerKey key;
            std::uint32_t last = kNone;
            bool used = false;
        };
        std::vector<Slot> slots;
        std::vector<std::uint32_t> prev;
        std::vector<Entry> table;  // open addressing, a power of two long, at most half full
        std::size_t dead = 0;
        std::size_t entries = 0;

        std::size_t Live() const { return slots.size() - dead; }
        bool Indexed() const { return !table.empty(); }

        static std::size_t Hash(const HandlerKey& k) {
            auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k.target)) *
                     0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k.method)) *
                 0xC2B2AE3D27D4EB4Full;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
        // Where the key's entry is, or the free entry where it would go.
        std::size_t Probe(const HandlerKey& k) const {
            const std::size_t mask = table.size() - 1;
            std::size_t i = Hash(k) & mask;
            while (table[i].used && !(table[i].key == k)) i = (i + 1) & mask;
            return i;
        }

        std::uint32_t Last(const HandlerKey& k) const {
            if (Indexed()) {
                const Entry& e = table[Probe(k)];
                return e.used ? e.last : kNone;
            }
            for (std::size_t i = slots.size(); i-- > 0;)
                if (slots[i].call && slots[i].key == k) return static_cast<std::uint32_t>(i);
            return kNone;
        }

        void Link(std::uint32_t at) {
            Entry& e = table[Probe(slots[at].key)];
            if (!e.used) {
                e = Entry{slots[at].key, kNone, true};
                ++entries;
            }
            prev[at] = e.last;
            e.last = at;
        }
        void Push(Slot&& s) {
            slots.push_back(std::move(s));
            if (!Indexed()) return;
            prev.push_back(kNone);
            if ((entries + 1) * 2 > table.size())
                Reindex(table.size() * 2);  // links the new slot too
            else
                Link(static_cast<std::uint32_t>(slots.size() - 1));
        }
        void Kill(std::uint32_t at) {
            if (!Indexed() && slots.size() >= kIndexFrom) Reindex(16);
            if (Indexed()) table[Probe(slots[at].key)].last = prev[at];  // `at` is the key's last occurrence
            slots[at].Blank();
            ++dead;
        }
        // Rebuilds the index over the live slots, with room for at least `capacity` keys.
        void Reindex(std::size_t capacity) {
            std::size_t size = 16;
            while (size < capacity || size < 2 * Live()) size *= 2;
            table.assign(size, Entry{});
            entries = 0;
            prev.assign(slots.size(), kNone);
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].call) Link(static_cast<std::uint32_t>(i));
        }
        // Drops the blanks, keeping the order.
        void Compact() {
            std::size_t out = 0;
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].call) {
                    if (out != i) slots[out] = std::move(slots[i]);
                    ++out;
                }
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(out), slots.end());
            dead = 0;
            if (Indexed()) Reindex(0);
        }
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
    // The list to change: in place unless a raise holds it (its snapshot must not move), else a copy without
    // the blanks.
    List& Writable() {
        if (!list_) {
            list_ = std::make_shared<List>();
        } else if (list_.use_count() > 1) {
            auto copy = std::make_shared<List>();
            copy->slots.reserve(list_->Live() + 1);
            for (const Slot& s : list_->slots)
                if (s.call) copy->slots.push_back(s);
            if (list_->Indexed()) copy->Reindex(0);
            list_ = std::move(copy);
        }
        return *list_;
    }
    void Append(Slot&& s) { Writable().Push(std::move(s)); }

    std::shared_ptr<List> list_;
};

}  // namespace Engine
