// Players and controllers as scene files set them up: clips and triggers by asset name, a bad
// clip refusing the scene with the clip's own line, and the game's rotor clip on a quad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationPlayer.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// The level is twice the clip time, so it shows how far playback got: 0.25 s gives 0.5. The event
// sits exactly on the clip's end and must still be called.
constexpr const char* kIntro = R"(
length = 0.5
[[track]]
property = "AnimProbe.level"
  [[track.key]]
  time = 0
  value = 0
  [[track.key]]
  time = 0.5
  value = 1
[[event]]
time = 0.5
operation = "Ping"
)";

class AnimationSceneTest : public ::testing::Test {
 protected:
  bool Load(std::string_view sceneText, std::vector<std::string>& errors) {
    return w.LoadScene(sceneText, &errors);
  }

  AnimationWorld w;
};

TEST_F(AnimationSceneTest, SceneFilesNameClipsAndTriggers) {
  // Written before the scene is loaded, because clip names are resolved during loading; "Intro"
  // stands for animations/Intro.toml.
  w.content.Write("animations/Intro.toml", kIntro);
  std::vector<std::string> errors;
  ASSERT_TRUE(Load(R"(
[[object]]
name = "Splash"
  [[object.component]]
  type = "AnimProbe"
  [[object.component]]
  type = "AnimationPlayer"
  clips = ["Intro"]
  [[object.component]]
  type = "AnimationController"
  triggers = { Again = "Intro" }
)",
                   errors))
      << Join(errors);
  SceneObject* splash = w.world.Find("Splash");
  ASSERT_TRUE(splash);
  auto* probe = splash->GetComponent<AnimProbe>();
  auto* controller = splash->GetComponent<AnimationController>();
  ASSERT_TRUE(probe && controller);
  ASSERT_EQ(controller->triggers.entries.size(), 1u);
  // In the scene's table the key is the trigger and the value the clip, so the two names differ
  // here to show which one is kept as the trigger.
  EXPECT_EQ(controller->triggers.entries[0].trigger, "Again");

  w.Frames(3, 0.25);  // the player's start clip ends and calls its event
  EXPECT_FLOAT_EQ(probe->level, 1.0f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});

  // The player's own run is over and no longer writes the level, so the 0.5 expected after one
  // frame comes from the controller playing the clip from 0 s.
  controller->SetTrigger("Again");
  w.Frame(0.25);
  EXPECT_FLOAT_EQ(probe->level, 0.5f);
}

TEST_F(AnimationSceneTest, ABadClipRefusesTheSceneWithTheClipsLine) {
  const std::string clip = "length = 1\nwrap = \"sometimes\" #<-\n";
  // The returned path is kept because the error must begin its position with the clip file, as
  // path:line:, rather than with a place in the scene text.
  const auto file = w.content.Write("animations/Broken.toml", clip);
  std::vector<std::string> errors;
  EXPECT_FALSE(
      Load("[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"AnimationPlayer\"\n"
           "  clips = [\"Broken\"]\n",
           errors));
  EXPECT_NE(Join(errors).find(file.string() + ":" + std::to_string(LineOf(clip)) + ":"),
            std::string::npos)
      << Join(errors);
}

TEST_F(AnimationSceneTest, TriggersMustNameAnimations) {
  std::vector<std::string> errors;
  // Two ways to fail: a value that is not a name, reported under its trigger, and below it a name
  // with no clip behind it.
  EXPECT_FALSE(
      Load("[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"AnimationController\"\n"
           "  triggers = { Flash = 3 }\n",
           errors));
  EXPECT_NE(Join(errors).find("trigger 'Flash'"), std::string::npos) << Join(errors);
  // Emptied so that the second check cannot be met by a message from the first load.
  errors.clear();
  EXPECT_FALSE(
      Load("[[object]]\nname = \"A\"\n  [[object.component]]\n  type = \"AnimationController\"\n"
           "  triggers = { Flash = \"NoSuchClip\" }\n",
           errors));
  EXPECT_NE(Join(errors).find("no animation named 'NoSuchClip'"), std::string::npos)
      << Join(errors);
}

// No Spin file is written here, unlike Intro above, so the clip must already be in the content the
// world loads from. Two rotors sit under "Arms" to show that targets are found below the direct
// children too.
TEST_F(AnimationSceneTest, TheRotorClipTurnsEveryRotorOfAQuadAtTheSpeedGameCodeSets) {
  std::vector<std::string> errors;
  ASSERT_TRUE(Load(R"(
[[object]]
name = "Quad"
  [[object.component]]
  type = "AnimationPlayer"
  clips = ["Spin"]
  [[object.child]]
  name = "Rotor1"
  [[object.child]]
  name = "Rotor3"
  [[object.child]]
  name = "Arms"
    [[object.child.child]]
    name = "Rotor2"
    [[object.child.child]]
    name = "Rotor4"
)",
                   errors))
      << Join(errors);
  SceneObject* quad = w.world.Find("Quad");
  ASSERT_TRUE(quad);
  auto* player = quad->GetComponent<AnimationPlayer>();
  ASSERT_TRUE(player);
  AnimationPlayer::State* spin = player->GetState("Spin");
  ASSERT_TRUE(spin);
  spin->speed = 0.25f;  // a quarter of the clip's rate for a sixtieth of a second
  w.Frame(1.0 / 60.0);

  // Read from the clip so that retuning its rate does not break the test; a rate of 720, for
  // example, would give 720 x 0.25 / 60 = 3 degrees. This relies on the first track being a spin
  // and on all four rotors sharing its rate. The length drops the sign, so the direction of
  // turning is not compared.
  const float rate = glm::length(spin->clip().tracks[0].spin);
  const float turned = rate * 0.25f / 60.0f;
  for (const char* path : {"Rotor1", "Arms/Rotor2", "Rotor3", "Arms/Rotor4"}) {
    SceneObject* rotor = quad->FindChild(path);
    ASSERT_TRUE(rotor) << path;
    const float angle = AngleBetween(rotor->transform().localRotation(), IdentityRotation());
    EXPECT_NEAR(angle, turned, 1e-2f) << path;
    EXPECT_NEAR(rotor->transform().up().y, 1.0f, 1e-5f) << path;  // about its own up axis
  }
  // Rotors 5 to 8 are optional: a quad has none and nothing is said.
  EXPECT_TRUE(w.logLines.empty()) << w.logLines.front();
}

}  // namespace
}  // namespace engine::test
