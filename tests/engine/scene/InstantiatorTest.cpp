/*
 * Builds object trees from TOML text and checks their names, poses, references and wake-up order.
 * A test writes templates and then a scene into a content folder, loads or spawns through the
 * scene manager, and inspects the objects that appear in the world. Test components append lines
 * such as "Bolt.create" to one shared journal, which is how the order of events is observed. A
 * template has to be written before the load or spawn that names it. The last test drives the
 * instantiator by hand, with Create and Finish as separate steps.
 */
#include "engine/scene/Instantiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tests/engine/scene/SceneTestSupport.h"

namespace engine::test {
namespace {

// A turret whose own component aims at its own barrel.
constexpr std::string_view kTurret = R"([[object]]
name = "Turret"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Barrel"
  probe = "Barrel"
  [[object.child]]
  name = "Barrel"
    [[object.child.component]]
    type = "SceneTestProbe"
)";

// A bolt whose template position is replaced when it is spawned; its tip is one unit ahead.
constexpr std::string_view kBolt = R"([[object]]
name = "Bolt"
position = [7, 7, 7]
  [[object.component]]
  type = "SceneTestSettings"
  target = "Tip"
  [[object.child]]
  name = "Tip"
  position = [0, 0, 1]
)";

// gtest constructs a new fixture for each test, so the world and its scene manager start afresh;
// the journal is the state that outlives them.
class InstantiatorTest : public ::testing::Test {
 protected:
  // Several tests compare the whole journal, so entries left by an earlier test would make them
  // fail.
  InstantiatorTest() { Journal().clear(); }

  // The path is the name that scenes and Spawn use, without folder or extension: "Props/Crate" is
  // written to templates/Props/Crate.toml.
  void AddTemplate(const std::string& path, std::string_view text) {
    content_.Write("templates/" + path + ".toml", text);
  }

  // Writes the scene "Test" and loads it; the test stops if it is refused.
  void Load(std::string_view text) {
    content_.Write("scenes/Test.toml", text);
    std::vector<std::string> errors;
    const bool loaded = w_.scenes.LoadNow("Test", &errors);
    // Joined before the assertion so that a refused scene shows its reported errors in the failure
    // message.
    const std::string all = Join(errors);
    ASSERT_TRUE(loaded) << all;
  }

  // Picks the creation entries out of the journal in the order they happened, so a test can check
  // OnCreate order without listing the enable entries in between.
  static std::vector<std::string> Created() {
    std::vector<std::string> out;
    for (const std::string& e : Journal()) {
      // An ends-with test: "Bolt.create" has 11 characters, so the 7 from index 4 are compared.
      // The size check comes first because compare throws when its start lies past the end, and
      // the subtraction would wrap round for a short entry.
      if (e.size() > 7 && e.compare(e.size() - 7, 7, ".create") == 0) out.push_back(e);
    }
    return out;
  }

  // Must stay declared above the world: members are initialised in declaration order, and the
  // world's initialiser reads this folder's path.
  ContentFolder content_;
  SceneWorld w_{{content_.path()}};
};

// A readable picture of a hierarchy: names, world positions and children in order.
std::string Tree(const SceneObject& o) {
  // World rather than local positions, so a wrong parent shows up as a wrong number as well as in
  // the nesting.
  const Vec3 p = o.transform().position();
  // Three fixed decimals keep tiny rounding differences out of the text, which is compared
  // exactly. A childless object ends in an empty pair of brackets, as in
  // "Light@(0.000,0.000,5.000)[]".
  std::string out = fmt::format("{}@({:.3f},{:.3f},{:.3f})[", o.name(), p.x, p.y, p.z);
  for (std::size_t i = 0; i < o.children().size(); ++i) {
    // The parentheses are needed because + binds tighter than ?:. The comma goes before every
    // child but the first, so child order becomes part of the picture.
    out += (i ? "," : "") + Tree(*o.children()[i]);
  }
  return out + "]";
}

// --- Objects ----------------------------------------------------------------------------------

