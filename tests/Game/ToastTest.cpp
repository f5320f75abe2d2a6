/*
 * Checks the toast from Push to its return to the shared pool. Push places a copy under the page
 * container and starts its sequence, and the frames stepped by ToastScene drive it. The tests read
 * text, scale, alpha and position at chosen times, then check that a finished copy is reused with
 * its old sequence and that destroying a copy ends its sequence.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>

#include <Game/Screens/GuiNotificationText.h>

namespace {

using namespace Engine;
using Game::Gui::GuiNotificationText;
using Game::Gui::GuiNotificationTextHelper::Push;

// A canvas with a page container of group 0, and the phone's vibrator replaced by a recorder.
struct ToastScene {
    // Declared first so that it exists before the canvas is created and is destroyed after the
    // other members.
    Runtime rt;
    // Shared with the platform bridge, so a test can read the recorded effects after a push.
    std::shared_ptr<FakeVibrator> vibrator = std::make_shared<FakeVibrator>();
    GameObject& canvas = GameObject::Create("Canvas");
    Transform* container = nullptr;

    ToastScene() {
        PlatformBridge::InstallForTests(vibrator, true);
        canvas.AddComponent<Canvas>();
        RectTransform& rect = RectTransform::Create("Pages", &canvas.GetTransform());
        container = &rect.GetGameObject().AddComponent<Ketterbol::Gui::GuiNavPageContainer>(0).GetTransform();
    }

    // Skips inactive children, because a finished toast is switched off and not destroyed.
    // Pointers returned here therefore remain usable after the toast has left.
    std::vector<GuiNotificationText*> Shown() const {
        std::vector<GuiNotificationText*> out;
        for (Transform* child : container->Children())
            if (child->GetGameObject().ActiveSelf())
                out.push_back(child->GetGameObject().GetComponent<GuiNotificationText>());
        return out;
    }
    // Steps of 0.1 s, so n frames are n tenths of a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.1);
    }
};

float Alpha(const GuiNotificationText& toast) {
    return toast.GetGameObject().GetComponent<CanvasGroup>()->Alpha();
}

TEST(Toast, ShowsOverThePagesVibratesAndLeavesAfterItsSequenceEvenWhenPaused) {
    // The expectations are the same at time scale 0, so the sequence must not depend on scaled
    // time.
    for (float timeScale : {1.0f, 0.0f}) {
        ToastScene scene;
        Time::SetTimeScale(timeScale);
        Push("Not enough coin!");
        auto shown = scene.Shown();
        ASSERT_EQ(shown.size(), 1u);
        GuiNotificationText& toast = *shown[0];
        EXPECT_EQ(toast.Text()->GetText(), "Not enough coin!");
        ASSERT_EQ(scene.vibrator->Effects().size(), 1u);
        EXPECT_NE(scene.vibrator->Effects()[0].find("80"), std::string::npos);  // the failure waveform

        // The travel is a share of the toast's own height, so the height is read and not written
        // as a constant.
        const float h = toast.GetGameObject().GetComponent<RectTransform>()->Rect().height;
        Transform& t = toast.GetTransform();
        scene.Frames(4);  // 0.4 s: scaled, faded and moved in
        EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-4f);
        EXPECT_NEAR(Alpha(toast), 1.0f, 1e-4f);
        EXPECT_NEAR(t.LocalPosition().y, 0.38f * h, 1e-2f);
        scene.Frames(5);  // held until 0.9 s
        EXPECT_NEAR(Alpha(toast), 1.0f, 1e-4f);
        scene.Frames(4);  // 1.3 s: fading out
        // The fade runs from 0.9 s to 1.8 s. At 1.3 s, 0.4 of its 0.9 s have passed, which leaves
        // 1 - 4/9 = 5/9.
        EXPECT_NEAR(Alpha(toast), 5.0f / 9.0f, 1e-3f);
        // 1.7 s: nearly transparent, but not yet returned.
        scene.Frames(4);
        EXPECT_TRUE(toast.GetGameObject().ActiveSelf());
        scene.Frames(2);  // past 1.8 s: back in the shared pool
        EXPECT_FALSE(toast.GetGameObject().ActiveSelf()) << timeScale;
        EXPECT_EQ(Ketterbol::Pool::PoolPrefabShared::OutCount(), 0u);
    }
}

TEST(Toast, PushesInOneFrameOverlapAndCopiesAreReusedWithTheirSequence) {
    ToastScene scene;
    Push("Bag full!");
    Push("Bag empty!");
    auto shown = scene.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(scene.vibrator->Effects().size(), 2u);
    scene.Frames(2);
    // Toasts pushed together are not stacked; they follow the same path.
    EXPECT_EQ(shown[0]->GetTransform().LocalPosition(), shown[1]->GetTransform().LocalPosition());

    // 2 + 17 frames make 1.9 s, past the end at 1.8 s.
    scene.Frames(17);
    EXPECT_TRUE(scene.Shown().empty());
    const Sequence first = shown[0]->Sequence();
    const Sequence second = shown[1]->Sequence();

    Push("Not enough Strength!");
    auto again = scene.Shown();
    ASSERT_EQ(again.size(), 1u);
    // Either copy may come back, as the order in which the pool hands them out is not fixed here.
    EXPECT_TRUE(again[0] == shown[0] || again[0] == shown[1]);
    EXPECT_TRUE(again[0]->Sequence() == first || again[0]->Sequence() == second);  // restarted, not rebuilt
    EXPECT_EQ(again[0]->Text()->GetText(), "Not enough Strength!");
    // Checked before a frame runs: Push itself must reset the alpha and scale left by the previous
    // use.
    EXPECT_NEAR(Alpha(*again[0]), 0.0f, 1e-6f);
    EXPECT_EQ(again[0]->GetTransform().LocalScale(), Vector3::Zero());
    scene.Frames(19);
    EXPECT_TRUE(scene.Shown().empty());
}

TEST(Toast, DestroyingACopyKillsItsSequence) {
    ToastScene scene;
    Push("Tutorial successfully!");
    GuiNotificationText* toast = scene.Shown().at(0);
    // A copy of the handle, since the toast it came from is gone after the destruction below.
    const Sequence seq = toast->Sequence();
    EXPECT_TRUE(seq.IsActive());
    DestroyImmediate(toast->GetGameObject());
    EXPECT_FALSE(seq.IsActive());
    // 2 s is longer than the whole sequence, so a surviving step would have run on the destroyed
    // objects.
    scene.Frames(20);  // nothing left to touch
}

}  // namespace
