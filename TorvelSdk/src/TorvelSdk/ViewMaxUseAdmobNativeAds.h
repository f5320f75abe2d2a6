#pragma once
// The view a native ad is shown in: it registers as the run's INSTANCE when it wakes and carries its close
// button for the template to wire; it does nothing of its own.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>

namespace TorvelSdk {

class ViewMaxUseAdmobNativeAds : public Engine::Behaviour {
public:
    // The view that woke last and is not destroyed, or null.
    static ViewMaxUseAdmobNativeAds* INSTANCE();

    Engine::Ref<Engine::Button> btnClose;

protected:
    void Awake() override;
};

}  // namespace TorvelSdk
