#pragma once
// Scene-wiring pieces with no behaviour of their own: a decorative ladder's height and look (the ladders
// characters climb are the controller's KccLadder), and a marker for objects laid out along a curve.
#include <memory>
#include <string>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Render/Material.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Game {

struct LadderLook {
    Engine::Ref<Engine::Transform> modelTransform;  // the rungs and rails go under it
    std::shared_ptr<Engine::RenderMaterial> modelMaterial;
    float modelHeight = 0;    // height of one model piece
    std::string modelPrefab;  // template name of one model piece, when the look comes from one
};

class Ladder : public Ketterbol::Core::MonoBase {
public:
    explicit Ladder(float height = 0, LadderLook look = {}) : _height(height), _look(std::move(look)) {}

    float Height() const { return _height; }
    const LadderLook& Look() const { return _look; }

private:
    float _height;
    LadderLook _look;
};

class SplineArranger : public Engine::Behaviour {};

}  // namespace Game
