#pragma once
// The switches of KccSystem. The system creates these fresh, so the defaults are the values in use.
#include <cstdint>

namespace Ketterbol::Kcc {

struct KccSettings {
    bool AutoSimulation = true;               // default on: a tick runs in each physics step
    bool Interpolate = true;                  // default on: shown poses are interpolated between ticks
    int32_t MotorsListInitialCapacity = 100;  // motors, default 100; kept, the list is not sized from it
    int32_t MoversListInitialCapacity = 100;  // platforms, default 100; kept, the list is not sized from it
};

}  // namespace Ketterbol::Kcc
