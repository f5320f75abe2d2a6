// Music zones, a looping sound zone and the confirm ring, walked into by real characters (the player and a
// computer miner) on the Bullet world: zone triggers, character capsules and the contact relay.
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Platform/Random.h>
#include <Engine/Ui/Graphic.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/CharacterBuilder.h>
#include <Game/World/ShopStand.h>
#include <Game/World/SoundZones.h>

#include "GameSceneSupport.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Ketterbol::Audio::AudioConfig;
using Ketterbol::Audio::AudioManager;
using Ketterbol::Audio::AudioPlayer;

// Selects the character in Apply and, with it, the z lane: the player walks at z 0 and the miner
// at z 4.
enum class Who { Player, Miner };
// Where a character is sent: "out" is open ground, the others name a zone.
struct Move {
    Who who;
    std::string to;
};

// Test world with a floor, a player and a miner, into which each test puts its own zones. Zone()
// records where a zone stands, Spot() turns its name back into a position, and Apply() puts a
// character there and runs the frames that the contacts need. Timings below assume 60 frames a
// second, so the usual wait of 40 frames is about 0.67 s and outlasts the half-second fade.
class WorldZones : public GameSceneSupport::GameSceneTest {
protected:
    WorldZones() : run_(dataDir_) {
        GameObject& floor = GameObject::Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        // One unit thick and centred at -0.5, so its top is at y 0, just under the 0.01 at which
        // Spot() places characters.
        floor.AddComponent<Engine::BoxCollider>().SetSize({200, 1, 40});
        GameObject& p = GameObject::Create("Player");
        p.GetTransform().SetPosition(Spot("out"));
        player_ = &Game::BuildCharacter(p, true);
        GameObject& m = GameObject::Create("Miner");
        m.GetTransform().SetPosition(Spot("out") + Vector3{0, 0, 4});
        miner_ = &Game::BuildCharacter(m, false);
        // Lets both characters settle on open ground before a test adds its zones.
        run_.Step(2);
    }

    // Clips of silence, `seconds` long (none: no clip).
    static std::shared_ptr<AudioConfig> Track(const char* name, float seconds = 0) {
        Ketterbol::Audio::AudioConfig::Fields f;
        if (seconds > 0)
            f.clip = Engine::AudioClip::Create(
                name, 1, 22050, std::vector<int16_t>(static_cast<std::size_t>(seconds * 22050)));
        // The category hangs on the first letter of the name: names in 'l', such as "loop", become
        // sounds and the others music. A new track name must be chosen with this in mind.
        f.category =
            name[0] == 'l' ? Ketterbol::Audio::AudioCategory::Sound : Ketterbol::Audio::AudioCategory::Music;
        auto config = AudioConfig::Make(f);
        // Keyed by the bare address, which does not keep the config alive. If a later config gets
        // the same address, its name replaces the old one.
        names_[config.get()] = name;
        return config;
    }
    static std::string NameOf(const std::shared_ptr<AudioPlayer>& player) {
        return player ? names_[player->Config().get()] : "none";
    }
    // Zones stand 10 apart along x; the two characters keep 4 apart along z inside one.
    Vector3 Spot(const std::string& name) const {
        const auto at = zoneX_.find(name);
        // An unknown name, "out" included, falls back to x -20, clear of the zones that start at x
        // 0. A misspelt zone name therefore sends the character outside without any error.
        return {at == zoneX_.end() ? -20.0f : at->second, 0.01f, 0};
    }
    GameObject& Zone(const std::string& name) {
        // The place comes from the number of names so far, so names must differ within a test:
        // adding "a" twice leaves the size at 1, and the next zone would land on the second "a" at
        // x 10.
        const float x = 10.0f * static_cast<float>(zoneX_.size());
        zoneX_[name] = x;
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition({x, 1.5f, 2});
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetIsTrigger(true);
        // With its centre at z 2 the box covers z -3 to 7 and so holds both lanes. It is 4 wide,
        // which leaves a gap of 6 to the next zone.
        box.SetSize({4, 3, 10});
        return go;
    }
    void Apply(const Move& m) {
        Game::Character& c = m.who == Who::Player ? *player_ : *miner_;
        // A jump, not a walk: no zone in between is crossed, so a move raises at most one leave
        // and one enter.
        c.Motor()->SetPosition(Spot(m.to) + Vector3{0, 0, m.who == Who::Player ? 0.0f : 4.0f});
        // Gives the triggers time to report the change before the test looks at the result.
        run_.Step(3);
    }
    // Counts by config and includes players that are still fading out, so it can be 1 when a zone
    // or the music helper no longer has a current player.
    static int ActiveOf(const std::shared_ptr<AudioConfig>& config) {
        int n = 0;
        for (const auto& p : AudioManager::ActivePlayers()) n += p->Config() == config ? 1 : 0;
        return n;
    }

