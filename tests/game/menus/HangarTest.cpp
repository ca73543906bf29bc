// The main menu's hangar: what a fresh store shows, the carousel and its wrap, the model on the
// turntable, buying with enough and too few credits, choosing an owned drone, the fixed browse
// keys, and the chosen drone flown in the next level.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DroneInfo.h"
#include "game/core/SaveKeys.h"
#include "game/flight/DroneController.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace game::test {
namespace {

using testing::ElementsAre;
namespace Key = engine::Key;

// The tests seed the preferences, call Open() so that the menu reads them, then act through menu()
// or key presses and read the outcome from the labels, the model on show and the preferences
// again. The order matters: a value that should shape the first display has to be stored before
// Open(). The carousel position is also the number in the ownership key and the value stored as
// the chosen drone, so browsing, buying and choosing all speak of the same index. The last test
// follows that index out of the menu and into a loaded level.
class Hangar : public MenuTest {};

TEST_F(Hangar, AFreshStoreShowsTheFirstDroneOwnedWithNoCredits) {
  Open();
  EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel"));
  EXPECT_EQ(menu().currentDrone, 0);
  EXPECT_EQ(Text("Label Drone Name"), "Micro CX");
  EXPECT_EQ(Text("Label Credits"), "Credits: 0");
  EXPECT_EQ(Text("Label Cost"), "");
  EXPECT_EQ(Text("Label Start"), "START");
  EXPECT_EQ(Text("Label Info"), "Speed: 35\nPitch: 75\nYaw: 50\nRoll: 50\nHover: False");
  EXPECT_EQ(Text("Label Ceiling"), "Ceiling: 200");
  EXPECT_EQ(Selected(), "Button Start") << "keyboard and gamepad players start on the main button";
}

TEST_F(Hangar, TheModelOnShowIsTheRealTemplateTenTimesLargerSilentAndFacingTheCamera) {
  Open();
  const engine::SceneObject* model = menu().shownModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->tag(), "Player");
  EXPECT_EQ(model->name(), "Micro_CX");
  const engine::Vec3 spawn = world.Object("Model Spawn").transform().position();
  EXPECT_NEAR(glm::distance(model->transform().position(), spawn), 0.0f, 1e-4f);
  EXPECT_NEAR(model->transform().localScale().x, 30.0f, 1e-3f) << "the template's 3 times 10";
  const auto* sound = model->GetComponent<engine::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->enabled()) << "the rotor hum stays off in the hangar";
  // Facing the camera: the model's forward points at the camera across the floor (the
  // turntable has turned it only a frame's worth since).
  const engine::Vec3 toCamera = world.Object("Camera").transform().position() - model->transform().position();
  // The height difference is dropped so that a camera above or below the model does not count, and
  // normalising makes the dot product the cosine of the angle. The bound 0.99 allows about 8
  // degrees.
  const engine::Vec3 flat = glm::normalize(engine::Vec3(toCamera.x, 0.0f, toCamera.z));
  EXPECT_GT(glm::dot(model->transform().forward(), flat), 0.99f);
}

TEST_F(Hangar, BrowsingWrapsBothWaysAndShowsEachModelInTurn) {
  Open();
  menu().ClickedPreviousDrone();
  // One step back from 0 lands on 7, so the carousel has eight positions.
  EXPECT_EQ(menu().currentDrone, 7);
  EXPECT_EQ(Text("Label Drone Name"), "Spectre");
  // The frame gives the removal of the earlier model time to finish before the tagged objects are
  // counted.
  world.Frame();
  EXPECT_EQ(world.engine().world().FindAllWithTag("Player").size(), 1u) << "the model shown before is gone";
  // The object carries its template's name, not the caption: position 7 reads Spectre on the label
  // while its model is called Phantom.
  EXPECT_EQ(menu().shownModel()->name(), "Phantom");
  menu().ClickedNextDrone();
  EXPECT_EQ(menu().currentDrone, 0);
  // Five steps from 0 reach position 5, whose price and UNLOCK caption show that it is not owned.
  menu().ClickedNextDrone();
  menu().ClickedNextDrone();
  menu().ClickedNextDrone();
  menu().ClickedNextDrone();
  menu().ClickedNextDrone();
  EXPECT_EQ(Text("Label Drone Name"), "Racing Quad");
  EXPECT_EQ(Text("Label Info"), "Speed: 200\nPitch: 100\nYaw: 100\nRoll: 100\nHover: False");
  EXPECT_EQ(Text("Label Cost"), "Unlock: 500 Credits");
  EXPECT_EQ(Text("Label Start"), "UNLOCK");
}

