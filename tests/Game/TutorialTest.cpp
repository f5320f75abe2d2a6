// The tutorial on the real game scene from a fresh save, walked with the stick and pressed like a player:
// the seven steps, what each one shows and gates, the events in order, and a run left mid-way.
#include <algorithm>
#include <fstream>

#include <Engine/Core/Find.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Data/DataFileHandler.h>

#include <Game/Glue/AdsHelper.h>
#include <Game/Progress/Tutorial.h>

#include "GameSceneSupport.h"

namespace {

using namespace GameSceneSupport;

// "tutorial_start 1", "tutorial_done 7", in order, as the logging client holds them.
std::vector<std::string> TutorialEvents(const TorvelSdk::FakeAnalyticsService&) {
    std::vector<std::string> out;
    for (const TorvelSdk::UrlEntry& entry : TorvelSdk::TorvelLog::Instance()->PendingRequests()) {
        const std::string& url = entry.url;
        for (const char* name : {"tutorial_start", "tutorial_done"}) {
            if (url.find(std::string("eventName=") + name) == std::string::npos) continue;
            const auto step = url.find("step=_i");
            out.push_back(
                std::string(name) + " " +
                (step == std::string::npos ? "?" : url.substr(step + 7, url.find('&', step) - step - 7)));
        }
    }
    return out;
}

// Steers the stick toward `target` (on the ground plane) relative to the camera, frame by frame, until
// `done` holds; lets go of the stick either way.
template <class F>
bool WalkTo(GameRun& run, Vector3 target, F done, int limit = 60 * 20) {
    const bool ok = run.StepUntil(
        [&] {
            if (done()) return true;
            const Engine::Transform& cam = Engine::Camera::Main()->GetTransform();
            Vector3 fwd = cam.Forward();
            Vector3 right = cam.Right();
            fwd.y = right.y = 0;
            Vector3 to = target - run.Player().Position();
            to.y = 0;
            const float len = to.Magnitude();
            if (len < 0.05f) {
                Engine::Gamepad::Current().SetLeftStick({0, 0});
                return false;
            }
            to = to / len;
            Engine::Vector2 stick{Vector3::Dot(to, right.Normalized()), Vector3::Dot(to, fwd.Normalized())};
            if (len < 1.0f) stick = stick * std::max(0.3f, len);
            Engine::Gamepad::Current().SetLeftStick(stick);
            return false;
        },
        limit);
    Engine::Gamepad::Current().SetLeftStick({0, 0});
    return ok;
}

// Over the centre of the shaft, where the blocks below are dug one after another.
bool OverShaft(const Game::Character& player) {
    const Vector3 p = player.Position();
    return p.x * p.x + p.z * p.z < 0.3f * 0.3f;
}

Engine::Button* ActiveButton(const std::string& name) {
    for (Engine::Button* b : Engine::FindObjectsByType<Engine::Button>())
        if (b->IsActiveAndEnabled() && b->GetGameObject().Name() == name) return b;
    return nullptr;
}

bool LineShown(const Game::Tutorial& t) {
    Engine::LineRenderer* line = t.Parts().line.Get();
    return line && line->GetGameObject().ActiveSelf();
}

std::filesystem::path TutorialFile() {
    return Ketterbol::Data::DataFileHandler::DevicePath(Game::DataTutorial::kQualifiedName);
}

using TutorialTest = GameSceneTest;

// Records the toasts while alive (the handler lives in the run's state).
struct Toasts {
    Toasts() {
        previous = Game::AdsHelper::SetToastHandler([this](std::string_view t) { shown.emplace_back(t); });
    }
    ~Toasts() { Game::AdsHelper::SetToastHandler(previous); }
    Game::AdsHelper::ToastHandler previous;
    std::vector<std::string> shown;
};

int Interstitials(const GameRun& run) {
    return static_cast<int>(
        std::count_if(run.network->shows.begin(), run.network->shows.end(),
                      [](const auto& s) { return s.format == TorvelSdk::AdFormat::Interstitial; }));
}

TEST_F(TutorialTest, AFreshPlayerIsLedFromTheFirstBlockToTheSecondPickaxe) {
    GameRun run(dataDir_);
    Toasts toasts;
    run.StartKit();
    // Left over from before: the tutorial starts over from these.
    Game::DataCurrency::Coin().SetValue(300);
    Game::DataGame::Strength().SetValue(40);
    run.LoadGame();
    Game::Tutorial& tut = *Game::Tutorial::Instance();
    Game::Character& player = run.Player();
    Game::GameManager& manager = run.Manager();

    // Step 1: the line from the player to level 0's digging place.
    EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), 1.0);
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 0.0);
    EXPECT_TRUE(Game::DataGame::Bags().empty());
    EXPECT_EQ(TutorialEvents(*run.analytics), std::vector<std::string>{"tutorial_start 1"});
    ASSERT_TRUE(LineShown(tut));
    EXPECT_NEAR(tut.LinePos1().x, 0, 1e-4f);
    EXPECT_NEAR(tut.LinePos1().z, 0, 1e-4f);
    EXPECT_NEAR(tut.Parts().line->GetPosition(0).z, player.Position().z, 0.2f);
    EXPECT_TRUE(tut.Parts().arrow->ActiveSelf());
    const auto* hud = Engine::FindFirstObjectByType<Game::GuiGameplay>();
    EXPECT_FALSE(hud->Parts().groupButtonLeft->ActiveSelf());

    // Step 2: the three blocks of level 0 dug; no interstitial, the loot hint 0.7 s after the third.
    ASSERT_TRUE(WalkTo(run, {0, 0, 0}, [&] { return OverShaft(player); }));
    run.Step(5);
    EXPECT_EQ(tut.ContentShown(), "Start Mining!");
    ASSERT_TRUE(run.StepUntil([&] { return TutorialEvents(*run.analytics).size() == 2; }, 60 * 40));
    const double third = Engine::Time::Elapsed();
    EXPECT_FALSE(LineShown(tut));
    run.Step(3);
    EXPECT_EQ(Interstitials(run), 0);
    ASSERT_TRUE(run.StepUntil([&] { return LineShown(tut); }, 120));
    EXPECT_NEAR(Engine::Time::Elapsed() - third, 0.7, 2 * kDt);
    EXPECT_EQ(tut.ContentShown(), "Collect Loot!");
    const Vector3 spawn = manager.LevelMines()[1]->posSpawns().front()->Position();
    EXPECT_NEAR((tut.LinePos1() - spawn).Magnitude(), 0, 1e-4f);

    // The player falls to level 1 and walks onto an item: frozen, the collect button and the backdrop shown.
    ASSERT_TRUE(run.StepUntil(
        [&] { return player.Position().y < -3.5f && player.Motor()->GroundingStatus.IsStableOnGround; },
        300));
    Game::LevelMine& level1 = *manager.LevelMines()[1];
    ASSERT_FALSE(level1.Items().empty());
    const Vector3 itemPos = level1.Items().front()->GetTransform().Position();
    ASSERT_TRUE(WalkTo(run, itemPos, [&] { return manager.ItemCurrent() != nullptr; }));
    EXPECT_FALSE(player.Motor()->Enabled());
    EXPECT_TRUE(tut.Parts().bgTut->ActiveSelf());
    ASSERT_TRUE(run.HudButton(true).GetGameObject().ActiveSelf());

    // Step 3: collected; the surface hint, and digging refused from here on.
    run.HudButton(true).Press();
    EXPECT_EQ(Game::DataGame::Bags().size(), 1u);
    EXPECT_TRUE(tut.isShowSurface);
    EXPECT_TRUE(tut.Parts().tutSurface->ActiveSelf());
    EXPECT_FALSE(LineShown(tut));
    run.Step(10);
    ASSERT_TRUE(run.HudButton(false).GetGameObject().ActiveInHierarchy());
    // Step 4: surfacing logs step 4 twice and points at the sell stand.
    run.HudButton(false).Press();
    run.Step();
    EXPECT_FALSE(tut.Parts().tutSurface->ActiveSelf());
    EXPECT_TRUE(tut.isShowShopSell);
    EXPECT_EQ(tut.ContentShown(), "Sell your Loots to get Coins!");
    const Vector3 sell = tut.Parts().shopSellObj->GetTransform().Position();
    EXPECT_NEAR((tut.LinePos1() - sell).Magnitude(), 0, 1e-4f);
    // Back on level 0's first block, nothing is dug any more.
    const double strength = Game::DataGame::Strength().Value();
    ASSERT_TRUE(WalkTo(run, {0, 0, 0}, [&] { return OverShaft(player); }));
    run.Step(90);
    EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), strength);
    EXPECT_FALSE(manager.LevelMines()[0]->Blocks()[0]->IsDie());

    // Step 5: the sale pays 25 whatever the loot is worth; the line goes to the pickaxe stand.
    ASSERT_TRUE(WalkTo(run, sell, [] { return Game::DataGame::Bags().empty(); }));
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 25.0);
    EXPECT_EQ(tut.ContentShown(), "Upgrade your Pickaxe!");
    EXPECT_TRUE(tut.isShowShopPickaxe);
    const Vector3 pickaxe = tut.Parts().shopPickaxeObj->GetTransform().Position();
    EXPECT_NEAR((tut.LinePos1() - pickaxe).Magnitude(), 0, 1e-4f);

    // Step 6: entering the stand opens the page; the second pickaxe's buy button moves into its backdrop.
    ASSERT_TRUE(WalkTo(run, pickaxe, [] { return ActiveButton("BtnBuyPickaxe2") != nullptr; }));
    EXPECT_FALSE(LineShown(tut));
    EXPECT_EQ(tut.ContentShown(), "");
    run.Step(30);
    ASSERT_NE(ActiveButton("BtnBuyPickaxe2"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(TutorialFile()));

    // Step 7: bought; the record saved at once, the toast, the side buttons, the page closed.
    ActiveButton("BtnBuyPickaxe2")->Press();
    EXPECT_TRUE(std::filesystem::exists(TutorialFile()));
    const auto written = std::filesystem::last_write_time(TutorialFile());
    EXPECT_TRUE(Game::DataTutorial::IsTutMainCompleted().Value());
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"Tutorial successfully!"});
    EXPECT_TRUE(hud->Parts().groupButtonLeft->ActiveSelf());
    EXPECT_TRUE(hud->Parts().groupButtonRight->ActiveSelf());
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 0.0);
    run.Step(60);
    EXPECT_EQ(ActiveButton("BtnBuyPickaxe2"), nullptr);
    EXPECT_EQ(ActiveButton("BtnEquipPickaxe2"), nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(TutorialFile()), written);
    EXPECT_EQ(TutorialEvents(*run.analytics),
              (std::vector<std::string>{"tutorial_start 1", "tutorial_start 2", "tutorial_start 3",
                                        "tutorial_start 4", "tutorial_start 4", "tutorial_start 5",
                                        "tutorial_start 6", "tutorial_done 7"}));
}

