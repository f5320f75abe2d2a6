/*
 * Draws the debug pages as a full-screen panel over the scene and keeps them in a stack whose top
 * is the page on show. Build makes the canvas, the press corner, the header and the scrolling list
 * once; after that ShowTop turns the top page's items into rows, with row i standing for item i.
 * Widget handlers write user changes into the page by index, and Refresh copies page state back to
 * the widgets in LateUpdate, so the items hold the truth. Closing drops the rows but keeps the
 * stack, so reopening returns to the same page.
 */
#include <Engine/DebugPages/DebugOverlay.h>

#include <fmt/format.h>

#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Layout.h>
#include <Engine/Ui/Mask.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/ScrollRect.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>

namespace Engine::DebugPages {

namespace {

// Sizes here are canvas units, scaled from the 1080 x 1920 reference set in Build when the overlay
// adds its own scaler.
constexpr float kHeaderHeight = 110;
constexpr float kRowHeight = 84;
constexpr float kSliderRowHeight = 120;
constexpr int kFontSize = 34;
constexpr Color kPanel{0.06f, 0.07f, 0.09f, 0.92f};
constexpr Color kHeaderColor{0.1f, 0.12f, 0.16f, 1};
constexpr Color kRowColor{0.16f, 0.18f, 0.22f, 1};
constexpr Color kButtonColor{0.22f, 0.36f, 0.58f, 1};
constexpr Color kOnColor{0.3f, 0.8f, 0.4f, 1};

RectTransform& Rect(const std::string& name, Transform* parent) {
    return RectTransform::Create(name, parent);
}

// Makes the rectangle fill the given fractions of its parent. It resets the size delta, so callers
// that want a margin set theirs afterwards.
void Stretch(RectTransform& rect, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

Text& AddText(RectTransform& rect, std::string text, TextAnchor alignment, int size = kFontSize) {
    Text& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetAlignment(alignment);
    // Texts take no pointer hits, so a press on a caption reaches the button or row behind it.
    label.SetRaycastTarget(false);
    return label;
}

Image& AddImage(RectTransform& rect, Color color) {
    Image& image = rect.GetGameObject().AddComponent<Image>();
    image.SetColor(color);
    return image;
}

// A text over part of `parent`, between two horizontal fractions.
Text& Column(Transform& parent, const std::string& name, float from, float to, std::string text,
             TextAnchor alignment) {
    RectTransform& rect = Rect(name, &parent);
    Stretch(rect, {from, 0}, {to, 1});
    // Narrows the column by 24 units so that neighbouring texts do not touch; it has to follow
    // Stretch, which zeroes the delta.
    rect.SetSizeDelta({-24, 0});
    return AddText(rect, std::move(text), alignment);
}

// The anchor picks the header side, 0 for left and 1 for right, and the offset moves the button
// inwards. With a centred pivot, the 130-wide button at offset 85 leaves a gap of 85 - 65 = 20.
Button& HeaderButton(Transform& parent, const std::string& name, float anchorX, float offsetX,
                     std::string text) {
    RectTransform& rect = Rect(name, &parent);
    rect.SetAnchorMin({anchorX, 0.5f});
    rect.SetAnchorMax({anchorX, 0.5f});
    rect.SetSizeDelta({130, 84});
    rect.SetAnchoredPosition({offsetX, 0});
    Image& image = AddImage(rect, kButtonColor);
    Button& button = rect.GetGameObject().AddComponent<Button>();
    button.SetTargetGraphic(&image);
    RectTransform& label = Rect("Text", &rect.GetTransform());
    Stretch(label);
    AddText(label, std::move(text), TextAnchor::MiddleCenter);
    return button;
}

// A value of 3 reads "3" on a whole-number slider and "3.00" on any other.
std::string SliderText(const DebugItem& item) {
    return item.wholeNumbers ? fmt::format("{:.0f}", item.value) : fmt::format("{:.2f}", item.value);
}

}  // namespace

// The invisible corner that opens the overlay after a long press (touch or mouse).
class DebugOverlay::Hotspot final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData&) override {
        held_ = true;
        // Unscaled time, so the long press still works while the game is paused with a time scale
        // of 0.
        since_ = Time::UnscaledElapsed();
    }
    void OnPointerUp(PointerEventData&) override { held_ = false; }
    // True once, when the press has lasted long enough.
    bool TakeLongPress() {
        // Polled from Update. A release before the limit clears held_ and so cancels the press;
        // after a success it is cleared here, so holding on does not fire again until a new press.
        if (!held_ || Time::UnscaledElapsed() - since_ < kLongPressSeconds) return false;
        held_ = false;
        return true;
    }

private:
    bool held_ = false;
    double since_ = 0;
};

