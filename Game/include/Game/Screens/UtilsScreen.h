#pragma once

namespace Game {

class UtilsScreen {
public:
    UtilsScreen() = delete;

    // The display's density; 0 until InitOnStartup has read it on the phone.
    static float DPI;

    // Start-up hook: on the phone, reads the display's density once. Elsewhere, or when the display
    // does not tell, DPI stays as it is (the failure is logged as an error on the phone).
    static void InitOnStartup();
};

}  // namespace Game
