#pragma once
// The pool of audio sources, each on its own object named "AudioPlayer" that survives scene loads.
//
// Sources are made on demand; taking one activates its object, handing it back deactivates it (which
// stops it). Up to MaxSize idle sources are kept, last in first out; beyond that a returned source's
// object is destroyed. Handing back a source that is already idle throws std::logic_error. A source
// whose object someone else destroyed is never handed out again.
#include <vector>

#include <Engine/Core/Object.h>

namespace Engine {
class AudioSource;
}

namespace Ketterbol::Audio {

class AudioPool {
public:
    static constexpr int DefaultCapacity = 10;
    static constexpr int MaxSize = 100;

    AudioPool();
    AudioPool(const AudioPool&) = delete;
    AudioPool& operator=(const AudioPool&) = delete;

    Engine::AudioSource& Get();
    void Release(Engine::AudioSource& source);
    // Destroys every idle source.
    void Clear();

    // Idle sources that are still alive.
    int CountInactive() const;

private:
    std::vector<Engine::Ref<Engine::AudioSource>> idle_;
};

// False when the source is gone or its destruction was requested.
bool IsUsable(const Engine::AudioSource* source);

}  // namespace Ketterbol::Audio
