#pragma once
// Canvas: the root of a UI tree, drawn as a screen-space overlay in pixels. A root canvas sets its own
// rectangle to cover the screen (origin at the screen's bottom-left, one world unit per pixel at scale
// factor 1). Canvases draw in ascending sorting order (ties: the one enabled first draws first); within a
// canvas, graphics draw in hierarchy order. A canvas below another canvas is part of its parent's tree.
//
// CanvasScaler picks the root canvas's scale factor: a constant one, or one that scales with the screen
// from a reference resolution. CanvasGroup fades and gates a subtree.
#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Math/Vector2.h>

namespace Engine {

class RectTransform;

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    RenderMode GetRenderMode() const { return RenderMode::ScreenSpaceOverlay; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The root canvas's pixels per canvas unit: the CanvasScaler's when there is one, else the set value.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    // The outermost enabled canvas at or above this one.
    Canvas& RootCanvas();

    // Lays out every enabled root canvas against the screen now and rebuilds every dirty graphic.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    void DriveRect(RectTransform& rect);

    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
};

// The canvas that contains the object (its own or the nearest above), or null.
Canvas* FindCanvas(const GameObject& go);

class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode UiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    Vector2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vector2 r) { reference_ = r; }
    // 0 matches the width, 1 the height, in between blends them (logarithmically).
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }
    // Expand ignores the match and takes the smaller of the two ratios, so the whole reference
    // rectangle stays on screen whatever the orientation (a portrait layout on a landscape screen).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
    ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }

    // The factor for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    Vector2 reference_{800.0f, 600.0f};
    float match_ = 0.0f;
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
};

class CanvasGroup final : public Behaviour {
public:
    // Multiplies the drawn alpha of every graphic below.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // False makes every selectable below refuse input.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // False lets the pointer pass through the graphics below.
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // True stops the groups above from having a say in this subtree.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // What the enabled groups at and above an object add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Combined(const GameObject& go);
    // This group folded into what the groups above gave.
    Effect Apply(const Effect& above) const;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Engine