DebugOverlay* DebugOverlay::Find() {
    return FindFirstObjectByType<DebugOverlay>(true);
}

void DebugOverlay::Awake() {
    Build();
}

void DebugOverlay::Build() {
    // Once: Awake, or an Open that came first (a scene opening it while it is built).
    if (panel_) return;
    GameObject& go = GetGameObject();
    // A canvas already on the object is kept as it is, sorting order included; the scaler below is
    // treated the same way.
    if (!go.GetComponent<Canvas>()) go.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);
    if (!go.GetComponent<CanvasScaler>()) {
        auto& scaler = go.AddComponent<CanvasScaler>();
        scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({1080, 1920});
        // Halfway between matching the width and matching the height, so neither portrait nor
        // landscape is favoured.
        scaler.SetMatchWidthOrHeight(0.5f);
    }
    Transform* root = &go.GetTransform();

    RectTransform& corner = Rect("DebugCorner", root);
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({kCornerSize, kCornerSize});
    corner.SetAnchoredPosition({0, 0});
    // Fully transparent but still a graphic, which gives pointer events something to hit.
    AddImage(corner, {1, 1, 1, 0});
    hotspot_ = corner.GetGameObject().AddComponent<Hotspot>();

    RectTransform& panel = Rect("DebugPanel", root);
    Stretch(panel);
    AddImage(panel, kPanel);
    // Setting panel_ also marks the build as done for the check at the top.
    panel_ = panel.GetGameObject();

    RectTransform& header = Rect("Header", &panel.GetTransform());
    header.SetAnchorMin({0, 1});
    header.SetAnchorMax({1, 1});
    header.SetPivot({0.5f, 1});
    header.SetSizeDelta({0, kHeaderHeight});
    header.SetAnchoredPosition({0, 0});
    AddImage(header, kHeaderColor);
    HeaderButton(header.GetTransform(), "BtnDebugBack", 0, 85, "<").onClick.Add(this, [this] { Back(); });
    HeaderButton(header.GetTransform(), "BtnDebugClose", 1, -85, "X").onClick.Add(this, [this] { Close(); });
    RectTransform& title = Rect("Title", &header.GetTransform());
    Stretch(title);
    title_ = AddText(title, "", TextAnchor::MiddleCenter, 40);

    RectTransform& view = Rect("Viewport", &panel.GetTransform());
    Stretch(view);
    // Lowers the top edge by the header height, so the list scrolls below the header and not under
    // it.
    view.SetOffsetMax({0, -kHeaderHeight});
    // A transparent graphic again, so that drags between the rows can reach the scroll view.
    AddImage(view, {0, 0, 0, 0});
    view.GetGameObject().AddComponent<RectMask>();
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.SetHorizontal(false);
    scroll.SetScrollSensitivity(40);

    RectTransform& content = Rect("Content", &view.GetTransform());
    // Anchored and pivoted at the top edge, so the list grows downwards as rows are added.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    content.SetAnchoredPosition({0, 0});
    auto& list = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
    list.SetPadding({24, 24, 16, 16});
    list.SetSpacing(10);
    list.SetChildControlWidth(true);
    // The group sets row heights from the preferred height given in BuildRow, and with no forced
    // expansion spare room is not shared out. Three plain rows come to 16 + 3 * 84 + 2 * 10 + 16 =
    // 304 units, which the size fitter makes the content height.
    list.SetChildControlHeight(true);
    list.SetChildForceExpandWidth(true);
    list.SetChildForceExpandHeight(false);
    content.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    content_ = content;
    scroll.SetContent(&content);
    scroll.SetViewport(&view);

    panel.GetGameObject().SetActive(false);
}