TEST_F(TutorialTest, ATutorialLeftMidWayStartsOverWithTheStartingValues) {
    {
        GameRun run(dataDir_);
        run.StartKit();
        run.LoadGame();
        Game::Character& player = run.Player();
        ASSERT_TRUE(WalkTo(run, {0, 0, 0}, [&] { return OverShaft(player); }));
        ASSERT_TRUE(run.StepUntil([&] { return TutorialEvents(*run.analytics).size() == 2; }, 60 * 40));
        Game::DataCurrency::Coin().SetValue(7);
        EXPECT_GT(Game::DataGame::Strength().Value(), 1.0);
    }
    GameRun again(dataDir_);
    again.StartKit();
    EXPECT_GT(Game::DataGame::Strength().Value(), 1.0);  // what the quit saved
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 7.0);
    again.LoadGame();
    EXPECT_FALSE(Game::DataTutorial::IsTutMainCompleted().Value());
    EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), 1.0);
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 0.0);
    EXPECT_EQ(TutorialEvents(*again.analytics), std::vector<std::string>{"tutorial_start 1"});
    EXPECT_TRUE(LineShown(*Game::Tutorial::Instance()));
}

// After the main tutorial, loot in the bag on the surface keeps a line to the sell stand; the sale removes
// it.
TEST_F(TutorialTest, AfterTheTutorialLootOnTheSurfacePointsToTheSellStandUntilSold) {
    GameRun run(dataDir_);
    run.StartKit();
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    Game::Tutorial& tut = *Game::Tutorial::Instance();
    EXPECT_FALSE(LineShown(tut));
    Game::DataGame::Bags().push_back("Pebble");
    run.Step(2);
    ASSERT_TRUE(LineShown(tut));
    const Vector3 sell = tut.Parts().shopSellObj->GetTransform().Position();
    EXPECT_NEAR((tut.LinePos1() - sell).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(tut.ContentShown(), "");
    ASSERT_TRUE(WalkTo(run, sell, [] { return Game::DataGame::Bags().empty(); }));
    run.Step(2);
    EXPECT_FALSE(LineShown(tut));
    EXPECT_EQ(TutorialEvents(*run.analytics), std::vector<std::string>{});
}

}  // namespace

