// Reading clips from their data files: what a good file becomes, the defaults, every kind of bad
// data refused with the line it is on, and the game's own example clips.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationClipFile.h"
#include "engine/scene/TomlReader.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// Joins the two stages at which a clip can be refused, TOML syntax and clip content. Either way
// the result is null and the reason is in `error`, under the file name "Clip.toml" that the
// refusal tests search for.
std::shared_ptr<AnimationClip> Read(std::string_view text, std::string& error) {
  std::optional<Value> data = ParseToml(text, "Clip.toml", error);
  if (!data) return nullptr;
  return ReadAnimationClip(*data, "Clip", "Clip.toml", error);
}

// One clip holds a transform track, a component field track and a spin track, so that each way of
// naming what a track drives is checked next to the others.
TEST(AnimationClipFile, ReadsTracksKeysAndEvents) {
  auto clip = ClipFromText(R"(
length = 2
wrap = "pingPong"

[[track]]
target = "Arms/Rotor2"
property = "localPosition"
interpolation = "smooth"
  [[track.key]]
  time = 0
  value = [0, 1, 2]
  [[track.key]]
  time = 1
  value = [3, 4, 5]
  interpolation = "step"

[[track]]
property = "AnimProbe.tint"
  [[track.key]]
  time = 0.5
  value = "#FF8000"

[[track]]
target = "Rotor1"
spin = [0, 720, 0]
optional = true

[[event]]
time = 1.5
operation = "Late"

[[event]]
time = 0.25
operation = "Early"
argument = "go"
)");
  // Asserted, not expected, because the lines below dereference the pointer; the size checks guard
  // the indexing in the same way.
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Clip");
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  EXPECT_EQ(clip->wrap, WrapMode::PingPong);
  ASSERT_EQ(clip->tracks.size(), 3u);

  const AnimationTrack& position = clip->tracks[0];
  EXPECT_EQ(position.target, "Arms/Rotor2");
  EXPECT_EQ(position.kind, TrackProperty::LocalPosition);
  EXPECT_EQ(position.size, 3);
  ASSERT_EQ(position.keys.size(), 2u);
  EXPECT_EQ(position.keys[0].interpolation, Interpolation::Smooth);  // the track's
  EXPECT_EQ(position.keys[1].interpolation, Interpolation::Step);    // its own
  EXPECT_FLOAT_EQ(position.keys[1].value[2], 5.0f);
  // This track does not write `optional`, so it shows the default.
  EXPECT_FALSE(position.optional);

  const AnimationTrack& tint = clip->tracks[1];
  // The property text is split at the dot into a component type and a field name.
  EXPECT_EQ(tint.kind, TrackProperty::Field);
  EXPECT_EQ(tint.componentType, "AnimProbe");
  EXPECT_EQ(tint.fieldName, "tint");
  // A colour is stored as four numbers even though the text gives three pairs of digits; the
  // missing alpha becomes 1.
  EXPECT_EQ(tint.size, 4);
  EXPECT_FLOAT_EQ(tint.keys[0].value[0], 1.0f);
  // The green pair 80 is hexadecimal for 128, so the stored value is 128 / 255, about 0.502.
  EXPECT_NEAR(tint.keys[0].value[1], 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(tint.keys[0].value[3], 1.0f);

  const AnimationTrack& spin = clip->tracks[2];
  // The track writes no `property`; having `spin` is enough to set its kind.
  EXPECT_EQ(spin.kind, TrackProperty::Spin);
  EXPECT_TRUE(spin.optional);
  EXPECT_TRUE(VecNear(spin.spin, Vec3(0.0f, 720.0f, 0.0f)));
  EXPECT_TRUE(spin.keys.empty());

  // Events in time order, whatever order they were written in.
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].operation, "Early");
  ASSERT_TRUE(clip->events[0].argument);
  EXPECT_EQ(clip->events[0].argument->text, "go");
  EXPECT_EQ(clip->events[1].operation, "Late");
  // An event written without an argument holds none, which differs from holding an empty one.
  EXPECT_FALSE(clip->events[1].argument);
}

// Neither clip here writes a length, and the first writes no wrap mode either, so the reader has
// to supply them.
TEST(AnimationClipFile, DefaultsToOnceAndTheLastTimeWritten) {
  auto keyed = ClipFromText(R"(
[[track]]
property = "active"
  [[track.key]]
  time = 0
  value = true
  [[track.key]]
  time = 0.75
  value = false
[[event]]
time = 0.5
operation = "Ping"
)");
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->wrap, WrapMode::Once);
  // The latest time written is the second key's 0.75, later than the event's 0.5, so it becomes
  // the length.
  EXPECT_FLOAT_EQ(keyed->length, 0.75f);
  // Visibility never blends.
  EXPECT_EQ(keyed->tracks[0].keys[0].interpolation, Interpolation::Step);

  auto spinOnly = ClipFromText("wrap = \"loop\"\n[[track]]\nspin = [0, 90, 0]\n");
  ASSERT_TRUE(spinOnly);
  // A spin track has no keys and this clip has no events, so there is no time to take a length
  // from and it falls back to 1.
  EXPECT_FLOAT_EQ(spinOnly->length, 1.0f);
}