TEST_F(Hangar, TheWidestModelsAreDrawnSmallerToStayBetweenTheArrows) {
  Open();
  // The Micro CX (0) fits at ten times its size; the Delivery (6), the widest, is scaled down from
  // its template's 1.5 so that its rotors stay clear of the browse arrows.
  EXPECT_NEAR(menu().shownModel()->transform().localScale().x, 30.0f, 1e-3f);
  for (int i = 0; i < 6; ++i) menu().ClickedNextDrone();
  ASSERT_EQ(menu().shownModel()->name(), "Delivery");
  const float scale = menu().shownModel()->transform().localScale().x;
  // The template's 1.5 times 10 would give 15, so the two bounds ask for a scale between 9 and 12:
  // clearly reduced, yet not shrunk to a toy.
  EXPECT_LT(scale, 15.0f * 0.8f);
  EXPECT_GT(scale, 15.0f * 0.6f);
}

TEST_F(Hangar, TheStoredDroneIsShownFirstAndANumberOutsideTheCarouselFallsBackToTheFirst) {
  world.prefs().SetInt(keys::CurrentDrone, 6);
  Open();
  EXPECT_EQ(menu().currentDrone, 6);
  EXPECT_EQ(Text("Label Drone Name"), "Delivery");
  EXPECT_EQ(Text("Label Ceiling"), "Ceiling: 300");
  // Valid positions run from 0 to 7, so 12 can't be shown. The menu is opened again because the
  // stored number is read on opening.
  world.prefs().SetInt(keys::CurrentDrone, 12);
  Open();
  EXPECT_EQ(menu().currentDrone, 0);
}

// One purchase attempt. The drone is both the number of steps from the first position and the
// index in its ownership key; creditsAfter equals credits when the purchase is refused.
struct Purchase {
  const char* name;
  int drone;
  int credits;
  bool bought;
  int creditsAfter;
};

// WithParamInterface adds GetParam() to a fixture that is already a testing::Test; TestWithParam
// would bring in a second such base.
class Buying : public MenuTest, public testing::WithParamInterface<Purchase> {};

TEST_P(Buying, TheSelectButtonBuysWithEnoughCreditsAndRefusesWithTooFew) {
  const Purchase& p = GetParam();
  world.prefs().SetInt(keys::Credits, p.credits);
  Open();
  // No choice is stored in these cases, so the carousel starts at 0 and this many steps land on
  // the drone to buy.
  for (int i = 0; i < p.drone; ++i) menu().ClickedNextDrone();
  menu().ClickedDroneSelectButton();
  EXPECT_EQ(Pref(keys::Credits), p.creditsAfter);
  EXPECT_EQ(Pref(keys::Composed(keys::HasDrone, p.drone)), p.bought ? 1 : 0);
  // The key's presence is checked because a value of 0 would look the same as the first drone
  // having been chosen; a refusal must write nothing.
  EXPECT_EQ(world.prefs().HasKey(keys::CurrentDrone), p.bought);
  if (p.bought) {
    EXPECT_EQ(Pref(keys::CurrentDrone), p.drone);
    EXPECT_THAT(ShownPanels(), ElementsAre("Level Panel")) << "a purchase also chooses and moves on";
    EXPECT_EQ(Text("Label Level Credits"), "CREDITS: " + std::to_string(p.creditsAfter));
  } else {
    EXPECT_THAT(ShownPanels(), ElementsAre("Main Panel"));
    EXPECT_EQ(Text("Label Start"), "UNLOCK");
    EXPECT_TRUE(world.Get<engine::AudioSource>("Main Menu Manager").isPlaying()) << "the refusal sound";
  }
}

// The rows sit on both sides of the price. The HX4 costs 10, so 10 credits leave 0; the Spectre
// takes 250 from 400 and leaves 150; the Hexacopter costs 25, so 24 is refused and stays 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, Buying,
    testing::Values(Purchase{"HX4WithExactlyItsPrice", 1, 10, true, 0},
                    Purchase{"SpectreWithMoreThanEnough", 7, 400, true, 150},
                    Purchase{"HexacopterOneCreditShort", 3, 24, false, 24},
                    Purchase{"DeliveryWithNothing", 6, 0, false, 0}),
    [](const testing::TestParamInfo<Purchase>& c) { return std::string(c.param.name); });

