#pragma once

#include <stdexcept>

namespace Engine::MathDetail {

// Indexed access to x, y, z, w shared by the vector and quaternion types; a bad index is a programmer error.
template <int N, typename T>
constexpr auto& ComponentAt(T& v, int i, const char* error) {
    if (i < 0 || i >= N) throw std::out_of_range(error);
    if constexpr (N == 2) {
        return i == 0 ? v.x : v.y;
    } else if constexpr (N == 3) {
        return i == 0 ? v.x : (i == 1 ? v.y : v.z);
    } else {
        return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
    }
}

}  // namespace Engine::MathDetail