// One refused clip. `what` also becomes the test's name, so it must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
struct BadClip {
  const char* what;
  const char* text;      // the line the message must name is marked "#<-"
  const char* fragment;  // part of the message
};

class AnimationClipFileBad : public ::testing::TestWithParam<BadClip> {};

TEST_P(AnimationClipFileBad, IsRefusedWithItsLine) {
  const BadClip& c = GetParam();
  std::string error;
  EXPECT_FALSE(Read(c.text, error));
  const int line = LineOf(c.text);
  // Stops a case whose marker was forgotten from being reported as a wrong line number in the
  // reader's message.
  ASSERT_GT(line, 0) << "the case marks no line";
  EXPECT_NE(error.find("Clip.toml:" + std::to_string(line) + ":"), std::string::npos) << error;
  // An empty fragment is found in any string, so the NotToml case checks only the line and leaves
  // the parser's wording free.
  EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
}

// The "#<-" marker is itself a TOML comment, so it does not change what is parsed. Where a value
// is wrong, the marker sits on that value's line. Where something is missing, it sits on the
// header of the table that lacks it, as in NoProperty and KeyWithoutValue. Times past the length
// are also reported at a header: in KeyPastLength a key at 2 in a clip of length 1 is blamed on
// its [[track]] line, and in EventPastLength the [[event]] line is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationClipFileBad,
    ::testing::Values(
        BadClip{"UnknownTopKey", "length = 1\nlenght = 2 #<-\n", "unknown key 'lenght'"},
        BadClip{"BadWrap", "wrap = \"bounce\" #<-\n", "'bounce' is not a wrap mode"},
        BadClip{"ZeroLength", "length = 0 #<-\n", "more than 0"},
        BadClip{"NegativeLength", "length = -1 #<-\n", "cannot be negative"},
        BadClip{"TextLength", "length = \"long\" #<-\n", "a number of seconds"},
        BadClip{"TrackNotArrayOfTables", "track = 3 #<-\n", "[[track]]"},
        BadClip{"UnknownProperty",
                "[[track]]\nproperty = \"position\" #<-\n"
                "  [[track.key]]\n  time = 0\n  value = [0, 0, 0]\n",
                "'position' is not localPosition"},
        BadClip{"NoProperty", "[[track]] #<-\ntarget = \"A\"\n", "needs 'property'"},
        BadClip{"NoKeys", "[[track]] #<-\nproperty = \"localScale\"\n", "needs keys"},
        BadClip{"UnknownTrackKey", "[[track]]\nproperty = \"localScale\"\nease = 1 #<-\n",
                "unknown key 'ease'"},
        BadClip{"KeyWithoutValue",
                "[[track]]\nproperty = \"AnimProbe.level\"\n"
                "  [[track.key]] #<-\n  time = 0\n",
                "needs 'value'"},
        BadClip{"WrongSizeForTransform",
                "[[track]]\nproperty = \"localPosition\"\n"
                "  [[track.key]]\n  time = 0\n  value = [1, 2] #<-\n",
                "localPosition takes 3 numbers"},
        BadClip{"MixedSizes",
                "[[track]]\nproperty = \"AnimProbe.offset\"\n"
                "  [[track.key]]\n  time = 0\n  value = [1, 2]\n"
                "  [[track.key]]\n  time = 1\n  value = 3 #<-\n",
                "the first key of the track has 2"},
        BadClip{"KeysOutOfOrder",
                "[[track]]\nproperty = \"AnimProbe.level\"\n"
                "  [[track.key]]\n  time = 1\n  value = 1\n"
                "  [[track.key]] #<-\n  time = 0.5\n  value = 0\n",
                "time order"},
        BadClip{"BadColour",
                "[[track]]\nproperty = \"AnimProbe.tint\"\n"
                "  [[track.key]]\n  time = 0\n  value = \"#GG0000\" #<-\n",
                "#RRGGBB"},
        BadClip{"BadInterpolation",
                "[[track]]\nproperty = \"AnimProbe.level\"\n"
                "interpolation = \"cubic\" #<-\n"
                "  [[track.key]]\n  time = 0\n  value = 1\n",
                "'cubic' is not one of linear, step, smooth"},
        BadClip{"KeyPastLength",
                "length = 1\n[[track]] #<-\nproperty = \"AnimProbe.level\"\n"
                "  [[track.key]]\n  time = 2\n  value = 1\n",
                "past the length"},
        BadClip{"SpinWithKeys",
                "[[track]]\nspin = [0, 90, 0]\n"
                "  [[track.key]] #<-\n  time = 0\n  value = 1\n",
                "a spin track has no keys"},
        BadClip{"SpinOfTwoNumbers", "[[track]]\nspin = [0, 90] #<-\n",
                "spin: expected an array of 3"},
        BadClip{"SpinPropertyWithoutRate", "[[track]]\nproperty = \"spin\" #<-\n",
                "spin = [x, y, z]"},
        BadClip{"EventWithoutOperation", "[[event]] #<-\ntime = 0.5\n", "needs 'operation'"},
        BadClip{"EventPastLength", "length = 1\n[[event]] #<-\ntime = 1.5\noperation = \"Ping\"\n",
                "past the length"},
        BadClip{"EventNegativeTime", "[[event]]\ntime = -0.5 #<-\noperation = \"Ping\"\n",
                "cannot be negative"},
        BadClip{"EventArgumentArray",
                "[[event]]\ntime = 0\noperation = \"Note\"\nargument = [1] #<-\n", "argument"},
        BadClip{"NotToml", "length = = 1 #<-\n", ""}),
    [](const auto& p) { return std::string(p.param.what); });

