/*
 * Animates two guide visuals: an arrow that turns towards the main camera on each tick, and a
 * sprite whose opacity swings back and forth without end. Both stay idle when the camera or sprite
 * renderer is missing.
 */
#include <Game/Progress/TutorialVisuals.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Render/Camera.h>
#include <Engine/Tween/Tweens.h>

namespace Game {

void Arrow::Awake() {
    if (Engine::Camera* cam = Engine::Camera::Main()) mainCam_ = &cam->GetTransform();
}

void Arrow::Tick() {
    Engine::Transform* cam = mainCam_.Get();
    if (!cam) return;
    Engine::Transform& t = TransformCached();
    const Engine::Vector3 toCam = cam->Position() - t.Position();
    // Closer than 0.0001 units there is no usable direction, so the last rotation is kept.
    if (toCam.SqrMagnitude() > 1e-8f)
        t.SetRotation(Engine::Quaternion::LookRotation(toCam, Engine::Vector3::Up()));
}

void Fade::Start() {
    MonoBase::Start();
    Engine::SpriteRenderer* render = GetGameObject().GetComponent<Engine::SpriteRenderer>();
    if (!render) return;
    // Only alpha is animated. The colour is read again at each step, so changes to red, green and
    // blue survive. A sprite starting at alpha 1 goes to 0.7 and back, taking timeFade_ each way.
    Engine::Tweens::To(
        *render, [](Engine::SpriteRenderer& r) { return r.Color().a; },
        [](Engine::SpriteRenderer& r, float a) {
            Engine::Color c = r.Color();
            c.a = a;
            r.SetColor(c);
        },
        0.7f, timeFade_)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo)
        .SetDelay(timeDelay_);
}

}  // namespace Game
