#pragma once
// The game scene's keyed pool of short-lived effects and floating texts.
//
// Copies are prewarmed when the pool wakes and reused from one queue per key; a copy is idle exactly when
// it sits in its queue, and deactivating it by any means hands it back (PoolObject). Floating texts are
// copies turned into popups over the HUD. All popup tweens target the copy's transform, so killing the
// transform's tweens (on spawn and on return) stops the whole popup, its fade included.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Template.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

struct PoolItem {
    std::string key;     // the name callers spawn by
    TemplateRef prefab;  // registered template name of what is copied
    int32_t initialSize = 20;
    int32_t maxSize = 100;
    bool expandable = true;
};

// Put on every pooled copy: hands its object back to the live pool when the object is disabled.
class PoolObject : public Engine::Behaviour {
public:
    std::string poolKey;
    bool initialized = false;  // false until the copy is handed to the pool
    bool quitting = false;

protected:
    void OnDisable() override;
    void OnApplicationQuit() override { quitting = true; }
};

class PoolManager : public Engine::Behaviour {
public:
    // `hud`: the gameplay HUD; floating texts go under its child 0. Without one the first canvas of the
    // scene is used, and without a canvas the pool itself.
    explicit PoolManager(std::vector<PoolItem> items = {}, Engine::Transform* hud = nullptr);

    // The live pool: the first one to wake while no other is alive. Reads null once it is gone.
    static PoolManager* Instance() { return instance_.Get(); }

    // An idle copy of `key` (or a new one while the pool may grow), under the pool, at the pose, active.
    // Null for an unknown key (error "POOL NOT FOUND: key") or an exhausted pool (warning "POOL FULL").
    Engine::GameObject* Spawn(std::string_view key, const Engine::Vector3& pos,
                              const Engine::Quaternion& rot);
    // A rising floating text at the middle of the screen; lives 1 s. `worldPos` is not used.
    void SpawnPopup(std::string_view key, const Engine::Vector3& worldPos, std::string_view contentTxt);
    // A falling floating text near the top of the screen; lives 2.6 s.
    Engine::GameObject* SpawnPopupDown(std::string_view key, std::string_view contentTxt);
    // Copies of `key` out of the pool: ever created minus idle (0 for an unknown key).
    int32_t GetActiveCount(std::string_view key) const;
    void ReturnToPool(std::string_view key, Engine::GameObject* obj);

    Engine::Transform* Canvas() const { return canvas_.Get(); }

protected:
    void Awake() override;

private:
    struct Entry {
        PoolItem item;
        Engine::Template prefab;  // own copy, so a registry change never leaves it dangling
    };

    Engine::GameObject& CreateNewObject(const Entry& entry);
    Engine::Transform& PopupParent();
    Engine::GameObject* SpawnFloatingText(std::string_view key, std::string_view contentTxt, float startY,
                                          float moveY, float moveDuration, float fadeDelay);

    static inline Engine::Ref<PoolManager> instance_;

    std::vector<PoolItem> poolItems_;
    Engine::Ref<Engine::Transform> hud_;
    Engine::Ref<Engine::Transform> canvas_;
    std::map<std::string, std::deque<Engine::Ref<Engine::GameObject>>, std::less<>> pools_;
    std::map<std::string, Entry, std::less<>> itemLookup_;
    std::map<std::string, int32_t, std::less<>> totalCreated_;
};

}  // namespace Game
