/*
 * Keeps reusable copies of templates in one queue per key and builds popup texts on top of them.
 * Awake creates the initial copies; Spawn takes one from the queue, or makes a new one if the pool
 * may grow. Callers do not hand copies back themselves: deactivating one triggers
 * PoolObject::OnDisable, which puts it in its queue again through ReturnToPool. The popup methods
 * rely on this by deactivating their copy when the animation ends.
 */
#include <Game/World/PoolManager.h>

#include <algorithm>

#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/Text.h>

namespace Game {

using Engine::GameObject;
using Engine::Ref;
using Engine::Transform;

namespace {

constexpr float kFadeDuration = 0.3f;

// An object whose destruction has been requested may still be reachable through its reference, so
// both cases count as gone.
bool Gone(const Ref<GameObject>& ref) {
    const GameObject* go = ref.Get();
    return go == nullptr || go->IsDestroyRequested();
}

}  // namespace

void PoolObject::OnDisable() {
    // Until initialized is set, a deactivation is part of the setup in Awake, which queues the
    // copy on its own.
    if (quitting || !initialized) return;
    if (PoolManager* pool = PoolManager::Instance()) pool->ReturnToPool(poolKey, &GetGameObject());
}

PoolManager::PoolManager(std::vector<PoolItem> items, Transform* hud)
    : poolItems_(std::move(items)), hud_(hud) {}

void PoolManager::Awake() {
    if (Transform* hud = hud_.Get()) canvas_ = hud->ChildCount() > 0 ? hud->GetChild(0) : hud;

    // A second manager destroys its own object and returns before building pools, leaving the live
    // one in charge.
    if (PoolManager* live = Instance(); live != nullptr && live != this) {
        Engine::Destroy(GetGameObject());
        return;
    }
    instance_ = Ref<PoolManager>(this);

    for (const PoolItem& item : poolItems_) {
        const Engine::Template* tpl = Engine::TemplateRegistry::Find(item.prefab);
        if (tpl == nullptr) {
            // A key without a template has no pool: its spawns log "POOL NOT FOUND" and show nothing.
            Engine::Log::Error("POOL TEMPLATE NOT FOUND: {} ({})", item.key, item.prefab);
            continue;
        }
        auto& queue = pools_[item.key];
        queue.clear();
        const Entry& entry = itemLookup_.insert_or_assign(item.key, Entry{item, *tpl}).first->second;
        totalCreated_[item.key] = 0;
        for (int32_t i = 0; i < item.initialSize; ++i) {
            GameObject& copy = CreateNewObject(entry);
            copy.SetActive(false);
            // Set after the deactivation, so that it does not hand the copy back by itself.
            copy.GetComponent<PoolObject>()->initialized = true;
            queue.emplace_back(&copy);
        }
    }
}

GameObject& PoolManager::CreateNewObject(const Entry& entry) {
    GameObject& copy = Engine::Instantiate(entry.prefab, &GetTransform());
    PoolObject* marker = copy.GetComponent<PoolObject>();
    // Templates need not carry the marker; without one a copy could not find its way back to its
    // queue.
    if (marker == nullptr) marker = &copy.AddComponent<PoolObject>();
    marker->poolKey = entry.item.key;
    ++totalCreated_[entry.item.key];
    return copy;
}

GameObject* PoolManager::Spawn(std::string_view key, const Engine::Vector3& pos,
                               const Engine::Quaternion& rot) {
    auto pool = pools_.find(key);
    if (pool == pools_.end()) {
        Engine::Log::Error("POOL NOT FOUND: {}", key);
        return nullptr;
    }
    auto& queue = pool->second;
    GameObject* copy = nullptr;
    while (copy == nullptr && !queue.empty()) {
        Ref<GameObject> next = queue.front();
        queue.pop_front();
        if (!Gone(next)) copy = next.Get();  // copies destroyed by others are dropped
    }
    if (copy == nullptr) {
        // Awake fills pools_, itemLookup_ and totalCreated_ under the same keys, so a key found in
        // the first is also present in the others.
        const Entry& entry = itemLookup_.find(key)->second;
        auto created = totalCreated_.find(key);
        // With an initial size of 5 and a maximum of 8, an expandable pool makes three more
        // copies, then refuses; a fixed pool refuses as soon as its queue is empty.
        if (!entry.item.expandable || created->second >= entry.item.maxSize) {
            Engine::Log::Warning("POOL FULL: {0} | Max={1}", key, entry.item.maxSize);
            return nullptr;
        }
        copy = &CreateNewObject(entry);
        copy->GetComponent<PoolObject>()->initialized = true;
    }
    Transform& t = copy->GetTransform();
    // SpawnFloatingText moves copies under the canvas, so a reused one is first brought back under
    // the pool. Placement and the end of old tweens come before activation, so the copy never
    // appears at its former position.
    t.SetParent(&GetTransform());
    t.SetPositionAndRotation(pos, rot);
    Engine::Tweens::KillTarget(t);
    copy->SetActive(true);
    return copy;
}

Transform& PoolManager::PopupParent() {
    // Prefers the HUD's first child, or the HUD itself if it has none, then whatever canvas is
    // found, and last the pool's own transform.
    if (Transform* canvas = canvas_.Get()) return *canvas;
    if (auto* canvas = Engine::FindFirstObjectByType<Engine::Canvas>()) return canvas->GetTransform();
    return GetTransform();
}

GameObject* PoolManager::SpawnFloatingText(std::string_view key, std::string_view contentTxt, float startY,
                                           float moveY, float moveDuration, float fadeDelay) {
    GameObject* copy = Spawn(key, Engine::Vector3::Zero(), Engine::Quaternion::Identity());
    if (copy == nullptr) return nullptr;
    Transform& t = copy->GetTransform();
    t.SetParent(&PopupParent());
    t.SetLocalScale(Engine::Vector3::Zero());

    const Engine::Vector3 start(static_cast<float>(Engine::Screen::Width()) * 0.5f, startY, 0.0f);
    t.SetPosition(start);

    Engine::Sequence seq = Engine::Tweens::NewSequence();
    seq.Append(Engine::Tweens::Scale(t, 1.3f, 0.21f).SetEase(Engine::Ease::OutQuad));
    seq.Append(Engine::Tweens::Scale(t, 1.0f, 0.09f).SetEase(Engine::Ease::InBack));
    // The two scale steps take 0.21 + 0.09 = 0.3 seconds, so the move starts just as the text
    // settles at its normal size.
    seq.Insert(0.3f, Engine::Tweens::Move(t, {start.x, start.y + moveY, start.z}, moveDuration));
    if (Engine::Text* text = copy->GetComponentInChildren<Engine::Text>(true)) {
        Engine::Color c = text->GetColor();
        // A reused copy ended its last run faded to zero and would stay invisible without this.
        c.a = 1.0f;
        text->SetColor(c);
        text->SetText(std::string(contentTxt));
        seq.Insert(fadeDelay, Engine::Tweens::To(
                                  *text, [](Engine::Text& x) { return x.GetColor().a; },
                                  [](Engine::Text& x, float a) {
                                      Engine::Color col = x.GetColor();
                                      col.a = a;
                                      x.SetColor(col);
                                  },
                                  0.0f, kFadeDuration));
    } else {
        // With no text to fade, the wait pads the sequence to the same length: for SpawnPopupDown,
        // 2.3 + 0.3 - 2.3 leaves 0.3 seconds.
        seq.AppendInterval(fadeDelay + kFadeDuration - seq.Duration());
    }
    // The copy goes back to the pool through PoolObject when it is deactivated.
    Ref<GameObject> ref(copy);
    seq.OnComplete([ref] {
        if (GameObject* go = ref.Get()) go->SetActive(false);
    });
    // Scaled time: the popups belong to play and stand still with the game clock.
    seq.SetTarget(t).SetLink(*copy);
    return copy;
}

void PoolManager::SpawnPopup(std::string_view key, const Engine::Vector3& /*worldPos*/,
                             std::string_view contentTxt) {
    // On a screen 1920 high the text starts at 1160 and moves to 1260. Both the move and the fade
    // end after 1 second.
    const float y = static_cast<float>(Engine::Screen::Height()) * 0.5f + 200.0f;
    SpawnFloatingText(key, contentTxt, y, 100.0f, 0.7f, 0.7f);
}

GameObject* PoolManager::SpawnPopupDown(std::string_view key, std::string_view contentTxt) {
    const float y = static_cast<float>(Engine::Screen::Height()) - 180.0f;
    return SpawnFloatingText(key, contentTxt, y, -180.0f, 2.0f, 2.3f);
}

int32_t PoolManager::GetActiveCount(std::string_view key) const {
    auto pool = pools_.find(key);
    if (pool == pools_.end()) return 0;
    // Copies made minus copies waiting: 10 created with 4 in the queue means 6 in use.
    return totalCreated_.find(key)->second - static_cast<int32_t>(pool->second.size());
}

void PoolManager::ReturnToPool(std::string_view key, GameObject* obj) {
    if (obj == nullptr) return;
    auto pool = pools_.find(key);
    if (pool == pools_.end()) return;
    auto& queue = pool->second;
    // A copy queued twice could be handed to two callers at once, so a repeated return is ignored.
    if (std::any_of(queue.begin(), queue.end(), [obj](const Ref<GameObject>& r) { return r.Get() == obj; }))
        return;
    Engine::Tweens::KillTarget(obj->GetTransform());
    queue.emplace_back(obj);
}

}  // namespace Game