    // The world that holds the characters. The two pointers below do not own them, so once a test
    // destroys the miner, miner_ must not be used again.
    GameSceneSupport::GameRun run_;
    Game::Character* player_ = nullptr;
    Game::Character* miner_ = nullptr;
    std::map<std::string, float> zoneX_;
    // Static because Track() and NameOf() are, and therefore shared by all tests of the fixture.
    static inline std::map<const AudioConfig*, std::string> names_;
};

TEST_F(WorldZones, MusicZonesSwitchTheTrackAndNeverRestartIt) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::vector<std::string> tracks;  // playing after each move
        int starts;                       // track players made over the case
    };
    const Who P = Who::Player, M = Who::Miner;
    // In the last case the player starts a, the miner's entry starts b, and the miner's entry into
    // a starts a third player. Leaving b has no effect, and the player standing in a the whole
    // time does not count: the last entry decides.
    const std::vector<Case> cases{
        {"entering starts the zone's track", {{P, "a"}}, {"a"}, 1},
        {"leaving does nothing", {{P, "a"}, {P, "out"}}, {"a", "a"}, 1},
        {"walking back in does not restart it", {{P, "a"}, {P, "out"}, {P, "a"}}, {"a", "a", "a"}, 1},
        {"another zone cross-fades", {{P, "a"}, {P, "b"}}, {"a", "b"}, 2},
        {"a zone without a track fades out", {{P, "a"}, {P, "silent"}, {P, "a"}}, {"a", "none", "a"}, 2},
        {"a miner switches the music", {{P, "a"}, {M, "b"}}, {"a", "b"}, 2},
        {"a miner in the same zone changes nothing", {{P, "a"}, {M, "a"}, {M, "out"}}, {"a", "a", "a"}, 1},
        {"a miner back in the player's zone switches back",
         {{P, "a"}, {M, "b"}, {M, "a"}},
         {"a", "b", "a"},
         3},
    };
    const auto a = Track("a"), b = Track("b");
    Zone("a").AddComponent<Game::BGMTrigger>(a);
    Zone("b").AddComponent<Game::BGMTrigger>(b);
    Zone("silent").AddComponent<Game::BGMTrigger>();
    // The zones stay in place for all cases, so each case must first undo what the one before it
    // left behind.
    for (const Case& c : cases) {
        // Both characters go out first, because one left standing in a zone would raise no new
        // enter when the case sends it there.
        Apply({Who::Player, "out"});
        Apply({Who::Miner, "out"});
        Game::BGMHelper::Stop();
        // Waits for the fade, or the old track would still be counted as active in this case.
        run_.Step(40);
        ASSERT_EQ(Game::BGMHelper::Current(), nullptr);
        ASSERT_EQ(ActiveOf(a) + ActiveOf(b), 0) << c.name;
        // Told apart by address. A case has at most three moves of 3 frames each, so earlier
        // tracks are still fading when a new one starts and their addresses are not yet reused.
        std::set<const AudioPlayer*> made;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            Apply(c.moves[i]);
            const auto current = Game::BGMHelper::Current();
            EXPECT_EQ(NameOf(current), c.tracks[i]) << c.name << ", move " << i;
            if (current) {
                made.insert(current.get());
                EXPECT_TRUE(current->IsLoop());
            }
        }
        EXPECT_EQ(static_cast<int>(made.size()), c.starts) << c.name;
        // The tracks faded out are stopped after their half second; the current one plays on at full volume.
        run_.Step(40);
        const auto current = Game::BGMHelper::Current();
        EXPECT_EQ(ActiveOf(a) + ActiveOf(b), current ? 1 : 0) << c.name;
        if (current) {
            EXPECT_FLOAT_EQ(current->Volume(), 1) << c.name;
        }
    }
}

