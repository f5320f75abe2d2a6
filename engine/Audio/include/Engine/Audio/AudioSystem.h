#pragma once
// The runtime's audio: the back end, the listeners and the sources that have something playing.
//
// Back end: KT_AUDIO=null or KT_AUDIO=openal; unset, OpenAL when a display exists (DISPLAY or
// WAYLAND_DISPLAY) and null otherwise. OpenAL opens its device with the first voice; when no device
// opens, the null back end takes over with one warning. After the components' late frame (cameras and
// followers have moved), every playing source hands its gain and direction to the back end.
#include <memory>
#include <string_view>
#include <vector>

#include <Engine/Audio/AudioBackend.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class AudioListener;
class AudioSource;

class AudioSystem final : public RuntimeService {
public:
    enum class BackendKind { Null, OpenAL };
    // What KT_AUDIO and the display choose (see above); an unknown KT_AUDIO value warns and gives null.
    static BackendKind ChooseBackend();

    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    AudioBackend& Backend();
    // Replaces the back end (the front end, tools); only before the first sound.
    void UseBackend(std::unique_ptr<AudioBackend> backend);

    // The listener in use, or null.
    AudioListener* Listener() const;
    Vector3 ListenerPosition() const;
    Quaternion ListenerRotation() const;

    void OnPhase(RuntimePhase phase) override;
    int Priority() const override { return 1000; }

private:
    friend class AudioSource;
    friend class AudioListener;
    void AddPlaying(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> playing_;
    std::vector<Ref<AudioListener>> listeners_;  // in enable order
    bool warnedListeners_ = false;
};

}  // namespace Engine
