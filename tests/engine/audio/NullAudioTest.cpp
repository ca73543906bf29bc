// The null backend's bookkeeping (what CI runs without a sound card): sources start, end after
// their clip's length, pause, stop and obey their component's state; the global pause; the voice
// limit; and the factory's fallback to silence.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "engine/scene/SceneManager.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/ContentFolder.h"

namespace engine::test {
namespace {

// Audio sources run here without a sound card, in frames of 1/60 s, and are watched from two
// sides: isPlaying answers for a call at once, while voiceCount follows with the audio update
// inside a frame. That is why frames are run between a call and a count. The clips have known
// lengths, so their ends can be counted in frames; 0.25 s is 15. The tests after the fixture's
// load a source from a scene file and ask the factory for a backend, one of them with an
// environment variable changed while it runs.
class NullAudioTest : public ::testing::Test {
 protected:
  // A source whose settings are in place before it comes to life (as a scene file gives them).
  AudioSource* Configured(std::string name, const std::function<void(AudioSource&)>& setup) {
    SceneObject* object = w.Create(std::move(name));
    // With the object inactive, AddComponent does not bring the source to life yet. Activating it
    // after setup lets playOnStart act on the final clip and settings; on an active object the
    // source would be enabled with its defaults.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    setup(*source);
    object->SetActive(true);
    return source;
  }

