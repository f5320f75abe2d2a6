#pragma once
// A climbable ladder: it climbs from its origin to `Height` above it along its local up axis. Its object also
// carries the collider the controller's ladder rays hit, on a layer of the controller's ladder layer set.
#include <string>

#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Core/MonoBase.h>

namespace Game::Kcc {

class KccLadder : public Ketterbol::Core::MonoBase {
public:
    explicit KccLadder(float height = 0) : height_(height) {}

    // Climbable height above the origin, in the ladder's local units.
    float Height() const { return height_; }
    // The local point (0, Height, 0) in world space.
    Engine::Vector3 TopPosition() const { return GetTransform().TransformPoint({0, height_, 0}); }
    Engine::Vector3 BottomPosition() const { return GetTransform().Position(); }
    // The box collider of the ladder's object, fetched at first use; null when it has none.
    Engine::BoxCollider* BoxCollider();

private:
    float height_;
    Engine::Ref<Engine::BoxCollider> boxCollider_;
};

// Editor data for laying out a ladder's visible model; nothing here runs in play.
class KccLadderRenderer : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> ModelRoot;
    std::string ModelMaterial;  // material name
    float ModelHeight = 0;      // height of one model piece
    std::string ModelPrefab;    // template name of one model piece

protected:
    // The renderer belongs to a ladder.
    void Awake() override;
};

}  // namespace Game::Kcc
