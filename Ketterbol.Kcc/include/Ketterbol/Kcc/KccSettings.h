#pragma once
// The switches of KccSystem. The system creates these fresh, so the defaults are the values in use.
#include <cstdint>

namespace Ketterbol::Kcc {

struct KccSettings {
    bool AutoSimulation = true;               // a tick runs in each physics step
    bool Interpolate = true;                  // shown poses are interpolated between ticks
    int32_t MotorsListInitialCapacity = 100;  // kept; the lists are not sized from them
    int32_t MoversListInitialCapacity = 100;
};

}  // namespace Ketterbol::Kcc