// The loop starts with the first occupant and ends with the last: two entries and one leave keep
// it playing, and the second leave stops it, whichever character goes first.
TEST_F(WorldZones, ALoopingZoneCountsItsOccupants) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::vector<bool> playing;  // the zone's loop after each move
        bool destroyAtEnd;
    };
    const Who P = Who::Player, M = Who::Miner;
    const std::vector<Case> cases{
        {"in and out", {{P, "loop"}, {P, "out"}}, {true, false}, false},
        {"the first to leave keeps it",
         {{P, "loop"}, {M, "loop"}, {P, "out"}, {M, "out"}},
         {true, true, true, false},
         false},
        {"the miner leaving first",
         {{P, "loop"}, {M, "loop"}, {M, "out"}, {P, "out"}},
         {true, true, true, false},
         false},
        {"destroyed with two inside", {{M, "loop"}, {P, "loop"}}, {true, true}, true},
    };
    const auto loop = Track("loop");
    for (const Case& c : cases) {
        Apply({Who::Player, "out"});
        Apply({Who::Miner, "out"});
        // Forgets the destroyed zone of the previous case, so that each new one stands at x 0
        // again.
        zoneX_.clear();
        GameObject& zoneObj = Zone("loop");
        Game::SFXTrigger& zone = zoneObj.AddComponent<Game::SFXTrigger>(loop, true, true);
        run_.Step(2);
        std::set<const AudioPlayer*> made;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            Apply(c.moves[i]);
            // Loop() is null as soon as the last occupant leaves, although the player it returned
            // is still fading out.
            EXPECT_EQ(zone.Loop() != nullptr, c.playing[i]) << c.name << ", move " << i;
            if (zone.Loop()) made.insert(zone.Loop().get());
        }
        EXPECT_EQ(made.size(), 1u) << c.name << ": one loop, started once";
        // Holds in both kinds of ending: either the loop still plays for its occupants, or it has
        // just begun to fade.
        EXPECT_EQ(ActiveOf(loop), 1) << c.name;
        if (c.destroyAtEnd) {
            Engine::Destroy(zoneObj);
            run_.Step(1);
            EXPECT_EQ(ActiveOf(loop), 0) << c.name << ": stopped at once";
        } else {
            // Taken from the active list because the zone has already let go of it. The loop is
            // the one sound in this test, so the last entry must be it.
            const auto fading = AudioManager::ActivePlayers().back();
            // Ten frames are about 0.17 s, well inside the fade, so the volume has dropped but the
            // player is still there.
            run_.Step(10);
            EXPECT_LT(fading->Volume(), 1) << c.name << ": fading out";
            run_.Step(30);
            EXPECT_EQ(ActiveOf(loop), 0) << c.name << ": stopped after the fade";
            Engine::Destroy(zoneObj);
            run_.Step(1);
        }
    }
}

TEST_F(WorldZones, ADestroyedCharacterInsideNoLongerHoldsTheLoop) {
    const auto loop = Track("loop");
    Game::SFXTrigger& zone = Zone("loop").AddComponent<Game::SFXTrigger>(loop, true, false);
    // With exits on removal switched off, the zone gets no leave event for the destroyed miner and
    // has to find out by itself that its occupant is gone.
    Engine::Physics::SetReportExitsOnRemoval(false);
    Apply({Who::Miner, "loop"});
    ASSERT_NE(zone.Loop(), nullptr);
    Engine::Destroy(miner_->GetGameObject());
    // 0.75 s, enough for the zone to notice the loss and for the fade to finish.
    run_.Step(45);
    EXPECT_EQ(zone.Loop(), nullptr);
    EXPECT_EQ(ActiveOf(loop), 0);
}

