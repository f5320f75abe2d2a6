#pragma once
// The tutorial's seam: the flags and steps the rules of digging, loot and stands consult while the main
// tutorial is not complete. The tutorial itself (its guide line, arrow, hints and steps) fills it later;
// with the main tutorial completed none of this is reached.
#include <string_view>

#include <Engine/Core/Object.h>
#include <Ketterbol/Core/MonoSingleton.h>

namespace Game {

class Tutorial : public Ketterbol::Core::MonoSingleton<Tutorial> {
public:
    static constexpr std::string_view kShortName = "Tutorial";
    static constexpr std::string_view kQualifiedName = "Game.Tutorial";

    bool PersistAcrossScenes() const override { return false; }

    bool isShowSurface = false;
    bool isShowShopSell = false;
    bool isShowShopPickaxe = false;

    // The bag-full hint object (shown by the game manager).
    void SetTutSoftBagFull(Engine::Ref<Engine::GameObject> hint) { tutSoftBagFull_ = hint; }
    Engine::GameObject* TutSoftBagFull() const { return tutSoftBagFull_.Get(); }

    virtual void ShowTutMine(bool) {}
    virtual void ShowContent(bool, std::string_view) {}
    virtual void ShowTutLootItem() {}
    virtual void ShowTutSurface(bool show) { isShowSurface = show; }
    virtual void ShowTutSell(bool show) { isShowShopSell = show; }
    virtual void HideTutSell() { isShowShopSell = false; }
    virtual void ShowTutPickaxe() { isShowShopPickaxe = true; }
    virtual void ShowTutBuyPickaxe() { isShowShopPickaxe = false; }
    virtual void ShowTutCollectItem() {}
    virtual void ShowTutButtonRebirth(bool) {}
    virtual void DoneTutMain() {}

private:
    Engine::Ref<Engine::GameObject> tutSoftBagFull_;
};

}  // namespace Game