  AudioWorld w;
  std::shared_ptr<AudioClip> quarterSecond = LevelClip(0.2f, 0.25, false);
  std::shared_ptr<AudioClip> longClip = LevelClip(0.2f, 10.0, false);
  std::shared_ptr<AudioClip> loopClip = LevelClip(0.2f, 0.25, true);
};

TEST_F(NullAudioTest, AClipPlaysForItsLengthAtItsPitch) {
  auto* normal = w.AddSource("Normal", LevelClip(0.2f, 0.5, false));
  auto* fast = w.AddSource("Fast", LevelClip(0.2f, 0.5, false));
  // At pitch 2 the 0.5 s clip takes 0.25 s, or 15 frames: still playing after 12 frames and over
  // after 18. The normal one needs 30.
  fast->pitch = 2.0f;
  normal->Play();
  fast->Play();
  EXPECT_TRUE(normal->isPlaying()) << "at once, before the audio update";
  w.Frames(12);  // 0.2 s
  EXPECT_TRUE(fast->isPlaying());
  EXPECT_EQ(w.audio->voiceCount(), 2);
  w.Frames(6);  // 0.3 s: the fast one played its 0.5 s in half the time
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(normal->isPlaying());
  EXPECT_EQ(w.audio->voiceCount(), 1);
  w.Frames(15);  // 0.55 s
  EXPECT_FALSE(normal->isPlaying());
  EXPECT_EQ(w.audio->voiceCount(), 0);
}

TEST_F(NullAudioTest, ALoopPlaysUntilStopped) {
  auto* hum = w.AddSource("Hum", loopClip, true);
  hum->Play();
  // Two seconds are eight passes of the 0.25 s clip.
  w.Frames(120);
  EXPECT_TRUE(hum->isPlaying());
  hum->Stop();
  EXPECT_FALSE(hum->isPlaying());
  // Stop changes isPlaying at once, but the voice is given a few frames to be released.
  w.Frames(3);
  EXPECT_EQ(w.audio->voiceCount(), 0);
}

TEST_F(NullAudioTest, PlayRestartsFromTheBeginning) {
  auto* source = w.AddSource("Source", quarterSecond);
  source->Play();
  w.Frames(12);
  source->Play();
  // The first start would have run out after 15 of these 24 frames, so playing on shows that the
  // second Play began again at zero.
  w.Frames(12);  // 0.4 s after the first start, 0.2 s after the second
  EXPECT_TRUE(source->isPlaying());
  w.Frames(8);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(w.audio->voiceCount(), 0) << "the first voice did not outlive its restart";
}

TEST_F(NullAudioTest, PauseHoldsTheClipWhereItWas) {
  auto* source = w.AddSource("Source", quarterSecond);
  source->Play();
  w.Frames(6);
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  // Six of the clip's 15 frames are used up. A pause of 60 frames would end it four times over if
  // time still ran for it.
  w.Frames(60);
  EXPECT_TRUE(source->isPaused()) << "a held clip does not run out";
  EXPECT_EQ(w.audio->voiceCount(), 1);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // Ten frames played in total, so it goes on from where it was held; the 14 after that take it
  // past its 15.
  w.Frames(4);
  EXPECT_TRUE(source->isPlaying());
  w.Frames(14);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(NullAudioTest, TheGlobalPauseHoldsEverythingAndDropsOneShotsAskedForMeanwhile) {
  auto* clipSource = w.AddSource("Clip", quarterSecond);
  auto* late = w.AddSource("Late", loopClip, true);
  auto* clicks = w.AddSource("Clicks", nullptr);
  clipSource->Play();
  w.Frames(6);
  w.audio->SetPaused(true);
  EXPECT_TRUE(w.audio->paused());
  EXPECT_TRUE(clipSource->isPlaying()) << "sources keep their own state under the global pause";
  // The two requests made under the pause differ: a clip's Play is remembered and starts on
  // resume, while a one-shot is dropped, so that no stale click sounds later.
  late->Play();
  clicks->PlayOneShot(quarterSecond);
  w.Frames(60);
  EXPECT_TRUE(clipSource->isPlaying()) << "time stood still for it";
  EXPECT_FALSE(clicks->isPlaying());
  // The one voice is the held clip's.
  EXPECT_EQ(w.audio->voiceCount(), 1) << "nothing new started while paused";
  w.audio->SetPaused(false);
  EXPECT_FALSE(w.audio->paused());
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), 2) << "the loop asked for meanwhile starts on resume";
  EXPECT_TRUE(late->isPlaying());
  // The clip had played 6 frames before the pause; with the 17 since the resume it is past its 15.
  w.Frames(16);
  EXPECT_FALSE(clipSource->isPlaying());
}

TEST_F(NullAudioTest, AHumOnADisabledSourceStaysSilent) {
  // The hangar shows a drone whose rotor source is disabled: it must never sound there.
  auto* hum = Configured("Drone", [&](AudioSource& s) {
    s.clip = loopClip;
    s.loop = true;
    s.playOnStart = true;
  });
  // playOnStart had already set it playing when Configured activated the object, so disabling also
  // has to cancel a start that no frame has carried out yet.
  hum->SetEnabled(false);
  for (int i = 0; i < 5; ++i) {
    hum->pitch = 0.5f + 0.2f * i;  // the drone code keeps steering it
    hum->Play();
    w.Frame();
  }
  EXPECT_FALSE(hum->isPlaying());
  EXPECT_EQ(w.audio->voiceCount(), 0);
  // Five refused calls leave a single log line, so code that calls Play every frame does not flood
  // the log.
  EXPECT_EQ(w.CountLogged("Play refused while the source is disabled"), 1) << "said once";

  hum->SetEnabled(true);  // playOnStart: each enabling starts it again
  EXPECT_TRUE(hum->isPlaying());
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), 1);
}

TEST_F(NullAudioTest, DisablingStopsEverythingAndOnlyPlayOnStartComesBack) {
  auto* plain = w.AddSource("Plain", loopClip, true);
  auto* starter = Configured("Starter", [&](AudioSource& s) {
    s.clip = loopClip;
    s.loop = true;
    s.playOnStart = true;
  });
  plain->Play();
  plain->PlayOneShot(longClip);
  w.Frame();
  // The plain source's loop and one-shot, and the starter's loop.
  EXPECT_EQ(w.audio->voiceCount(), 3);
  // The two sources go off by different routes, one through the component and one through its
  // object; both must stop the sound.
  plain->SetEnabled(false);
  starter->object().SetActive(false);
  EXPECT_FALSE(plain->isPlaying());
  EXPECT_FALSE(starter->isPlaying());
  w.Frames(2);
  EXPECT_EQ(w.audio->voiceCount(), 0);

  plain->SetEnabled(true);
  starter->object().SetActive(true);
  EXPECT_FALSE(plain->isPlaying()) << "what played before is not resumed";
  EXPECT_TRUE(starter->isPlaying());
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), 1);
}