TEST_F(WorldZones, AOneShotZonePlaysOnEveryEnter) {
    const auto chime = Track("chime", 0.5f);
    Zone("chime").AddComponent<Game::SFXTrigger>(chime, false, false);
    Apply({Who::Player, "chime"});
    Apply({Who::Miner, "chime"});
    // Both entries take 6 frames, about 0.1 s, so the first chime of 0.5 s is still sounding when
    // the second starts.
    EXPECT_EQ(ActiveOf(chime), 2);
    run_.Step(40);  // each back in the pool when it ends
    EXPECT_EQ(ActiveOf(chime), 0);
}

TEST_F(WorldZones, StartersPlayOnWakeOnTheFirstFrameOrFadeOut) {
    const auto a = Track("a"), b = Track("b");
    GameObject::Create("OnWake").AddComponent<Game::BGMPlayer>(a);
    EXPECT_EQ(NameOf(Game::BGMHelper::Current()), "a");  // at once, before any frame
    // Unlike the player component above, this one waits for its first frame, so the old track is
    // still current on the next line.
    GameObject::Create("FirstFrame").AddComponent<Game::BGMStarter>(b);
    EXPECT_EQ(NameOf(Game::BGMHelper::Current()), "a");
    run_.Step(1);
    EXPECT_EQ(NameOf(Game::BGMHelper::Current()), "b");
    // Without a track it silences the music: the current player is gone at once, while the old one
    // needs the frames below to fade.
    GameObject::Create("Silence").AddComponent<Game::BGMPlayer>();
    EXPECT_EQ(Game::BGMHelper::Current(), nullptr);
    run_.Step(40);
    EXPECT_EQ(ActiveOf(a) + ActiveOf(b), 0);
}

TEST_F(WorldZones, ASoundPlayerPicksWithTheSharedGeneratorAndFollowsItsObject) {
    // Five seconds each, so a take that does not loop cannot run out during the few frames of a
    // round.
    const std::vector<std::shared_ptr<AudioConfig>> takes{Track("one", 5), Track("two", 5),
                                                          Track("three", 5)};
    std::vector<std::string> picks[2];
    for (auto& run : picks)
        for (int i = 0; i < 6; ++i) {
            // Seeding just before each object makes the pick depend on i alone, so both runs must
            // choose the same takes.
            Engine::Random::InitState(100 + i);
            GameObject& go = GameObject::Create("Sfx");
            go.GetTransform().SetPosition({3, 1, 2});
            Game::SFXPlayer& sfx = go.AddComponent<Game::SFXPlayer>(takes, i % 2 == 0, true);
            EXPECT_EQ(sfx.AudioEntity(), nullptr);  // plays on its first frame
            run_.Step(1);
            ASSERT_NE(sfx.AudioEntity(), nullptr);
            run.push_back(NameOf(sfx.AudioEntity()));
            EXPECT_EQ(sfx.AudioEntity()->IsLoop(), i % 2 == 0);
            // Moved after the sound has started, to show that the source follows the object and is
            // not just placed once.
            go.GetTransform().SetPosition({-4, 2, 0});
            run_.Step(1);
            EXPECT_EQ(sfx.AudioEntity()->Source()->GetTransform().Position(), Vector3(-4, 2, 0));
            // A shared pointer of its own, since sfx goes away with the object and could not be
            // asked afterwards.
            const auto player = sfx.AudioEntity();
            Engine::Destroy(go);
            run_.Step(2);
            EXPECT_TRUE(player->IsDisposed());  // its object gone, the sound stops
        }
    EXPECT_EQ(picks[0], picks[1]);
    // Guards against a pick that ignores the generator: always taking the first clip would also
    // make both runs equal.
    EXPECT_GT(std::set<std::string>(picks[0].begin(), picks[0].end()).size(), 1u);
    GameObject& quiet = GameObject::Create("Quiet");
    Game::SFXPlayer& idle = quiet.AddComponent<Game::SFXPlayer>(takes, true, false);
    run_.Step(2);
    EXPECT_EQ(idle.AudioEntity(), nullptr);
}

