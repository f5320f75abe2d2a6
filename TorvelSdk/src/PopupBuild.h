/*
 * Each helper creates or extends one game object and returns a reference to what it made, so calls
 * nest: a rect supplies the transform for its children, and its game object takes the image, text
 * or button.
 */
#pragma once
// Small builders for the kit's code-made UI (popups and splash).
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>

namespace TorvelSdk::Detail {

inline Engine::RectTransform& MakeRect(const std::string& name, Engine::Transform* parent,
                                       Engine::Vector2 size) {
    Engine::RectTransform& rect = Engine::RectTransform::Create(name, parent);
    rect.SetSizeDelta(size);
    return rect;
}

// Stretched over its parent.
inline Engine::RectTransform& MakeFull(const std::string& name, Engine::Transform* parent) {
    Engine::RectTransform& rect = Engine::RectTransform::Create(name, parent);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size, so zero means an exact fit that follows the parent when it resizes.
    rect.SetSizeDelta({0, 0});
    return rect;
}

// A higher sorting order draws on top; the popups use 800, 900 and 1000.
inline Engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
    Engine::GameObject& go = Engine::GameObject::Create(name);
    go.AddComponent<Engine::Canvas>().SetSortingOrder(sortingOrder);
    return go;
}

inline Engine::Image& AddImage(Engine::RectTransform& rect, Engine::Color color) {
    Engine::Image& image = rect.GetGameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    return image;
}

inline Engine::Text& MakeLabel(const std::string& name, Engine::Transform* parent, Engine::Vector2 size,
                               std::string text) {
    Engine::Text& label = MakeRect(name, parent, size).GetGameObject().AddComponent<Engine::Text>();
    label.SetText(std::move(text));
    label.SetAlignment(Engine::TextAnchor::MiddleCenter);
    return label;
}

// A green button with a centred label.
inline Engine::Button& MakeButton(const std::string& name, Engine::Transform* parent, Engine::Vector2 size,
                                  std::string text) {
    Engine::RectTransform& rect = MakeRect(name, parent, size);
    // Image and button share one object, while the label is a child of the same size, so its
    // centred text sits in the middle of the button.
    AddImage(rect, Engine::Color(0.2f, 0.6f, 0.3f, 1));
    Engine::Button& button = rect.GetGameObject().AddComponent<Engine::Button>();
    MakeLabel("Text", &rect.GetTransform(), size, std::move(text));
    return button;
}

}  // namespace TorvelSdk::Detail
