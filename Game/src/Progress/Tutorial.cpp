/*
 * Leads a new player through mining, looting, surfacing, selling and buying a pickaxe with a line,
 * an arrow, text and overlays. Outside callers trigger most steps, and each step sets up the
 * guides it needs and logs its number. ShowLine stores the far end of the line in linePos1_, while
 * Tick keeps the near end on the player. DoneTutMain saves the completion and runs Init again to
 * clear the screen.
 */
#include <Game/Progress/Tutorial.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Render/Material.h>
#include <Engine/Tween/Tweens.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/AdsPlayerBanner.h>
#include <Game/Glue/LogHelper.h>
#include <Game/Progress/GameManager.h>
#include <Game/World/LevelMine.h>

namespace Game {

namespace {

Engine::Vector3 PositionOf(const Engine::Ref<Engine::GameObject>& go) {
    Engine::GameObject* g = go.Get();
    return g ? g->GetTransform().Position() : Engine::Vector3{};
}

bool MainDone() {
    return DataTutorial::IsTutMainCompleted().Value();
}

}  // namespace

int Tutorial::LineLengthId() {
    // Looked up once and kept, since Tick needs the id on every call.
    static const int id = Engine::RenderShader::PropertyToID("_LineLength");
    return id;
}

void Tutorial::SetShown(const Engine::Ref<Engine::GameObject>& go, bool show) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(show);
}

// Gives the text only while its box is active. Hiding the box leaves the old text in the widget,
// so the text alone would not show whether it is visible.
std::string Tutorial::ContentShown() const {
    Engine::GameObject* box = parts_.bgTxt.Get();
    Engine::Text* text = parts_.contentTxt.Get();
    if (!box || !box->ActiveSelf() || !text) return {};
    return std::string(text->GetText());
}

void Tutorial::Start() {
    MonoSingleton::Start();
    Init();
}

// A tutorial record that is missing or unreadable beside saved game and currency records belongs to a
// player who has played: the tutorial counts as done rather than wiping that progress.
void Tutorial::RecoverLostRecord() {
    // Only an unfinished tutorial with a fresh record can be a lost one.
    if (MainDone() || !DataTutorial::IsFresh()) return;
    // When the game and currency records are fresh too, this is a new player and the tutorial must
    // run. One saved record of the two is enough to count as earlier progress.
    if (DataGame::IsFresh() && DataCurrency::IsFresh()) return;
    Engine::Log::Warning("Tutorial record lost beside saved progress: the tutorial counts as done");
    DataTutorial::IsTutMainCompleted().SetValue(true);
    DataTutorial::Save();
}

void Tutorial::Init() {
    // Must come before the reset below, which would otherwise set a returning player's strength to
    // 1, empty the bag and take all coins.
    RecoverLostRecord();
    if (!MainDone()) {
        // Only the completion is saved: a tutorial left mid-way starts over with these values.
        DataGame::Strength().SetValue(1);
        DataGame::Bags().clear();
        DataCurrency::Coin().SetValue(0);
        LogHelper::LogTutorialStart(1);
    }
    // Every guide is hidden first, then the mining step opens if the tutorial is unfinished. After
    // completion this same path only clears the screen.
    ShowArrow(false, {});
    ShowLine(false);
    SetShown(parts_.bgTxt, false);
    SetShown(parts_.bgTut, false);
    SetShown(parts_.tutSurface, false);
    SetShown(parts_.tutBuyPickaxe, false);
    if (!MainDone()) ShowTutMine(true);
}

// Point 0 follows the character and point 1 stays where ShowLine put it. The material receives the
// distance between them: from (0, 0, 0) to (3, 0, 4) the length is 5.
void Tutorial::Tick() {
    Engine::LineRenderer* line = parts_.line.Get();
    if (!line) return;
    Player* player = Player::Instance();
    Character* character = player ? player->Character() : nullptr;
    if (!character) return;
    const Engine::Vector3 from = character->Position();
    if (line->PositionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, from);
    // The line's own material: the dash pattern scales with the length.
    if (Engine::RenderMaterial* material = line->Material())
        material->SetFloat(LineLengthId(), (linePos1_ - from).Magnitude());
}

void Tutorial::ShowArrow(bool show, Engine::Vector3 pos) {
    if (Engine::GameObject* arrow = parts_.arrow.Get()) {
        arrow->GetTransform().SetPosition(pos);
        arrow->SetActive(show);
    }
}

