/*
 * Builds a ladder object under a parent: a thin box on the ladder layer, with a KccLadder of the
 * same height, placed at the given base.
 */
#include <Game/Characters/ClimbLadder.h>

#include <Engine/Physics/Collider.h>
#include <Game/Kcc/KccLadder.h>

#include <Game/Characters/CharacterBuilder.h>

namespace Game {

Engine::GameObject& BuildClimbLadder(Engine::Transform& parent, Engine::Vector3 base, float height) {
    Engine::GameObject& go = Engine::GameObject::Create("LadderClimb", &parent);
    go.SetLayer(kLadderLayer);
    go.GetTransform().SetPosition(base);
    auto& box = go.AddComponent<Engine::BoxCollider>();
    // Raising the centre by half the height puts the bottom at the base: height 4 spans 0 to 4.
    box.SetCenter({0, height * 0.5f, 0});
    box.SetSize({1, height, 0.2f});
    go.AddComponent<Kcc::KccLadder>(height);
    return go;
}

}  // namespace Game
