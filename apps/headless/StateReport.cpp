/*
 * Gathers the run's final state from the engine clock, the active scene, one game snapshot and the
 * kit recorder's lists, then writes it as indented JSON. The ordered JSON type keeps keys in the
 * order they are assigned, so moving an assignment in CollectState moves the key in the file.
 * Top-level values that are absent become null instead of being left out, which keeps the set of
 * keys the same for every run.
 */
#include "StateReport.h"

#include <optional>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Scenes/SceneManager.h>

#include <Game/Scenes/GameSnapshot.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include "InputReplay.h"
#include "KitRecorder.h"

namespace Delve::Headless {

namespace {

nlohmann::ordered_json Position(Engine::Vector3 p) {
    return nlohmann::ordered_json::array({p.x, p.y, p.z});
}

}  // namespace

nlohmann::ordered_json CollectState(const KitRecorder& kit) {
    using Json = nlohmann::ordered_json;
    Json state = Json::object();
    state["frames"] = Engine::Time::FrameCount();
    state["time"] = Engine::Time::Elapsed();
    state["scene"] = Engine::SceneManager::Current().ActiveScene().BuildIndex();

    const Game::GameSnapshot game = Game::TakeSnapshot();
    state["coins"] = game.coins;
    state["strength"] = game.strength;
    state["rebirthLevel"] = game.rebirthLevel;
    state["bag"] = game.bag;
    state["bagCapacity"] = game.bagCapacity;
    // Level 0 is a real value and stays 0; only a negative currentLevel becomes null.
    state["level"] = game.currentLevel >= 0 ? Json(game.currentLevel) : Json(nullptr);
    state["bestMineLevel"] = game.bestMineLevel;
    state["pickaxe"] = game.equippedPickaxe;
    // The game's own reading first; else the motor a teleport moves.
    std::optional<Engine::Vector3> player = game.playerPosition;
    // The motor's position is used only when the snapshot has none; with neither, "player" is
    // null.
    if (const Ketterbol::Kcc::KccMotor* motor = Replay::FindPlayerMotor(); !player && motor)
        player = motor->TransientPosition();
    state["player"] = player ? Position(*player) : Json(nullptr);
    state["tutorialMainCompleted"] = game.mainTutorialCompleted;
    Json miners = Json::array();
    for (const Game::MinerSnapshot& miner : game.miners)
        miners.push_back({{"position", Position(miner.position)}, {"state", miner.state}});
    state["miners"] = std::move(miners);
    state["kitEvents"] = kit.Events();
    state["adRequests"] = kit.AdRequests();
    return state;
}

bool WriteState(const std::filesystem::path& path, const nlohmann::ordered_json& state, std::string& error) {
    if (!Engine::Paths::WriteFileAtomic(path, state.dump(2) + "\n")) {
        error = "--state: cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

}  // namespace Delve::Headless
