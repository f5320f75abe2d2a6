#include <Game/Screens/UtilsScreen.h>

#include <Engine/Core/Log.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Ui/Screen.h>

namespace Game {

float UtilsScreen::DPI = 0.0f;

void UtilsScreen::InitOnStartup() {
    if (!Engine::PlatformBridge::IsAndroid()) return;
    // The display metrics reach the engine through its screen (one density for both axes).
    const float dpi = Engine::Screen::Dpi();
    if (!(dpi > 0.0f)) {
        Engine::Log::Error("UtilsScreen: the display did not report its density");
        return;
    }
    DPI = dpi;
}

}  // namespace Game
