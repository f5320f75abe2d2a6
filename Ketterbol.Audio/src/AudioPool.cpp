/*
 * Keeps idle audio sources for reuse in a vector used as a stack, whose references may outlast
 * their objects. Get pops entries until one is usable and otherwise makes a new source; Release
 * deactivates a source, then stores or destroys it. Sources in use are not tracked.
 */
#include <Ketterbol/Audio/AudioPool.h>

#include <algorithm>
#include <stdexcept>

#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/GameObject.h>

namespace Ketterbol::Audio {

bool IsUsable(const Engine::AudioSource* source) {
    return source && !source->IsDestroyRequested();
}

AudioPool::AudioPool() {
    idle_.reserve(DefaultCapacity);
}

Engine::AudioSource& AudioPool::Get() {
    while (!idle_.empty()) {
        Engine::AudioSource* source = idle_.back().Get();
        idle_.pop_back();
        // The entry is already popped, so a dead one is dropped for good and the next is tried.
        if (!IsUsable(source)) continue;
        source->GetGameObject().SetActive(true);
        return *source;
    }
    Engine::GameObject& go = Engine::GameObject::Create("AudioPlayer");
    Engine::DontDestroyOnLoad(go);
    return go.AddComponent<Engine::AudioSource>();
}

void AudioPool::Release(Engine::AudioSource& source) {
    // Checked before anything changes. A source listed twice could be handed to two players at
    // once.
    const bool idle =
        std::any_of(idle_.begin(), idle_.end(), [&](const auto& r) { return r.Get() == &source; });
    if (idle)
        throw std::logic_error(
            "Trying to release an audio source that has already been released to the pool.");
    source.GetGameObject().SetActive(false);
    // Dead entries do not count towards the limit.
    std::erase_if(idle_, [](const auto& r) { return !IsUsable(r.Get()); });
    // With 99 usable idle sources this one is kept as the 100th; with 100 its object is destroyed.
    if (static_cast<int>(idle_.size()) < MaxSize)
        idle_.emplace_back(&source);
    else
        Engine::Destroy(source.GetGameObject());
}

void AudioPool::Clear() {
    // Entries whose object is already gone are skipped, and sources still in use are left alone.
    for (auto& r : idle_)
        if (Engine::AudioSource* s = r.Get()) Engine::Destroy(s->GetGameObject());
    idle_.clear();
}

int AudioPool::CountInactive() const {
    return static_cast<int>(
        std::count_if(idle_.begin(), idle_.end(), [](const auto& r) { return IsUsable(r.Get()); }));
}

}  // namespace Ketterbol::Audio