TEST_F(InstantiatorTest, ObjectsTakeTheirNameTagLayerAndActiveFlag) {
  Load(R"([[object]]
name = "Drone"
tag = "Player"
layer = "Ground"

[[object]]
name = "Marker"
layer = 5
active = false

[[object]]
name = "Plain"
)");
  SceneObject* drone = w_.One("Drone");
  SceneObject* marker = w_.One("Marker");
  SceneObject* plain = w_.One("Plain");
  ASSERT_TRUE(drone && marker && plain);
  EXPECT_EQ(drone->tag(), "Player");
  // A layer can be written as a name or a number: "Ground" is looked up and gives 3, while
  // Marker's 5 is used as it stands.
  EXPECT_EQ(drone->layer(), 3);
  EXPECT_TRUE(drone->activeSelf());
  EXPECT_EQ(marker->layer(), 5);
  EXPECT_FALSE(marker->activeSelf());
  // Plain sets nothing but its name, so these are the defaults for omitted keys.
  EXPECT_EQ(plain->tag(), "Untagged");
  EXPECT_EQ(plain->layer(), 0);
  EXPECT_EQ(w_.world.roots().size(), 3u);
}

// Covers both ways of being inactive: Dreamer is switched on but sits under an inactive parent,
// while Napping is itself off under an active one. Neither may run OnCreate until its whole chain
// of parents is active.
TEST_F(InstantiatorTest, ComponentsOfInactiveObjectsWaitUntilActivated) {
  Load(R"([[object]]
name = "Sleeper"
active = false
  [[object.component]]
  type = "SceneTestProbe"
  [[object.child]]
  name = "Dreamer"
    [[object.child.component]]
    type = "SceneTestProbe"

[[object]]
name = "Awake"
  [[object.component]]
  type = "SceneTestProbe"
  [[object.child]]
  name = "Napping"
  active = false
    [[object.child.component]]
    type = "SceneTestProbe"
)");
  // The full journal is compared, so one stray entry from Sleeper, Dreamer or Napping would fail
  // the test.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake.create", "Awake.enable"}));

  Journal().clear();
  w_.One("Sleeper")->SetActive(true);
  // Waking goes object by object, parent first: Sleeper is both created and enabled before Dreamer
  // is created.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Sleeper.create", "Sleeper.enable",
                                                 "Dreamer.create", "Dreamer.enable"}));
  Journal().clear();
  w_.One("Napping")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Napping.create", "Napping.enable"}));
}

TEST_F(InstantiatorTest, PoseIsRelativeToTheParent) {
  Load(R"([[object]]
name = "Rig"
position = [10, 0, 0]
rotation = [0, 90, 0]
scale = [2, 2, 2]
  [[object.child]]
  name = "Cam"
  position = [0, 0, 1]
  rotation = [30, 0, 0]
  scale = [0.5, 1, 1]

[[object]]
name = "Plain"
)");
  SceneObject* rig = w_.One("Rig");
  SceneObject* cam = w_.One("Cam");
  ASSERT_TRUE(rig && cam);
  EXPECT_EQ(cam->parent(), rig);
  // Local values must come back exactly as written in the file, with nothing of the parent's pose
  // or scale mixed in.
  EXPECT_TRUE(VecNear(cam->transform().localPosition(), Vec3(0, 0, 1)));
  EXPECT_TRUE(SameRotation(cam->transform().localRotation(), Euler(30, 0, 0)));
  EXPECT_TRUE(VecNear(cam->transform().localScale(), Vec3(0.5f, 1, 1)));
  // Yawed 90 degrees the rig's forward is world +x; its scale doubles the offset.
  EXPECT_TRUE(VecNear(cam->transform().position(), Vec3(12, 0, 0)));
  // The child's pitch of 30 is applied inside the parent's yaw of 90, so the two combine into the
  // single rotation Euler(30, 90, 0).
  EXPECT_TRUE(SameRotation(cam->transform().rotation(), Euler(30, 90, 0)));

  // An object without pose keys sits at the origin, unrotated, at scale one.
  const Transform& plain = w_.One("Plain")->transform();
  EXPECT_TRUE(VecNear(plain.position(), Vec3(0.0f)));
  EXPECT_TRUE(SameRotation(plain.rotation(), IdentityRotation()));
  EXPECT_TRUE(VecNear(plain.localScale(), Vec3(1.0f)));
}

