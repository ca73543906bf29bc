// What the OpenAL backend really plays, captured from a loopback device: frames of the game
// world mixed into our buffer (48 kHz float), so sound, silence, pitch, volume, the mixer,
// overlapping one-shots, fades and distance can be measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

// Sources are started in an AudioWorld, and Frames both moves the game on and returns the samples
// mixed meanwhile. The fixture builds that world on a loopback device and skips the test when
// there is none. Level changes are faded over the next samples, so measurements mostly take the
// end of a capture with Tail, once the level has settled. Tail counts mono samples, so the stereo
// tests pick out a channel before they call it.
constexpr std::size_t kSamplesPerFrame = kRate / 60;

// The last `frames` frames of a capture (mono).
std::vector<float> Tail(const std::vector<float>& samples, int frames) {
  // At 48 kHz a frame is 800 samples, so five frames are 4000. A capture shorter than asked for is
  // returned whole, since the unsigned subtraction would otherwise wrap round.
  const std::size_t count = static_cast<std::size_t>(frames) * kSamplesPerFrame;
  return Slice(samples, samples.size() > count ? samples.size() - count : 0, samples.size());
}

class LoopbackTest : public ::testing::Test {
 protected:
  // A skip here returns with w still null, and GoogleTest then does not run the test body.
  // channels() is asked here and not in a constructor, so that a derived fixture's override
  // counts.
  void SetUp() override {
    std::string whyNot;
    std::unique_ptr<LoopbackAudio> loopback = MakeLoopback(channels(), whyNot);
    if (!loopback) GTEST_SKIP() << "no loopback audio device, so nothing can be captured: " << whyNot;
    w = std::make_unique<AudioWorld>(std::move(loopback));
  }
  virtual int channels() const { return 1; }

  // A listener at the origin facing forward (+z).
  SceneObject* Listener() {
    SceneObject* o = w->Create("Camera");
    o->AddComponent<AudioListener>();
    return o;
  }

  std::unique_ptr<AudioWorld> w;
  // 480 Hz: exactly 100 samples per cycle, so the loop is seamless.
  std::shared_ptr<AudioClip> sine = SineClip(480.0, 0.25, 0.5f, true);
};

TEST_F(LoopbackTest, APlayingSourceIsHeardAndAStoppedOneFallsSilent) {
  auto* hum = w->AddSource("Drone", w->ContentClip("RotorHum"), true);
  EXPECT_EQ(Peak(w->Frames(3)), 0.0f) << "nothing plays before Play";
  hum->Play();
  EXPECT_GT(Rms(Tail(w->Frames(10), 5)), 0.05);
  hum->Stop();
  // The first two frames are left for the fade-out; after them the mix must be exactly zero.
  EXPECT_EQ(Peak(Tail(w->Frames(4), 2)), 0.0f);
  EXPECT_EQ(w->audio->voiceCount(), 0) << "its OpenAL source was released";
}

TEST_F(LoopbackTest, LoopsFadeInAndOutInsteadOfCutting) {
  // A constant level makes a cut obvious: one step of the full level. Everything is captured in
  // one run, silence first, so steps at the seams between phases count too.
  auto* source = w->AddSource("Level", LevelClip(0.5f, 0.25, true), true);
  std::vector<float> all = w->Frames(2);
  // Applies one change, adds the six frames after it to the running capture and returns the peak
  // of the last frame, when the fade must be over.
  auto phase = [&](const std::function<void()>& change) {
    change();
    std::vector<float> frames = w->Frames(6);
    all.insert(all.end(), frames.begin(), frames.end());
    return Peak(Tail(frames, 1));
  };
  EXPECT_NEAR(phase([&] { source->Play(); }), 0.5f, 1e-3f) << "it reached its level";
  EXPECT_EQ(phase([&] { source->Pause(); }), 0.0f);
  EXPECT_NEAR(phase([&] { source->UnPause(); }), 0.5f, 1e-3f);
  EXPECT_EQ(phase([&] { source->Stop(); }), 0.0f);
  EXPECT_NEAR(phase([&] { source->Play(); }), 0.5f, 1e-3f);
  EXPECT_EQ(phase([&] { source->SetEnabled(false); }), 0.0f);
  // A hard cut between 0.5 and 0 would be a step of 0.5. With steps of at most 0.01, a fade has to
  // spread over at least 50 samples.
  EXPECT_LE(LargestStep(all), 0.01f);
}

