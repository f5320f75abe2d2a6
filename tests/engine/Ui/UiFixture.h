#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Engine/Core/Core.h>
#include <Engine/Ui/Ui.h>

namespace UiTests {

using namespace Engine;

// A runtime, an 800 x 600 screen and one overlay canvas covering it.
struct UiTest : ::testing::Test {
    Runtime rt;
    Canvas* canvas = nullptr;

    UiTest() {
        Screen::Reset();
        Screen::SetResolution(800, 600);
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    }
    ~UiTest() override { Screen::Reset(); }

    RectTransform& CanvasRect() const { return *canvas->GetComponent<RectTransform>(); }

    // A rectangle with bottom-left anchors and pivot placed at (x, y) in its parent, w x h.
    static RectTransform& Place(RectTransform& rt, float x, float y, float w, float h) {
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        return rt;
    }
    template <class G = Image>
    G& Box(const std::string& name, RectTransform& parent, float x, float y, float w, float h) {
        RectTransform& rt = RectTransform::Create(name, parent);
        Place(rt, x, y, w, h);
        return rt.GetGameObject().AddComponent<G>();
    }
    template <class G = Image>
    G& Box(const std::string& name, float x, float y, float w, float h) {
        return Box<G>(name, CanvasRect(), x, y, w, h);
    }
};

}  // namespace UiTests
