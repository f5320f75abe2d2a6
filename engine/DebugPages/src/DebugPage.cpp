/*
 * Stores a page's rows as plain items and applies changes to them, with no knowledge of widgets.
 * The Add methods append an item and return the result of Push; the overlay later passes an item's
 * index back to SetSwitch, SetSlider or Click, which check it, update the state and then call the
 * handler. Until the overlay has pushed the page, overlay_ is unset, and Reload and links do
 * nothing.
 */
#include <Engine/DebugPages/DebugPage.h>

#include <algorithm>
#include <cmath>

#include <Engine/DebugPages/DebugOverlay.h>

namespace Engine::DebugPages {

std::size_t DebugPage::AddLabel(std::string text) {
    DebugItem item;
    item.kind = ItemKind::Label;
    item.label = std::move(text);
    return Push(std::move(item));
}

std::size_t DebugPage::AddValue(std::string label, std::function<std::string()> read) {
    DebugItem item;
    item.kind = ItemKind::Value;
    item.label = std::move(label);
    item.read = std::move(read);
    return Push(std::move(item));
}

std::size_t DebugPage::AddSwitch(bool initial, std::string label, std::function<void(bool)> onChanged) {
    DebugItem item;
    item.kind = ItemKind::Switch;
    item.label = std::move(label);
    item.on = initial;
    item.onSwitch = std::move(onChanged);
    return Push(std::move(item));
}

std::size_t DebugPage::AddButton(std::string label, std::function<void()> onClick) {
    DebugItem item;
    item.kind = ItemKind::Button;
    item.label = std::move(label);
    item.onClick = std::move(onClick);
    return Push(std::move(item));
}

std::size_t DebugPage::AddSlider(float initial, float min, float max, std::string label, bool showValueText,
                                 bool wholeNumbers, std::function<void(float)> onChanged) {
    DebugItem item;
    item.kind = ItemKind::Slider;
    item.label = std::move(label);
    // Limits given in reverse are swapped, since std::clamp needs them in order: 10 and 0 become 0
    // to 10.
    item.min = std::min(min, max);
    item.max = std::max(min, max);
    item.wholeNumbers = wholeNumbers;
    item.showValueText = showValueText;
    item.onSlider = std::move(onChanged);
    // NaN starts at the minimum, because std::clamp would let it through.
    item.value = std::clamp(std::isnan(initial) ? item.min : initial, item.min, item.max);
    if (wholeNumbers) item.value = std::nearbyint(item.value);
    return Push(std::move(item));
}

void DebugPage::Reload() {
    if (overlay_) overlay_->Rebuild(*this);
}

void DebugPage::SetSwitch(std::size_t index, bool on) {
    // An unchanged state returns early, so the handler hears real changes only.
    if (index >= items_.size() || items_[index].kind != ItemKind::Switch || items_[index].on == on) return;
    items_[index].on = on;
    // Copied: the handler may reload the page and so replace the items.
    if (auto handler = items_[index].onSwitch) handler(on);
}

void DebugPage::SetSlider(std::size_t index, float value) {
    if (index >= items_.size() || items_[index].kind != ItemKind::Slider || std::isnan(value)) return;
    DebugItem& item = items_[index];
    value = std::clamp(value, item.min, item.max);
    if (item.wholeNumbers) value = std::nearbyint(value);
    // Compared after clamping and rounding: a whole-number slider at 3 dragged to 3.4 rounds back
    // to 3 and calls nothing.
    if (value == item.value) return;
    // Stored before the handler runs, so a reload from inside it shows the new value.
    item.value = value;
    if (auto handler = item.onSlider) handler(value);
}

void DebugPage::Click(std::size_t index) {
    if (index >= items_.size()) return;
    const DebugItem& item = items_[index];
    if (item.kind == ItemKind::Button) {
        // Copied for the same reason as in SetSwitch; the item is not touched after the call.
        if (auto handler = item.onClick) handler();
    } else if (item.kind == ItemKind::Link && overlay_ && item.makePage) {
        overlay_->Push(item.makePage());
    }
}

}  // namespace Engine::DebugPages