void DebugOverlay::Open() {
    if (open_) return;
    Build();
    // Set before Push, which builds rows only while the overlay is open.
    open_ = true;
    if (GameObject* panel = panel_.Get()) panel->SetActive(true);
    // Pages pushed while closed, or left from the last time, are shown as they are; the index is
    // made only for an empty stack.
    if (stack_.empty()) {
        // The index: one link per page the scene added.
        class IndexPage final : public DebugPage {
        public:
            explicit IndexPage(const std::vector<std::function<void(DebugPage&)>>& links)
                : DebugPage(kIndexTitle), links_(links) {}
            void Configure() override {
                for (const auto& add : links_) add(*this);
            }

        private:
            // Refers to the overlay's own list. The overlay owns the page through the stack, and
            // OnDestroy frees it while the list still exists.
            const std::vector<std::function<void(DebugPage&)>>& links_;
        };
        Push(std::make_unique<IndexPage>(indexLinks_));
    } else {
        ShowTop();
    }
}

// Leaves stack_ alone, so the pages and their state survive until the next Open.
void DebugOverlay::Close() {
    if (!open_) return;
    open_ = false;
    ClearRows();
    if (GameObject* panel = panel_.Get()) panel->SetActive(false);
}

DebugPage& DebugOverlay::Push(std::unique_ptr<DebugPage> page) {
    // Taken before the move, which leaves the pointer empty.
    DebugPage& pushed = *page;
    // Set before Configure and the load callback, so that both can already use Reload and links.
    pushed.overlay_ = this;
    stack_.push_back(std::move(page));
    if (!pushed.configured_) {
        // Marked before the call, so a page is not configured a second time, which would add its
        // rows twice.
        pushed.configured_ = true;
        pushed.Configure();
    }
    // Runs after Configure, so it can work on finished items, and before ShowTop, so its changes
    // are in the first rows built.
    if (auto onLoad = std::move(pushed.onLoad_)) onLoad();
    // Configure or the callback may have pushed a further page, which has then shown itself;
    // building this one would cover it.
    if (open_ && Top() == &pushed) ShowTop();
    return pushed;
}

// Follows a link from code by the same Click as a press. Returns the new top page, or null when
// the index is out of range, the item is not a link or no page was pushed.
DebugPage* DebugOverlay::FollowLink(std::size_t itemIndex) {
    DebugPage* top = Top();
    if (!top || itemIndex >= top->Items().size() || top->Items()[itemIndex].kind != ItemKind::Link)
        return nullptr;
    top->Click(itemIndex);
    return Top() != top ? Top() : nullptr;
}

void DebugOverlay::Back() {
    // The last page is never popped: going back from it closes the overlay, and the next Open
    // finds it again.
    if (stack_.size() <= 1) {
        Close();
        return;
    }
    // Rows first: their handlers point into the page.
    ClearRows();
    stack_.pop_back();
    if (open_) ShowTop();
}

void DebugOverlay::Rebuild(const DebugPage& page) {
    // A page that is covered or closed needs no work now, since ShowTop reads its items when it
    // returns to view.
    if (open_ && Top() == &page) ShowTop();
}

GameObject* DebugOverlay::RowObject(std::size_t itemIndex) const {
    return itemIndex < rows_.size() ? rows_[itemIndex].object.Get() : nullptr;
}

void DebugOverlay::ClearRows() {
    for (Row& row : rows_)
        if (GameObject* go = row.object.Get()) {
            // Off at once (a press may be inside one of them), gone at the end of the frame.
            go->SetActive(false);
            Destroy(*go);
        }
    rows_.clear();
}

