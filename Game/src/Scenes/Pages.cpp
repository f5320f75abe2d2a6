// The page templates of the game scene, and the default templates of the fly-to-bar effect.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>

#include <Game/Screens/CurrencyBar.h>

#include "HudBuild.h"
#include "UiBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;

namespace {

void RegisterOnce(const std::string& name, std::function<void(GameObject&)> build) {
    if (name.empty() || Engine::TemplateRegistry::Contains(name)) return;
    Engine::TemplateRegistry::Register(name, std::move(build));
}

void RegisterSpreadTemplates() {
    auto icon = [](Color color) {
        return [color](GameObject& root) {
            RectTransform& rect = *root.GetComponent<RectTransform>();
            rect.SetSizeDelta({56, 56});
            UiBuild::Image(rect, color).SetRaycastTarget(false);
            UiBuild::Rect("Shine", &root.GetTransform(), {20, 20});
            Engine::Text& label = UiBuild::Label("Icon", &root.GetTransform(), {56, 56}, "", 18);
            label.SetRaycastTarget(false);
        };
    };
    RegisterOnce("UI/CoinIcon", [icon](GameObject& root) {
        root.AddComponent<RectTransform>();
        icon({1.0f, 0.82f, 0.2f, 1})(root);
    });
    RegisterOnce("UI/ItemIcon", [icon](GameObject& root) {
        root.AddComponent<RectTransform>();
        icon({0.75f, 0.6f, 0.45f, 1})(root);
    });
    RegisterOnce("UI/CurrencySpread", [](GameObject& root) {
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        UiBuild::Image(rect, {0, 0, 0, 0.25f}).SetRaycastTarget(false);
        CurrencySpreadParts parts;
        RectTransform& spawnRoot = UiBuild::Rect("SpawnPoints", &root.GetTransform(), {0, 0});
        parts.spawnPointRoot = &spawnRoot.GetTransform();
        constexpr int kPoints = 12;
        for (int i = 0; i < kPoints; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kPoints;
            RectTransform& p = UiBuild::Rect("Point" + std::to_string(i), &spawnRoot.GetTransform(), {0, 0});
            const float r = 70.0f + 50.0f * static_cast<float>(i % 3);
            p.SetAnchoredPosition({r * std::cos(a), r * std::sin(a)});
            parts.spawnPoints.emplace_back(&p.GetTransform());
        }
        RectTransform& group = UiBuild::Rect("TextGroup", &root.GetTransform(), {300, 80});
        parts.textGroup = &group.GetGameObject().AddComponent<Engine::CanvasGroup>();
        Engine::Text& count = UiBuild::Label("Count", &group.GetTransform(), {300, 80}, "", 48);
        count.SetRaycastTarget(false);
        parts.textCount = &count;
        root.AddComponent<CurrencySpread>(std::move(parts));
    });
}

}  // namespace

void RegisterPageTemplates() {
    RegisterSpreadTemplates();
}

}  // namespace Game::Scenes
