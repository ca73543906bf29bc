// Timed helpers and the flickering lamp: self-destruction after its duration, the flicker's dip
// and recovery (and a lamp without a light), and the "Spin" clip's speed on the content's
// spinning pickup.

#include <gtest/gtest.h>

#include "engine/animation/AnimationPlayer.h"
#include "engine/input/KeyCodes.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "game/flight/DroneController.h"
#include "game/world/ambient/LightFlicker.h"
#include "game/world/ambient/ParticleAutoDestroy.h"
#include "game/world/ambient/TestQuadAnimation.h"
#include "tests/game/world/ambient/AmbientTestSupport.h"

namespace game::test {
namespace {

// Two moments bracketing the duration, both counted from the start of the run.
struct LifetimeCase {
  float duration;
  double stillThereAt;
  double goneAt;
};

class AutoDestroyTest : public AmbientTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(AutoDestroyTest, TheObjectGoesOnceItsDurationHasPassed) {
  engine::SceneObject& puff = Create("Puff");
  engine::SceneObject& bit = Create("Puff Bit");
  bit.SetParent(&puff);
  Add<ParticleAutoDestroy>(puff).Duration = GetParam().duration;
  // These references turn false once their object is destroyed, whereas puff and bit would dangle
  // after the second run.
  engine::Ref<engine::SceneObject> puffRef(&puff), bitRef(&bit);
  world.Run(GetParam().stillThereAt);
  EXPECT_TRUE(puffRef);
  // Runs just the remainder: for the 0.5 s case 27 frames have passed, and 0.15 s adds 9 more,
  // reaching 36 frames or 0.6 s.
  world.Run(GetParam().goneAt - GetParam().stillThereAt);
  EXPECT_FALSE(puffRef);
  EXPECT_FALSE(bitRef) << "children go with it";
}

INSTANTIATE_TEST_SUITE_P(Durations, AutoDestroyTest,
                         ::testing::Values(LifetimeCase{0.5f, 0.45, 0.6}, LifetimeCase{2.0f, 1.9, 2.1}));

TEST_F(AmbientTest, TheDustPuffTemplateClearsItselfAway) {
  engine::SceneObject* puff =
      world.engine().scenes().Spawn("Effects/DustPuff", engine::Vec3(0.0f, 1.0f, 0.0f), engine::IdentityRotation());
  ASSERT_NE(puff, nullptr);
  ASSERT_NE(puff->GetComponent<ParticleAutoDestroy>(), nullptr);
  // Read before the run, because puff may not be touched once it has destroyed itself. Taking the
  // duration from the template keeps the test valid when the content changes.
  const float duration = puff->GetComponent<ParticleAutoDestroy>()->Duration;
  engine::Ref<engine::SceneObject> ref(puff);
  world.Run(duration + 0.1);
  EXPECT_FALSE(ref);
}

TEST_F(AmbientTest, ABumpWithAPuffRaisesItWhereTheOtherObjectIs) {
  engine::SceneObject* zone = world.engine().scenes().Spawn("Scenery/BumpZone", engine::Vec3(0.0f),
                                                            engine::IdentityRotation());
  ASSERT_NE(zone, nullptr);
  // Away from the zone at the origin, so a puff raised at the zone's own position would fail the
  // comparison below.
  engine::SceneObject& drone = Create("Drone", engine::Vec3(2.0f, 3.0f, 4.0f));
  auto& collider = Add<engine::SphereCollider>(drone);
  world.Run(0.3);  // past the bump's quarter-second debounce
  // Calls the handler directly, so no physics contact has to be arranged.
  zone->GetComponent<Bump>()->OnTriggerEnter(collider);
  engine::SceneObject* puff = scene().Find("Dust Puff");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->transform().position(), drone.transform().position());
  zone->GetComponent<Bump>()->OnTriggerEnter(collider);  // within the debounce: no second puff
  int puffs = 0;
  // Counts over all objects, since Find returns a single match and could not reveal a second puff.
  for (engine::SceneObject* object : scene().objects()) puffs += object->name() == "Dust Puff" ? 1 : 0;
  EXPECT_EQ(puffs, 1);
}

// Equal minimum and maximum times take the chance out of the schedule, so the tests can name the
// second at which a dip happens. Lamp must run before light is used; it stays null for a lamp
// built without one.
class FlickerTest : public AmbientTest {
 protected:
  LightFlicker& Lamp(bool withLight) {
    engine::SceneObject& lamp = Create("Lamp");
    if (withLight) {
      light = &Add<engine::Light>(lamp);
      light->type = engine::LightType::Point;
      light->intensity = 2.0f;
    }
    LightFlicker& flicker = Add<LightFlicker>(lamp);
    flicker.minTimeBetweenFlicker = 3.0f;
    flicker.maxTimeBetweenFlicker = 3.0f;
    return flicker;
  }
  engine::Light* light = nullptr;
};

TEST_F(FlickerTest, DipsAfterFourSecondsRecoversAndSchedulesTheNext) {
  LightFlicker& flicker = Lamp(true);
  // 3.9 s and then 4.1 s bracket the first dip. The dimmed value is already worked out at 3.9 s
  // while the light still shows its full 2.0.
  world.Run(3.9);
  EXPECT_FLOAT_EQ(light->intensity, 2.0f);
  EXPECT_FLOAT_EQ(flicker.flickerIntensity, 1.9f);
  world.Run(0.2);
  EXPECT_FLOAT_EQ(light->intensity, 1.9f);
  // Now at 4.5 s, when the first dip must be over and the next one scheduled.
  world.Run(0.4);  // longer than the longest flicker
  EXPECT_FLOAT_EQ(light->intensity, 2.0f);
  EXPECT_TRUE(flicker.IsScheduled("Flicker"));
  // Reaches 7.5 s. The first dip ended somewhere between 4.1 and 4.5 s, so the next begins between
  // 7.1 and 7.5 s.
  world.Run(3.0);  // the next one, 3 s after the first ended
  EXPECT_FLOAT_EQ(light->intensity, 1.9f);
}

TEST_F(FlickerTest, TheFKeyStartsAFlickerAtOnce) {
  LightFlicker& flicker = Lamp(true);
  // Lets the lamp start before the key arrives. The single frame after the press is far short of
  // the four seconds a scheduled dip takes, so the key must have caused this one.
  world.Frame();
  world.KeyDown(engine::Key::F);
  world.Frame();
  world.KeyUp(engine::Key::F);
  EXPECT_TRUE(flicker.IsSequenceRunning("DoFlicker"));
  EXPECT_FLOAT_EQ(light->intensity, 1.9f);
}

TEST_F(FlickerTest, ALampWithoutALightDoesNothing) {
  LightFlicker& flicker = Lamp(false);
  // Longer than the four seconds after which a lit lamp dips, so a schedule made by mistake would
  // have shown itself.
  world.Run(5.0);
  world.KeyDown(engine::Key::F);
  world.Frame();
  EXPECT_FALSE(flicker.IsScheduled("Flicker"));
  EXPECT_FALSE(flicker.IsSequenceRunning("DoFlicker"));
  // The direct call skips both the timer and the key, proving that Flicker itself copes with the
  // missing light.
  flicker.Flicker();
  EXPECT_FALSE(flicker.IsSequenceRunning("DoFlicker"));
}

TEST_F(AmbientTest, TheSpinningPickupPlaysItsSpinClipAtTheStartSpeed) {
  engine::SceneObject* pickup = world.engine().scenes().Spawn("Effects/SpinningPickup", engine::Vec3(0.0f),
                                                              engine::IdentityRotation());
  ASSERT_NE(pickup, nullptr);
  auto* quad = pickup->GetComponent<TestQuadAnimation>();
  ASSERT_NE(quad, nullptr);
  // The clip's speed is checked after a frame, once the component has had its chance to start and
  // apply it.
  world.Frame();
  auto* player = pickup->GetComponent<engine::AnimationPlayer>();
  ASSERT_NE(player, nullptr);
  engine::AnimationPlayer::State* spin = player->GetState("Spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_FLOAT_EQ(spin->speed, quad->startSpeed);
  // With a start speed of 1 the check above would pass even if the speed were never applied.
  EXPECT_NE(quad->startSpeed, 1.0f) << "a speed that differs from the clip's own";
  EXPECT_TRUE(player->IsPlaying("Spin"));
}

}  // namespace
}  // namespace game::test
