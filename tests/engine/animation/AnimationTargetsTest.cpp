// What tracks drive: registered fields of components ("Type.field") on the object or on objects
// below it, children found by path or by name deeper down, visibility; and tracks that cannot be
// tied to anything, reported once each (or not at all when marked optional).

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationPlayer.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own world and an
// empty log; the checks on logLines rely on that.
class AnimationTargetsTest : public ::testing::Test {
 protected:
  // Writes the text as the clip "Look" and makes it the player's only clip. w.Clip already fails
  // the test when the text does not load. The tests that use this never start the clip themselves
  // before the first frame: it plays on its own as soon as the world runs.
  AnimationPlayer* PlayerOn(SceneObject* object, std::string_view clipText) {
    auto* player = object->AddComponent<AnimationPlayer>();
    player->clips = {w.Clip("Look", clipText)};
    return player;
  }

  AnimationWorld w;
};

// Two objects carry the same component type, so the test also shows that a track without a target
// writes to the player's own object while target = "Label" writes to the child.
TEST_F(AnimationTargetsTest, FieldTracksWriteRegisteredFieldsOfComponents) {
  SceneObject* hud = w.Create("Hud");
  SceneObject* label = w.Create("Label", hud);
  auto* own = hud->AddComponent<AnimProbe>();
  auto* other = label->AddComponent<AnimProbe>();
  PlayerOn(hud, R"(
length = 1
[[track]]
property = "AnimProbe.level"
  [[track.key]]
  time = 0
  value = 0
  [[track.key]]
  time = 1
  value = 10
[[track]]
property = "AnimProbe.tint"
  [[track.key]]
  time = 0
  value = "#000000"
  [[track.key]]
  time = 1
  value = "#FFFFFF80"
[[track]]
target = "Label"
property = "AnimProbe.offset"
  [[track.key]]
  time = 0
  value = [0, 0]
  [[track.key]]
  time = 1
  value = [2, -4]
[[track]]
target = "Label"
property = "AnimProbe.tint32"
  [[track.key]]
  time = 0
  value = [0, 0, 0]
  [[track.key]]
  time = 1
  value = [1, 0.5, 0]
[[track]]
target = "Label"
property = "AnimProbe.lit"
  [[track.key]]
  time = 0
  value = false
  [[track.key]]
  time = 0.5
  value = true
)");
  // A quarter of the way between keys at 0 and 1, so each blended field has covered a quarter of
  // its range: level 0 to 10 gives 2.5, offset (0, 0) to (2, -4) gives (0.5, -1).
  w.Frame(0.25);
  EXPECT_FLOAT_EQ(own->level, 2.5f);
  EXPECT_NEAR(own->tint.r, 0.25f, 1e-6f);
  // "#000000" has no alpha digits and counts as opaque, while the last key ends in 80, which is
  // 128/255. Alpha therefore falls from 1 towards about 0.502 and is about 0.875 here.
  EXPECT_NEAR(own->tint.a, 1.0f - 0.25f * (1.0f - 128.0f / 255.0f), 1e-6f);
  EXPECT_NEAR(other->offset.x, 0.5f, 1e-6f);
  EXPECT_NEAR(other->offset.y, -1.0f, 1e-6f);
  // A quarter of 1 and of 0.5 in bytes is 63.75 and 31.875, rounded to 64 and 32. The keys hold
  // three numbers, so alpha becomes 255 although the probe's own field starts at 0.
  EXPECT_EQ(other->tint32, (Colour32{64, 32, 0, 255}));
  EXPECT_FALSE(other->lit);
  // The label's own level is not the hud's.
  EXPECT_FLOAT_EQ(other->level, 0.0f);

  // Now at 0.375, three quarters of the way to the key at 0.5; the next frame goes on to 0.625,
  // past that key.
  w.Frame(0.125);
  EXPECT_FALSE(other->lit);  // true and false never blend: held until the next key
  w.Frame(0.25);
  EXPECT_FLOAT_EQ(own->level, 6.25f);
  EXPECT_TRUE(other->lit);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(w.logLines.empty()) << w.logLines.front();
}

