#pragma once
#include <cstdint>
#include <string_view>

namespace Ketterbol::Haptic {

// The kinds of vibration the game asks for; the values are fixed.
enum class HapticType : int32_t {
    Default = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Failure = 5,
    Warning = 6,
};

// The kind's name, or "HapticType(<n>)" for a value outside the list.
std::string ToString(HapticType type);

}  // namespace Ketterbol::Haptic
