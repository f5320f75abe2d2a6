/*
 * Shows short toast messages using pooled copies of a template. Push makes sure the default
 * templates exist, finds the configured one, takes a copy from the pool, parents it and calls
 * Construct. Construct sets the text and restarts a tween sequence that brings the toast in, holds
 * it, fades it out and releases the copy to the pool. Each copy builds its sequence on first use
 * and replays it later, so its size and local position at that moment fix the path of later
 * showings.
 */
#include <Game/Screens/GuiNotificationText.h>

#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>

#include <Game/Config/FactoryPrefab.h>

namespace Game::Gui {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;

namespace {

// A centred rectangle with a label child; the label is returned.
Engine::Text& BuildLabel(GameObject& root, Engine::Vector2 size, int fontSize) {
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    RectTransform& labelRect = RectTransform::Create("Text", rect);
    // Anchors at opposite corners with a zero size delta stretch the label over the whole root.
    labelRect.SetAnchorMin({0.0f, 0.0f});
    labelRect.SetAnchorMax({1.0f, 1.0f});
    labelRect.SetSizeDelta({0.0f, 0.0f});
    auto& text = labelRect.GetGameObject().AddComponent<Engine::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    // Keeps the label from catching taps meant for the UI under it.
    text.SetRaycastTarget(false);
    return text;
}

void BuildToast(GameObject& root) {
    Engine::Text& text = BuildLabel(root, {900.0f, 120.0f}, 48);
    root.AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false);
    root.AddComponent<GuiNotificationText>().SetText(&text);
}

void BuildPopup(GameObject& root) {
    BuildLabel(root, {600.0f, 100.0f}, 56);
}

// A template already registered under the name is kept, so a custom one wins and Push can call
// this on every toast.
void RegisterIfMissing(std::string_view name, void (*build)(GameObject&)) {
    if (!Engine::TemplateRegistry::Contains(name))
        Engine::TemplateRegistry::Register(std::string(name), build);
}

float AlphaOf(const Engine::CanvasGroup& g) {
    return g.Alpha();
}
void SetAlphaOf(Engine::CanvasGroup& g, float a) {
    g.SetAlpha(a);
}

}  // namespace

void RegisterDefaultTemplates() {
    RegisterIfMissing(kNotificationTextTemplate, BuildToast);
    RegisterIfMissing(kPopupTextTemplate, BuildPopup);
}

void GuiNotificationText::Awake() {
    // The search also covers inactive children, and is skipped if a label was already set.
    if (!text_) text_ = Ref<Engine::Text>(GetGameObject().GetComponentInChildren<Engine::Text>(true));
    Engine::CanvasGroup* group = GetGameObject().GetComponent<Engine::CanvasGroup>();
    // The fade needs a canvas group, so one is added where the template has none.
    if (group == nullptr) group = &GetGameObject().AddComponent<Engine::CanvasGroup>();
    group_ = Ref<Engine::CanvasGroup>(group);
}

void GuiNotificationText::OnDestroy() {
    sequence_.Kill();
}

void GuiNotificationText::Construct(std::string_view text) {
    if (Engine::Text* label = text_.Get()) label->SetText(std::string(text));
    // Auto-kill is off, so a reused copy still has its sequence and only needs the restart.
    if (!sequence_.IsActive()) InitSequence();
    sequence_.Restart();
}

void GuiNotificationText::InitSequence() {
    Engine::Transform& t = GetTransform();
    const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    const float h = rect != nullptr ? rect->Rect().height : 0.0f;
    const Engine::Vector3 local = t.LocalPosition();
    // moveInY counts in toast heights, shifted down by half a height. With h = 120 and moveInY
    // from 1 to 2, y runs from 120 - 60 = 60 to 240 - 60 = 180.
    const Engine::Vector3 from{local.x, h * moveInY.x - h / 2.0f, local.z};
    const Engine::Vector3 to{local.x, h * moveInY.y - h / 2.0f, local.z};

    Engine::Sequence seq = Engine::Tweens::NewSequence();
    seq.Append(
        Engine::Tweens::Scale(t, 1.0f, scaleInDuration).From(Engine::Vector3::Zero()).SetEase(scaleInEase));
    // Joined to the scale, so the fade and the move below start together with it.
    if (Engine::CanvasGroup* group = group_.Get()) {
        seq.Join(Engine::Tweens::To(*group, AlphaOf, SetAlphaOf, 1.0f, fadeInDuration)
                     .From(0.0f)
                     .SetEase(fadeInEase));
    }
    seq.Join(Engine::Tweens::LocalMove(t, to, moveInDuration).From(from).SetEase(moveInEase));
    seq.AppendInterval(holdDuration);
    if (Engine::CanvasGroup* group = group_.Get()) {
        seq.Append(Engine::Tweens::To(*group, AlphaOf, SetAlphaOf, 0.0f, fadeOutDuration)
                       .From(1.0f)
                       .SetEase(fadeOutEase));
    } else {
        // Waits as long as the fade would, so the toast stays up equally long without a canvas
        // group.
        seq.AppendInterval(fadeOutDuration);
    }
    // The callback holds a Ref and checks it, since the object may be gone by the time it runs.
    Ref<GameObject> self(&GetGameObject());
    seq.AppendCallback([self] {
        if (GameObject* go = self.Get()) Ketterbol::Pool::PoolPrefabShared::Release(go);
    });
    // Kept after it ends and restarted on the copy's next use.
    seq.SetAutoKill(false).SetUpdate(true).SetLink(GetGameObject());
    sequence_ = seq;
}

void GuiNotificationTextHelper::Push(std::string_view text) {
    // Must come before the lookups: the fallback below counts on the default template being
    // registered, and the error branch reads tpl->name.
    RegisterDefaultTemplates();
    const std::string& name = FactoryPrefab::UINotificationText();
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(name);
    if (tpl == nullptr) {
        Engine::Log::Warning("Toast template '{}' is not registered; using the default one", name);
        tpl = Engine::TemplateRegistry::Find(kNotificationTextTemplate);
    }
    if (auto* toast = Ketterbol::Pool::PoolPrefabShared::Get<GuiNotificationText>(tpl)) {
        // Page container 0 is preferred, then any canvas found. With neither, the toast keeps the
        // parent it has.
        Engine::Transform* parent = nullptr;
        if (auto* container = Ketterbol::Gui::GuiNavPageContainerManager::GetContainer(0)) {
            parent = &container->GetTransform();
        } else if (auto* canvas = Engine::FindFirstObjectByType<Engine::Canvas>()) {
            parent = &canvas->GetTransform();
        }
        // Done before Construct, because the first InitSequence reads the local position and
        // rectangle under this parent.
        if (parent != nullptr) toast->GetTransform().SetParent(parent, false);
        toast->Construct(text);
    } else {
        Engine::Log::Error("Toast template '{}' has no GuiNotificationText", tpl->name);
    }
    // Every toast reports a refused action, so every toast vibrates the same way.
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::Failure);
}

}  // namespace Game::Gui