// The 40 credits must survive, which shows that the select button charges nothing once the
// ownership key holds 1.
TEST_F(Hangar, ChoosingAnOwnedDroneWritesOnlyTheChoice) {
  world.prefs().SetInt(keys::Credits, 40);
  world.prefs().SetInt(keys::Composed(keys::HasDrone, 2), 1);
  Open();
  menu().ClickedNextDrone();
  menu().ClickedNextDrone();
  EXPECT_EQ(Text("Label Start"), "START");
  EXPECT_EQ(Text("Label Cost"), "");
  menu().ClickedDroneSelectButton();
  EXPECT_EQ(Pref(keys::CurrentDrone), 2);
  EXPECT_EQ(Pref(keys::Credits), 40);
  EXPECT_THAT(ShownPanels(), ElementsAre("Level Panel"));
}

// Both stored values contradict a simple non-zero test: position 0 is owned despite its stored 0,
// and position 4 is not owned despite its stored 2.
TEST_F(Hangar, OwnershipIsAStoredOneAndTheFirstDroneNeedsNone) {
  world.prefs().SetInt(keys::Composed(keys::HasDrone, 0), 0);
  world.prefs().SetInt(keys::Composed(keys::HasDrone, 4), 2);
  Open();
  EXPECT_TRUE(menu().HasDrone(0));
  EXPECT_FALSE(menu().HasDrone(4)) << "only 1 means owned";
}

// E and button 5 step forward, Q and button 4 step back, so the position goes 0, 1, 2 and then
// back to 0.
TEST_F(Hangar, TheBrowseKeysWorkOnlyOnTheMainPanel) {
  Open();
  Press(Key::E);
  EXPECT_EQ(menu().currentDrone, 1);
  Press(Key::JoystickButton(5));
  EXPECT_EQ(menu().currentDrone, 2);
  Press(Key::Q);
  Press(Key::JoystickButton(4));
  EXPECT_EQ(menu().currentDrone, 0);
  menu().SetLevelPanel();
  for (auto key : {Key::Q, Key::E, Key::JoystickButton(4), Key::JoystickButton(5)}) Press(key);
  EXPECT_EQ(menu().currentDrone, 0);
  menu().ClickedNextDrone();
  EXPECT_EQ(menu().currentDrone, 0) << "the buttons' operations are refused as well";
}

TEST_F(Hangar, TheTurntableTurnsTheModel) {
  Open();
  const engine::Vec3 before = menu().shownModel()->transform().forward();
  world.Run(1.0);
  const engine::Vec3 after = menu().shownModel()->transform().forward();
  // A cosine below 0.99 means that one second has turned the model by more than about 8 degrees.
  EXPECT_LT(glm::dot(before, after), 0.99f);
  EXPECT_NEAR(after.y, 0.0f, 1e-4f) << "about the up axis only";
}

TEST_F(Hangar, TheChosenDroneIsFlownInTheNextLevel) {
  // Exactly the HX4's price, so the select button below buys it and moves on to the levels.
  world.prefs().SetInt(keys::Credits, 10);
  Open();
  menu().ClickedNextDrone();
  menu().ClickedDroneSelectButton();  // buys the HX4 and shows the levels
  levels().SelectLevel();             // the park, always open
  EXPECT_THAT(ShownPanels(), ElementsAre("Game Type Panel"));
  menu().ClickGameType(static_cast<std::int32_t>(GameMode::CIRCUIT));
  EXPECT_EQ(Pref(keys::GameType), 1);
  world.Frame();  // the load happens at the end of the frame
  // A second frame lets the new scene run once before its objects are read.
  world.Frame();
  EXPECT_EQ(world.engine().scenes().currentScene(), "Park");
  const auto& drone = world.Get<DroneController>("Drone");
  ASSERT_NE(drone.DroneModel.get(), nullptr);
  EXPECT_EQ(drone.DroneModel.get()->name(), "HX4");
  // These figures tell the HX4 from the default drone: the Micro CX shows a speed of 35 and a yaw
  // of 50 in the hangar, so a lost choice would fail here.
  EXPECT_FLOAT_EQ(drone.speed, 50.0f);
  EXPECT_FLOAT_EQ(drone.yawAmount, 85.0f);
}

}  // namespace
}  // namespace game::test