TEST_F(NullAudioTest, DestroyingASourceReleasesItsVoices) {
  auto* source = w.AddSource("Source", loopClip, true);
  source->Play();
  source->PlayOneShot(longClip);
  source->PlayOneShot(longClip);
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), 3);
  // Destroying the object has to take the loop and both one-shots with it, though nobody called
  // Stop.
  w.world.Destroy(&source->object());
  w.Frames(2);
  EXPECT_EQ(w.audio->voiceCount(), 0);
}

TEST_F(NullAudioTest, OneShotsOverlapAndEndOnTheirOwn) {
  auto* source = w.AddSource("Source", nullptr);
  source->PlayOneShot(quarterSecond);
  EXPECT_TRUE(source->isPlaying());
  w.Frames(6);
  source->PlayOneShot(quarterSecond, 0.5f);
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), 2);
  // The first shot is now 19 frames old and past its 15; the second, begun 6 frames later, is at
  // 13.
  w.Frames(12);  // the first has ended, the second not
  EXPECT_EQ(w.audio->voiceCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  w.Frames(6);
  EXPECT_EQ(w.audio->voiceCount(), 0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(NullAudioTest, StopEndsTheClipAndEveryOneShot) {
  auto* source = w.AddSource("Source", longClip);
  source->Play();
  source->PlayOneShot(longClip);
  w.Frame();
  // A one-shot waits for the next audio update. Stop has to clear those waiting too, or this one
  // would start in the frames below.
  source->PlayOneShot(longClip);  // asked for, not started yet
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  w.Frames(2);
  EXPECT_EQ(w.audio->voiceCount(), 0);
}

TEST_F(NullAudioTest, AtTheVoiceLimitTheOldestOneShotsMakeWay) {
  auto* hum = w.AddSource("Hum", loopClip, true);
  auto* music = w.AddSource("Music", longClip);
  auto* oldest = w.AddSource("Oldest", nullptr);
  auto* crowd = w.AddSource("Crowd", nullptr);
  hum->Play();
  music->Play();
  w.Frame();
  oldest->PlayOneShot(longClip);
  // The frame between the requests settles the order of age: the hum and music are older than this
  // one-shot, and it is older than the crowd. Going by age alone would take the music first.
  w.Frame();
  // With the three voices already in use this asks for three more than the limit. The hum and
  // music keep theirs, so the crowd cannot all sound even after the oldest shot has gone.
  for (int i = 0; i < kMaxAudioVoices; ++i) crowd->PlayOneShot(longClip);
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), kMaxAudioVoices);
  EXPECT_FALSE(oldest->isPlaying()) << "the oldest one-shot was taken first";
  EXPECT_TRUE(music->isPlaying()) << "one-shots go before an older clip";
  EXPECT_TRUE(hum->isPlaying()) << "loops are not taken";
  EXPECT_TRUE(crowd->isPlaying());
}

TEST_F(NullAudioTest, LoopsAreNeverTakenForANewSound) {
  std::vector<AudioSource*> loops;
  for (int i = 0; i < kMaxAudioVoices; ++i) {
    loops.push_back(w.AddSource(fmt::format("Loop{}", i), loopClip, true));
    loops.back()->Play();
  }
  w.Frame();
  auto* extra = w.AddSource("Extra", loopClip, true);
  // Every voice holds a loop, so none can be freed. The newcomer is turned away at the update,
  // after which it no longer counts as playing.
  extra->Play();
  w.Frame();
  EXPECT_EQ(w.audio->voiceCount(), kMaxAudioVoices);
  EXPECT_TRUE(std::all_of(loops.begin(), loops.end(), [](AudioSource* s) { return s->isPlaying(); }));
  EXPECT_FALSE(extra->isPlaying());
  EXPECT_EQ(w.CountLogged("voices hold looping sounds"), 1);
}

