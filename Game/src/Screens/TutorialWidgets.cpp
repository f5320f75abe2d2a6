/*
 * Draws attention during the tutorial: one image pulses its opacity without end, and a highlight
 * stays on until the main tutorial is done.
 */
#include <Game/Screens/TutorialWidgets.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Tween/Tweens.h>
#include <Engine/Ui/Graphic.h>

#include <Game/Data/DataTutorial.h>

namespace Game {

void TutorialFade::Start() {
    MonoBase::Start();
    Engine::Image* img = GetGameObject().GetComponent<Engine::Image>();
    if (!img) return;
    // Alpha runs to 0 in half a second and back in another half, so one pulse takes a second.
    Engine::Tweens::To(
        *img, [](Engine::Image& i) { return i.GetColor().a; },
        [](Engine::Image& i, float a) {
            Engine::Color c = i.GetColor();
            c.a = a;
            i.SetColor(c);
        },
        0.0f, 0.5f)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void ButtonCollect::Tick() {
    if (Engine::GameObject* h = highlight_.Get()) h->SetActive(!DataTutorial::IsTutMainCompleted().Value());
}

}  // namespace Game
