// The synthesised clips: the game's nine sounds as the content folder makes them, what every
// generator promises (deterministic, normalised below full scale, no clicks at the ends or at
// the loop seam), and the errors bad sound files get.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynthesis.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/TomlReader.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

// `name` serves as the asset name, the file name without its extension and the suffix of the test
// name, so it may hold only characters that googletest accepts there.
struct GameSound {
  const char* name;
  bool loopable;
  double minSeconds, maxSeconds;
};

const GameSound kGameSounds[] = {
    {"RotorHum", true, 0.9, 1.1},     {"Whoosh", false, 0.3, 0.6},
    {"GoalChime", false, 1.0, 2.5},   {"Bump", false, 0.15, 0.5},
    {"ButtonSelect", false, 0.02, 0.1}, {"Error", false, 0.2, 0.5},
    {"Thrusters", true, 1.5, 2.5},    {"Blasters", false, 0.1, 0.4},
    {"Crash", false, 0.5, 1.2},
};

std::filesystem::path SoundFile(const char* name) {
  return std::filesystem::path(DRONE_CONTENT_DIR) / "sounds" / (std::string(name) + ".toml");
}

// Goes straight from the file to the synthesiser, past the asset library, so each call makes a new
// clip. The library shares its clips, and comparing two loads from it would compare a clip with
// itself.
std::shared_ptr<AudioClip> Synthesise(const std::filesystem::path& file) {
  std::string error;
  std::optional<Value> data = ReadTomlFile(file, error);
  if (!data) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  auto clip = SynthesiseClip(*data, file.string(), error);
  if (!clip) ADD_FAILURE() << error;
  return clip;
}

// Leaves the failure to the caller, since some tests want a refusal. Parser and synthesiser get
// the same file name, so an error from either starts with "bad.toml".
std::shared_ptr<AudioClip> SynthesiseText(std::string_view text, std::string& error) {
  std::optional<Value> data = ParseToml(text, "bad.toml", error);
  if (!data) return nullptr;
  return SynthesiseClip(*data, "bad.toml", error);
}

// The typical change between neighbouring samples (root mean square of the steps).
double TypicalStep(const std::vector<float>& s) {
  // Needs at least two samples: the divisor size() - 1 is 0 for one sample and wraps round for
  // none.
  double sum = 0.0;
  for (std::size_t i = 1; i < s.size(); ++i) sum += std::pow(s[i] - s[i - 1], 2.0);
  return std::sqrt(sum / static_cast<double>(s.size() - 1));
}

class GameSoundTest : public ::testing::TestWithParam<GameSound> {};

TEST_P(GameSoundTest, LoadsAsAClipOfTheRightShape) {
  const GameSound& sound = GetParam();
  AssetLibrary assets;
  assets.SetContentRoots({DRONE_CONTENT_DIR});
  std::string error;
  auto clip = assets.Load<AudioClip>(sound.name, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->loopable(), sound.loopable);
  // The rate is checked against the engine's own rule rather than a number, since a sound file may
  // choose its rate.
  EXPECT_TRUE(IsClipSampleRate(clip->sampleRate()));
  EXPECT_GE(clip->length(), sound.minSeconds);
  EXPECT_LE(clip->length(), sound.maxSeconds);
  EXPECT_EQ(assets.Load<AudioClip>(sound.name, error), clip) << "clips are shared";
}

TEST_P(GameSoundTest, IsNormalisedBelowFullScale) {
  auto clip = Synthesise(SoundFile(GetParam().name));
  ASSERT_TRUE(clip);
  const float peak = Peak(clip->samples());
  // The ceiling leaves headroom below full scale, and the floor catches a clip that was never
  // scaled up. Peak passes over NaN, so the check for finite samples below is not covered by these
  // two.
  EXPECT_LE(peak, 0.9f);
  EXPECT_GE(peak, 0.1f) << "normalised, not left quiet";
  EXPECT_TRUE(std::all_of(clip->samples().begin(), clip->samples().end(),
                          [](float s) { return std::isfinite(s); }));
}

