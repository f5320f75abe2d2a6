/*
 * Small self-contained UI behaviours: a version label, a light vibration on click, and an object
 * that turns with the main camera.
 */
#include <Game/Screens/UiWidgets.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/AppInfo.h>
#include <Ketterbol/Haptic/Haptic.h>

namespace Game {

void UITextVersion::Awake() {
    UITextBase::Awake();
    if (Engine::Text* text = Text()) text->SetText("Version " + Engine::AppInfo::Version());
}

void UIButtonHapic::Start() {
    button_ = GetGameObject().GetComponent<Engine::Button>();
    // The handler captures nothing; this serves only as the key for removal.
    if (Engine::Button* button = button_.Get())
        button->onClick.Add(
            this, [] { Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactLight); });
}

void UIButtonHapic::OnDestroy() {
    if (Engine::Button* button = button_.Get()) button->onClick.Remove(this);
}

void UILookCamera::Awake() {
    _mainCam = Engine::Camera::Main();
}

void UILookCamera::LateUpdate() {
    // Multiplied on the right, the offset turns about the camera's own axes. Without a camera the
    // rotation is left alone.
    if (Engine::Camera* camera = _mainCam.Get())
        GetTransform().SetRotation(camera->GetTransform().Rotation() * _rotationOffset);
}

}  // namespace Game