TEST_F(InstantiatorTest, NestedChildrenAndParentKeysBuildTheSameHierarchy) {
  Load(R"([[object]]
name = "Rig"
position = [0, 0, 5]
  [[object.child]]
  name = "Arm"
  position = [1, 0, 0]
    [[object.child.child]]
    name = "Cam"
    position = [0, 1, 0]
  [[object.child]]
  name = "Light"
)");
  ASSERT_EQ(w_.world.roots().size(), 1u);
  // Kept as text because the second load replaces these objects, and a pointer to the old root
  // could not be compared afterwards.
  const std::string nested = Tree(*w_.world.roots().front());
  // Positions add up along the chain: Rig's z of 5, Arm's x of 1 and Cam's y of 1 put Cam at
  // (1,1,5).
  EXPECT_EQ(nested, "Rig@(0.000,0.000,5.000)[Arm@(1.000,0.000,5.000)[Cam@(1.000,1.000,5.000)[]],"
                    "Light@(0.000,0.000,5.000)[]]");

  // The same rig written flat, children before their parents.
  Load(R"([[object]]
name = "Cam"
parent = "Arm"
position = [0, 1, 0]

[[object]]
name = "Rig"
position = [0, 0, 5]

[[object]]
name = "Arm"
parent = "Rig"
position = [1, 0, 0]

[[object]]
name = "Light"
parent = "Rig"
)");
  // A single root shows two things at once: the first rig is gone, and every object with a parent
  // key was attached although Cam precedes Arm and Arm's parent key depends on another entry.
  ASSERT_EQ(w_.world.roots().size(), 1u);
  // Arm still comes before Light, since siblings follow their order in the file.
  EXPECT_EQ(Tree(*w_.world.roots().front()), nested);
}

TEST_F(InstantiatorTest, DisabledComponentIsNotEnabledUntilSwitchedOn) {
  Load(R"([[object]]
name = "Lamp"
  [[object.component]]
  type = "SceneTestProbe"
  enabled = false
)");
  SceneTestProbe* probe = ComponentOn<SceneTestProbe>(w_.One("Lamp"));
  ASSERT_TRUE(probe);
  EXPECT_FALSE(probe->enabled());
  // The component's own flag and its effective state are separate: the second also depends on the
  // object being active, which Lamp is.
  EXPECT_FALSE(probe->isActiveAndEnabled());
  // Counts only the enable entry; whether a disabled component has already been created is left
  // open here.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Lamp.enable"), 0);

  probe->SetEnabled(true);
  EXPECT_TRUE(probe->isActiveAndEnabled());
  // Exactly one entry: switching on takes effect at once and is announced a single time.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Lamp.enable"), 1);
}

// --- Settings and references ------------------------------------------------------------------

