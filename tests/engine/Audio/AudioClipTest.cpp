/*
 * Checks how 16-bit sound clips are created, written as WAV bytes and read back, including other
 * sample formats and malformed input. Wav assembles a file image field by field with Put and Tag,
 * so tests can choose header values that a normal clip would not produce. Decoded samples are
 * compared as interleaved 16-bit values, and a refusal is checked by the reason it gives. The last
 * test writes real files and loads them by path below the resource root.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Engine/Assets/Resources.h>
#include <Engine/Audio/AudioClip.h>
#include <Engine/Core/Log.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the lowest n bytes of v, least significant first, as WAV requires: 0x1234 with n = 2
// gives 0x34, 0x12.
void Put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so the text must have at least that many; the terminating zero
// is not written.
void Tag(Bytes& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// A WAV image with the given format fields and raw sample bytes.
Bytes Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data) {
    Bytes b;
    Tag(b, "RIFF");
    Put(b, static_cast<uint32_t>(36 + data.size()), 4);
    Tag(b, "WAVE");
    Tag(b, "LIST");  // an unrelated chunk of odd size, padded
    // The size says 3 but four bytes follow, since RIFF chunks start at even offsets and the
    // padding is not counted. A parser that advances by the bare size would miss the format chunk.
    Put(b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    Tag(b, "fmt ");
    // Size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    Put(b, 16, 4);
    Put(b, format, 2);
    Put(b, channels, 2);
    Put(b, rate, 4);
    Put(b, rate * channels * bits / 8, 4);
    Put(b, static_cast<uint16_t>(channels * bits / 8), 2);
    Put(b, bits, 2);
    Tag(b, "data");
    Put(b, static_cast<uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioClipTest, WavRoundTripKeepsEverySample) {
    // Six interleaved values over two channels make three frames, which is what SampleCount
    // reports. The values include both ends of the 16-bit range.
    auto clip = AudioClip::Create("stereo", 2, 22050, {0, 1, -1, 32767, -32768, 1234});
    auto back = AudioClip::FromWav(clip->ToWav(), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->Frequency(), 22050);
    EXPECT_EQ(back->SampleCount(), 3);
    EXPECT_EQ(std::vector<int16_t>(back->Samples().begin(), back->Samples().end()),
              (std::vector<int16_t>{0, 1, -1, 32767, -32768, 1234}));

    auto tone = AudioClip::Tone("tone", 440, 0.5f, 8000);
    // The count is length times rate: 0.5 s at 8000 Hz gives 4000.
    EXPECT_EQ(tone->SampleCount(), 4000);
    EXPECT_DOUBLE_EQ(tone->Length(), 0.5);
    EXPECT_EQ(AudioClip::FromWav(tone->ToWav(), "t")->Samples().size(), 4000u);
}

TEST(AudioClipTest, TheHighestRateRoundTripsWithItsByteRate) {
    auto clip = AudioClip::FromWav(Wav(1, 2, 384000, 16, {1, 0, 2, 0}), "hi");
    ASSERT_TRUE(clip);
    const Bytes wav = clip->ToWav();
    // Reads four bytes as a little-endian number. In the written file the RIFF header takes 12
    // bytes and the chunk header 8, then format and channels 2 each, which puts the rate at 24 and
    // the byte rate at 28.
    const auto field = [&](std::size_t at) {
        return uint32_t{wav[at]} | uint32_t{wav[at + 1]} << 8 | uint32_t{wav[at + 2]} << 16 |
               uint32_t{wav[at + 3]} << 24;
    };
    EXPECT_EQ(field(24), 384000u);
    // Two channels of two bytes each make 4 bytes per frame, so the byte rate is 1536000.
    EXPECT_EQ(field(28), 384000u * 4u);
    EXPECT_THROW(AudioClip::Create("x", 1, 384001, {}), std::invalid_argument);
}

TEST(AudioClipTest, OtherSampleFormatsBecome16Bit) {
    float f[] = {1.0f, -0.5f};
    Bytes floats(sizeof f);
    // Copies the floats in the machine's own byte order, which matches the file format on a
    // little-endian host.
    std::memcpy(floats.data(), f, sizeof f);
    struct Case {
        uint16_t format, bits;
        Bytes data;
        std::vector<int16_t> expected;
    };
    // 8-bit samples are unsigned around 0x80, so 0xFF becomes 127 << 8 and 0x00 becomes -32768.
    // Wider integers keep their top 16 bits: the 24-bit bytes 00 34 12 are 0x123400, which gives
    // 0x1234. For floats, 1.0 lands on the largest value, 32767.
    const Case cases[] = {
        {1, 8, {0x80, 0xFF, 0x00}, {0, 127 << 8, -32768}},
        {1, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, {0x1234, -1}},
        {1, 32, {0, 0, 0x34, 0x12}, {0x1234}},
        {3, 32, floats, {32767, -16384}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWav(Wav(c.format, 1, 8000, c.bits, c.data), "x", &error);
        ASSERT_TRUE(clip) << c.bits << ": " << error;
        EXPECT_EQ(std::vector<int16_t>(clip->Samples().begin(), clip->Samples().end()), c.expected) << c.bits;
    }
}

TEST(AudioClipTest, MalformedFilesAreRefusedWithAReason) {
    const Bytes good = Wav(1, 1, 8000, 16, {1, 0, 2, 0});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The format chunk's header starts at byte 24 and its 16 bytes of fields at 32, so a cut at 40
    // leaves only half of them.
    Bytes cutFormat(good.begin(), good.begin() + 40);
    Bytes noFmt = good;
    // Byte 24 is where the format tag begins, after the 12-byte RIFF header and the 12-byte padded
    // chunk. Renamed, the chunk is skipped as unknown and no format is found.
    std::memcpy(noFmt.data() + 24, "junk", 4);
    // The rates probe the edges: 384001 is one above the limit, and 2147483648 is one above the
    // largest signed 32-bit integer, so it must be compared before it is narrowed and could turn
    // negative.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"cut format", cutFormat, "runs past the end"},
        {"no fmt", noFmt, "no 'fmt '"},
        {"adpcm", Wav(2, 1, 8000, 4, {1, 2}), "format 2"},
        {"three channels", Wav(1, 3, 8000, 16, {}), "3 channels"},
        {"12 bits", Wav(1, 1, 8000, 12, {}), "12 bits"},
        {"rate 0", Wav(1, 1, 0, 16, {}), "sample rate"},
        {"rate above the limit", Wav(1, 1, 384001, 16, {}), "384001 Hz is above 384000 Hz"},
        {"rate above int", Wav(1, 1, 2147483648u, 16, {}), "2147483648 Hz is above"},
        {"largest rate", Wav(1, 1, 4294967295u, 16, {}), "4294967295 Hz is above"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "x", &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A data chunk cut short keeps its whole frames.
    Bytes cutData = good;
    // Three of the four data bytes remain. A mono 16-bit frame takes two, so one frame is kept and
    // the odd byte is dropped.
    cutData.pop_back();
    auto clip = AudioClip::FromWav(cutData, "x");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SampleCount(), 1);
    // Three samples cannot be split evenly over two channels.
    EXPECT_THROW(AudioClip::Create("bad", 2, 8000, {1, 2, 3}), std::invalid_argument);
}

TEST(AudioClipTest, LoadsByResourcePathBelowTheRootOnly) {
    // The process id keeps test runs that overlap from sharing a directory.
    const fs::path root = fs::temp_directory_path() / ("kt-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    const Bytes wav = AudioClip::Tone("click", 1000, 0.1f, 8000)->ToWav();
    // Binary mode prevents newline translation in the sample bytes, and the temporary stream is
    // closed before the clip is loaded.
    std::ofstream(root / "Audio" / "click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(root / "Audio" / "broken.wav") << "not a sound";
    Resources::SetRoot(root);

    auto clip = AudioClip::Load("Audio/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "click");
    EXPECT_EQ(clip->SampleCount(), 800);
    // The extension may be given or left out.
    EXPECT_TRUE(AudioClip::Load("Audio/click.wav"));
    // Unlike a missing JSON resource, a missing clip logs an error. The backslash path is refused
    // even though the same path with a forward slash loads.
    for (const char* bad :
         {"Audio/missing", "Audio/broken", "../etc/passwd", "/etc/passwd", "Audio\\click"}) {
        Log::Capture log;
        EXPECT_FALSE(AudioClip::Load(bad)) << bad;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << bad;
    }
    Resources::SetRoot({});
    fs::remove_all(root);
}

}  // namespace
