// Checks a screenshot: the expected size and more than one colour (a renderer that draws nothing
// leaves the clear colour everywhere). With --differs-from, also that a good part of it differs from
// another picture of the same size: a page opened over the HUD dims or covers most of the screen, while the
// world moving behind an unchanged HUD changes only a little of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// A channel step larger than this counts as a changed pixel; smaller ones are dithering and blending noise.
constexpr int kChannelStep = 24;
// The share of changed pixels below which two pictures count as the same screen.
constexpr double kDifferentShare = 0.3;

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

bool Load(const char* path, Picture& picture) {
    int channels = 0;
    picture.pixels.reset(stbi_load(path, &picture.w, &picture.h, &channels, 4));
    if (!picture.pixels) std::fprintf(stderr, "cannot read %s: %s\n", path, stbi_failure_reason());
    return picture.pixels != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const bool compare = argc == 6 && std::strcmp(argv[4], "--differs-from") == 0;
    if (argc != 4 && !compare) {
        std::fprintf(stderr, "usage: %s FILE.png WIDTH HEIGHT [--differs-from OTHER.png]\n", argv[0]);
        return 2;
    }
    Picture picture;
    if (!Load(argv[1], picture)) return 1;
    const long count = static_cast<long>(picture.w) * picture.h;
    std::set<unsigned> colours;
    for (long i = 0; i < count; ++i) {
        const unsigned char* p = picture.pixels.get() + i * 4;
        colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
    }
    std::printf("%dx%d, %zu colours\n", picture.w, picture.h, colours.size());
    if (picture.w != std::atoi(argv[2]) || picture.h != std::atoi(argv[3])) {
        std::fprintf(stderr, "expected %sx%s\n", argv[2], argv[3]);
        return 1;
    }
    if (colours.size() < 2) {
        std::fprintf(stderr, "the picture is one flat colour\n");
        return 1;
    }
    if (compare) {
        Picture other;
        if (!Load(argv[5], other)) return 1;
        if (other.w != picture.w || other.h != picture.h) {
            std::fprintf(stderr, "%s is %dx%d\n", argv[5], other.w, other.h);
            return 1;
        }
        long changed = 0;
        for (long i = 0; i < count; ++i) {
            const unsigned char* a = picture.pixels.get() + i * 4;
            const unsigned char* b = other.pixels.get() + i * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a[c] - b[c]) > kChannelStep) {
                    ++changed;
                    break;
                }
            }
        }
        const double share = static_cast<double>(changed) / static_cast<double>(count);
        std::printf("%.1f%% differs from %s\n", share * 100.0, argv[5]);
        if (share < kDifferentShare) {
            std::fprintf(stderr, "less than %.0f%% differs: the same screen\n", kDifferentShare * 100.0);
            return 1;
        }
    }
    return 0;
}