TEST_P(GameSoundTest, IsTheSameEveryTime) {
  auto first = Synthesise(SoundFile(GetParam().name));
  auto second = Synthesise(SoundFile(GetParam().name));
  ASSERT_TRUE(first && second);
  // Compares every sample exactly, so a random source seeded from the clock or left running
  // between calls would fail here.
  EXPECT_EQ(first->samples(), second->samples());
}

TEST_P(GameSoundTest, NeverStepsAtItsEdges) {
  auto clip = Synthesise(SoundFile(GetParam().name));
  ASSERT_TRUE(clip);
  const std::vector<float>& s = clip->samples();
  // The seam is judged against the clip's own steps, because a bright or loud sound moves further
  // from sample to sample than a dull one.
  const double typical = TypicalStep(s);
  if (clip->loopable()) {
    // The seam is just another step: the last sample runs into the first.
    EXPECT_LE(std::abs(s.back() - s.front()), 4.0 * typical);
  } else {
    // Starts and ends on silence, rising and falling over a few milliseconds: the first
    // 0.4 ms and the last millisecond stay under a tenth of the peak.
    const float peak = Peak(s);
    // Cast to an unsigned integer for the slices below. At 48000 Hz, rate * 4 / 10000 is 19
    // samples and rate / 1000 is 48. The multiplication must come first, as 4 / 10000 alone is 0.
    const auto rate = static_cast<std::size_t>(clip->sampleRate());
    EXPECT_LE(std::abs(s.front()), 1e-3f);
    EXPECT_LE(std::abs(s.back()), 1e-3f);
    EXPECT_LE(Peak(Slice(s, 0, rate * 4 / 10000)), 0.1f * peak);
    EXPECT_LE(Peak(Slice(s, s.size() - rate / 1000, s.size())), 0.1f * peak);
  }
}