void DebugOverlay::ShowTop() {
    ClearRows();
    DebugPage* page = Top();
    if (!page) return;
    if (Text* title = title_.Get()) title->SetText(page->Title());
    for (std::size_t i = 0; i < page->Items().size(); ++i) BuildRow(*page, i);
    // Fills the value texts at once; BuildRow leaves them empty.
    Refresh();
}

void DebugOverlay::BuildRow(DebugPage& page, std::size_t index) {
    const DebugItem& item = page.Items()[index];
    RectTransform& rect =
        Rect(fmt::format("Item{}", index), content_.Get() ? &content_->GetTransform() : nullptr);
    auto& element = rect.GetGameObject().AddComponent<LayoutElement>();
    element.SetPreferredHeight(item.kind == ItemKind::Slider ? kSliderRowHeight : kRowHeight);
    Transform& t = rect.GetTransform();
    Row row;
    row.object = rect.GetGameObject();
    // The handlers keep the page and an index, not a reference to the item, because a reload may
    // replace the items. onTop compares addresses without reading the page, which may be gone by
    // then.
    DebugPage* owner = &page;
    // Handlers act only while their page is on top (a row being destroyed may still see a notice).
    auto onTop = [this, owner] { return Top() == owner; };

    switch (item.kind) {
        case ItemKind::Label:
            // Rich text lets the colour tags from LogConsole::Format take effect.
            Column(t, "Text", 0, 1, item.label, TextAnchor::MiddleLeft).SetSupportRichText(true);
            break;
        case ItemKind::Value:
            AddImage(rect, kRowColor).SetRaycastTarget(false);
            Column(t, "Label", 0, 0.5f, item.label, TextAnchor::MiddleLeft);
            row.value = Column(t, "Value", 0.5f, 1, "", TextAnchor::MiddleRight);
            break;
        case ItemKind::Switch: {
            // This image keeps its pointer hits, so the whole row works as the switch and not just
            // the mark.
            Image& back = AddImage(rect, kRowColor);
            Column(t, "Label", 0, 0.8f, item.label, TextAnchor::MiddleLeft);
            RectTransform& mark = Rect("Mark", &t);
            mark.SetAnchorMin({1, 0.5f});
            mark.SetAnchorMax({1, 0.5f});
            mark.SetSizeDelta({56, 56});
            mark.SetAnchoredPosition({-50, 0});
            AddImage(mark, kOnColor).SetRaycastTarget(false);
            auto& toggle = rect.GetGameObject().AddComponent<Engine::Toggle>();
            toggle.SetTargetGraphic(&back);
            toggle.SetGraphic(mark.GetGameObject().GetComponent<Image>());
            // Set without notice: showing the stored state is not a change by the user.
            toggle.SetIsOnWithoutNotify(item.on);
            toggle.onValueChanged.Add(this, [owner, index, onTop](bool on) {
                if (onTop()) owner->SetSwitch(index, on);
            });
            row.toggle = toggle;
            break;
        }
        case ItemKind::Button:
        case ItemKind::Link: {
            // Buttons and links share one click path and differ only in look; DebugPage::Click
            // decides by kind what happens.
            Image& back = AddImage(rect, item.kind == ItemKind::Button ? kButtonColor : kRowColor);
            auto& button = rect.GetGameObject().AddComponent<Button>();
            button.SetTargetGraphic(&back);
            if (item.kind == ItemKind::Link) {
                Column(t, "Label", 0, 0.85f, item.label, TextAnchor::MiddleLeft);
                Column(t, "Arrow", 0.85f, 1, ">", TextAnchor::MiddleRight);
            } else {
                Column(t, "Label", 0, 1, item.label, TextAnchor::MiddleCenter);
            }
            button.onClick.Add(this, [owner, index, onTop] {
                if (onTop()) owner->Click(index);
            });
            break;
        }
        case ItemKind::Slider: {
            AddImage(rect, kRowColor).SetRaycastTarget(false);
            RectTransform& top = Rect("Top", &t);
            Stretch(top, {0, 0.5f}, {1, 1});
            Column(top.GetTransform(), "Label", 0, 0.7f, item.label, TextAnchor::MiddleLeft);
            // Without a value text the reference stays empty, and Refresh skips it.
            if (item.showValueText)
                row.sliderText = Column(top.GetTransform(), "Value", 0.7f, 1, "", TextAnchor::MiddleRight);
            RectTransform& track = Rect("Track", &t);
            // The track takes 10% to 45% of the row's height: 12 to 54 of its 120 units, under the
            // caption in the upper half.
            Stretch(track, {0, 0.1f}, {1, 0.45f});
            track.SetSizeDelta({-48, 0});
            AddImage(track, {0.3f, 0.32f, 0.38f, 1});
            RectTransform& fillArea = Rect("FillArea", &track.GetTransform());
            Stretch(fillArea);
            RectTransform& fill = Rect("Fill", &fillArea.GetTransform());
            Stretch(fill);
            AddImage(fill, kButtonColor).SetRaycastTarget(false);
            RectTransform& handle = Rect("Handle", &fillArea.GetTransform());
            Stretch(handle);
            handle.SetSizeDelta({28, 16});
            AddImage(handle, {0.9f, 0.9f, 0.95f, 1}).SetRaycastTarget(false);
            auto& slider = track.GetGameObject().AddComponent<Slider>();
            slider.SetFillRect(&fill);
            slider.SetHandleRect(&handle);
            // The limits and the whole-number mode go in before the value, so that it is set
            // against the item's range and not the slider's default one.
            slider.SetMinValue(item.min);
            slider.SetMaxValue(item.max);
            slider.SetWholeNumbers(item.wholeNumbers);
            slider.SetValueWithoutNotify(item.value);
            slider.onValueChanged.Add(this, [owner, index, onTop](float v) {
                if (onTop()) owner->SetSlider(index, v);
            });
            row.slider = slider;
            break;
        }
    }
    // Appended once per item in item order; Refresh and RowObject rely on equal indexes.
    rows_.push_back(row);
}

