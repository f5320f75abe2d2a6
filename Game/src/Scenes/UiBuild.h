/*
 * Wraps the repeated steps of making UI objects, so that screens can be put together from short
 * calls. The small builders feed the larger ones: Label starts from Rect, and Button combines
 * Rect, Image and Label on one object and its child. The creating functions return a reference to
 * what they made, for further setup by the caller. A size delta is a full size while both anchors
 * coincide, but a difference from the parent once they are spread, so Rect and Full results react
 * differently to it.
 */
#pragma once
// Small builders of the game's code-made UI: canvases, rectangles, labels and buttons.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>

namespace Game::UiBuild {

inline Engine::RectTransform& Rect(const std::string& name, Engine::Transform* parent, Engine::Vector2 size) {
    Engine::RectTransform& rect = Engine::RectTransform::Create(name, parent);
    // Sets the size alone; the anchors keep the defaults of Create until Anchor is called.
    rect.SetSizeDelta(size);
    return rect;
}

// Stretched over its parent.
inline Engine::RectTransform& Full(const std::string& name, Engine::Transform* parent) {
    Engine::RectTransform& rect = Engine::RectTransform::Create(name, parent);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    // With the anchors in opposite corners, a zero delta means exactly the parent's size, and a
    // later positive delta makes the rectangle overhang it.
    rect.SetSizeDelta({0, 0});
    return rect;
}

inline Engine::GameObject& Canvas(const std::string& name, int sortingOrder) {
    Engine::GameObject& go = Engine::GameObject::Create(name);
    go.AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    return go;
}

// Anchored at one point of the parent (0..1 each axis), offset in canvas units.
inline void Anchor(Engine::RectTransform& rect, Engine::Vector2 anchor, Engine::Vector2 offset) {
    // Equal anchors keep the size delta as the real size. Used on a rectangle from Full, this
    // would collapse it to zero until a size is set.
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetAnchoredPosition(offset);
}

inline Engine::Image& Image(Engine::RectTransform& rect, Engine::Color color) {
    Engine::Image& image = rect.GetGameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    return image;
}

inline Engine::Text& Label(const std::string& name, Engine::Transform* parent, Engine::Vector2 size,
                           std::string text, int fontSize = 32) {
    Engine::Text& label = Rect(name, parent, size).GetGameObject().AddComponent<Engine::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetAlignment(Engine::TextAnchor::MiddleCenter);
    return label;
}

// A coloured button with a centred label; its object carries the name the input replay presses.
inline Engine::Button& Button(const std::string& name, Engine::Transform* parent, Engine::Vector2 size,
                              std::string text, Engine::Color color) {
    Engine::RectTransform& rect = Rect(name, parent, size);
    Engine::Image& image = Image(rect, color);
    Engine::Button& button = rect.GetGameObject().AddComponent<Engine::Button>();
    // The image has to exist before the button, which takes it as its target graphic.
    button.SetTargetGraphic(&image);
    Label("Text", &rect.GetTransform(), size, std::move(text));
    return button;
}

}  // namespace Game::UiBuild
