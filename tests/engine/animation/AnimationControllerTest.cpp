// The animation controller: triggers that start their clip from the beginning, taken back before
// they are taken, one clip at a time with the default clip coming back, unknown names reported
// once, and triggers reached by operation name as controls and events call them.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/core/Reflection.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace engine::test {
namespace {

// Moves x from 0 to 4 over one second.
std::string Slide(std::string_view wrap) {
  // fmt fills the one {} with the wrap name, so a literal brace added to this text would have to
  // be doubled. At 4 units a second x tells the clip time: one frame of 0.25 s gives x = 1.
  return fmt::format(R"(
length = 1
wrap = "{}"
[[track]]
property = "localPosition"
  [[track.key]]
  time = 0
  value = [0, 0, 0]
  [[track.key]]
  time = 1
  value = [4, 0, 0]
)",
                     wrap);
}

// Scale 1 to 3 over one second, then back.
constexpr const char* kBreathe = R"(
length = 2
wrap = "loop"
[[track]]
property = "localScale"
  [[track.key]]
  time = 0
  value = [1, 1, 1]
  [[track.key]]
  time = 1
  value = [3, 3, 3]
  [[track.key]]
  time = 2
  value = [1, 1, 1]
)";

class AnimationControllerTest : public ::testing::Test {
 protected:
  AnimationControllerTest() { label_ = w.Create("Label"); }

  // Triggers and default are in place before the first frame runs. Flash and Wave drive the same x
  // and differ only in wrap; without a default clip nothing moves until a trigger is set.
  AnimationController* Controller(std::shared_ptr<AnimationClip> defaultClip = nullptr) {
    auto* c = label_->AddComponent<AnimationController>();
    // The order counts: the report of an unknown trigger is expected to list the names as Flash,
    // Wave.
    c->triggers.entries = {{"Flash", w.Clip("Flash", Slide("once"))},
                           {"Wave", w.Clip("Wave", Slide("loop"))}};
    c->defaultClip = std::move(defaultClip);
    return c;
  }
  float X() const { return label_->transform().localPosition().x; }
  float Scale() const { return label_->transform().localScale().x; }

  AnimationWorld w;
  SceneObject* label_;
};

TEST_F(AnimationControllerTest, ATriggerStartsItsClipFromTheBeginningEachTime) {
  AnimationController* c = Controller();
  w.Frames(2, 0.25);
  EXPECT_FLOAT_EQ(X(), 0.0f);  // nothing plays untriggered

  c->SetTrigger("Flash");
  // A trigger stays set until the next frame, which takes it and advances the clip at once: x is 1
  // after that same frame, not 0.
  EXPECT_TRUE(c->IsTriggerSet("Flash"));
  w.Frame(0.25);
  EXPECT_FALSE(c->IsTriggerSet("Flash"));
  EXPECT_NEAR(X(), 1.0f, 1e-5f);
  w.Frame(0.25);
  EXPECT_NEAR(X(), 2.0f, 1e-5f);

  // Set while Flash is at 0.5 s: the clip rewinds, so the next frame gives x = 1 where carrying on
  // would give 3.
  c->SetTrigger("Flash");
  w.Frame(0.25);
  EXPECT_NEAR(X(), 1.0f, 1e-5f);

  // A clip that plays once ends and stays at its end.
  w.Frames(6, 0.25);
  EXPECT_NEAR(X(), 4.0f, 1e-5f);
  // With no default clip to take over, the ended Flash stays current and its state can still be
  // asked.
  ASSERT_TRUE(c->current());
  EXPECT_FALSE(c->current()->playing());
}

TEST_F(AnimationControllerTest, ALoopingClipKeepsLoopingWhenTriggered) {
  AnimationController* c = Controller();
  c->SetTrigger("Wave");
  // 1.25 s wraps to 0.25 s of the clip, so x is 1 again.
  w.Frames(5, 0.25);
  EXPECT_NEAR(X(), 1.0f, 1e-5f);
  EXPECT_TRUE(c->GetState("Wave")->playing());
}

