#pragma once
// Lights and the scene-wide lighting settings.
#include <Engine/Core/Component.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

// The window draws directional lights; the other kinds are kept as state.
enum class LightType { Spot, Directional, Point };

class Light final : public Behaviour {
public:
    LightType Type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    // The light travels along the transform's forward axis.
    Vector3 Direction() const;

    // The first enabled light on an active object of that type, in enable order; null when none.
    static Light* FindFirst(LightType type = LightType::Directional);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
};

// Lighting of the current runtime.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(Color c);
    // The light the scene is lit by: the first enabled directional light (null when none).
    static Light* Sun() { return Light::FindFirst(LightType::Directional); }
};

}  // namespace Engine