namespace {

// A player who has played, saved on disk the way a quit saves it.
void SaveProgressedPlayer(const std::filesystem::path& dataDir) {
    GameRun run(dataDir);
    run.StartKit();
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    Game::DataCurrency::Coin().SetValue(300);
    Game::DataGame::Strength().SetValue(40);
    Game::DataWeapon::GetWeapon("Stone Pickaxe").Unlock();
    Game::DataWeapon::SetWeaponEquipped("Stone Pickaxe");
    run.LoadGame();
}

std::filesystem::path RecordFile(std::string_view name) {
    return Ketterbol::Data::DataFileHandler::DevicePath(name);
}

}  // namespace

// A lost or unreadable tutorial record beside saved game and currency records keeps the player's progress
// and counts the tutorial as done; with those records lost too the player is new and gets the tutorial.
TEST_F(TutorialTest, ALostTutorialRecordKeepsAProgressedPlayerAndAFreshSaveStillGetsTheTutorial) {
    enum class Loss { Deleted, Corrupted, EverythingDeleted };
    for (const Loss loss : {Loss::Deleted, Loss::Corrupted, Loss::EverythingDeleted}) {
        SCOPED_TRACE(static_cast<int>(loss));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        SaveProgressedPlayer(dataDir_);
        GameRun run(dataDir_);
        ASSERT_TRUE(std::filesystem::exists(RecordFile(Game::DataTutorial::kQualifiedName)));
        if (loss == Loss::Corrupted)
            std::ofstream(RecordFile(Game::DataTutorial::kQualifiedName), std::ios::binary | std::ios::trunc)
                << "\x7f garbage, not a record";
        else
            std::filesystem::remove(RecordFile(Game::DataTutorial::kQualifiedName));
        if (loss == Loss::EverythingDeleted)
            for (std::string_view name : {Game::DataGame::kQualifiedName, Game::DataCurrency::kQualifiedName})
                std::filesystem::remove(RecordFile(name));
        const bool fresh = loss == Loss::EverythingDeleted;

        run.StartKit();
        run.LoadGame();
        const auto* hud = Engine::FindFirstObjectByType<Game::GuiGameplay>();
        EXPECT_EQ(Game::DataTutorial::IsTutMainCompleted().Value(), !fresh);
        EXPECT_EQ(LineShown(*Game::Tutorial::Instance()), fresh);
        EXPECT_EQ(hud->Parts().groupButtonLeft->ActiveSelf(), !fresh);
        EXPECT_EQ(TutorialEvents(*run.analytics),
                  fresh ? std::vector<std::string>{"tutorial_start 1"} : std::vector<std::string>{});
        EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), fresh ? 0.0 : 300.0);
        EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), fresh ? 1.0 : 40.0);
        // The weapon record was kept either way: what was bought stays.
        EXPECT_EQ(Game::DataWeapon::WeaponEquipped(), "Stone Pickaxe");
        // The repaired record is on disk at once: a crash now does not lose it again.
        EXPECT_EQ(std::filesystem::exists(RecordFile(Game::DataTutorial::kQualifiedName)), !fresh);
    }
}

