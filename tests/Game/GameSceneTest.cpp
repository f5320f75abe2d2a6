// The real game scene, built by the game's build list from the shipped content: the road of one dig walked
// with the move action, from the surface through level 0 to the loot of level 1, surfacing and the sale,
// and the records read back by a second run over the same data folder.
#include "GameSceneSupport.h"

namespace {

using namespace GameSceneSupport;

TEST_F(GameSceneTest, TheRoadOfOneDigFromTheSurfaceToTheSaleIsSavedAndReadBack) {
    std::string collected;
    double coinsPaid = 0;
    double strength = 0;
    {
        GameRun run(dataDir_);
        run.StartKit();
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        run.LoadGame();
        Game::Character& player = run.Player();
        Game::GameManager& manager = run.Manager();
        ASSERT_EQ(manager.LevelMines().size(), 8u);
        Game::LevelMine& level0 = *manager.LevelMines()[0];
        Game::LevelMine& level1 = *manager.LevelMines()[1];
        ASSERT_EQ(level0.Blocks().size(), 3u);
        EXPECT_NEAR(player.Position().z, 12.0f, 1e-3f);
        // The skin arrives and brings the saved pickaxe before the first swing.
        ASSERT_TRUE(run.StepUntil([&] { return player.Dig()->WeaponCurrent() != nullptr; }, 10));

        // Hits are read off the strength record: each hit adds strength before the block counts it.
        struct Hit {
            double time;
            int block;
        };
        std::vector<Hit> hits;
        Game::DataGame::Strength().EventValueChanged.Add(&hits, [&](double, double) {
            auto* target = dynamic_cast<Game::BlockMine*>(player.AutoDig()->Target());
            hits.push_back({Engine::Time::Elapsed(), target ? target->Index() : -1});
        });

        // Walk toward the shaft with the stick (the camera looks down -z), let go over the block's centre.
        Engine::Gamepad::Current().SetLeftStick({0, 1});
        double contact = -1;
        ASSERT_TRUE(run.StepUntil(
            [&] {
                if (contact < 0 && player.AutoDig()->Target()) contact = Engine::Time::Elapsed();
                return player.Position().z < 0.3f;
            },
            600));
        Engine::Gamepad::Current().SetLeftStick({0, 0});
        ASSERT_GE(contact, 0) << "the walk never touched block 0";

        double levelOpened = -1;
        ASSERT_TRUE(run.StepUntil(
            [&] {
                if (levelOpened < 0 && manager.IndexMineCurrent() == 1) levelOpened = Engine::Time::Elapsed();
                return levelOpened >= 0;
            },
            60 * 30));
        EXPECT_EQ(TorvelSdk::TorvelAdsSdk::placementTemp(), std::optional<std::string>("mine_level_enter"));
        // The effect of the level's third block is out of the pool.
        EXPECT_GE(Game::PoolManager::Instance()->GetActiveCount("VfxMineBlock"), 1);

        ASSERT_FALSE(hits.empty());
        EXPECT_NEAR(hits[0].time - contact, 0.433 + 0.06 + 0.06, 2 * kDt);
        for (std::size_t i = 1; i < hits.size(); ++i) {
            if (hits[i].block != hits[i - 1].block) continue;
            EXPECT_NEAR(hits[i].time - hits[i - 1].time, 0.433, 2 * kDt) << i;
        }
        int perBlock[3] = {0, 0, 0};
        for (const Hit& h : hits) {
            ASSERT_GE(h.block, 0);
            ++perBlock[h.block];
        }
        EXPECT_EQ(perBlock[0], 10);
        EXPECT_EQ(perBlock[1], 8);
        EXPECT_EQ(perBlock[2], 7);
        EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), 26.0);
        Game::DataGame::Strength().EventValueChanged.Remove(&hits);

