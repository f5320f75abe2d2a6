/*
 * Compares easing functions and keyframed curves with values worked out by hand, first through
 * direct calls and then through tweens that use them. The direct tests need no runtime. The last
 * test uses the shared fixture to show which ease a tween gets when none is set, and that a curve
 * or a plain function can take the place of a named ease.
 */
#include <gtest/gtest.h>

#include <limits>

#include <Engine/Tween/Ease.h>

#include "TweenFixture.h"

namespace TweenTests {
namespace {

// Bounds for the loop over all named eases. It steps through the integer values between them, so
// the enum has to stay contiguous, and an ease added after kLast is not covered until kLast moves.
constexpr Ease kFirst = Ease::Linear;
constexpr Ease kLast = Ease::InOutBounce;

TEST(Eases, EveryEaseStartsAtZeroEndsAtOneAndRoundTripsItsName) {
    for (int i = static_cast<int>(kFirst); i <= static_cast<int>(kLast); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-5f);
        // Starts as Unset so that a parse which returns true without writing its output fails the
        // comparison below.
        Ease parsed = Ease::Unset;
        ASSERT_TRUE(TryParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    Ease untouched = Ease::OutBack;
    // Names are case-sensitive, and a failed parse leaves the output as it was.
    EXPECT_FALSE(TryParseEase("outquad", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(Eases, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The two InOutQuad rows lie on either side of the midpoint: 2 * 0.25^2 = 0.125, then 1 - 2 *
    // 0.25^2 = 0.875. The In and Out rows of a family mirror each other, as with bounce: 1 -
    // 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        // Back with the standard overshoot 1.70158: InBack dips below 0 and OutBack goes past 1.
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        // Elastic with amplitude 1 and period 0.3: 2^-5 * sin((0.5 - 0.075) * 2pi / 0.3) + 1.
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);  // no overshoot: a cubic
}

TEST(Eases, KeyframedCurveIsHermiteAndClampsOutsideItsKeys) {
    // Each key starts with its time and value. The other two numbers are tangents, zero here,
    // which gives a flat start and end.
    const EaseCurve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.0f), 1.0f);
    // Keys given out of order are sorted; the span [2, 4] maps onto [0, 1] as an ease.
    const EaseCurve shifted({{4, 1, 0, 0}, {2, 0, 0, 0}});
    // A quarter of the span from 2 to 4 is time 2.5, and the result matches the first curve at
    // 0.25.
    EXPECT_NEAR(shifted.EvaluateNormalized(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(EaseCurve::Linear().Evaluate(0.3f), 0.3f, 1e-6f);
    // Keys must be finite, and the constructor refuses an infinite tangent.
    EXPECT_THROW(EaseCurve({{0, 0, std::numeric_limits<float>::infinity(), 0}}), std::invalid_argument);
}

TEST_F(TweenTest, UnsetEaseIsTheLibraryDefaultOutQuadAndCurvesEaseTweens) {
    // No SetEase here, so the default applies: 1 - 0.75^2 = 0.4375.
    Tweens::To([this] { return x; }, [this](float v) { x = v; }, 1.0f, 1.0f);
    Linear(y, 1.0f, 1.0f).SetEase(EaseCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}));
    Linear(z, 1.0f, 1.0f).SetEase([](float t) { return t * t * t; });
    RunTo(0.25);
    EXPECT_FLOAT_EQ(x, 0.4375f);  // OutQuad(0.25)
    EXPECT_NEAR(y, 0.15625f, 1e-6f);
    EXPECT_FLOAT_EQ(z, 0.015625f);
    // The changed default is read from the service's settings, so it reaches the tween created
    // below without any call on that tween.
    rt.Service<TweenService>().Settings().defaultEase = Ease::Linear;
    float w = 0;
    Tweens::To([&w] { return w; }, [&w](float v) { w = v; }, 1.0f, 1.0f);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(w, 0.25f);
}

}  // namespace
}  // namespace TweenTests
