/*
 * Chooses and owns the audio back end, and keeps the lists of listeners and of sources with
 * something playing. The back end is created on first use. Sources enter the playing list through
 * Play and PlayOneShot, and the late update calls Sync on each, dropping those that are gone or
 * have finished. Both lists hold Refs that can turn null, so entries are checked before use.
 */
#include <Engine/Audio/AudioSystem.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>

#include "OpenAlBackend.h"

namespace Engine {

AudioSystem::BackendKind AudioSystem::ChooseBackend() {
    const char* choice = std::getenv("KT_AUDIO");
    // An empty KT_AUDIO counts as unset, and empty display variables count as no display.
    if (choice && *choice) {
        const std::string_view c = choice;
        if (c == "null") return BackendKind::Null;
        if (c == "openal") return BackendKind::OpenAL;
        Log::Warning("KT_AUDIO='{}' is neither 'null' nor 'openal'; audio stays silent", c);
        return BackendKind::Null;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland) ? BackendKind::OpenAL : BackendKind::Null;
}

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {}

AudioSystem::~AudioSystem() = default;

AudioBackend& AudioSystem::Backend() {
    if (!backend_) {
        Runtime* rt = &runtime_;
        // The clock is read at each call through the runtime pointer, so the runtime has to
        // outlive the use of the back end.
        NullAudioBackend::Clock clock = [rt] { return rt->Time().unscaledTime; };
        if (ChooseBackend() == BackendKind::OpenAL)
            backend_ = std::make_unique<OpenAlBackend>(std::move(clock));
        else
            backend_ = std::make_unique<NullAudioBackend>(std::move(clock));
    }
    return *backend_;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // Sources keep voice ids issued by the old back end, which mean nothing to a new one; hence
    // the limit to the time before the first sound.
    backend_ = std::move(backend);
}

AudioListener* AudioSystem::Listener() const {
    // Walks from the newest entry back, so the last enabled listener wins and the one before it
    // takes over when it goes.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->Get(); l && l->IsActiveAndEnabled()) return l;
    return nullptr;
}

Vector3 AudioSystem::ListenerPosition() const {
    const AudioListener* l = Listener();
    return l ? l->GetTransform().Position() : Vector3{};
}

Quaternion AudioSystem::ListenerRotation() const {
    const AudioListener* l = Listener();
    return l ? l->GetTransform().Rotation() : Quaternion::Identity();
}

void AudioSystem::AddPlaying(AudioSource& source) {
    // A source is listed once however often it plays, so it is synced once per late update.
    if (std::find(playing_.begin(), playing_.end(), Ref<AudioSource>(source)) == playing_.end())
        playing_.emplace_back(source);
}

void AudioSystem::AddListener(AudioListener& listener) {
    listeners_.emplace_back(listener);
    // Dead entries go before the count, so a destroyed listener does not set off the warning about
    // several listeners.
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    if (listeners_.size() > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::Warning("There are {} audio listeners enabled; the last one enabled ('{}') is used",
                     listeners_.size(), listener.Name());
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    const Ref<AudioListener> ref(listener);
    std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l || l == ref; });
}

void AudioSystem::OnPhase(RuntimePhase phase) {
    if (phase != RuntimePhase::LateUpdate || playing_.empty()) return;
    // Sync runs while the list is being filtered, so it must not add to or remove from playing_
    // itself.
    std::erase_if(playing_, [](const Ref<AudioSource>& s) {
        AudioSource* source = s.Get();
        return !source || !source->Sync();
    });
}

}  // namespace Engine