        // One interstitial for the new level; the level above hides two seconds later.
        run.Step(3);
        int interstitials = 0;
        for (const auto& show : run.network->shows)
            interstitials += show.format == TorvelSdk::AdFormat::Interstitial;
        EXPECT_EQ(interstitials, 1);
        EXPECT_TRUE(level0.GetGameObject().ActiveSelf());
        run.StepUntil([&] { return Engine::Time::Elapsed() - levelOpened >= 1.9; }, 200);
        EXPECT_TRUE(level0.GetGameObject().ActiveSelf());
        run.StepUntil([&] { return Engine::Time::Elapsed() - levelOpened >= 2.1; }, 200);
        EXPECT_FALSE(level0.GetGameObject().ActiveSelf());
        EXPECT_TRUE(level1.GetGameObject().ActiveSelf());

        // Loot: the player steps onto an item of level 1 and collects it.
        ASSERT_FALSE(level1.Items().empty());
        Engine::GameObject* item = level1.Items().front().Get();
        ASSERT_NE(item, nullptr);
        collected = item->GetComponent<Game::Item>()->Config()->itemName;
        player.Motor()->SetPosition(item->GetTransform().Position() + Vector3(0, 0.05f, 0), true);
        ASSERT_TRUE(run.StepUntil([&] { return manager.ItemCurrent() != nullptr; }, 30));
        EXPECT_TRUE(run.HudButton(true).GetGameObject().ActiveSelf());
        run.HudButton(true).Press();
        ASSERT_EQ(Game::DataGame::Bags().size(), 1u);
        EXPECT_EQ(Game::DataGame::Bags()[0], collected);
        EXPECT_TRUE(Game::DataItem::GetItem(collected).isUnlocked());
        EXPECT_EQ(manager.ItemCurrent(), nullptr);

        // Surfacing: back at the start with every block whole and level 0 current.
        run.Step(30);
        ASSERT_TRUE(run.HudButton(false).GetGameObject().ActiveSelf());
        run.HudButton(false).Press();
        run.Step();
        EXPECT_NEAR((player.Position() - Vector3(0, 0, 12)).Magnitude(), 0.0f, 0.05f);
        EXPECT_EQ(manager.IndexMineCurrent(), 0);
        for (const auto& block : level0.Blocks()) {
            EXPECT_FALSE(block->IsDie());
            EXPECT_DOUBLE_EQ(block->HpCurrent(), block->hpMax());
        }
        EXPECT_TRUE(level0.GetGameObject().ActiveSelf());

        // The sale: walk into the sell stand.
        std::vector<double> spreads;
        Ketterbol::Core::EventBus<Game::EventCurrencySpreadStart>::Subscribe(
            &spreads, [&](const Game::EventCurrencySpreadStart& e) { spreads.push_back(e.amount); });
        coinsPaid = Game::FactoryItem::GetCoin(collected) * Game::DataGame::CoinMulti().Value();
        player.Motor()->SetPosition({-8, 0.05f, 6}, true);
        ASSERT_TRUE(run.StepUntil([&] { return Game::DataGame::Bags().empty(); }, 30));
        EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), coinsPaid);
        EXPECT_EQ(spreads, std::vector<double>{coinsPaid});
        Ketterbol::Core::EventBus<Game::EventCurrencySpreadStart>::Unsubscribe(&spreads);
        // Level 1's first block was dug meanwhile.
        strength = Game::DataGame::Strength().Value();
        EXPECT_GT(strength, 26.0);
    }
    // A second run over the same folder reads what the first one saved when it quit.
    GameRun second(dataDir_);
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), coinsPaid);
    EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), strength);
    EXPECT_TRUE(Game::DataGame::Bags().empty());
    EXPECT_TRUE(Game::DataItem::GetItem(collected).isUnlocked());
    EXPECT_TRUE(Game::DataTutorial::IsTutMainCompleted().Value());
}

}  // namespace

namespace {

// Five seconds of the real game scene with the player walking into the shaft: the state hash of a fixed seed
// and input is the one committed here. A change to the scene, its content or the simulation moves it; update
// the value only for a change that means to.
TEST_F(GameSceneTest, TheGameSceneRunsToTheCommittedStateHash) {
    constexpr uint64_t kCommitted = 0x2ea57a6213464404ull;
    auto run = [&] {
        GameRun game(dataDir_);
        Engine::Random::InitState(1);
        game.LoadGame();
        game.Step(30);
        Engine::Gamepad::Current().SetLeftStick({0, 1});
        game.Step(156);
        Engine::Gamepad::Current().SetLeftStick({0, 0});
        game.Step(114);
        return Engine::Runtime::Current().StateHash();
    };
    const uint64_t first = run();
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    EXPECT_EQ(run(), first);
    EXPECT_EQ(first, kCommitted) << std::hex << "state hash 0x" << first;
}

}  // namespace

