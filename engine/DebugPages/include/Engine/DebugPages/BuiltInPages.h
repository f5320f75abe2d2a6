#pragma once
// The overlay's built-in pages: read-only values of what this engine has, read again every frame.
#include <Engine/DebugPages/DebugPage.h>

namespace Engine::DebugPages {

#define KT_DEBUG_BUILT_IN_PAGE(Name, TitleText)          \
    class Name final : public DebugPage {                \
    public:                                              \
        static constexpr const char* kTitle = TitleText; \
        Name() : DebugPage(kTitle) {}                    \
        void Configure() override;                       \
    };

KT_DEBUG_BUILT_IN_PAGE(SystemInfoPage, "System Info")
KT_DEBUG_BUILT_IN_PAGE(TimePage, "Time")
KT_DEBUG_BUILT_IN_PAGE(ApplicationPage, "Application")
KT_DEBUG_BUILT_IN_PAGE(ScreenPage, "Screen")
KT_DEBUG_BUILT_IN_PAGE(QualitySettingsPage, "Quality Settings")
KT_DEBUG_BUILT_IN_PAGE(InputPage, "Input")
KT_DEBUG_BUILT_IN_PAGE(PhysicsPage, "Physics")
KT_DEBUG_BUILT_IN_PAGE(Physics2DPage, "Physics 2D")
KT_DEBUG_BUILT_IN_PAGE(GraphicsPage, "Graphics")

#undef KT_DEBUG_BUILT_IN_PAGE

// Adds a link to each built-in page, in the order above, labelled with its title.
void AddBuiltInPageLinks(DebugPage& page);

}  // namespace Engine::DebugPages
