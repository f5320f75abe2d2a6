#pragma once
// State that lives "for the whole application" lives for one engine runtime: a new runtime (a test, a
// restart of the headless runner) starts with fresh singletons and records.
#include <memory>
#include <unordered_map>

#include <Engine/Core/Runtime.h>

namespace Ketterbol::Core {

class RuntimeStatics : public Engine::RuntimeService {
public:
    template <class S>
    S& Get() {
        std::shared_ptr<void>& slot = slots_[&Key<S>::id];
        if (!slot) slot = std::make_shared<S>();
        return *static_cast<S*>(slot.get());
    }

private:
    template <class S>
    struct Key {
        static inline const char id{};
    };
    std::unordered_map<const void*, std::shared_ptr<void>> slots_;
};

// The current runtime's instance of S.
template <class S>
S& PerRuntime() {
    return Engine::Runtime::Current().Service<RuntimeStatics>().Get<S>();
}

}  // namespace Ketterbol::Core
