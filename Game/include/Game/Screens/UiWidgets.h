#pragma once
// Small reusable widgets for scene wiring: the version label, a vibrating button add-on, a billboard
// that faces the way the main camera looks, and pointer relays.
#include <Engine/Core/Component.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Render/Camera.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/Selectable.h>
#include <Game/Screens/UITextBase.h>

namespace Game {

// Shows "Version " and the application's version text on the label of its object.
class UITextVersion : public KFramework::UITextBase {
protected:
    void Awake() override;
};

// Beside a button: each click of that button plays a light impact vibration.
class UIButtonHapic : public Engine::Behaviour {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Button> button_;
};

// Turns its object to the main camera's rotation every late frame.
class UILookCamera : public Engine::Behaviour {
public:
    static Engine::Camera* MainCam() { return _mainCam.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    static inline Engine::Ref<Engine::Camera> _mainCam;
    static inline const Engine::Quaternion _rotationOffset = Engine::Quaternion::Identity();
};

class UIPointerClick : public Engine::Behaviour,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler {
public:
    Engine::Event<> EventDown;
    Engine::Event<> EventUp;

    void OnPointerDown(Engine::PointerEventData&) override { EventDown.Raise(); }
    void OnPointerUp(Engine::PointerEventData&) override { EventUp.Raise(); }
};

class UIPointerDrag : public Engine::Behaviour,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
public:
    Engine::Event<Engine::PointerEventData&> eventDragBegin;
    Engine::Event<Engine::PointerEventData&> eventDrag;
    Engine::Event<Engine::PointerEventData&> eventDragEnd;

    void OnBeginDrag(Engine::PointerEventData& e) override { eventDragBegin.Raise(e); }
    void OnDrag(Engine::PointerEventData& e) override { eventDrag.Raise(e); }
    void OnEndDrag(Engine::PointerEventData& e) override { eventDragEnd.Raise(e); }
};

}  // namespace Game
