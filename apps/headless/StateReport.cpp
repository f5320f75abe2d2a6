#include "StateReport.h"

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Scenes/SceneManager.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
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

    state["coins"] = Game::DataCurrency::Coin().Value();
    state["strength"] = Game::DataGame::Strength().Value();
    state["rebirthLevel"] = Game::DataGame::RebirthLevel().Value();
    Json bag = Json::array();
    for (const auto& item : Game::DataGame::Bags()) bag.push_back(item ? Json(*item) : Json(nullptr));
    state["bag"] = std::move(bag);
    state["bagCapacity"] = Game::DataGame::BagCapacity().Value();
    state["level"] = nullptr;  // the current mine level, once the game scene has one
    state["bestMineLevel"] = Game::DataGame::BestMineLevel().Value();
    state["pickaxe"] = Game::DataWeapon::WeaponEquipped();
    const Ketterbol::Kcc::KccMotor* player = FindPlayerMotor();
    state["player"] = player ? Position(player->TransientPosition()) : Json(nullptr);
    state["tutorialMainCompleted"] = Game::DataTutorial::IsTutMainCompleted().Value();
    state["miners"] = Json::array();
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