TEST_F(LoopbackTest, TheGlobalPauseSilencesEverythingAtOnceAndResumes) {
  auto* hum = w->AddSource("Hum", sine, true);
  auto* shots = w->AddSource("Shots", nullptr);
  hum->Play();
  shots->PlayOneShot(LevelClip(0.2f, 5.0, false));
  w->Frames(4);
  w->audio->SetPaused(true);
  // Measured without Tail: the global pause has to silence the very first sample, where a source's
  // own Pause may fade.
  EXPECT_EQ(Peak(w->Frames(10)), 0.0f);
  EXPECT_TRUE(hum->isPlaying() && shots->isPlaying());
  w->audio->SetPaused(false);
  // The constant one-shot alone has an RMS of 0.2, so a higher value shows that the sine came back
  // too.
  EXPECT_GT(Rms(Tail(w->Frames(4), 1)), 0.2);
}

TEST_F(LoopbackTest, PitchScalesTheFrequency) {
  auto* source = w->AddSource("Tone", sine, true);
  source->Play();
  w->Frames(4);
  // 480 Hz for 30 frames is 240 cycles with two crossings each, hence 480.
  const int base = ZeroCrossings(w->Frames(30));
  EXPECT_NEAR(base, 480, 2) << "480 Hz for half a second";
  for (float pitch : {0.5f, 1.5f, 2.0f}) {
    source->pitch = pitch;
    // These frames are thrown away so that the count covers the new pitch alone.
    w->Frames(2);
    const int crossings = ZeroCrossings(w->Frames(30));
    EXPECT_NEAR(static_cast<double>(crossings) / base, pitch, 0.01) << "pitch " << pitch;
  }
}

TEST_F(LoopbackTest, VolumeScalesTheAmplitude) {
  auto* source = w->AddSource("Tone", sine, true);
  source->Play();
  const float full = Peak(Tail(w->Frames(6), 2));
  EXPECT_NEAR(full, 0.5f, 1e-3f);
  source->volume = 0.5f;
  // One of the three frames is dropped, so the new volume must have settled within a single frame.
  EXPECT_NEAR(Peak(Tail(w->Frames(3), 2)) / full, 0.5f, 0.005f);
  source->volume = 0.0f;
  EXPECT_EQ(Peak(Tail(w->Frames(3), 2)), 0.0f);
}

TEST_F(LoopbackTest, MasterVolumeInDecibelsSetsEverySourcesLevel) {
  auto* a = w->AddSource("A", sine, true);
  auto* b = w->AddSource("B", SineClip(480.0, 0.25, 0.25f, true), true);
  a->Play();
  b->Play();
  const float full = Peak(Tail(w->Frames(6), 2));
  // The two sines peak at 0.5 and 0.25; a peak above 0.5 proves that both are in the mix before
  // the mixer is tested.
  ASSERT_GT(full, 0.5f);
  std::shared_ptr<AudioMixer> master = w->Master();
  // The gain is 10^(dB / 20), and -6.0206 dB gives 0.5.
  ASSERT_TRUE(master->SetFloat("MasterVolume", -6.0206f));
  EXPECT_NEAR(Peak(Tail(w->Frames(3), 2)) / full, 0.5f, 0.005f);
  ASSERT_TRUE(master->SetFloat("MasterVolume", -80.0f));
  // -80 dB taken as a plain gain would be 0.0001 and leave a trace of sound. Exact zero means that
  // this setting mutes.
  EXPECT_EQ(Peak(Tail(w->Frames(3), 2)), 0.0f);
  ASSERT_TRUE(master->SetFloat("MasterVolume", 0.0f));
  EXPECT_NEAR(Peak(Tail(w->Frames(3), 2)), full, 1e-3f);
}

TEST_F(LoopbackTest, OneShotsPlayOverEachOtherAndOverTheClip) {
  auto* source = w->AddSource("Source", LevelClip(0.1f, 0.25, true), true);
  const auto shot = LevelClip(0.2f, 0.5, false);
  source->Play();
  w->Frames(4);
  source->PlayOneShot(shot);
  const float one = Peak(Tail(w->Frames(6), 1));
  source->PlayOneShot(shot);
  // Each shot lasts 30 frames and the first is only 12 frames old here, so both still sound: 0.1 +
  // 0.2 + 0.2 = 0.5.
  const float two = Peak(Tail(w->Frames(6), 1));
  EXPECT_NEAR(one, 0.3f, 1e-3f) << "the clip and one shot";
  EXPECT_NEAR(two, 0.5f, 1e-3f) << "the clip and two shots";
  w->Frames(30);  // both shots are over
  EXPECT_NEAR(Peak(Tail(w->Frames(1), 1)), 0.1f, 1e-3f);
  EXPECT_EQ(w->audio->voiceCount(), 1);
}

