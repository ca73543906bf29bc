/*
 * Stores the chosen drone and camera before loading the flight field, which starts up from them,
 * then keeps the started drone's controller for the fixture.
 */
#include "tests/game/flight/FlightTestSupport.h"

#include "game/core/SaveKeys.h"

namespace game::test {

void FlightTest::StartWith(Drone drone, int camNo) {
  world.prefs().SetInt(keys::CurrentDrone, static_cast<int>(drone));
  world.prefs().SetInt(keys::CamNo, camNo);
  world.Load("FlightField");
  world.Frame();
  controller = &world.Get<DroneController>("Drone");
  ASSERT_TRUE(controller->myRigidbody) << "the drone has its body";
}

}  // namespace game::test
