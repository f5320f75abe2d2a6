#pragma once
// The static INSTANCE of a one-per-run kit component, kept per runtime as a handle, so it reads null once
// its component is destroyed and a new runtime starts without one.
#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>

namespace TorvelSdk::Detail {

template <class T>
struct InstanceSlotService final : Engine::RuntimeService {
    Engine::Ref<T> instance;
};

template <class T>
Engine::Ref<T>& InstanceSlot() {
    return Engine::Runtime::Current().Service<InstanceSlotService<T>>().instance;
}

}  // namespace TorvelSdk::Detail