TEST_F(LoopbackTest, SpatialSourcesFadeWithDistanceAndFlatOnesDoNot) {
  Listener();
  auto* near = w->AddSource("Near", sine, true);
  near->spatial = true;
  near->minDistance = 2.0f;
  near->maxDistance = 8.0f;
  near->Play();
  struct Case {
    float distance;
    float gain;  // full within minDistance, minDistance / distance out to maxDistance
  };
  float reference = 0.0f;
  // With minDistance 2, 4 m gives 2 / 4 = 0.5 and 8 m gives 2 / 8 = 0.25. At 50 m the distance is
  // held at maxDistance, so the gain stays 0.25 and does not drop to 0.04.
  for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{4.0f, 0.5f}, Case{8.0f, 0.25f},
                 Case{50.0f, 0.25f}}) {
    near->transform().SetPosition({0.0f, 0.0f, c.distance});
    const float peak = Peak(Tail(w->Frames(4), 2));
    // The first case must lie within minDistance, because its peak becomes the full level that the
    // others are divided by.
    if (reference == 0.0f) reference = peak;
    EXPECT_NEAR(peak / reference, c.gain, 0.01f) << "at " << c.distance << " m";
  }
  near->spatial = false;
  // The source is still 50 m away, so a return to the full level can only come from turning
  // spatial off.
  EXPECT_NEAR(Peak(Tail(w->Frames(4), 2)), reference, 1e-3f) << "a 2D source ignores distance";
}

TEST_F(LoopbackTest, TheSameFramesMixTheSameSamples) {
  // Each run has a fresh world and device, so no state carries over. The fixture's world is not
  // used, but its SetUp has already skipped the test if no loopback device could be made.
  auto run = [] {
    std::string whyNot;
    AudioWorld world(MakeLoopback(1, whyNot));
    auto* hum = world.AddSource("Hum", world.ContentClip("RotorHum"), true);
    hum->Play();
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      // The pitch climbs from 0.5 to 1.45 over the 20 frames, so the comparison covers resampling
      // and a one-shot begun midway.
      hum->pitch = 0.5f + 0.05f * i;
      if (i == 5) hum->PlayOneShot(world.ContentClip("Whoosh"));
      std::vector<float> frame = world.Frame();
      out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
  };
  const std::vector<float> first = run();
  // Two silent runs would be equal as well, so the first must contain sound.
  EXPECT_GT(Rms(first), 0.01);
  EXPECT_EQ(first, run());
}

TEST_F(LoopbackTest, DestroyingSourcesReleasesTheirVoices) {
  for (int i = 0; i < 8; ++i) {
    auto* s = w->AddSource("S" + std::to_string(i), sine, true);
    s->Play();
    s->PlayOneShot(w->ContentClip("Crash"));
  }
  w->Frames(3);
  // Eight sources with a loop and a one-shot each make 16 voices.
  EXPECT_EQ(w->audio->voiceCount(), 16);
  for (SceneObject* o : w->world.objects()) w->world.Destroy(o);
  w->Frames(3);
  EXPECT_EQ(w->audio->voiceCount(), 0);
  EXPECT_EQ(Peak(w->Frames(1)), 0.0f);
}

class StereoLoopbackTest : public LoopbackTest {
 protected:
  int channels() const override { return 2; }
};

TEST_F(StereoLoopbackTest, ASourceOnTheListenersRightIsLouderOnTheRight) {
  SceneObject* listener = Listener();
  auto* source = w->AddSource("Right", sine, true);
  source->spatial = true;
  source->transform().SetPosition({5.0f, 0.0f, 0.0f});  // x is right
  source->Play();
  std::vector<float> mix = w->Frames(6);
  // Channel 1 is the right ear and 0 the left. The channel is taken out before Tail, which would
  // keep only half the time of a two-channel mix.
  EXPECT_GT(Rms(Tail(Channel(mix, 2, 1), 2)), 2.0 * Rms(Tail(Channel(mix, 2, 0), 2)));

  listener->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // turned round: now on the left
  mix = w->Frames(6);
  EXPECT_GT(Rms(Tail(Channel(mix, 2, 0), 2)), 2.0 * Rms(Tail(Channel(mix, 2, 1), 2)));
}

TEST_F(StereoLoopbackTest, WithoutAListenerTheMainCameraHears) {
  SceneObject* camera = w->Create("Main Camera");
  camera->SetTag("MainCamera");
  // Turning the camera makes the test tell: a listener left at the default facing would hear the
  // source on the right.
  camera->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
  auto* source = w->AddSource("East", sine, true);
  source->spatial = true;
  source->transform().SetPosition({5.0f, 0.0f, 0.0f});
  source->Play();
  const std::vector<float> mix = w->Frames(6);
  EXPECT_GT(Rms(Tail(Channel(mix, 2, 0), 2)), 2.0 * Rms(Tail(Channel(mix, 2, 1), 2)))
      << "the camera faces back, so east is on its left";
}

}  // namespace
}  // namespace engine::test
