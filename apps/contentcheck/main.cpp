// contentcheck [assets folder]: loads every settings asset of the game and lists what the game needs
// and the content lacks. Without an argument it checks the folder the game itself reads.
#include <cstdio>
#include <filesystem>

#include <Engine/Platform/Paths.h>

#include <Game/Config/ContentCheck.h>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [assets folder]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root =
        argc == 2 ? std::filesystem::path(argv[1]) : Engine::Paths::AssetsPath();
    const auto issues = Game::CheckContent(root);
    for (const auto& issue : issues) std::fprintf(stderr, "error: %s\n", issue.Text().c_str());
    if (!issues.empty()) {
        std::fprintf(stderr, "%zu problem(s) in %s\n", issues.size(), root.string().c_str());
        return 1;
    }
    std::printf("content in %s is complete\n", root.string().c_str());
    return 0;
}
