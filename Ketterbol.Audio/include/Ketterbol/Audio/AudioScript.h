#pragma once
// A component for wiring sounds to UI and animation events in content: plays a config once.
#include <memory>

#include <Engine/Core/Component.h>

namespace Ketterbol::Audio {

class AudioConfig;

class AudioScript : public Engine::Behaviour {
public:
    void PlayOneShot(const std::shared_ptr<AudioConfig>& config);
};

}  // namespace Ketterbol::Audio
