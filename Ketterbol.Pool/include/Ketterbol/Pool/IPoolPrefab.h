#pragma once
// Implemented by components of pooled objects that want to hear when their object is taken from its pool
// and handed back.
namespace Ketterbol::Pool {

class IPoolPrefab {
public:
    virtual ~IPoolPrefab() = default;
    virtual void OnGet() = 0;
    virtual void OnRelease() = 0;
};

}  // namespace Ketterbol::Pool