// --- Through the asset library ------------------------------------------------------------------

TEST(AnimationClipAsset, BadFileIsRefusedWithItsPathAndLine) {
  AnimationWorld w;
  const std::string text =
      "length = 1\n[[track]]\nproperty = \"localScale\"\n"
      "  [[track.key]]\n  time = 0\n  value = 2 #<-\n";
  const auto file = w.content.Write("animations/Broken.toml", text);
  std::string error;
  EXPECT_FALSE(w.assets.Load<AnimationClip>("Broken", error));
  EXPECT_NE(error.find(file.string() + ":" + std::to_string(LineOf(text)) + ":"), std::string::npos)
      << error;

  // Cleared so that the text left by the first failure cannot be mistaken for the second one's
  // message.
  error.clear();
  EXPECT_FALSE(w.assets.Load<AnimationClip>("Nowhere", error));
  EXPECT_NE(error.find("no animation named 'Nowhere'"), std::string::npos) << error;
}

// Guards the clips that ship with the game: an edit to one of their files that drops a track or
// renames a target checked here fails this test.
TEST(AnimationClipAsset, ExampleClipsLoad) {
  AnimationWorld w;
  std::string error;
  auto spin = w.assets.Load<AnimationClip>("Spin", error);
  ASSERT_TRUE(spin) << error;
  EXPECT_EQ(spin->wrap, WrapMode::Loop);
  // One spin track per possible rotor, each optional, so quads and octocopters share the clip;
  // then the turning top of the spinning pickups.
  ASSERT_EQ(spin->tracks.size(), 9u);
  for (std::size_t i = 0; i < spin->tracks.size(); ++i) {
    const AnimationTrack& t = spin->tracks[i];
    // The order of the tracks in the file is part of the check: index 0 is Rotor1, index 7 is
    // Rotor8 and index 8 is the pickup's top.
    EXPECT_EQ(t.target, i < 8 ? "Rotor" + std::to_string(i + 1) : std::string("Spin Top"));
    EXPECT_EQ(t.kind, TrackProperty::Spin);
    EXPECT_TRUE(t.optional);
    // Accepts any axis, direction and speed, and refuses only a track that would not turn at all.
    EXPECT_GT(glm::length(t.spin), 0.0f);
  }

  auto flash = w.assets.Load<AnimationClip>("HudFlash", error);
  ASSERT_TRUE(flash) << error;
  // Collected over all tracks, so the clip may list them in any order and have others besides.
  bool scales = false, colours = false;
  for (const AnimationTrack& t : flash->tracks) {
    scales = scales || t.kind == TrackProperty::LocalScale;
    colours = colours || t.property == "Text.colour";
  }
  EXPECT_TRUE(scales && colours);

  auto fade = w.assets.Load<AnimationClip>("PanelFadeIn", error);
  ASSERT_TRUE(fade) << error;
  // Needed before tracks[0] is read. front() and back() need no such check, because the reader
  // refuses a property track without keys, as the NoKeys case shows.
  ASSERT_FALSE(fade->tracks.empty());
  EXPECT_EQ(fade->tracks[0].property, "CanvasGroup.alpha");
  // Only the first and last keys are fixed, at 0 and 1; the times and any keys between them can be
  // retuned without touching this test.
  EXPECT_FLOAT_EQ(fade->tracks[0].keys.front().value[0], 0.0f);
  EXPECT_FLOAT_EQ(fade->tracks[0].keys.back().value[0], 1.0f);
}

}  // namespace
}  // namespace engine::test
