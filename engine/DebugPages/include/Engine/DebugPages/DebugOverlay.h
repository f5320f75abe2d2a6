#pragma once
// The debug overlay: a screen-space canvas above everything with a stack of debug pages. It opens on an
// index of the pages the scene added, from the F1 key or a long press in the screen's top-right corner;
// the header's back button leaves a page (the index's closes the overlay).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/DebugPages/DebugPage.h>
#include <Engine/Input/Devices.h>

namespace Engine {
class Button;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

namespace Engine::DebugPages {

class DebugOverlay final : public Behaviour {
public:
    static constexpr Key kOpenKey = Key::F1;
    static constexpr double kLongPressSeconds = 1.0;
    // The corner that opens the overlay, in canvas pixels.
    static constexpr float kCornerSize = 72;
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kIndexTitle = "Debug";

    // The first overlay found in the loaded scenes, or null.
    static DebugOverlay* Find();

    // Adds a link to a page of type P on the index page (its label is the page's title unless given).
    template <class P>
    void AddPage(std::string label = {}) {
        indexLinks_.push_back([label = std::move(label)](DebugPage& index) {
            std::string text = label;
            if (text.empty()) text = P().Title();
            index.AddPageLink<P>(std::move(text));
        });
    }

    bool IsOpen() const { return open_; }
    // Opens on the page that was on top when it was closed (the index the first time).
    void Open();
    void Close();
    void ToggleOpen() { open_ ? Close() : Open(); }
    // The page on top, or null while nothing was opened.
    DebugPage* Top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    std::size_t Depth() const { return stack_.size(); }
    // Follows the link item of the top page (as a press on it does).
    DebugPage* FollowLink(std::size_t itemIndex);
    // Pushes a page: configures it once, calls its load handler, shows it.
    DebugPage& Push(std::unique_ptr<DebugPage> page);
    // Leaves the top page; leaving the index closes the overlay.
    void Back();
    // Draws the page again if it is the top one.
    void Rebuild(const DebugPage& page);

    // The drawn row of an item of the top page (for tests and the input replay's names: "Item<i>").
    GameObject* RowObject(std::size_t itemIndex) const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    class Hotspot;
    struct Row {
        Ref<Text> value;
        Ref<Engine::Toggle> toggle;
        Ref<Slider> slider;
        Ref<Text> sliderText;
        Ref<GameObject> object;
    };
    void Build();
    void ShowTop();
    void Refresh();
    void ClearRows();
    void BuildRow(DebugPage& page, std::size_t index);

    std::vector<std::function<void(DebugPage&)>> indexLinks_;
    std::vector<std::unique_ptr<DebugPage>> stack_;
    std::vector<Row> rows_;
    Ref<GameObject> panel_;
    Ref<RectTransform> content_;
    Ref<Text> title_;
    Ref<Hotspot> hotspot_;
    bool open_ = false;
    bool keyWasDown_ = false;
};

}  // namespace Engine::DebugPages