// Names each test after its sound, so a failure reads as RotorHum or Crash instead of an index.
INSTANTIATE_TEST_SUITE_P(Content, GameSoundTest, ::testing::ValuesIn(kGameSounds),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(ClipGenerators, EveryGeneratorMakesASoundFromItsDefaults) {
  // The names come from the synthesiser, so a newly added generator is tested here without a
  // change, and its defaults must make a valid clip by themselves.
  for (std::string_view name : ClipGeneratorNames()) {
    std::string error;
    auto clip = SynthesiseText(fmt::format("generator = \"{}\"\n", name), error);
    ASSERT_TRUE(clip) << name << ": " << error;
    EXPECT_GT(clip->frameCount(), 0u) << name;
    EXPECT_GT(Peak(clip->samples()), 0.05f) << name;
    EXPECT_LE(Peak(clip->samples()), 0.9f) << name;
    // 48000 is the rate a file gets when it does not name one.
    EXPECT_EQ(clip->sampleRate(), 48000) << name;
  }
}

TEST(ClipGenerators, TheSeedChangesTheNoiseAndNothingElseDoes) {
  for (const char* generator : {"whoosh", "thrusters", "crash"}) {
    std::string error;
    // The first and third clips share a seed and the second differs, so one pass shows both that
    // the seed matters and that nothing else varies between calls.
    auto a = SynthesiseText(fmt::format("generator = \"{}\"\nseed = 1\n", generator), error);
    auto b = SynthesiseText(fmt::format("generator = \"{}\"\nseed = 2\n", generator), error);
    auto c = SynthesiseText(fmt::format("generator = \"{}\"\nseed = 1\n", generator), error);
    ASSERT_TRUE(a && b && c) << error;
    EXPECT_NE(a->samples(), b->samples()) << generator;
    EXPECT_EQ(a->samples(), c->samples()) << generator;
  }
}

TEST(ClipGenerators, PeakAndSampleRateAreHonoured) {
  std::string error;
  auto clip = SynthesiseText("generator = \"thud\"\npeak = 0.25\nsampleRate = 44100\nlength = 0.5\n", error);
  ASSERT_TRUE(clip) << error;
  // The tolerance is tight: the loudest sample must land on the asked peak, so a fade or filter
  // that lowered it after scaling would show here.
  EXPECT_NEAR(Peak(clip->samples()), 0.25f, 1e-6f);
  EXPECT_EQ(clip->sampleRate(), 44100);
  // 0.5 s x 44100 = 22050 frames, so the length follows the rate from the file and not the default
  // one.
  EXPECT_EQ(clip->frameCount(), 22050u);
}

TEST(ClipGenerators, TheChimeRingsOutAndDecays) {
  auto clip = Synthesise(SoundFile("GoalChime"));
  ASSERT_TRUE(clip);
  const std::vector<float>& s = clip->samples();
  // Integer division, so up to nine samples at the very end belong to no window.
  const std::size_t tenth = s.size() / 10;
  std::vector<double> windows;
  // Uses the level over a whole window, not its peak, so single high samples do not upset the
  // comparison.
  for (std::size_t i = 0; i < 10; ++i) windows.push_back(Rms(Slice(s, i * tenth, (i + 1) * tenth)));
  for (std::size_t i = 1; i < windows.size(); ++i) {
    // Strictly less: a window as loud as the one before fails too, which also rules out a tail of
    // pure silence longer than one window.
    EXPECT_LT(windows[i], windows[i - 1]) << "louder again in window " << i;
  }
  EXPECT_LT(windows.back(), 0.05 * windows.front());
}

TEST(ClipGenerators, TheRotorHumSitsOnItsFundamental) {
  // Pitch rules are built on the hum's frequency: its strongest partial is the fundamental,
  // so the waveform repeats once per period of it.
  std::string error;
  auto clip = SynthesiseText("generator = \"rotorHum\"\nfrequency = 150.0\nharmonics = [1.0, 0.3]\n", error);
  ASSERT_TRUE(clip) << error;
  // A wave crosses zero twice per cycle, so 150 Hz gives 300 crossings a second. The second
  // harmonic at 0.3 is too weak to add more; one strong enough to do so would break this way of
  // measuring pitch.
  const double crossingsPerSecond = ZeroCrossings(clip->samples()) / clip->length();
  EXPECT_NEAR(crossingsPerSecond, 2.0 * 150.0, 4.0);
}

TEST(ClipGenerators, ErrorBuzzPlaysItsTonesWithAGapBetween) {
  std::string error;
  auto clip = SynthesiseText(
      "generator = \"error\"\nfrequencies = [200.0, 150.0]\ntoneLength = 0.1\ngap = 0.05\n", error);
  ASSERT_TRUE(clip) << error;
  // Two tones of 0.1 s and one gap of 0.05 s make 0.25 s, or 12000 frames: tone 0 to 4800, gap
  // 4800 to 7200, tone 7200 to 12000. No gap follows the last tone.
  EXPECT_EQ(clip->frameCount(), static_cast<std::size_t>(0.25 * 48000));
  // Ten samples are left out at each side, so a tone that ends a few samples off the exact
  // boundary does not count as noise in the gap.
  const std::vector<float> gap = Slice(clip->samples(), 4800 + 10, 7200 - 10);
  EXPECT_EQ(Peak(gap), 0.0f);
  const double first = ZeroCrossings(Slice(clip->samples(), 0, 4800)) / 0.1;
  const double second = ZeroCrossings(Slice(clip->samples(), 7200, 12000)) / 0.1;
  // Only the order is checked. Both slices are 0.1 s long, so their crossing counts can be
  // compared directly.
  EXPECT_GT(first, second) << "the buzz falls";
}

TEST(ClipSamples, SixteenBitSamplesReadAsFloatsAndBack) {
  // Holds both ends of the 16-bit range and the smallest step, where a wrong scale or rounding
  // would show first.
  const std::vector<std::int16_t> pcm{0, 16384, -16384, 32767, -32768, 1};
  AudioClip clip(pcm, 44100, false);
  // The scale is 32768: 16384 / 32768 = 0.5, and -32768 gives exactly -1.
  EXPECT_FLOAT_EQ(clip.samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip.samples()[4], -1.0f);
  EXPECT_DOUBLE_EQ(clip.length(), 6.0 / 44100.0);
  // Every value must survive the trip to float and back unchanged, the 1 and both extremes
  // included.
  EXPECT_EQ(clip.Pcm16(), pcm);
  const AudioClip loud(std::vector<float>{1.5f, -1.5f}, 48000, false);
  // 1.5 x 32768 = 49152 does not fit in 16 bits and would wrap to -16384, turning a loud sample
  // into one of the opposite sign.
  EXPECT_EQ(loud.Pcm16(), (std::vector<std::int16_t>{32767, -32768})) << "clamped, not wrapped";
}

// --- Bad sound files --------------------------------------------------------------------------

struct BadSound {
  const char* what;
  // The marker starts with "#", so TOML reads it as a comment and it does not change what is
  // tested.
  const char* text;  // the line the message must name is marked "#<-"
  const char* fragment;
};

const BadSound kBadSounds[] = {
    {"no generator", "#<-\nlength = 0.3\n", "names its generator"},
    {"unknown generator", "generator = \"hum\" #<-\n", "unknown generator 'hum'"},
    {"generator not text", "generator = 3 #<-\n", "must be a string"},
    {"out of range", "generator = \"click\"\nlength = 0.05\nfrequency = 20 #<-\n",
     "'frequency' must be between 200 and 8000"},
    {"wrong type", "generator = \"chime\"\ndecay = \"long\" #<-\n", "'decay' must be a number"},
    {"misspelt key", "generator = \"rotorHum\"\nfrequncy = 100 #<-\n", "'frequncy' is not a parameter"},
    {"sample rate", "generator = \"thud\"\nsampleRate = 22050 #<-\n", "44100 or 48000"},
    {"peak too loud", "generator = \"thud\"\npeak = 1.0 #<-\n", "'peak' must be between"},
    {"array entry", "generator = \"rotorHum\"\nharmonics = [1.0, \"x\"] #<-\n",
     "'harmonics' entry 2"},
    {"partials and amplitudes", "generator = \"chime\"\npartials = [1.0, 2.0]\namplitudes = [1.0] #<-\n",
     "one entry per partial"},
    {"whole number", "generator = \"blasters\"\nharmonics = 2.5 #<-\n", "must be a whole number"},
};

class BadSoundTest : public ::testing::TestWithParam<BadSound> {};

TEST_P(BadSoundTest, IsRefusedOnItsLine) {
  const BadSound& bad = GetParam();
  const std::string text = bad.text;
  int line = 1;
  // Adds one for each newline before the marker: with two of them, as in "out of range", the
  // expected line is 3. Each entry must hold the marker, or find returns npos and the loop runs
  // past the text.
  for (std::size_t i = 0; i < text.find("#<-"); ++i) line += text[i] == '\n';
  std::string error;
  EXPECT_FALSE(SynthesiseText(text, error));
  // The message has to start with file and line; finding them somewhere inside is not enough.
  EXPECT_EQ(error.rfind(fmt::format("bad.toml:{}: ", line), 0), 0u) << error;
  EXPECT_NE(error.find(bad.fragment), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BadSoundTest, ::testing::ValuesIn(kBadSounds),
                         [](const auto& tp) {
                           std::string name = tp.param.what;
                           // googletest does not accept spaces in test names, so "no generator"
                           // becomes "no_generator". Descriptions must still differ after this.
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(ClipAssets, AClipWithoutASoundFileIsAnError) {
  AssetLibrary assets;
  assets.SetContentRoots({DRONE_CONTENT_DIR});
  std::string error;
  EXPECT_FALSE(assets.Load<AudioClip>("NoSuchSound", error));
  // The message must give the path looked for below the content root, so the reader knows which
  // file to add.
  EXPECT_NE(error.find("sounds/NoSuchSound.toml"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::test