void DebugOverlay::Refresh() {
    DebugPage* page = Top();
    if (!page) return;
    const auto& items = page->Items();
    // Bounded by both sizes, because a page may have changed its items without a reload yet.
    for (std::size_t i = 0; i < rows_.size() && i < items.size(); ++i) {
        const DebugItem& item = items[i];
        Row& row = rows_[i];
        if (Text* value = row.value.Get(); value && item.read) {
            // The reader must not reload or push pages: that would rebuild rows_ while this loop
            // still holds references into it.
            std::string text = item.read();
            if (value->GetText() != text) value->SetText(std::move(text));
        }
        // Brings the widget in line when code changed the item, without notice so that no handler
        // runs in return.
        if (Engine::Toggle* toggle = row.toggle.Get(); toggle && toggle->IsOn() != item.on)
            toggle->SetIsOnWithoutNotify(item.on);
        if (Slider* slider = row.slider.Get(); slider && slider->Value() != item.value)
            slider->SetValueWithoutNotify(item.value);
        if (Text* text = row.sliderText.Get()) {
            std::string shown = SliderText(item);
            if (text->GetText() != shown) text->SetText(std::move(shown));
        }
    }
}

void DebugOverlay::Update() {
    const bool down = Keyboard::Current().IsKeyDown(kOpenKey);
    // Toggles on the change from up to down, so holding the key for many frames counts once.
    if (down && !keyWasDown_) ToggleOpen();
    keyWasDown_ = down;
    if (Hotspot* hotspot = hotspot_.Get(); hotspot && hotspot->TakeLongPress()) ToggleOpen();
    if (open_)
        if (DebugPage* page = Top()) page->OnRefresh();
}

// Runs after Update, so the rows show what OnRefresh and other updates did in this frame.
void DebugOverlay::LateUpdate() {
    if (open_) Refresh();
}

void DebugOverlay::OnDestroy() {
    // Rows go before the pages their handlers point to.
    rows_.clear();
    stack_.clear();
}

}  // namespace Engine::DebugPages