// Adds a shop stand whose zone fills a ring in 2 s while somebody confirms. The ring hangs under a
// canvas of its own, not under the zone, so it can still be read after the zone has been
// destroyed.
class ConfirmRing : public WorldZones {
protected:
    ConfirmRing() {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        ring_ = &Engine::RectTransform::Create("Ring", &canvas.GetTransform())
                     .GetGameObject()
                     .AddComponent<Engine::Image>();
        GameObject& stand = GameObject::Create("Stand");
        GameObject& zone = Zone("stand");
        // The stand was never moved from the origin, so the zone's local and world positions agree
        // and Spot("stand") stays right.
        zone.GetTransform().SetParent(&stand.GetTransform());
        purchase_ = &zone.AddComponent<Game::ShopStandPurchase>(Engine::Ref<Engine::Image>(*ring_), 2.0f);
        // Added after the purchase zone is in place below it, so the stand can find the zone among
        // its children.
        stand_ = &stand.AddComponent<Game::ShopStand>();
        run_.Step(1);
    }
    float Fill() const { return ring_->FillAmount(); }
    // Rounded rather than cut, because a product such as 0.95f * 60 may fall just below 57 and
    // would lose a frame.
    void Seconds(float s) { run_.Step(static_cast<int>(std::lround(s * 60))); }

    Engine::Image* ring_ = nullptr;
    Game::ShopStandPurchase* purchase_ = nullptr;
    Game::ShopStand* stand_ = nullptr;
};

TEST_F(ConfirmRing, FillsOnScaledTimeAndEmptiesAsFastAsItFilled) {
    ASSERT_EQ(stand_->Purchase(), purchase_);
    EXPECT_EQ(Fill(), 0);
    Apply({Who::Player, "stand"});
    // 57 frames plus the 3 of the move make 60, which is 1 s.
    Seconds(0.95f);  // with the move's frames: about 1 s, half of the 2 s
    EXPECT_NEAR(Fill(), 0.5f, 0.03f);
    Apply({Who::Player, "out"});
    // Read after the move, whose frames already count towards emptying, so the next check measures
    // exactly half a second: 0.5 / 2 is 0.25.
    const float left = Fill();
    Seconds(0.5f);
    EXPECT_NEAR(Fill(), left - 0.25f, 0.03f);  // half full empties in half the time: 1 s
    Apply({Who::Player, "stand"});
    const float back = Fill();
    // By now the ring has fallen from about 0.5 to below 0.25 and started to rise again. A restart
    // from empty would show only the move's 3 frames, about 0.025.
    EXPECT_GT(back, 0.15f);  // walking back in continues from there
    Seconds(0.5f);
    EXPECT_NEAR(Fill(), back + 0.25f, 0.03f);

    Engine::Time::SetTimeScale(0);  // paused: frozen
    const float paused = Fill();
    run_.Step(60);
    EXPECT_FLOAT_EQ(Fill(), paused);
    Engine::Time::SetTimeScale(1);

    // About 1 s is needed from half full, so the ring is full well before this ends and stays at
    // 1.
    Seconds(2);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(stand_->Confirmations(), 1);
    Seconds(1);
    EXPECT_EQ(stand_->Confirmations(), 1);  // raised once, kept full
    Apply({Who::Player, "out"});
    // A full ring needs the whole 2 s to empty, and the rest is margin.
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_EQ(stand_->Confirmations(), 1);  // emptying raises nothing
}

// The ring does not count occupants as the looping sound zone does.
TEST_F(ConfirmRing, TheLastEnterOrLeaveDecidesTheDirection) {
    Apply({Who::Player, "stand"});
    Apply({Who::Miner, "stand"});
    Seconds(0.5f);
    Apply({Who::Miner, "out"});  // the player is still inside, yet the ring empties
    const float left = Fill();
    Seconds(0.25f);
    EXPECT_LT(Fill(), left);
}

TEST_F(ConfirmRing, HiddenAndDestroyed) {
    // Disabling hides the zone's whole object, and enabling must bring it back in a state that
    // still answers an entry.
    purchase_->SetEnabled(false);
    EXPECT_FALSE(purchase_->GetGameObject().ActiveInHierarchy());
    purchase_->SetEnabled(true);
    Apply({Who::Player, "stand"});
    Seconds(0.5f);
    ASSERT_TRUE(purchase_->FillTween().IsActive());
    // A copy of the handle, taken now because purchase_ may not be touched once its object is
    // destroyed.
    const Engine::Tween tween = purchase_->FillTween();
    Engine::Destroy(purchase_->GetGameObject());
    run_.Step(1);
    EXPECT_FALSE(tween.IsActive());
    const float fill = Fill();
    Seconds(0.5f);
    // The ring outlives the zone, so a tween left running would still be changing its fill here.
    EXPECT_EQ(Fill(), fill);
}

}  // namespace

