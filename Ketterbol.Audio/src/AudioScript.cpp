/*
 * Passes one-shot play requests straight on to AudioManager.
 */
#include <Ketterbol/Audio/AudioScript.h>

#include <Ketterbol/Audio/AudioManager.h>

namespace Ketterbol::Audio {

void AudioScript::PlayOneShot(const std::shared_ptr<AudioConfig>& config) {
    // config is forwarded untested, so null reaches Play too.
    AudioManager::Play(config, false);
}

}  // namespace Ketterbol::Audio
