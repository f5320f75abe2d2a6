// Loads every settings asset of the game and lists what the game needs and the content lacks; exit status 1
// when anything is missing. `--help` lists the options.
#include <cstdio>
#include <filesystem>
#include <string>

#include <cstdlib>

#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Platform/Paths.h>

#include <Game/Config/ContentCheck.h>
#include <Game/Scenes/BuildList.h>

#include "Cli.h"

int main(int argc, char** argv) {
    std::string folder = Engine::Paths::AssetsPath().string();
    CLI::App app{"Checks that the shipped content holds everything the game needs."};
    Delve::Cli::SetUp(app, "delve-contentcheck");
    app.add_option("assets", folder, "Assets folder to check (default: the one the game reads)")
        ->capture_default_str()
        ->type_name("FOLDER")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    if (auto status = Delve::Cli::Parse(app, argc, argv)) return *status;

    const std::filesystem::path root(folder);
    // The game registers its templates from the content being checked; every name must have one.
    ::setenv("KT_ASSETS_DIR", root.c_str(), 1);
    Engine::Runtime runtime;
    Game::RegisterGameTemplates();
    Game::ContentCheckOptions options;
    options.templateExists = [](std::string_view name) { return Engine::TemplateRegistry::Contains(name); };
    const auto issues = Game::CheckContent(root, options);
    for (const auto& issue : issues) std::fprintf(stderr, "error: %s\n", issue.Text().c_str());
    if (!issues.empty()) {
        std::fprintf(stderr, "%zu problem(s) in %s\n", issues.size(), root.string().c_str());
        return 1;
    }
    std::printf("content in %s is complete\n", root.string().c_str());
    return 0;
}