TEST_F(InstantiatorTest, SettingsAndReferencesAreInPlaceBeforeOnCreate) {
  // The template has to exist even though nothing is spawned here, because a scene whose spawn
  // setting names an unknown template is refused.
  AddTemplate("Props/Crate", "[[object]]\nname = \"Crate\"\n");
  Load(R"([[object]]
name = "Mover"
  [[object.component]]
  type = "SceneTestSettings"
  flag = true
  count = 12
  speed = 2.5
  label = "fast"
  offset = [1, 2, 3]
  turn = [0, 90, 0]
  tint = "#FF8000"
  tint32 = [10, 20, 30]
  mode = "Hover"
  steps = [3, 1, 2]
  waypoints = ["Goal", "Rig/Cam"]
  target = "Goal"
  probe = "Rig/Cam"
  spawn = "Props/Crate"

[[object]]
name = "Rig"
  [[object.child]]
  name = "Cam"
    [[object.child.component]]
    type = "SceneTestProbe"

[[object]]
name = "Goal"
)");
  SceneTestSettings* s = ComponentOn<SceneTestSettings>(w_.One("Mover"));
  SceneObject* goal = w_.One("Goal");
  SceneObject* cam = w_.One("Cam");
  ASSERT_TRUE(s && goal && cam);

  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->count, 12);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->label, "fast");
  EXPECT_TRUE(VecNear(s->offset, Vec3(1, 2, 3)));
  EXPECT_TRUE(SameRotation(s->turn, Euler(0, 90, 0)));
  // Hex pairs are divided by 255: FF gives 1, 80 is 128 and gives 128/255, 00 gives 0. With no
  // fourth pair, alpha is 1.
  EXPECT_TRUE(NearlyEqual(s->tint, Colour{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
  // Three numbers are enough for a byte colour too; the missing alpha becomes 255.
  EXPECT_EQ(s->tint32, (Colour32{10, 20, 30, 255}));
  EXPECT_EQ(s->mode, SceneTestMode::Hover);
  // Deliberately unsorted input, so any reordering of the list would show.
  EXPECT_EQ(s->steps, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(s->waypoints.size(), 2u);
  EXPECT_EQ(s->waypoints[0].get(), goal);
  // "Rig/Cam" names the child through its parent, and a list may mix such paths with plain names.
  EXPECT_EQ(s->waypoints[1].get(), cam);
  EXPECT_EQ(s->target.get(), goal);
  // A component reference is written as the path of its object; the component of the field's type
  // is then taken from that object.
  EXPECT_EQ(s->probe.get(), cam->GetComponent<SceneTestProbe>());
  // A template setting holds the path itself, ready to be passed to Spawn later.
  EXPECT_EQ(s->spawn.path, "Props/Crate");

  // OnCreate saw all of it, references to objects later in the file included.
  ASSERT_TRUE(s->seen);
  EXPECT_TRUE(s->seen->flag);
  EXPECT_EQ(s->seen->count, 12);
  EXPECT_FLOAT_EQ(s->seen->speed, 2.5f);
  EXPECT_EQ(s->seen->label, "fast");
  EXPECT_TRUE(VecNear(s->seen->offset, Vec3(1, 2, 3)));
  EXPECT_EQ(s->seen->mode, SceneTestMode::Hover);
  EXPECT_EQ(s->seen->steps, (std::vector<int>{3, 1, 2}));
  // The snapshot holds plain object pointers, so equality here proves the references were already
  // resolved when OnCreate ran, not filled in afterwards.
  EXPECT_EQ(s->seen->waypoints, (std::vector<SceneObject*>{goal, cam}));
  EXPECT_EQ(s->seen->target, goal);
  EXPECT_EQ(s->seen->probe, cam->GetComponent<SceneTestProbe>());
  EXPECT_EQ(s->seen->spawn, "Props/Crate");
}

// OnCreate runs depth first, parent before children and siblings in file order. The probe and the
// settings component both write to the journal, so Child2 appears as well.
TEST_F(InstantiatorTest, OnCreateFollowsTheHierarchyInFileOrder) {
  Load(R"([[object]]
name = "First"
  [[object.component]]
  type = "SceneTestProbe"
  [[object.child]]
  name = "Child1"
    [[object.child.component]]
    type = "SceneTestProbe"
    [[object.child.child]]
    name = "Grandchild"
      [[object.child.child.component]]
      type = "SceneTestProbe"
  [[object.child]]
  name = "Child2"
    [[object.child.component]]
    type = "SceneTestSettings"

[[object]]
name = "Second"
  [[object.component]]
  type = "SceneTestProbe"

[[object]]
name = "Late"
parent = "First"
  [[object.component]]
  type = "SceneTestProbe"
)");
  // Late is written last but runs before Second: its parent key makes it First's third child, and
  // First's whole subtree is finished before the next root begins.
  EXPECT_EQ(Created(), (std::vector<std::string>{"First.create", "Child1.create", "Grandchild.create",
                                                 "Child2.create", "Late.create", "Second.create"}));
}

TEST_F(InstantiatorTest, PathsPickTheObjectUnderTheNamedParent) {
  Load(R"([[object]]
name = "Left"
  [[object.child]]
  name = "Cam"

[[object]]
name = "Director"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Right/Cam"
  waypoints = ["Left/Cam", "Right", "Right/Cam/Lens"]

[[object]]
name = "Right"
  [[object.child]]
  name = "Cam"
    [[object.child.child]]
    name = "Lens"
)");
  SceneTestSettings* s = ComponentOn<SceneTestSettings>(w_.One("Director"));
  ASSERT_TRUE(s);
  SceneObject* left = w_.One("Left");
  SceneObject* right = w_.One("Right");
  ASSERT_TRUE(left && right);
  // Two objects are called Cam, so the expected one is fetched through its parent. Picking the
  // first Cam in the file would give Left's.
  EXPECT_EQ(s->target.get(), right->FindChild("Cam"));
  ASSERT_EQ(s->waypoints.size(), 3u);
  EXPECT_EQ(s->waypoints[0].get(), left->FindChild("Cam"));
  EXPECT_EQ(s->waypoints[1].get(), right);
  // A path can be longer than two steps; here it descends from Right through Cam to Lens.
  EXPECT_EQ(s->waypoints[2].get(), w_.One("Lens"));
  // Rules out an empty match: if FindChild and the reference both gave null, the comparison above
  // would still pass.
  EXPECT_NE(s->target.get(), nullptr);
}

// --- Template instances -----------------------------------------------------------------------

TEST_F(InstantiatorTest, ReferencesInsideATemplateStayInsideEachInstance) {
  AddTemplate("Turret", kTurret);
  // A scene object of the same name must not capture the instances' references.
  Load(R"([[object]]
name = "Barrel"

[[object]]
name = "North"
template = "Turret"

[[object]]
name = "South"
template = "Turret"
position = [0, 0, -10]
)");
  // Three objects named Barrel exist: the loose one, which comes first in the file, and one in
  // each turret. Each turret must pick its own.
  for (const char* name : {"North", "South"}) {
    SCOPED_TRACE(name);
    SceneObject* turret = w_.One(name);
    ASSERT_TRUE(turret);
    SceneObject* barrel = turret->FindChild("Barrel");
    SceneTestSettings* s = ComponentOn<SceneTestSettings>(turret);
    ASSERT_TRUE(barrel && s);
    EXPECT_EQ(s->target.get(), barrel);
    EXPECT_EQ(s->probe.get(), barrel->GetComponent<SceneTestProbe>());
    ASSERT_TRUE(s->seen);
    // The instance's inner references have to be in place before its OnCreate, just as for objects
    // written directly in the scene.
    EXPECT_EQ(s->seen->target, barrel);
  }
  // The loop looks at one turret at a time; this confirms that the two do not share a barrel.
  EXPECT_NE(w_.One("North")->FindChild("Barrel"), w_.One("South")->FindChild("Barrel"));
}

// A template's objects may name its root by the root's own name, however an instance renames it.
TEST_F(InstantiatorTest, ReferenceToTheTemplateRootFollowsEachInstance) {
  AddTemplate("Drones/Scout", R"([[object]]
name = "Scout"
  [[object.child]]
  name = "Cam"
    [[object.child.component]]
    type = "SceneTestSettings"
    target = "Scout"
    waypoints = ["Scout/Cam"]
)");
  Load(R"([[object]]
name = "Player"
template = "Drones/Scout"

[[object]]
template = "Drones/Scout"

[[object]]
name = "Wingman"
template = "Drones/Scout"
)");
  // The middle entry gives no name and so keeps the template's "Scout". That makes it a trap for
  // the other two: their cameras also ask for "Scout" and must get their own root, not this
  // object.
  for (const char* name : {"Player", "Scout", "Wingman"}) {
    SCOPED_TRACE(name);
    SceneObject* root = w_.One(name);
    ASSERT_TRUE(root);
    SceneObject* cam = root->FindChild("Cam");
    SceneTestSettings* s = ComponentOn<SceneTestSettings>(cam);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->target.get(), root);
    ASSERT_EQ(s->waypoints.size(), 1u);
    // A path may start at the root's template name as well, even where the instance is called
    // something else.
    EXPECT_EQ(s->waypoints[0].get(), cam);
  }
}

TEST_F(InstantiatorTest, SceneObjectsReachIntoAnInstanceByNameOrPath) {
  AddTemplate("Turret", kTurret);
  Load(R"([[object]]
name = "Gunner"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Barrel"
  probe = "East/Barrel"
  waypoints = ["East"]

[[object]]
name = "East"
template = "Turret"
)");
  SceneObject* east = w_.One("East");
  SceneTestSettings* s = ComponentOn<SceneTestSettings>(w_.One("Gunner"));
  ASSERT_TRUE(east && s);
  SceneObject* barrel = east->FindChild("Barrel");
  ASSERT_TRUE(barrel);
  // A plain name reaches inside the instance because the scene's own level has no Barrel. Gunner
  // precedes East in the file, so the lookup has to wait until East's contents exist.
  EXPECT_EQ(s->target.get(), barrel);
  // Here the path starts with the name the scene gave the instance, not with the template's
  // "Turret".
  EXPECT_EQ(s->probe.get(), barrel->GetComponent<SceneTestProbe>());
  ASSERT_EQ(s->waypoints.size(), 1u);
  EXPECT_EQ(s->waypoints[0].get(), east);
}

TEST_F(InstantiatorTest, InstanceKeysOverrideTheTemplateAndAddToIt) {
  AddTemplate("Props/Lamp", R"([[object]]
name = "Lamp"
tag = "Prop"
position = [0, 1, 0]
rotation = [0, 45, 0]
active = false
  [[object.component]]
  type = "SceneTestProbe"
  id = 1
  [[object.child]]
  name = "Bulb"
)");
  Load(R"([[object]]
name = "Porch Lamp"
template = "Props/Lamp"
position = [4, 0, 2]
layer = "Effects"
active = true
  [[object.component]]
  type = "SceneTestSettings"
  target = "Bulb"
  [[object.child]]
  name = "Moth"

[[object]]
template = "Props/Lamp"
)");
  SceneObject* porch = w_.One("Porch Lamp");
  ASSERT_TRUE(porch);
  EXPECT_TRUE(VecNear(porch->transform().position(), Vec3(4, 0, 2)));
  // The instance sets no rotation, so the template's 45 degrees remain although the position
  // beside it was replaced. Overriding works key by key.
  EXPECT_TRUE(SameRotation(porch->transform().rotation(), Euler(0, 45, 0)));
  EXPECT_EQ(porch->tag(), "Prop");
  EXPECT_EQ(porch->layer(), 1);
  EXPECT_TRUE(porch->activeSelf());
  // Components and children are added to the template's lists rather than replacing them, with the
  // template's own entries first.
  ASSERT_EQ(porch->components().size(), 2u);
  SceneTestProbe* probe = porch->GetComponent<SceneTestProbe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->id, 1);
  EXPECT_TRUE(probe->isActiveAndEnabled());
  SceneTestSettings* s = porch->GetComponent<SceneTestSettings>();
  ASSERT_TRUE(s);
  ASSERT_EQ(porch->children().size(), 2u);
  EXPECT_EQ(porch->children()[0]->name(), "Bulb");
  EXPECT_EQ(porch->children()[1]->name(), "Moth");
  // A component added by the scene can refer to a child that came from the template.
  EXPECT_EQ(s->target.get(), porch->children()[0]);

  // The template itself is untouched by another instance's overrides.
  SceneObject* plain = w_.One("Lamp");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(VecNear(plain->transform().position(), Vec3(0, 1, 0)));
  EXPECT_EQ(plain->layer(), 0);
  EXPECT_FALSE(plain->activeSelf());
  EXPECT_EQ(plain->components().size(), 1u);
  EXPECT_EQ(plain->children().size(), 1u);
  // Only the active instance came to life: its probe, then the added component.
  EXPECT_EQ(Created(), (std::vector<std::string>{"Porch Lamp.create", "Porch Lamp.create"}));
}

// The squad's reference crosses two levels: Barrel lives in the turret that is itself a child of
// the squad's template. With two squads loaded there are two barrels, and each squad must reach
// the one beneath it.
TEST_F(InstantiatorTest, TemplateInsideATemplateKeepsEveryReferenceNearest) {
  AddTemplate("Turret", kTurret);
  AddTemplate("Squad", R"([[object]]
name = "Squad"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Barrel"
  [[object.child]]
  name = "Gun"
  template = "Turret"
)");
  Load(R"([[object]]
name = "Alpha"
template = "Squad"

[[object]]
name = "Bravo"
template = "Squad"
)");
  for (const char* name : {"Alpha", "Bravo"}) {
    SCOPED_TRACE(name);
    SceneObject* squad = w_.One(name);
    ASSERT_TRUE(squad);
    SceneObject* gun = squad->FindChild("Gun");
    ASSERT_TRUE(gun);
    SceneObject* barrel = gun->FindChild("Barrel");
    ASSERT_TRUE(barrel);
    SceneTestSettings* squadSettings = ComponentOn<SceneTestSettings>(squad);
    SceneTestSettings* gunSettings = ComponentOn<SceneTestSettings>(gun);
    ASSERT_TRUE(squadSettings && gunSettings);
    EXPECT_EQ(squadSettings->target.get(), barrel);
    // The turret's own reference ends at the same barrel, resolved within the inner instance.
    EXPECT_EQ(gunSettings->target.get(), barrel);
  }
}

TEST_F(InstantiatorTest, TemplateReferencesOutsideItResolveWhereItIsCreated) {
  AddTemplate("Sentry", R"([[object]]
name = "Sentry"
  [[object.component]]
  type = "SceneTestSettings"
  target = "Beacon"
)");
  Load(R"([[object]]
name = "Post"
template = "Sentry"

[[object]]
name = "Beacon"
)");
  SceneTestSettings* posted = ComponentOn<SceneTestSettings>(w_.One("Post"));
  ASSERT_TRUE(posted);
  // Sentry contains no Beacon, so the search moves on to the scene that holds the instance,
  // including objects later in the file.
  EXPECT_EQ(posted->target.get(), w_.One("Beacon"));

  // Spawned later, it finds the beacon in the world; without one, it says so and holds none.
  SceneObject* spawned = w_.scenes.Spawn("Sentry", Vec3(0.0f), IdentityRotation());
  SceneTestSettings* s = ComponentOn<SceneTestSettings>(spawned);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->target.get(), w_.One("Beacon"));

  w_.world.Destroy(w_.One("Beacon"));
  // Completes the removal before the next spawn, so that the lookup cannot still find the beacon.
  w_.world.ProcessDestroyed();
  SceneObject* lonely = w_.scenes.Spawn("Sentry", Vec3(0.0f), IdentityRotation());
  SceneTestSettings* l = ComponentOn<SceneTestSettings>(lonely);
  ASSERT_TRUE(l);
  // A spawn with an unmet reference still yields the object and merely logs, whereas a scene file
  // with a reference to nothing is refused as a whole.
  EXPECT_FALSE(l->target);
  EXPECT_TRUE(w_.Logged("no object 'Beacon' to refer to"));
}

