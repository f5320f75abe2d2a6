/*
 * Builds 16-bit sound clips and converts them from and to WAV bytes. Load resolves a path under
 * the resource root, reads the file and hands its bytes to FromWav, which walks the chunks, has
 * ReadFormat check the format and converts each sample with Decode. FromWav, Tone and Silence all
 * end in Create, which checks the channels, the frequency and the frame count before a clip
 * exists. Malformed WAV bytes give null and a reason, while bad arguments to Create throw. Clips
 * are handed out as shared pointers to const, so several voices can hold the same one.
 */
#include <Engine/Audio/AudioClip.h>
#include <array>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/Paths.h>

namespace Engine {

namespace {

// Ids count up from 1, atomically, so clips made on different threads still get distinct ids. The
// OpenAL back end keys its buffers by this id; an address could be reused by a later clip and
// match a stale buffer.
std::atomic<uint64_t> g_nextClipId{1};

uint32_t U32(const uint8_t* p) {
    // WAV numbers are little-endian. The top byte becomes unsigned before the shift, since 128 or
    // more shifted by 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The header is written into a fixed array: g++ 12 at -O3 misreads a vector insert of a literal tag
// as an overflow (-Wstringop-overflow).
struct HeaderWriter {
    // 44 bytes are the 12 of RIFF, size and WAVE, the 24 of the whole 'fmt ' chunk and the 8 that
    // open the data chunk. The Put methods do not check the bound, so the calls in ToWav must add
    // up to exactly this.
    std::array<uint8_t, 44> bytes{};
    std::size_t at = 0;
    void Put32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Put16(uint16_t v) {
        bytes[at++] = static_cast<uint8_t>(v);
        bytes[at++] = static_cast<uint8_t>(v >> 8);
    }
    // The array has five chars because a four-letter literal brings its terminator, which is not
    // written.
    void PutTag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(tag[i]);
    }
};

// Clamping comes before scaling so the result fits 16 bits: 0.5 gives 16384, and both -1 and -3
// give -32767. NaN would pass through the clamp and has no meaningful rounding, so it becomes
// silence first.
int16_t FromFloat(float f) {
    if (!(f == f)) return 0;  // NaN
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// A reason, or empty on success.
std::string ReadFormat(const uint8_t* p, uint32_t size, Format& f) {
    // The size is the one the chunk declares. FromWav has already checked that so many bytes are
    // present, so this test and the one for the extensible form are what keep the fixed offsets
    // below inside the chunk.
    if (size < 16) return "the 'fmt ' chunk is too short";
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < 40) return "the extensible 'fmt ' chunk is too short";
        f.tag = U16(p + 24);  // the sub-format GUID starts with the plain format tag
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        return fmt::format("format {} is not PCM or float", f.tag);
    const bool bitsOk =
        f.tag == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) return fmt::format("{} bits per sample are not supported", f.bits);
    if (f.channels < 1 || f.channels > 2)
        return fmt::format("{} channels (1 or 2 are supported)", f.channels);
    if (f.rate == 0) return "the sample rate is 0";
    if (f.rate > AudioClip::kMaxFrequency)
        return fmt::format("the sample rate {} Hz is above {} Hz", f.rate, AudioClip::kMaxFrequency);
    // 16-bit stereo must give 2 * 16 / 8 = 4. As channels and bits have passed their checks, a
    // match also means the block size is at least 1, which FromWav relies on when it divides by
    // it.
    if (f.blockAlign != f.channels * f.bits / 8) return "the block size does not match the sample format";
    return {};
}

// Reduces one sample to 16 bits. Wider PCM keeps its two top bytes and drops the rest without
// rounding, so 24-bit reads start at p + 1 and 32-bit reads at p + 2. 8-bit WAV samples are
// unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
int16_t Decode(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        case 8:
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            return static_cast<int16_t>(U16(p + 1));
        default:
            if (f.tag == kFormatFloat) {
                float v;
                const uint32_t bits = U32(p);
                // Copying the bits reinterprets them as a float without breaking the aliasing
                // rules.
                std::memcpy(&v, &bits, sizeof v);
                return FromFloat(v);
            }
            return static_cast<int16_t>(U16(p + 2));
    }
}

