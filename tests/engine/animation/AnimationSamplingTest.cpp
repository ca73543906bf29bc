// Values between keys (linear, step, smooth, rotations the shorter way) and where a playback
// time falls in the clip under each wrap mode.

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// Three tracks with the same keys (0 s: 0, 2 s: 10, 4 s: 30), one per interpolation.
constexpr const char* kEasings = R"(
[[track]]
property = "AnimProbe.level"
  [[track.key]]
  time = 0
  value = 0
  [[track.key]]
  time = 2
  value = 10
  [[track.key]]
  time = 4
  value = 30
[[track]]
property = "AnimProbe.level"
interpolation = "step"
  [[track.key]]
  time = 0
  value = 0
  [[track.key]]
  time = 2
  value = 10
  [[track.key]]
  time = 4
  value = 30
[[track]]
property = "AnimProbe.level"
interpolation = "smooth"
  [[track.key]]
  time = 0
  value = 0
  [[track.key]]
  time = 2
  value = 10
  [[track.key]]
  time = 4
  value = 30
)";

struct SampleCase {
  int track;  // 0 linear, 1 step, 2 smooth
  float time;
  float expected;
};

class AnimationSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(AnimationSampling, GivesTheValueBetweenKeys) {
  const SampleCase& c = GetParam();
  auto clip = ClipFromText(kEasings);
  ASSERT_TRUE(clip);
  float value = -1.0f;
  clip->tracks[static_cast<std::size_t>(c.track)].Sample(c.time, &value);
  EXPECT_NEAR(value, c.expected, 1e-5f) << "track " << c.track << " at " << c.time << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnimationSampling,
    ::testing::Values(
        // Linear: straight between keys, held past the last one.
        SampleCase{0, 0.0f, 0.0f}, SampleCase{0, 0.5f, 2.5f}, SampleCase{0, 2.0f, 10.0f},
        SampleCase{0, 3.0f, 20.0f}, SampleCase{0, 3.5f, 25.0f}, SampleCase{0, 9.0f, 30.0f},
        // Step: each key holds until the next one is reached.
        SampleCase{1, 1.99f, 0.0f}, SampleCase{1, 2.0f, 10.0f}, SampleCase{1, 3.99f, 10.0f},
        SampleCase{1, 4.0f, 30.0f},
        // Smooth: eased (3w^2 - 2w^3), so halfway is still halfway but a quarter is less.
        SampleCase{2, 1.0f, 5.0f}, SampleCase{2, 0.5f, 1.5625f}, SampleCase{2, 1.5f, 8.4375f},
        SampleCase{2, 3.0f, 20.0f}, SampleCase{2, 2.0f, 10.0f}));

TEST(AnimationSamplingVectors, EachComponentFollowsItsKeysAndAKeyMayStep) {
  auto clip = ClipFromText(R"(
[[track]]
property = "AnimProbe.tint"
  [[track.key]]
  time = 0
  value = [0, 1, 0.5, 1]
  [[track.key]]
  time = 1
  value = [1, 0, 0.5, 0]
  interpolation = "step"
  [[track.key]]
  time = 2
  value = "#000000"
)");
  ASSERT_TRUE(clip);
  float v[4] = {};
  clip->tracks[0].Sample(0.25f, v);
  EXPECT_NEAR(v[0], 0.25f, 1e-6f);
  EXPECT_NEAR(v[1], 0.75f, 1e-6f);
  EXPECT_NEAR(v[2], 0.5f, 1e-6f);
  EXPECT_NEAR(v[3], 0.75f, 1e-6f);
  // The second key steps to the third: held at its own value until 2 s.
  clip->tracks[0].Sample(1.9f, v);
  EXPECT_NEAR(v[0], 1.0f, 1e-6f);
  EXPECT_NEAR(v[3], 0.0f, 1e-6f);
  clip->tracks[0].Sample(2.0f, v);
  EXPECT_NEAR(v[0], 0.0f, 1e-6f);
  EXPECT_NEAR(v[3], 1.0f, 1e-6f);  // "#RRGGBB" is opaque
}

TEST(AnimationSamplingRotations, TurnTheShorterWayAsTheEngineInterpolates) {
  auto clip = ClipFromText(R"(
[[track]]
property = "localEulerAngles"
  [[track.key]]
  time = 0
  value = [0, 350, 0]
  [[track.key]]
  time = 1
  value = [0, 10, 0]
  [[track.key]]
  time = 2
  value = [30, 10, 0]
)");
  ASSERT_TRUE(clip);
  const AnimationTrack& t = clip->tracks[0];
  // Through north, not the long way round through south as the angles' numbers would go.
  EXPECT_TRUE(SameRotation(t.SampleRotation(0.5f), Euler(0.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(SameRotation(t.SampleRotation(0.25f), Euler(0.0f, 355.0f, 0.0f), 1e-3f));
  EXPECT_TRUE(SameRotation(t.SampleRotation(1.5f),
                           Lerp(Euler(0.0f, 10.0f, 0.0f), Euler(30.0f, 10.0f, 0.0f), 0.5f)));
  EXPECT_TRUE(SameRotation(t.SampleRotation(5.0f), Euler(30.0f, 10.0f, 0.0f)));
}

struct WrapCase {
  WrapMode mode;
  double playbackTime;
  double clipTime;
};

class AnimationWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(AnimationWrap, MapsPlaybackTimeIntoTheClip) {
  const WrapCase& c = GetParam();
  AnimationClip clip;
  clip.length = 2.0f;
  EXPECT_NEAR(clip.ClipTime(c.playbackTime, c.mode), c.clipTime, 1e-9)
      << WrapModeName(c.mode) << " at " << c.playbackTime << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationWrap,
    ::testing::Values(WrapCase{WrapMode::Once, 0.5, 0.5}, WrapCase{WrapMode::Once, 2.5, 2.0},
                      WrapCase{WrapMode::ClampForever, 7.0, 2.0},
                      WrapCase{WrapMode::Loop, 1.5, 1.5}, WrapCase{WrapMode::Loop, 2.5, 0.5},
                      WrapCase{WrapMode::Loop, 4.25, 0.25}, WrapCase{WrapMode::PingPong, 1.0, 1.0},
                      WrapCase{WrapMode::PingPong, 2.5, 1.5},
                      WrapCase{WrapMode::PingPong, 3.5, 0.5},
                      WrapCase{WrapMode::PingPong, 4.5, 0.5},
                      WrapCase{WrapMode::PingPong, 6.5, 1.5}));

}  // namespace
}  // namespace engine::test