namespace {

// The rules the road of one dig does not reach, each on the real scene.
TEST_F(GameSceneTest, GatesBagLimitsOwnedPickaxesAndTheLevelHideCancelledBySurfacing) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    Game::Character& player = run.Player();
    Game::GameManager& manager = run.Manager();
    ASSERT_TRUE(run.StepUntil([&] { return player.Dig()->WeaponCurrent() != nullptr; }, 10));
    auto teleport = [&](Vector3 at) {
        player.Motor()->SetPosition(at, true);
        run.Step(3);
    };

    // Training block gate: the x5 block asks for rebirth level 2.
    struct Gate {
        int rebirth;
        bool digs;
    };
    for (const Gate g : {Gate{1, false}, Gate{2, true}}) {
        Game::DataGame::RebirthLevel().SetValue(g.rebirth);
        teleport({0, 0.05f, 12});
        teleport({-18, 0.05f, 2});
        EXPECT_EQ(player.AutoDig()->IsDigging(), g.digs) << "rebirth " << g.rebirth;
    }
    teleport({0, 0.05f, 12});
    EXPECT_FALSE(player.AutoDig()->IsDigging());

    // A sale with an empty bag pays nothing; a full bag takes no more.
    teleport({-8, 0.05f, 6});
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 0.0);
    teleport({0, 0.05f, 12});
    auto& bags = Game::DataGame::Bags();
    for (int i = 0; i < Game::DataGame::BagCapacity().Value(); ++i) bags.emplace_back("Pebble");
    const std::size_t full = bags.size();
    manager.CollectItem();
    EXPECT_EQ(bags.size(), full);
    bags.clear();

    // The change-weapon button cycles through owned pickaxes only.
    player.Dig()->ChangeWeapon();
    EXPECT_EQ(player.Dig()->WeaponCurrent()->weaponName, Game::DataWeapon::WeaponEquipped());
    const std::string third = Game::FactoryWeapon::weaponConfigs()[2].weaponName;
    Game::DataWeapon::GetWeapon(third).Unlock();
    player.Dig()->ChangeWeapon();
    EXPECT_EQ(player.Dig()->WeaponCurrent()->weaponName, third);

    // Opening level 1 and surfacing within the 2 s leaves level 0 shown for good.
    manager.NextActiveLevelMine();
    run.Step(30);
    manager.Surface();
    run.StepUntil([] { return false; }, 180);
    EXPECT_EQ(manager.IndexMineCurrent(), 0);
    EXPECT_TRUE(manager.LevelMines()[0]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(manager.LevelMines()[1]->GetGameObject().ActiveSelf());
}

}  // namespace

namespace {

// The skin load: a second load supersedes the first, and a load whose holder goes first leaves nothing.
TEST_F(GameSceneTest, ASupersededOrOrphanedSkinLoadLeavesOnlyTheLatestSkin) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    run.Step(5);
    Game::CharacterRenderer& renderer = *run.Player().RendererComponent();
    Engine::Transform& root = renderer.ObjRoot()->GetTransform();
    const auto& skins = Game::FactoryCharacter::Skins();
    ASSERT_GE(skins.size(), 2u);
    auto models = [&] {
        int n = 0;
        for (Engine::Transform* child : root.Children())
            n += !child->GetGameObject().IsDestroyRequested() && child->GetGameObject().Name() != "Skin";
        return n;
    };
    EXPECT_EQ(models(), 1);

    renderer.LoadSkin(&skins[0]);
    renderer.LoadSkin(&skins[1]);
    run.Step(5);
    EXPECT_EQ(models(), 1);
    ASSERT_NE(renderer.Model(), nullptr);
    EXPECT_NE(run.Player().Dig()->WeaponCurrent(), nullptr);

    renderer.LoadSkin(&skins[0]);
    Engine::Destroy(*renderer.SkinHolder());
    run.Step(5);
    EXPECT_EQ(models(), 0);
}

}  // namespace
