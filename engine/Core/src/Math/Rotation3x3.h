#pragma once

// Row-major 3x3 rotation used to convert between quaternions, bases and Euler angles.

#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

namespace Engine::Math {

struct Rotation3x3 {
    float m[3][3] = {};  // m[row][column]

    static Rotation3x3 FromColumns(Vector3 x, Vector3 y, Vector3 z) {
        Rotation3x3 r;
        r.m[0][0] = x.x;
        r.m[1][0] = x.y;
        r.m[2][0] = x.z;
        r.m[0][1] = y.x;
        r.m[1][1] = y.y;
        r.m[2][1] = y.z;
        r.m[0][2] = z.x;
        r.m[1][2] = z.y;
        r.m[2][2] = z.z;
        return r;
    }

    static Rotation3x3 FromQuaternion(Quaternion q);
    // from and to unit length.
    static Rotation3x3 FromTo(Vector3 from, Vector3 to);
    Quaternion ToQuaternion() const;
};

}  // namespace Engine::Math
