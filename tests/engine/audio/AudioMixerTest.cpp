// The mixer's level rule (decibels to gain) and its exposed parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/AssetLibrary.h"

namespace engine::test {
namespace {

struct Level {
  float decibels;
  float gain;
};

// Each Level becomes a test of its own, so one wrong gain does not hide the others.
class MixerLevelTest : public ::testing::TestWithParam<Level> {};

TEST_P(MixerLevelTest, MasterVolumeSetsTheGainOfEverythingRoutedThere) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.SetFloat("MasterVolume", GetParam().decibels));
  // Relative: silence must be exactly silent.
  const float tolerance = 1e-3f * GetParam().gain;
  // At -79.9 dB the tolerance is about 1e-7, tight enough to tell 1.0116e-4 from the 1e-4 of -80
  // dB.
  EXPECT_NEAR(mixer.gain(), GetParam().gain, tolerance);
  EXPECT_NEAR(DecibelsToGain(GetParam().decibels), GetParam().gain, tolerance);
}

// Gain is 10^(dB/20): -20 dB gives 10^-1 = 0.1. From -80 dB down the rule stops and the gain is
// exactly 0, where the formula would still give 1e-4.
INSTANTIATE_TEST_SUITE_P(Decibels, MixerLevelTest,
                         ::testing::Values(Level{0.0f, 1.0f}, Level{-6.0206f, 0.5f},
                                           Level{-20.0f, 0.1f}, Level{-40.0f, 0.01f},
                                           Level{6.0206f, 2.0f}, Level{-79.9f, 1.0116e-4f},
                                           Level{-80.0f, 0.0f}, Level{-144.0f, 0.0f},
                                           Level{-INFINITY, 0.0f}));

TEST(AudioMixer, StartsAtFullLevelAndReadsBackWhatWasSet) {
  AudioMixer mixer;
  // A value the mixer would not hold by itself, so a GetFloat that succeeds without writing is
  // noticed.
  float db = 123.0f;
  ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
  EXPECT_EQ(db, 0.0f);
  EXPECT_EQ(mixer.gain(), 1.0f);
  ASSERT_TRUE(mixer.SetFloat("MasterVolume", -12.5f));
  ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
  // Compared exactly: the decibels must come back as set, not worked out again from the gain.
  EXPECT_EQ(db, -12.5f);
  // Clearing returns the parameter to its starting 0 dB, hence gain 1.
  EXPECT_TRUE(mixer.ClearFloat("MasterVolume"));
  EXPECT_EQ(mixer.gain(), 1.0f);
}

TEST(AudioMixer, RefusesParametersItDoesNotExposeAndValuesThatAreNotNumbers) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0f));
  float db = 5.0f;
  EXPECT_FALSE(mixer.SetFloat("MusicVolume", -3.0f));
  EXPECT_FALSE(mixer.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 5.0f) << "untouched when refused";
  EXPECT_FALSE(mixer.SetFloat("mastervolume", -3.0f)) << "names are exact";
  // NaN must be turned away before it is stored; the read below still finds the earlier -6 dB.
  EXPECT_FALSE(mixer.SetFloat("MasterVolume", NAN));
  ASSERT_TRUE(mixer.GetFloat("MasterVolume", db));
  EXPECT_EQ(db, -6.0f);
}

TEST(AudioMixer, MasterIsBuiltInAndShared) {
  AssetLibrary assets;
  std::string error;
  auto master = assets.Load<AudioMixer>("Master", error);
  ASSERT_TRUE(master) << error;
  EXPECT_EQ(master->name(), "Master");
  // The same pointer, not an equal mixer: a level set through one holder must reach the others.
  EXPECT_EQ(assets.Load<AudioMixer>("Master", error), master);
  EXPECT_FALSE(assets.Load<AudioMixer>("Music", error));
  EXPECT_NE(error.find("Master"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::test
