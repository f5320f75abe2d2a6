#pragma once
// The tutorial: leads a fresh player through one cycle (dig level 0, collect loot below, surface, sell, walk
// to the pickaxe stand, buy the second pickaxe) with a guide line on the ground, an arrow over the goal, a
// hint box and a dimming backdrop. The objects the player acts on call the step operations; only the
// completion is saved, so a tutorial left mid-way starts over on the next game scene.
#include <string>
#include <string_view>

#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoSingleton.h>

namespace Game {

class LevelMine;

// The scene objects the tutorial shows; any may be missing (that part of the guide is then not shown).
struct TutorialParts {
    Engine::Ref<Engine::LineRenderer> line;
    Engine::Ref<Engine::GameObject> mineLevel1;
    Engine::Ref<LevelMine> mineLevel2;
    Engine::Ref<Engine::GameObject> arrow;
    Engine::Ref<Engine::GameObject> bgTxt;
    Engine::Ref<Engine::Text> contentTxt;
    Engine::Ref<Engine::GameObject> bgTut;
    Engine::Ref<Engine::GameObject> tutRebirth;
    Engine::Ref<Engine::GameObject> handTutRebirth;
    Engine::Ref<Engine::GameObject> tutSurface;
    Engine::Ref<Engine::GameObject> tutBuyPickaxe;
    Engine::Ref<Engine::GameObject> shopSellObj;
    Engine::Ref<Engine::GameObject> shopPickaxeObj;
    Engine::Ref<Engine::GameObject> tutSoftBagFull;
};

class Tutorial : public Ketterbol::Core::MonoSingleton<Tutorial> {
public:
    static constexpr std::string_view kShortName = "Tutorial";
    static constexpr std::string_view kQualifiedName = "Game.Tutorial";
    static constexpr float kLootDelay = 0.7f;
    static constexpr std::string_view kTextMine = "Start Mining!";
    static constexpr std::string_view kTextLoot = "Collect Loot!";
    static constexpr std::string_view kTextSell = "Sell your Loots to get Coins!";
    static constexpr std::string_view kTextPickaxe = "Upgrade your Pickaxe!";
    static constexpr std::string_view kTextDone = "Tutorial successfully!";

    Tutorial() = default;
    explicit Tutorial(TutorialParts parts) : parts_(std::move(parts)) {}

    bool PersistAcrossScenes() const override { return false; }
    static int LineLengthId();

    // Started false with every game scene and never reset within it.
    bool isShowSurface = false;
    bool isShowShopSell = false;
    bool isShowShopPickaxe = false;

    const TutorialParts& Parts() const { return parts_; }
    Engine::Vector3 LinePos1() const { return linePos1_; }
    // The hint box's text while shown, else empty.
    std::string ContentShown() const;

    // The bag-full hint object (shown by the game manager).
    void SetTutSoftBagFull(Engine::Ref<Engine::GameObject> hint) { parts_.tutSoftBagFull = hint; }
    Engine::GameObject* TutSoftBagFull() const { return parts_.tutSoftBagFull.Get(); }

    void Init();
    void ShowArrow(bool show, Engine::Vector3 pos);
    void ShowLine(bool show, Engine::Vector3 pos = {});
    virtual void ShowContent(bool show, std::string_view text);
    virtual void ShowTutMine(bool show);
    virtual void ShowTutCollectItem();
    virtual void ShowTutSurface(bool show);
    virtual void ShowTutSell(bool showContent);
    virtual void HideTutSell();
    virtual void ShowTutPickaxe();
    virtual void ShowTutBuyPickaxe();
    virtual void ShowTutLootItem();
    virtual void DoneTutMain();
    virtual void ShowTutButtonRebirth(bool show);
    void ShowTutSoftBagFull(bool show);

protected:
    void Start() override;
    void Tick() override;

private:
    void ShowBgTutAtIndex2();
    static void RecoverLostRecord();
    static void SetShown(const Engine::Ref<Engine::GameObject>& go, bool show);

    TutorialParts parts_;
    Engine::Vector3 linePos1_{};
};

}  // namespace Game