// After the main tutorial: the bag-full hint shows when a collection fills the bag exactly and hides on
// surfacing; three surfacings end it for good.
TEST_F(TutorialTest, TheBagFullHintShowsWhenACollectionFillsTheBagUntilThreeSurfacings) {
    GameRun run(dataDir_);
    run.StartKit();
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    Game::GameManager& manager = run.Manager();
    Engine::GameObject* hint = Game::Tutorial::Instance()->TutSoftBagFull();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveSelf());
    const int capacity = Game::DataGame::BagCapacity().Value();
    auto& bags = Game::DataGame::Bags();
    // Collects the first item of level 1 with `held` items already in the bag.
    const auto collect = [&](int held) {
        bags.assign(static_cast<std::size_t>(held), std::string("Pebble"));
        Game::LevelMine& level1 = *manager.LevelMines()[1];
        Game::Item* item = level1.Items().front()->GetComponent<Game::Item>();
        EXPECT_NE(item, nullptr);
        manager.SetItemCurrent(item);
        run.Step();
        run.HudButton(true).Press();
        run.Step();
    };

    collect(capacity - 2);  // one short of full
    EXPECT_FALSE(hint->ActiveSelf());
    collect(capacity - 1);
    EXPECT_EQ(static_cast<int>(bags.size()), capacity);
    EXPECT_TRUE(hint->ActiveSelf());
    manager.Surface();
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(Game::DataTutorial::CountTutBagFull().Value(), 1);
    for (int surfacing = 2; surfacing <= 3; ++surfacing) {
        collect(capacity - 1);
        EXPECT_TRUE(hint->ActiveSelf());
        manager.Surface();
        EXPECT_FALSE(hint->ActiveSelf());
    }
    EXPECT_TRUE(Game::DataTutorial::IsTutSoftBagFullCompleted().Value());
    collect(capacity - 1);
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(Game::DataTutorial::CountTutBagFull().Value(), 3);
}