namespace {

// Kept apart from WorldZones, whose constructor would put its own floor and characters into the
// loaded scene.
class GameSceneZones : public GameSceneSupport::GameSceneTest {};

// Reads the clip's name, so a track that is playing must have a clip. The clipless tracks of the
// tests above would not do here.
std::string Playing() {
    const auto current = Game::BGMHelper::Current();
    return current ? current->Config()->Clip()->Name() : "none";
}

// The title starts the surface track; the game scene's starter finds it playing and keeps it.
TEST_F(GameSceneZones, TheTitlesTrackPlaysOnIntoTheGame) {
    GameSceneSupport::GameRun run(dataDir_);
    // Must come before the loads, which name scenes by their index in this list.
    Engine::SceneManager::Current().SetBuildList(Game::GameBuildList());
    Engine::SceneManager::Current().LoadSceneNow(1);
    run.Step(2);
    const auto title = Game::BGMHelper::Current();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Playing(), "MusicSurface");
    Engine::SceneManager::Current().LoadSceneNow(2);
    run.Step(5);
    // Compares the player itself, not the name: a restart of the same track would give an equal
    // name but another object.
    EXPECT_EQ(Game::BGMHelper::Current(), title);
    EXPECT_FALSE(title->IsDisposed());
}

// The zones as placed in the game scene answer the player: the surface track from the start, the mine's
// after a fall into the shaft and back on surfacing, the training loop, the confirm stand's ring.
TEST_F(GameSceneZones, TheGameScenesZonesAnswerThePlayer) {
    GameSceneSupport::GameRun run(dataDir_);
    run.LoadGame();
    EXPECT_EQ(Playing(), "MusicSurface");
    Game::Character& player = run.Player();
    // Like Apply, but to any position in the loaded scene, with 4 frames for the zones to answer.
    const auto teleport = [&](Vector3 to) {
        player.Motor()->SetPosition(to, true);
        run.Step(4);
    };
    // Down the shaft: the first block gives way under the player.
    teleport({0, 0.05f, 0});
    EXPECT_EQ(Playing(), "MusicSurface");
    Game::BlockMine* first =
        run.Manager().LevelMines()[0]->GetGameObject().GetComponentInChildren<Game::BlockMine>();
    ASSERT_NE(first, nullptr);
    // Removes the block that carries the player, so the fall down the shaft is real movement
    // through the mine's music zone.
    first->Die();
    // Waits up to 120 frames for the depth instead of a fixed time, and stops the test if the
    // player never falls.
    ASSERT_TRUE(run.StepUntil([&] { return player.Position().y < -3.9f; }, 120));
    EXPECT_EQ(Playing(), "MusicMine");
    teleport({0, 0.05f, 12});  // where surfacing lands
    EXPECT_EQ(Playing(), "MusicSurface");

    const std::vector<Game::SFXTrigger*> zones = Engine::FindObjectsByType<Game::SFXTrigger>();
    // With exactly one such zone in the scene, zones[0] is sure to be the training loop.
    ASSERT_EQ(zones.size(), 1u);
    teleport({-18, 0.05f, -2});  // between the west training blocks
    ASSERT_NE(zones[0]->Loop(), nullptr);
    EXPECT_EQ(zones[0]->Loop()->Config()->Clip()->Name(), "LoopTraining");

    Game::ShopStand* stand = Engine::FindFirstObjectByType<Game::ShopStand>();
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(stand->Purchase(), nullptr);
    teleport({24, 0.05f, 14});
    // With the 4 frames of the teleport this is 129 frames, about 2.15 s, enough to fill the ring
    // and confirm once.
    run.Step(125);
    EXPECT_EQ(stand->Purchase()->ImgConfirmProgress()->FillAmount(), 1);
    EXPECT_EQ(stand->Confirmations(), 1);
}

}  // namespace
