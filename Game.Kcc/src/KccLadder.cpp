/*
 * Looks up a ladder's box collider on first use and gives a renderer's object a ladder when it has
 * none.
 */
#include <Game/Kcc/KccLadder.h>

#include <Engine/Core/GameObject.h>

namespace Game::Kcc {

Engine::BoxCollider* KccLadder::BoxCollider() {
    if (!boxCollider_) boxCollider_ = GetComponent<Engine::BoxCollider>();
    return boxCollider_.Get();
}

void KccLadderRenderer::Awake() {
    if (!GetComponent<KccLadder>()) GetGameObject().AddComponent<KccLadder>();
}

}  // namespace Game::Kcc
