#pragma once
// What the UI steps animate. The engine has no UI components yet, so the steps talk to these small
// interfaces; a UI component (or an adapter component on the same object) implements the one it stands
// for and is found with GetComponent like any other component. An implementation must be an engine
// component: the steps hold it through Ref and stop touching it once it is gone.
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Ketterbol::AnimationSequencer {

// A canvas group: the alpha that multiplies its subtree.
class ICanvasGroup {
public:
    virtual ~ICanvasGroup() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

// A UI graphic's colour.
class IGraphic {
public:
    virtual ~IGraphic() = default;
    virtual Engine::Color Color() const = 0;
    virtual void SetColor(const Engine::Color& color) = 0;
};

// A sprite renderer's colour.
class ISpriteRenderer {
public:
    virtual ~ISpriteRenderer() = default;
    virtual Engine::Color Color() const = 0;
    virtual void SetColor(const Engine::Color& color) = 0;
};

// A UI rectangle's anchored position; the 2D form is x and y of the 3D one.
class IRectTransform {
public:
    virtual ~IRectTransform() = default;
    virtual Engine::Vector3 AnchoredPosition3D() const = 0;
    virtual void SetAnchoredPosition3D(const Engine::Vector3& position) = 0;
    Engine::Vector2 AnchoredPosition() const { return AnchoredPosition3D(); }
    void SetAnchoredPosition(const Engine::Vector2& position) {
        SetAnchoredPosition3D({position.x, position.y, AnchoredPosition3D().z});
    }
};

}  // namespace Ketterbol::AnimationSequencer