// Rotor2 sits two levels down and is found by its bare name through Arms; Light is reached by
// spelling out the path from the drone.
TEST_F(AnimationTargetsTest, TargetsByPathAndByNameDeeperDown) {
  SceneObject* drone = w.Create("Drone");
  SceneObject* arms = w.Create("Arms", drone);
  SceneObject* rotor2 = w.Create("Rotor2", arms);
  SceneObject* light = w.Create("Light", w.Create("Nose", drone));
  PlayerOn(drone, R"(
length = 1
[[track]]
target = "Rotor2"
spin = [0, 360, 0]
[[track]]
target = "Nose/Light"
property = "active"
  [[track.key]]
  time = 0
  value = true
  [[track.key]]
  time = 0.5
  value = false
)");
  w.Frame(0.25);
  // A spin of 360 about the up axis over this one-second clip makes 90 degrees after a quarter of
  // a second.
  EXPECT_TRUE(SameRotation(rotor2->transform().localRotation(), AngleAxis(90.0f, kWorldUp), 1e-3f));
  EXPECT_TRUE(light->activeSelf());
  // This lands exactly on the key at 0.5: a key's value already counts at its own time.
  w.Frame(0.25);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_TRUE(w.logLines.empty()) << w.logLines.front();
}

TEST_F(AnimationTargetsTest, TracksThatCannotBeTiedAreReportedOnceAndTheRestPlays) {
  SceneObject* hud = w.Create("Hud");
  auto* probe = hud->AddComponent<AnimProbe>();
  // The "#<-" marks are TOML comments, so the reader skips them, and LineOf uses them to find the
  // line each message must name. The two tracks without a mark must log nothing: the optional one
  // and the last one, which works.
  const std::string text = R"(
length = 1
wrap = "loop"
[[track]] #<- Nobody
target = "Nobody"
property = "localScale"
  [[track.key]]
  time = 0
  value = [2, 2, 2]
[[track]]
target = "Ghost"
optional = true
spin = [0, 90, 0]
[[track]] #<- nothing
property = "AnimProbe.nothing"
  [[track.key]]
  time = 0
  value = 1
[[track]] #<- Missing
property = "Missing.level"
  [[track.key]]
  time = 0
  value = 1
[[track]] #<- Listener
property = "AnimListener.pings"
  [[track.key]]
  time = 0
  value = 1
[[track]] #<- label
property = "AnimProbe.label"
  [[track.key]]
  time = 0
  value = 1
[[track]] #<- size
property = "AnimProbe.level"
  [[track.key]]
  time = 0
  value = [1, 2, 3]
[[track]]
property = "AnimProbe.tint"
  [[track.key]]
  time = 0
  value = "#FF0000"
)";
  AnimationPlayer* player = PlayerOn(hud, text);
  // Both looping and the restart below give the player further chances to report the same tracks,
  // and neither may add a line.
  w.Frames(4, 0.5);  // two loops
  player->PlayFromStart("Look");
  w.Frames(2, 0.5);

  const std::string file = (w.content.path() / "animations" / "Look.toml").string();
  const struct {
    const char* marker;
    const char* fragment;
  } expected[] = {
      {"#<- Nobody", "object 'Hud' has no child 'Nobody'"},
      {"#<- nothing", "AnimProbe has no field 'nothing'"},
      {"#<- Missing", "there is no component type 'Missing'"},
      {"#<- Listener", "object 'Hud' has no AnimListener component"},
      {"#<- label", "AnimProbe.label is a string, which cannot be animated"},
      {"#<- size", "AnimProbe.level is a float (1 number) but the keys hold 3"},
  };
  for (const auto& e : expected) {
    const std::string where = file + ":" + std::to_string(LineOf(text, e.marker)) + ":";
    int found = 0;
    for (const std::string& line : w.logLines) {
      if (line.find(where) != std::string::npos && line.find(e.fragment) != std::string::npos &&
          line.find("animation 'Look'") != std::string::npos) {
        ++found;
      }
    }
    EXPECT_EQ(found, 1) << e.fragment;
  }
  // The loop above finds each expected message once; the equal total shows that there is no other
  // line besides them.
  EXPECT_EQ(w.logLines.size(), std::size(expected));  // nothing about the optional ghost
  // The last track comes after all the failing ones and still writes its opaque red.
  EXPECT_EQ(probe->tint, (Colour{1.0f, 0.0f, 0.0f, 1.0f}));
}

}  // namespace
}  // namespace engine::test
