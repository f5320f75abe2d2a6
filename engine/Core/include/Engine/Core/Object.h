#pragma once
// Base of every engine-owned object, and Ref<T>: the handle that reads as null once its object is gone.
//
// The engine owns scene objects and components. Code keeps Ref<T>, never a raw pointer across frames.
// An object's memory is freed only at the end-of-frame sweep (or by an immediate destroy), and from
// then on every Ref to it reads as null: each object holds a slot in one process-wide table, and the
// slot's generation moves on when the object dies.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

namespace Detail {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Slot 0 is never handed out, so a default Ref (slot 0, generation 0) is always null.
inline std::vector<Slot> g_slots;
inline std::vector<uint32_t> g_freeSlots;
inline std::size_t g_liveObjects = 0;  // engine objects alive in the process (teardown reports)
uint32_t AcquireSlot(Object* object);
void ReleaseSlot(uint32_t slot);
}  // namespace Detail

// Raised when code dereferences a Ref whose object has been destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the whole process run, never reused: use it (not the address) as a map key.
    uint64_t InstanceId() const { return id_; }

protected:
    Object();

private:
    template <class>
    friend class Ref;
    uint32_t slot_;
    uint32_t generation_;
    uint64_t id_;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) { Bind(p); }   // NOLINT(google-explicit-constructor): a Ref stands for a pointer
    Ref(T& p) { Bind(&p); }  // NOLINT(google-explicit-constructor)
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
        if (U* p = other.Get()) {
            slot_ = other.slot_;
            generation_ = other.generation_;
            ptr_ = p;
        }
    }

    // The object, or null once it has been destroyed.
    T* Get() const noexcept {
        return (ptr_ && Detail::g_slots[slot_].generation == generation_) ? ptr_ : nullptr;
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    bool IsAlive() const noexcept { return Get() != nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // The object as another type (interfaces included), or a null Ref.
    template <class U>
    Ref<U> As() const {
        T* p = Get();
        return p ? Ref<U>(dynamic_cast<U*>(p)) : Ref<U>();
    }

    void Reset() noexcept { *this = Ref(); }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return ObjectOf(Get()) == ObjectOf(o.Get());
    }
    bool operator==(std::nullptr_t) const noexcept { return Get() == nullptr; }
    bool operator==(const T* p) const noexcept { return Get() == p; }

private:
    template <class>
    friend class Ref;

    template <class U>
    static const Object* ObjectOf(const U* p) noexcept {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, U>)
            return static_cast<const Object*>(p);
        else
            return dynamic_cast<const Object*>(p);
    }

    void Bind(T* p) {
        if (!p) return;
        const Object* o = ObjectOf(p);
        if (!o) throw std::logic_error("Ref: the target is not an engine object");
        slot_ = o->slot_;
        generation_ = o->generation_;
        ptr_ = p;
    }

    T& Checked() const {
        T* p = Get();
        if (!p)
            throw MissingReferenceError(ptr_ ? "The object has been destroyed but is still being accessed."
                                             : "The reference is not set to an object.");
        return *p;
    }

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    T* ptr_ = nullptr;
};

}  // namespace Engine
