#pragma once
// A test of the shared pool (development builds): ten copies made on the first frame, one more taken and
// placed under this object each time the X key goes down.
#if KT_DEVELOPMENT
#include <Engine/Core/Component.h>
#include <Engine/Core/Template.h>

namespace Game {

class TestPooling final : public Engine::Behaviour {
public:
    static constexpr int kPrewarm = 10;
    explicit TestPooling(const Engine::Template* prefab) : prefab_(prefab) {}

    // Copies taken so far.
    int Taken() const { return taken_; }

    void Start() override;
    void Update() override;

private:
    const Engine::Template* prefab_;
    bool keyWasDown_ = false;
    int taken_ = 0;
};

}  // namespace Game
#endif
