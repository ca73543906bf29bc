// Goals: what counts as a pass, the bonus shrink and its points, the fade to the end colour, and
// the activation that scores, fades out and hands over to the next goal.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/Goal.h"
#include "tests/game/gameplay/GameplayTestSupport.h"

namespace game::test {
namespace {

using engine::Colour32;
using engine::Vec3;

class GoalTest : public GameplayTest {
 protected:
  // Needs a goal in the scene: the size check only records a failure and the front element is read
  // regardless.
  Goal& CurrentGoal() {
    auto goals = Goals();
    EXPECT_EQ(goals.size(), 1u);
    return *goals.front()->GetComponent<Goal>();
  }
  engine::Collider& DroneCollider() {
    // The collider sits on the drone's model object, not on the object that carries the
    // controller, so the contact is reported from there.
    engine::SceneObject* model = drone().DroneModel.get();
    return *model->GetComponent<engine::BoxCollider>();
  }
  Colour32 ColourOf(Goal& goal) { return engine::ToColour32(goal.myRenderer->material().colour); }
};

TEST_F(GoalTest, OnlyTheFirstContactOfThePlayerCountsAndScoresAfterAMoment) {
  Start(GameMode::CIRCUIT);
  Goal& goal = CurrentGoal();
  goal.OnTriggerEnter(DroneCollider());
  goal.OnTriggerEnter(DroneCollider());  // a second collider of the drone in the same frame
  EXPECT_TRUE(goal.activated);
  EXPECT_EQ(manager().Score, 0) << "the score comes 0.05 s later";
  // 0.1 s covers the 0.05 s delay of the score. The pass happens within the bonus time, hence 25
  // points and not 10.
  world.Run(0.1);
  EXPECT_EQ(manager().Score, 25);
  goal.OnTriggerEnter(DroneCollider());  // flying back through it
  world.Run(0.5);
  EXPECT_EQ(manager().Score, 25);
  EXPECT_EQ(Text("HUD Message"), "Score +25");
}

TEST_F(GoalTest, ContactsOfAnythingButThePlayerAreIgnored) {
  Start(GameMode::CIRCUIT);
  Goal& goal = CurrentGoal();
  engine::SceneObject* shot = world.engine().world().CreateObject("Projectile");
  shot->SetTag("Projectile");
  auto* collider = shot->AddComponent<engine::SphereCollider>();
  goal.OnTriggerEnter(*collider);
  // Half a second outlasts both the score delay and the 0.25 s fade-out, so a wrongly accepted
  // contact would show in the score or the goal count.
  world.Run(0.5);
  EXPECT_FALSE(goal.activated);
  EXPECT_EQ(manager().Score, 0);
  EXPECT_EQ(Goals().size(), 1u);
}

TEST_F(GoalTest, TheBonusLastsWhileTheGoalShrinksToHalfAndThenAPassScoresTen) {
  Start(GameMode::CIRCUIT);
  Goal& goal = CurrentGoal();
  EXPECT_TRUE(goal.bonus);
  EXPECT_NEAR(goal.shrunkSize.x, 1.0f, 1e-6f) << "half the template's scale of 2";
  // A goal of scale 2 keeps its bonus about 9.9 s: the shrink closes an eighth of the gap a second.
  world.Run(9.5);
  // After 9.5 s the gap of 1 between full and half size has shrunk to about e^(-9.5/8) = 0.30,
  // which puts the scale near 1.30.
  EXPECT_TRUE(goal.bonus);
  EXPECT_LT(goal.transform().localScale().x, 1.5f);
  // Brings the total to 10.3 s, just past the end of the bonus; the colour fade starts once the
  // bonus is gone.
  world.Run(0.8);
  EXPECT_FALSE(goal.bonus);
  EXPECT_TRUE(goal.IsSequenceRunning("LerpColour"));
  FlyThroughCurrentGoal();
  EXPECT_EQ(manager().Score, 10);
}

TEST_F(GoalTest, AGoalAlreadyNearItsHalfSizeHasNoBonusFromItsFirstStep) {
  Start(GameMode::FREE);
  engine::SceneObject* small = world.engine().scenes().Spawn("Gameplay/Goal", Vec3(0, 5, 30), engine::IdentityRotation());
  ASSERT_NE(small, nullptr);
  // Half of 0.577 is 0.2885, so the gap to close is already about as small as the 0.29 at which a
  // goal of scale 2 loses its bonus. The scale is set before the first frame so that the goal
  // starts from it.
  small->transform().SetLocalScale(Vec3(0.577f));
  world.Frame();
  EXPECT_FALSE(small->GetComponent<Goal>()->bonus);
}

TEST_F(GoalTest, TheFadeStepsEachChannelAndTruncates) {
  struct Case {
    int c, e;
    float t;
    int expected;
  } cases[] = {
      {200, 100, 0.5f, 150}, {255, 0, 0.1f, 229}, {0, 255, 1.0f, 255},
      {100, 101, 0.5f, 100} /* a rise below one step never moves */, {10, 10, 0.3f, 10},
  };
  // Truncation makes the two directions differ. 255 towards 0 by 0.1 is 229.5, stored as 229, so a
  // falling channel gains ground on each step. 100 towards 101 by 0.5 is 100.5, stored as 100, so
  // the rise is lost and the next step begins from the same value.
  for (const Case& c : cases) {
    EXPECT_EQ(Goal::FadeChannel(static_cast<std::uint8_t>(c.c), static_cast<std::uint8_t>(c.e), c.t), c.expected)
        << c.c << " -> " << c.e << " by " << c.t;
  }
}

TEST_F(GoalTest, FallingChannelsReachTheEndColourAndTheFadeEnds) {
  Start(GameMode::CIRCUIT);
  Goal& goal = CurrentGoal();
  EXPECT_EQ(ColourOf(goal), goal.startColour);
  world.Run(10.5);  // past the bonus
  ASSERT_FALSE(goal.bonus);
  world.Run(6.0);
  // Exact equality is possible because truncation carries falling channels the last step down to
  // their end value.
  EXPECT_EQ(ColourOf(goal), goal.endColour);
  EXPECT_FALSE(goal.IsSequenceRunning("LerpColour"));
}

TEST_F(GoalTest, ARisingChannelStopsShortAndTheFadeGoesOn) {
  Start(GameMode::FREE);
  engine::SceneObject* object = world.engine().scenes().Spawn("Gameplay/Goal", Vec3(0, 5, 30), engine::IdentityRotation());
  Goal& goal = *object->GetComponent<Goal>();
  object->transform().SetLocalScale(Vec3(0.5f));  // no bonus: the fade starts at once
  goal.startColour = Colour32{200, 40, 150, 255};
  goal.endColour = Colour32{100, 60, 150, 255};
  world.Run(8.0);
  const Colour32 now = ColourOf(goal);
  EXPECT_EQ(now.r, 100) << "falling: exactly the end";
  EXPECT_EQ(now.g, 40) << "rising by less than one per frame: never moves";
  // Green is still 20 short of its end value, so the fade keeps running although red and blue have
  // arrived.
  EXPECT_TRUE(goal.IsSequenceRunning("LerpColour"));
}

TEST_F(GoalTest, ActivationSquashesAndFadesOutThenTheNextGoalAppearsAsItGoes) {
  Start(GameMode::CIRCUIT);
  // The Ref turns null when the goal is destroyed, which lets the loop below detect that moment
  // without touching a dead object.
  const engine::Ref<engine::SceneObject> first(Goals().front());
  first->GetComponent<Goal>()->OnTriggerEnter(DroneCollider());
  // Find the frame of the score (activation), then the frame the next goal appears.
  double activatedAt = -1.0, nextAt = -1.0;
  // The starting scale and opacity are the upper bounds for the first comparison; after that each
  // frame is compared with the one before, so neither value may grow again.
  float lastScale = 2.0f, lastAlpha = 1.0f;
  for (int frame = 0; frame < 60 && nextAt < 0.0; ++frame) {
    world.Frame();
    const double now = world.time().time();
    if (activatedAt < 0.0 && manager().Score > 0) activatedAt = now;
    // Tested before the scale and colour are read, since the goal's components are gone with it.
    if (!first.get()) {
      nextAt = now;
      break;
    }
    if (activatedAt >= 0.0) {
      const float scale = first->transform().localScale().x;
      const float alpha = first->GetComponent<engine::MeshRenderer>()->material().colour.a;
      EXPECT_LE(scale, lastScale);
      EXPECT_LE(alpha, lastAlpha);
      lastScale = scale;
      lastAlpha = alpha;
    }
  }
  ASSERT_GE(activatedAt, 0.0);
  ASSERT_GE(nextAt, 0.0) << "the flown goal is destroyed";
  ASSERT_EQ(Goals().size(), 1u) << "and the next one is there in the same frame";
  // The fade-out takes 0.25 s. Up to two frames of 1/60 s are allowed on top, giving at most about
  // 0.283 s, because both moments are only seen at frame ends.
  EXPECT_GE(nextAt - activatedAt, 0.25 - 1e-6);
  EXPECT_LE(nextAt - activatedAt, 0.25 + 2.0 / 60.0 + 1e-6);
  // These are the values from the last frame in which the goal existed, so it was almost invisible
  // before it vanished.
  EXPECT_LT(lastScale, 0.1f);
  EXPECT_LT(lastAlpha, 0.2f);
}

}  // namespace
}  // namespace game::test