// --- Spawning ---------------------------------------------------------------------------------

TEST_F(InstantiatorTest, SpawnPlacesTheRootAtTheWorldPoseGiven) {
  AddTemplate("Projectiles/Bolt", kBolt);
  SceneObject* bolt = w_.scenes.Spawn("Projectiles/Bolt", Vec3(1, 2, 3), Euler(0, 90, 0));
  ASSERT_TRUE(bolt);
  EXPECT_EQ(bolt->name(), "Bolt");
  EXPECT_EQ(bolt->parent(), nullptr);
  EXPECT_TRUE(VecNear(bolt->transform().position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(SameRotation(bolt->transform().rotation(), Euler(0, 90, 0)));
  SceneObject* tip = bolt->FindChild("Tip");
  ASSERT_TRUE(tip);
  // Yawed by 90 degrees, the tip's offset (0,0,1) becomes (1,0,0), and adding the bolt's (1,2,3)
  // gives (2,2,3).
  EXPECT_TRUE(VecNear(tip->transform().position(), Vec3(2, 2, 3)));

  SceneTestSettings* s = ComponentOn<SceneTestSettings>(bolt);
  ASSERT_TRUE(s && s->seen);
  EXPECT_EQ(s->seen->target, tip);
}

// The ship is moved, turned and scaled so that a pose wrongly taken as relative to the parent
// could not match by chance.
TEST_F(InstantiatorTest, SpawnUnderAParentKeepsTheWorldPose) {
  AddTemplate("Projectiles/Bolt", kBolt);
  SceneObject* ship = w_.world.CreateObject("Ship");
  ship->transform().SetPosition(Vec3(5, 0, 0));
  ship->transform().SetRotation(Euler(0, 90, 0));
  ship->transform().SetLocalScale(Vec3(2.0f));

  SceneObject* bolt = w_.scenes.Spawn("Projectiles/Bolt", Vec3(1, 2, 3), Euler(0, 30, 0), ship);
  ASSERT_TRUE(bolt);
  EXPECT_EQ(bolt->parent(), ship);
  EXPECT_TRUE(VecNear(bolt->transform().position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(SameRotation(bolt->transform().rotation(), Euler(0, 30, 0)));
  // The ship's scale of 2 must not enlarge the bolt: its world scale stays 1, so its local scale
  // has to compensate.
  EXPECT_TRUE(VecNear(bolt->transform().lossyScale(), Vec3(1.0f)));
  // The tip is one unit ahead of the bolt, along the bolt's own heading.
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
  // With a heading of 30 degrees the tip lies at about (1.5, 2, 3.866). If the ship's scale leaked
  // through, the offset would be twice as long.
  EXPECT_TRUE(VecNear(bolt->FindChild("Tip")->transform().position(), Vec3(1 + s30, 2, 3 + c30)));
}

TEST_F(InstantiatorTest, SpawnUnderAnInactiveParentWaitsForIt) {
  AddTemplate("Projectiles/Bolt", kBolt);
  SceneObject* rack = w_.world.CreateObject("Rack");
  rack->SetActive(false);
  SceneObject* bolt = w_.scenes.Spawn("Projectiles/Bolt", Vec3(0.0f), IdentityRotation(), rack);
  ASSERT_TRUE(bolt);
  // The bolt already exists and is attached; only its OnCreate is held back until the rack becomes
  // active.
  EXPECT_TRUE(Created().empty());
  rack->SetActive(true);
  EXPECT_EQ(Created(), (std::vector<std::string>{"Bolt.create"}));
}

TEST_F(InstantiatorTest, SpawnOfATemplateThatCannotBeUsedLogsAndGivesNothing) {
  AddTemplate("Broken", "[[object]]\nname = \"Broken\"\nname = \"Twice\"\n");
  const std::size_t before = w_.world.objectCount();
  EXPECT_EQ(w_.scenes.Spawn("Nope/Missing", Vec3(0.0f), IdentityRotation()), nullptr);
  EXPECT_TRUE(w_.Logged("cannot create 'Nope/Missing'"));
  EXPECT_EQ(w_.scenes.Spawn("Broken", Vec3(0.0f), IdentityRotation()), nullptr);
  EXPECT_TRUE(w_.Logged("cannot create 'Broken': " + (content_.path() / "templates/Broken.toml").string() + ":3:"));
  // A failed spawn must leave nothing half-built in the world.
  EXPECT_EQ(w_.world.objectCount(), before);
}

TEST_F(InstantiatorTest, TemplateIsReadOnceUntilTheCacheIsDropped) {
  AddTemplate("Projectiles/Bolt", kBolt);
  ASSERT_TRUE(w_.scenes.Spawn("Projectiles/Bolt", Vec3(0.0f), IdentityRotation()));
  // With the file gone, the next spawn can succeed only from the copy kept in memory.
  content_.Remove("templates/Projectiles/Bolt.toml");
  SceneObject* second = w_.scenes.Spawn("Projectiles/Bolt", Vec3(0.0f), IdentityRotation());
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->FindChild("Tip"));
  EXPECT_EQ(w_.All("Bolt").size(), 2u);

  w_.scenes.ForgetTemplates();
  // Once the cache is dropped the file is looked for again, and its absence makes the spawn fail.
  EXPECT_EQ(w_.scenes.Spawn("Projectiles/Bolt", Vec3(0.0f), IdentityRotation()), nullptr);
}

// Used directly, the instantiator creates under a given parent and brings nothing to life before
// Finish.
TEST_F(InstantiatorTest, CreateUnderAParentWakesOnlyOnFinish) {
  AddTemplate("Projectiles/Bolt", kBolt);
  std::string error;
  const ObjectFile* file = w_.scenes.GetTemplate("Projectiles/Bolt", error);
  ASSERT_TRUE(file) << error;
  SceneObject* holder = w_.world.CreateObject("Holder");
  holder->transform().SetPosition(Vec3(0, 10, 0));

  Instantiator instantiator(w_.world, w_.scenes, w_.log);
  std::vector<SceneObject*> created = instantiator.Create(*file, holder);
  ASSERT_EQ(created.size(), 1u);
  SceneObject* bolt = created.front();
  EXPECT_EQ(bolt->parent(), holder);
  // Unlike Spawn, Create keeps the template's own position and treats it as relative to the
  // parent: (7,7,7) under (0,10,0) gives (7,17,7).
  EXPECT_TRUE(VecNear(bolt->transform().position(), Vec3(7, 17, 7)));
  SceneTestSettings* s = ComponentOn<SceneTestSettings>(bolt);
  ASSERT_TRUE(s);
  // Between the two steps the hierarchy is complete, but references are still empty and OnCreate
  // has not run.
  EXPECT_FALSE(s->target);
  EXPECT_TRUE(Created().empty());

  // Finish fills in the references and then wakes the objects. A caller can still adjust the new
  // objects before this call.
  instantiator.Finish();
  EXPECT_EQ(s->target.get(), bolt->FindChild("Tip"));
  EXPECT_EQ(Created(), (std::vector<std::string>{"Bolt.create"}));
}

}  // namespace
}  // namespace engine::test
