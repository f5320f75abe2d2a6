// Built only by the include-rule test: the game sees the kit's facades, never its run state.
#include <TorvelSdk/Kit.h>

int ProbeKitState() {
    return static_cast<int>(TorvelSdk::Kit().session);
}
