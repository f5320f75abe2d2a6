#pragma once
// Decoded sound: interleaved 16-bit PCM samples with their channel count and sample rate.
//
// Clips are shared, immutable once made (std::shared_ptr<const AudioClip>). They come from WAV files
// under the resource root ("Audio/click" reads "<root>/Audio/click.wav") through our own RIFF reader
// (PCM 8, 16, 24 or 32 bits, or 32-bit float; mono or stereo), or are made in code (tones and
// silence for tests and placeholder content).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // The highest sample rate a clip may have (the top of studio formats); WAV files above it are refused.
    static constexpr int kMaxFrequency = 384'000;

    // Throws std::invalid_argument for 0 or more than 2 channels, a rate of 0 or above the limit, or a sample
    // count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int frequency,
                                                   std::vector<int16_t> samples);
    // A mono sine tone (amplitude 0..1 of full scale).
    static std::shared_ptr<const AudioClip> Tone(std::string name, float hertz, float seconds,
                                                 int frequency = 44100, float amplitude = 0.5f);
    static std::shared_ptr<const AudioClip> Silence(std::string name, float seconds, int frequency = 44100);

    // Content errors are logged (naming the path and the fault) and give null.
    static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
    // The clip in a WAV image, or null with the reason in `error`.
    static std::shared_ptr<const AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name,
                                                    std::string* error = nullptr);
    // A canonical 16-bit PCM WAV image of the clip.
    std::vector<uint8_t> ToWav() const;

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int64_t SampleCount() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(SampleCount()) / frequency_; }
    std::span<const int16_t> Samples() const { return samples_; }
    // Unique for the process run; back ends key their buffers by it.
    uint64_t Id() const { return id_; }

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<int16_t> samples_;
    uint64_t id_;
};

}  // namespace Engine
