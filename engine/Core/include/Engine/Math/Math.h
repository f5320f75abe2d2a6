#pragma once

// Everything in the engine's math library.

#include <Engine/Math/Bounds.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Math/Matrix4x4.h>
#include <Engine/Math/Plane.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Ray.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Math/VectorInt.h>
