#pragma once
// A page of the debug overlay: a title and a list of items. A page fills itself once, in Configure(), when
// the overlay first shows it; links make further pages and hand them to the caller as they load.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine::DebugPages {

class DebugOverlay;
class DebugPage;

enum class ItemKind { Label, Value, Switch, Button, Slider, Link };

// One row of a page. What a row shows is read from here whenever the page is drawn.
struct DebugItem {
    ItemKind kind = ItemKind::Label;
    std::string label;
    // Value rows: read every refresh.
    std::function<std::string()> read;
    bool on = false;
    std::function<void(bool)> onSwitch;
    std::function<void()> onClick;
    float value = 0, min = 0, max = 1;
    bool wholeNumbers = false;
    bool showValueText = true;
    std::function<void(float)> onSlider;
    // Links: makes the page, fills it and passes it to the link's handler.
    std::function<std::unique_ptr<DebugPage>()> makePage;
};

class DebugPage {
public:
    explicit DebugPage(std::string title) : title_(std::move(title)) {}
    virtual ~DebugPage() = default;
    DebugPage(const DebugPage&) = delete;
    DebugPage& operator=(const DebugPage&) = delete;

    const std::string& Title() const { return title_; }
    const std::vector<DebugItem>& Items() const { return items_; }
    // The overlay showing the page (set before Configure), or null.
    DebugOverlay* Overlay() const { return overlay_; }

    // Each returns the new item's index.
    std::size_t AddLabel(std::string text);
    std::size_t AddValue(std::string label, std::function<std::string()> read);
    std::size_t AddSwitch(bool initial, std::string label, std::function<void(bool)> onChanged);
    std::size_t AddButton(std::string label, std::function<void()> onClick);
    // The value is clamped to [min, max] (rounded with whole numbers) before the handler sees it.
    std::size_t AddSlider(float initial, float min, float max, std::string label, bool showValueText,
                          bool wholeNumbers, std::function<void(float)> onChanged);
    template <class P>
    std::size_t AddPageLink(std::string label, std::function<void(P&)> onLoad = {}) {
        DebugItem item;
        item.kind = ItemKind::Link;
        item.label = std::move(label);
        item.makePage = [onLoad = std::move(onLoad)]() -> std::unique_ptr<DebugPage> {
            auto page = std::make_unique<P>();
            P& typed = *page;
            return WithLoad(std::move(page), [&typed, onLoad] {
                if (onLoad) onLoad(typed);
            });
        };
        return Push(std::move(item));
    }
    // Removes every item (a page that rebuilds its list calls Configure again after this).
    void ClearItems() { items_.clear(); }
    // Draws the page again from its items (a no-op while it is not on screen).
    void Reload();

    // What the overlay and tests use to act on rows the way a press does.
    void SetSwitch(std::size_t index, bool on);
    void SetSlider(std::size_t index, float value);
    void Click(std::size_t index);

    // Fills the page (called once, by the overlay, before the page first shows).
    virtual void Configure() = 0;
    // Called every frame while the page is on top of the overlay.
    virtual void OnRefresh() {}

private:
    friend class DebugOverlay;
    // The page with a call to make once it is configured.
    static std::unique_ptr<DebugPage> WithLoad(std::unique_ptr<DebugPage> page,
                                               std::function<void()> onLoad) {
        page->onLoad_ = std::move(onLoad);
        return page;
    }
    std::size_t Push(DebugItem item) {
        items_.push_back(std::move(item));
        return items_.size() - 1;
    }
    std::string title_;
    std::vector<DebugItem> items_;
    DebugOverlay* overlay_ = nullptr;
    std::function<void()> onLoad_;
    bool configured_ = false;
};

}  // namespace Engine::DebugPages