// The arrow goes with the line: hiding one hides both, and showing places the arrow at the target.
void Tutorial::ShowLine(bool show, Engine::Vector3 pos) {
    if (Engine::LineRenderer* line = parts_.line.Get()) line->GetGameObject().SetActive(show);
    if (!show) {
        ShowArrow(false, {});
        return;
    }
    // Stored apart from the renderer's own point, because Tick measures the length from it.
    linePos1_ = pos;
    if (Engine::LineRenderer* line = parts_.line.Get()) {
        if (line->PositionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(1, pos);
    }
    ShowArrow(true, pos);
}

void Tutorial::ShowContent(bool show, std::string_view text) {
    SetShown(parts_.bgTxt, show);
    if (show)
        if (Engine::Text* t = parts_.contentTxt.Get()) t->SetText(std::string(text));
}

void Tutorial::ShowTutMine(bool show) {
    if (show)
        ShowLine(true, PositionOf(parts_.mineLevel1));
    else
        ShowLine(false);
}

void Tutorial::ShowTutCollectItem() {
    SetShown(parts_.bgTut, true);
}

void Tutorial::ShowBgTutAtIndex2() {
    Engine::GameObject* bg = parts_.bgTut.Get();
    if (!bg) return;
    bg->SetActive(true);
    // Above the HUD's first widgets, below the surface button that must stay pressable.
    if (bg->GetTransform().Parent()) bg->GetTransform().SetSiblingIndex(2);
}

// Passing false does more than hide: it moves on to the selling step, which also hides the
// background that was just switched on.
void Tutorial::ShowTutSurface(bool show) {
    if (show) LogHelper::LogTutorialStart(3);
    ShowBgTutAtIndex2();
    ShowLine(false);
    SetShown(parts_.bgTxt, false);
    SetShown(parts_.tutSurface, show);
    // Stays set once shown: digging is refused until the tutorial ends.
    if (show) isShowSurface = true;
    if (!show) ShowTutSell(true);
}

void Tutorial::ShowTutSell(bool showContent) {
    // Surface opens this step after the main tutorial as well, so it is logged only while the
    // tutorial runs.
    if (!MainDone()) LogHelper::LogTutorialStart(4);
    SetShown(parts_.bgTut, false);
    ShowLine(true, PositionOf(parts_.shopSellObj));
    ShowContent(showContent, kTextSell);
    isShowShopSell = true;
}

void Tutorial::HideTutSell() {
    SetShown(parts_.bgTut, false);
    ShowLine(false);
    SetShown(parts_.bgTxt, false);
}

void Tutorial::ShowTutPickaxe() {
    LogHelper::LogTutorialStart(5);
    ShowLine(true, PositionOf(parts_.shopPickaxeObj));
    ShowContent(true, kTextPickaxe);
    isShowShopPickaxe = true;
}

void Tutorial::ShowTutBuyPickaxe() {
    LogHelper::LogTutorialStart(6);
    ShowLine(false);
    SetShown(parts_.bgTxt, false);
}

// Hides the previous guides at once and shows the loot target after kLootDelay. The target is the
// first spawn point of mineLevel2, or the origin when there is none.
void Tutorial::ShowTutLootItem() {
    LogHelper::LogTutorialStart(2);
    ShowLine(false);
    SetShown(parts_.bgTxt, false);
    // The delayed call holds a reference instead of a bare pointer, because the tutorial may be
    // gone by then. It also stops if the tutorial has been completed meanwhile.
    Engine::Ref<Tutorial> self(this);
    Engine::Tweens::DelayedCall(kLootDelay, [self] {
        Tutorial* tutorial = self.Get();
        if (!tutorial || MainDone()) return;
        Engine::Vector3 goal{};
        if (LevelMine* level = tutorial->parts_.mineLevel2.Get())
            if (!level->posSpawns().empty())
                if (Engine::Transform* spawn = level->posSpawns().front().Get()) goal = spawn->Position();
        tutorial->ShowLine(true, goal);
        tutorial->ShowContent(true, kTextLoot);
    });
}

// The completion must be set before Init runs, or Init would reset the player's progress and start
// the tutorial again. The banner is checked last because its conditions include this flag.
void Tutorial::DoneTutMain() {
    DataTutorial::IsTutMainCompleted().SetValue(true);
    DataTutorial::Save();
    AdsHelper::PushToast(kTextDone);
    LogHelper::LogTutorialDone(7);
    Init();
    if (GameManager* manager = GameManager::Instance()) {
        if (IGameplayHud* hud = manager->Gui()) hud->ShowButton();
        if (AdsPlayerBanner* banner = manager->AdsBanner()) banner->CheckShow();
    }
}

void Tutorial::ShowTutButtonRebirth(bool show) {
    SetShown(parts_.tutRebirth, show);
    SetShown(parts_.handTutRebirth, show);
}

void Tutorial::ShowTutSoftBagFull(bool show) {
    SetShown(parts_.tutSoftBagFull, show);
}

}  // namespace Game