// The rebirth hint and its hand point at the rebirth button while a first rebirth is in reach.
TEST_F(TutorialTest, TheRebirthHintShowsWhileTheFirstRebirthIsInReach) {
    GameRun run(dataDir_);
    run.StartKit();
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    const Game::TutorialParts& parts = Game::Tutorial::Instance()->Parts();
    ASSERT_TRUE(parts.tutRebirth.Get() && parts.handTutRebirth.Get());
    struct Case {
        double strength;
        int rebirthLevel;
        bool completed;
        bool shown;
    };
    const Case cases[] = {
        {13999, 1, false, false},
        {14000, 1, false, true},
        {14000, 1, true, false},
        {1e9, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        Game::DataGame::Strength().SetValue(c.strength);
        Game::DataGame::RebirthLevel().SetValue(c.rebirthLevel);
        Game::DataTutorial::IsTutRebirthCompleted().SetValue(c.completed);
        run.Step();
        EXPECT_EQ(parts.tutRebirth->ActiveSelf(), c.shown);
        EXPECT_EQ(parts.handTutRebirth->ActiveSelf(), c.shown);
    }
    // Pointing at the button itself, under the same side group.
    EXPECT_EQ(parts.tutRebirth->GetTransform().Parent()->GetGameObject().Name(), "BtnRebirth");
}
