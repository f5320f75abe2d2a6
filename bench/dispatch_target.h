#pragma once
// The plain-virtual-call baseline's objects: the derived class is defined in another translation unit, so
// the loop sees only the base and must call through the vtable.
#include <cstdint>
#include <memory>
#include <vector>

namespace DispatchBench {

struct Tickable {
    virtual ~Tickable() = default;
    virtual void Update() = 0;
};

// `count` objects of a class this translation unit cannot see.
std::vector<std::unique_ptr<Tickable>> MakeTickables(int count);

}  // namespace DispatchBench