// Resource paths stay below the root.
bool SafeResourcePath(std::string_view path) {
    // The view is given its length of 2 because the NUL it searches for would otherwise end the
    // literal after the backslash.
    if (path.empty() || path.front() == '/' ||
        path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
        return false;
    const std::filesystem::path parts(path);
    // The test is on whole path components: 'a/../b' is refused, while 'a..b' passes.
    return std::none_of(parts.begin(), parts.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(std::move(samples)),
      id_(g_nextClipId++) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                                   std::vector<int16_t> samples) {
    if (channels < 1 || channels > 2) throw std::invalid_argument("AudioClip: channels must be 1 or 2");
    if (frequency <= 0 || frequency > kMaxFrequency)
        throw std::invalid_argument("AudioClip: the frequency must be positive and at most 384 kHz");
    // An odd count for a stereo clip would leave half a frame at the end. An empty clip passes, as
    // 0 divides evenly.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip: the samples are not whole frames");
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float hertz, float seconds, int frequency,
                                                 float amplitude) {
    // Rounds to the nearest whole sample, so 0.5 s at 44100 Hz gives 22050. A negative length
    // becomes an empty clip, and a frequency of 0 gives no samples here and is then refused by
    // Create.
    const auto count = static_cast<std::size_t>(std::max(0.0, std::round(double(seconds) * frequency)));
    std::vector<int16_t> samples(count);
    const double step = 2.0 * M_PI * hertz / frequency;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = FromFloat(static_cast<float>(amplitude * std::sin(step * double(i))));
    return Create(std::move(name), 1, frequency, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Silence(std::string name, float seconds, int frequency) {
    return Tone(std::move(name), 0, seconds, frequency, 0);
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name,
                                                    std::string* error) {
    const auto fail = [&](std::string reason) -> std::shared_ptr<const AudioClip> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    std::size_t at = 12;
    // Needs a full 8-byte chunk header, so a few stray bytes at the end stop the walk without an
    // error. This condition also keeps the subtraction for room from wrapping below zero.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        const std::size_t room = bytes.size() - at - 8;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        // A data chunk cut short (a truncated download) keeps what is there; others must be whole.
        if (size > room && !isData)
            return fail(fmt::format("the '{}' chunk runs past the end of the file",
                                    std::string_view(reinterpret_cast<const char*>(chunk), 4)));
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (std::string reason = ReadFormat(chunk + 8, size, format); !reason.empty())
                return fail(reason);
            haveFormat = true;
        } else if (isData) {
            data = chunk + 8;
            dataSize = static_cast<uint32_t>(std::min<std::size_t>(size, room));
            // The walk ends at the first data chunk, so the format has to come before it, and
            // chunks after the samples are neither read nor checked.
            break;
        }
        at += 8 + std::size_t(size) + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no 'fmt ' chunk before the samples");
    if (!data) return fail("no 'data' chunk");

    // The division drops a partial last frame, as a truncated file may leave one: 10 bytes of
    // 16-bit stereo give 10 / 4 = 2 frames, so 4 samples, and the last 2 bytes are ignored.
    const std::size_t frames = dataSize / static_cast<uint32_t>(format.blockAlign);
    const int width = format.bits / 8;
    std::vector<int16_t> samples(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = Decode(data + i * width, format);
    return Create(std::move(name), format.channels, static_cast<int>(format.rate), std::move(samples));
}

std::vector<uint8_t> AudioClip::ToWav() const {
    // Header fields in 64 bits: a clip too long for a RIFF file is cut at the largest whole frame.
    const uint64_t frameBytes = static_cast<uint64_t>(channels_) * 2u;
    // The RIFF size field holds 36 plus the data size and must fit 32 bits. For stereo the limit
    // is 4294967259 / 4 * 4 = 4294967256 bytes.
    const uint64_t maxData = (uint64_t{0xFFFFFFFFu} - 36u) / frameBytes * frameBytes;
    const auto dataBytes = static_cast<uint32_t>(std::min<uint64_t>(samples_.size() * 2u, maxData));
    HeaderWriter h;
    h.PutTag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it counts 44 - 8 = 36 header bytes
    // and the data.
    h.Put32(36 + dataBytes);
    h.PutTag("WAVE");
    h.PutTag("fmt ");
    h.Put32(16);
    h.Put16(kFormatPcm);
    h.Put16(static_cast<uint16_t>(channels_));
    h.Put32(static_cast<uint32_t>(frequency_));
    h.Put32(static_cast<uint32_t>(static_cast<uint64_t>(frequency_) * frameBytes));
    h.Put16(static_cast<uint16_t>(frameBytes));
    h.Put16(16);
    h.PutTag("data");
    h.Put32(dataBytes);
    std::vector<uint8_t> out(h.bytes.begin(), h.bytes.end());
    out.resize(44 + static_cast<std::size_t>(dataBytes));
    std::size_t at = 44;
    // Takes the count from dataBytes and not from the clip, so a clip that was cut short does not
    // write past the end of out.
    for (int16_t s : Samples().first(dataBytes / 2u)) {
        const auto u = static_cast<uint16_t>(s);
        out[at++] = static_cast<uint8_t>(u);
        out[at++] = static_cast<uint8_t>(u >> 8);
    }
    return out;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
    if (!SafeResourcePath(resourcePath)) {
        Log::Error("AudioClip: '{}' is not a resource path (relative, without '..')", resourcePath);
        return nullptr;
    }
    std::filesystem::path file = Resources::Root() / std::filesystem::path(resourcePath);
    // Any other extension is kept and added to: 'hit' looks for 'hit.wav', and 'hit.v2' for
    // 'hit.v2.wav'.
    if (file.extension() != ".wav") file += ".wav";
    const std::optional<std::vector<uint8_t>> bytes = Paths::ReadFileBytes(file);
    if (!bytes) {
        Log::Error("AudioClip: no sound at '{}' ({})", resourcePath, file.string());
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<const AudioClip> clip;
    // One bad clip must not fail the asset that lists it: whatever the reader throws is a refused clip.
    try {
        clip = FromWav(*bytes, file.stem().string(), &reason);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!clip) Log::Error("AudioClip: '{}' cannot be read: {}", resourcePath, reason);
    return clip;
}

}  // namespace Engine