TEST_F(AnimationControllerTest, ResetTriggerTakesBackOneNotYetTaken) {
  AnimationController* c = Controller();
  c->SetTrigger("Flash");
  c->ResetTrigger("Flash");
  EXPECT_FALSE(c->IsTriggerSet("Flash"));
  w.Frames(2, 0.25);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  EXPECT_FALSE(c->GetState("Flash")->playing());
}

TEST_F(AnimationControllerTest, OneClipRunsAtATimeAndTheDefaultComesBack) {
  AnimationController* c = Controller(w.Clip("Breathe", kBreathe));
  w.Frames(2, 0.25);
  EXPECT_NEAR(Scale(), 2.0f, 1e-5f);
  EXPECT_EQ(c->current()->name(), "Breathe");

  c->SetTrigger("Flash");
  w.Frames(2, 0.25);
  EXPECT_EQ(c->current()->name(), "Flash");
  EXPECT_FALSE(c->GetState("Breathe")->playing());
  EXPECT_NEAR(Scale(), 2.0f, 1e-5f);  // held while the flash runs
  EXPECT_NEAR(X(), 2.0f, 1e-5f);

  w.Frames(2, 0.25);  // the flash ends; the default starts over
  EXPECT_EQ(c->current()->name(), "Breathe");
  // Breathe became current at 0 s in the frame that ended Flash, so this frame brings it to 0.25 s
  // and scale 1.5. Resuming from the 0.5 s where it was cut off would give 2.5.
  w.Frame(0.25);
  EXPECT_NEAR(Scale(), 1.5f, 1e-5f);
  EXPECT_NEAR(X(), 4.0f, 1e-5f);
}

TEST_F(AnimationControllerTest, TheLastTriggerSetInAFrameWins) {
  AnimationController* c = Controller();
  c->SetTrigger("Wave");
  c->SetTrigger("Flash");
  w.Frame(0.25);
  EXPECT_EQ(c->current()->name(), "Flash");
  EXPECT_FALSE(c->GetState("Wave")->playing());
}

TEST_F(AnimationControllerTest, UnknownTriggersAreReportedOnceEach) {
  AnimationController* c = Controller();
  c->SetTrigger("Flsh");
  c->SetTrigger("Flsh");
  c->SetTrigger("Boom");
  w.Frame(0.25);
  // Reports are counted per name, not per call: the second "Flsh" adds nothing, while "Boom" still
  // gets its own.
  EXPECT_EQ(w.CountLogged("no trigger 'Flsh' (triggers: Flash, Wave)"), 1);
  EXPECT_EQ(w.CountLogged("no trigger 'Boom'"), 1);
  EXPECT_EQ(c->current(), nullptr);
}

TEST_F(AnimationControllerTest, TriggersAreOperationsByName) {
  AnimationController* c = Controller();
  const TypeInfo* type = TypeRegistry::Global().Find("AnimationController");
  ASSERT_TRUE(type);
  const OperationInfo* set = type->FindOperation("SetTrigger", 1);
  const OperationInfo* reset = type->FindOperation("ResetTrigger", 1);
  ASSERT_TRUE(set && reset);
  const Value flash = Value::String("Flash");
  const Value wave = Value::String("Wave");
  // The result tests false for a call that worked, as the flags below confirm. No frame runs in
  // this test, since one would take the triggers before they could be read; resetting only Wave
  // shows that Flash is left alone.
  EXPECT_FALSE(set->invoke(*c, {&wave, 1}));
  EXPECT_FALSE(set->invoke(*c, {&flash, 1}));
  EXPECT_FALSE(reset->invoke(*c, {&wave, 1}));
  EXPECT_TRUE(c->IsTriggerSet("Flash"));
  EXPECT_FALSE(c->IsTriggerSet("Wave"));
}

}  // namespace
}  // namespace engine::test