TEST_F(NullAudioTest, PlayWithoutAClipIsRefusedWithALogLine) {
  auto* source = w.AddSource("Empty", nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(w.CountLogged("Play without a clip"), 1);
}

// --- From a scene file ---------------------------------------------------------------------

TEST(AudioScene, ASceneFileSetsASourceAndNamesItsClip) {
  const ContentFolder folder;
  const std::filesystem::path root = folder.path();
  folder.Write("scenes/Rotors.toml", R"([[object]]
name = "Drone"
  [[object.component]]
  type = "AudioSource"
  clip = "RotorHum"
  volume = 0.6
  pitch = 1.25
  loop = true
  playOnStart = true
  spatial = true
  minDistance = 2.0
  maxDistance = 80.0
)");
  {
    AudioWorld w;
    SceneManager scenes(w.world, w.log);
    // The scene is found in the temporary folder and the clip it names in the game's own content,
    // so both roots are needed.
    scenes.SetContentRoots({root, DRONE_CONTENT_DIR});
    scenes.SetAssetLoader(&w.assets);
    std::vector<std::string> errors;
    ASSERT_TRUE(scenes.LoadNow("Rotors", &errors)) << (errors.empty() ? "" : errors.front());
    SceneObject* drone = w.world.Find("Drone");
    ASSERT_TRUE(drone);
    auto* source = drone->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // This compares pointers: the scene must get the very clip object that the world's assets hand
    // out for that name.
    EXPECT_EQ(source->clip, w.ContentClip("RotorHum"));
    // The scene text names no mixer, so this checks the default.
    EXPECT_EQ(source->mixer, w.Master()) << "routed to Master unless told otherwise";
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_FLOAT_EQ(source->pitch, 1.25f);
    EXPECT_TRUE(source->loop && source->spatial);
    EXPECT_FLOAT_EQ(source->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 80.0f);
    // No frame has run yet: playOnStart takes effect during the load, and the voice follows with
    // the frame below.
    EXPECT_TRUE(source->isPlaying());
    w.Frame();
    EXPECT_EQ(w.audio->voiceCount(), 1);
  }
}

// --- Choosing a backend --------------------------------------------------------------------

class EnvironmentVariable {
 public:
  // The old value is copied before setenv, which may invalidate the pointer that getenv returned.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  // A variable that was not set before is removed again and not left behind empty, so later tests
  // see the environment unchanged.
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer and used again in the destructor, so the name must outlive this object, as a
  // string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AudioBackends, WithoutASoundDeviceTheDeviceChoicePlaysSilentlyAndSaysSo) {
  // OpenAL Soft chooses its output drivers from this variable, so it must be set before the audio
  // system is created.
  EnvironmentVariable drivers("ALSOFT_DRIVERS", "null");
  std::vector<std::string> lines;
  Log log;
  // The sink keeps a reference to lines, which is declared before the log and so outlives it. Each
  // view is copied into a string of its own.
  log.SetSink([&](std::string_view line) { lines.emplace_back(line); });
  auto audio = CreateAudioSystem(log, AudioBackendChoice::Device());
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->silent());
  EXPECT_EQ(audio->backendName(), "null");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("playing silently"), std::string::npos) << lines[0];
}

TEST(AudioBackends, TheNullChoiceIsSilentWithoutComment) {
  std::vector<std::string> lines;
  Log log;
  log.SetSink([&](std::string_view line) { lines.emplace_back(line); });
  auto audio = CreateAudioSystem(log, AudioBackendChoice::Null());
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->silent());
  EXPECT_FALSE(audio->paused());
  // Asking for silence is not a failure, so nothing is logged, unlike the fallback above.
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace engine::test
