#pragma once
// The game scene's hub: the mine levels and the current one, strength per hit, the current loot item and
// the bag, surfacing, the surface scenery, and positions for the computer miners.
#include <memory>
#include <string_view>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Tween/Tween.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Core/MonoSingleton.h>

#include <Game/Progress/IGameplayHud.h>

namespace Game {

class AdsPlayerBanner;
class BlockTraining;
class LevelMine;
class Item;

struct GameManagerParts {
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxItemCollect;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxBagFull;
    std::vector<Engine::Ref<BlockTraining>> blockTrainings;
    std::vector<Engine::Ref<Engine::Transform>> shops;
    std::vector<Engine::Ref<LevelMine>> levelMines;  // top down
    Engine::Ref<Engine::GameObject> envObj;
    std::vector<Engine::Ref<Engine::Renderer>> meshRenderers;
};

class GameManager : public Ketterbol::Core::MonoSingleton<GameManager> {
public:
    static constexpr std::string_view kShortName = "GameManager";
    static constexpr std::string_view kQualifiedName = "Game.GameManager";
    static constexpr float kLevelHideDelay = 2.0f;
    static constexpr float kSceneryHideDelay = 0.5f;
    static constexpr float kOnMineHeight = -3.0f;

    explicit GameManager(GameManagerParts parts = {});

    bool PersistAcrossScenes() const override { return false; }

    void SetHpMine();
    void ActiveLevelMine();
    void NextActiveLevelMine();
    void OnMine();
    void Surface();
    void AddStrength(double strengthMulti);
    void SetItemCurrent(Item* item);
    void CollectItem();
    static bool IsTutSoftBagFull();
    static bool IsTutSoftSellItem();
    Engine::Vector3 GetRandomShop() const;
    Engine::Vector3 GetPosMine() const;
    void SetMeshRenderersEnabled(bool enabled);
    void GetMeshRenderers();

    IGameplayHud* Gui() const { return gui_.Get(); }
    // The banner component on this object (none in a scene built without it).
    AdsPlayerBanner* AdsBanner() const;
    void SetGui(IGameplayHud* gui) { gui_ = gui; }
    Item* ItemCurrent() const;
    int32_t IndexMineCurrent() const { return indexMineCurrent_; }
    bool IsOnMine() const { return isOnMine_; }
    const std::vector<Engine::Ref<LevelMine>>& LevelMines() const { return parts_.levelMines; }
    const std::vector<Engine::Ref<BlockTraining>>& BlockTrainings() const { return parts_.blockTrainings; }
    const std::vector<Engine::Ref<Engine::Transform>>& Shops() const { return parts_.shops; }
    LevelMine* CurrentLevel() const;
    // Logs every missing precondition of the scene (levels, their three blocks, training blocks, the player).
    bool ValidateScene() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    GameManagerParts parts_;
    Engine::Ref<IGameplayHud> gui_;
    Engine::Ref<Engine::Component> itemCurrent_;
    int32_t indexMineCurrent_ = 0;
    bool isOnMine_ = false;
    // Pending hides, cancelled when what they would hide is shown again.
    std::vector<Engine::Tween> levelHides_;
    Engine::Tween sceneryHide_;
};

}  // namespace Game
