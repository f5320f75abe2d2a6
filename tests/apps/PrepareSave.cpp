// Writes the records of a player past the main tutorial into a data folder, with the game's own record code,
// so that window runs over that folder show the HUD's side groups and the pages' buy states.
#include <cstdio>
#include <string>

#include <Engine/Core/Runtime.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>

#include "RunOptions.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    Engine::Runtime runtime;
    Delve::RunOptions options;
    options.dataDir = argv[1];
    if (std::string error; !Delve::ApplyRunOptions(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Coins for the second pickaxe and a bag slot, strength past the first rebirth.
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    Game::DataTutorial::Save();
    Game::DataCurrency::Coin().SetValue(500);
    Game::DataCurrency::Save();
    Game::DataGame::Strength().SetValue(20000);
    Game::DataGame::Save();
    std::printf("records written to %s\n", argv[1]);
    return 0;
}
