// What a frame decides to draw: culling by view and draw distance, order, cameras, fog inside
// the draw distance, post-processing, light, and drawn poses of bodies.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Environment.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Primitives.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::test {
namespace {

// Builds small scenes and checks what FramePlan makes of them. The first tests call Frustum,
// WithinDrawDistance and FogForDrawDistance directly with bounds made by Box from a centre and
// half extents. The others share a fixture: a test changes the scene, the cameras or the quality
// level, calls Build, and reads the passes and lighting. Changes show up in the plan after the
// next Build, and several tests build the same plan repeatedly, which also checks that nothing
// from an earlier frame lingers.
Bounds Box(Vec3 centre, Vec3 halfSize) {
  Bounds b;
  b.min = centre - halfSize;
  b.max = centre + halfSize;
  b.empty = false;
  return b;
}

TEST(Frustum, KeepsBoxesThatReachIntoTheViewAndDropsTheRest) {
  // At the origin looking along +z, 60 degrees high, 16:9, 0.3 to 100.
  const Mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
  // Made from the projection alone, with no view matrix, so box positions are relative to an eye
  // at the origin.
  const Frustum frustum(projection);
  // At z = 10 the view reaches 10 * tan(30) = 5.77 up and 5.77 * 16 / 9 = 10.26 sideways. The box
  // at x = -10.5 spans -11.5 to -9.5 and so crosses the left edge. The one at y = 8 starts at 7,
  // above the 6.35 that the view reaches at its far face, z = 11. At the far plane, 102 - 5 = 97
  // is inside 100 and 110 - 5 = 105 is not.
  struct Case {
    const char* what;
    Bounds box;
    bool visible;
  } cases[] = {
      {"ahead", Box({0, 0, 10}, Vec3(1)), true},
      {"behind", Box({0, 0, -10}, Vec3(1)), false},
      {"around the eye", Box({0, 0, 0}, Vec3(1)), true},
      {"beyond the far plane", Box({0, 0, 110}, Vec3(5)), false},
      {"reaching over the far plane", Box({0, 0, 102}, Vec3(5)), true},
      {"far out to the left", Box({-30, 0, 10}, Vec3(1)), false},
      {"straddling the left edge", Box({-10.5f, 0, 10}, Vec3(1)), true},
      {"above the top edge", Box({0, 8, 10}, Vec3(1)), false},
      {"empty bounds", Bounds{}, true},
  };
  // Empty bounds are expected to count as visible, so a mesh without known extents is kept and not
  // culled.
  for (const Case& c : cases) EXPECT_EQ(frustum.Intersects(c.box), c.visible) << c.what;
}

TEST(DrawDistance, MeasuresToTheNearestPointOfTheBox) {
  const Bounds box = Box({0, 0, 50}, Vec3(5));  // nearest point to the origin at z = 45
  // The two limits lie 0.01 to either side of 45. Measuring to the centre, at 50, would fail the
  // first check.
  EXPECT_TRUE(WithinDrawDistance(Vec3(0), box, 45.01f));
  EXPECT_FALSE(WithinDrawDistance(Vec3(0), box, 44.99f));
  // From inside the box the distance is 0, and a limit of 0 still accepts it, so the comparison
  // includes equality.
  EXPECT_TRUE(WithinDrawDistance(Vec3(0, 0, 50), box, 0.0f));  // inside
  // Empty bounds have no nearest point and count as within the distance.
  EXPECT_TRUE(WithinDrawDistance(Vec3(0), Bounds{}, 1.0f));
}

// Fog that ends too far out is scaled as a whole: with an end of 200 and a draw distance of 100
// the factor is 0.5, so the start moves from 50 to 25. Without fog, a shortened distance gets a
// band of sky colour over its last quarter, as 300 to 400 for a distance of 400.
TEST(DrawDistanceFog, BringsTheFogsEndInsideTheDrawDistance) {
  const Colour sky{0.5f, 0.7f, 0.9f, 1.0f};
  const FogSettings none;
  const FogSettings thick{true, Colour{0.8f, 0.8f, 0.8f, 1.0f}, 50.0f, 200.0f};
  struct Case {
    const char* what;
    FogSettings environment;
    float drawDistance;
    bool enabled;
    float start, end;
    Colour colour;
  } cases[] = {
      {"fog ending inside the distance stays", thick, 300.0f, true, 50, 200, thick.colour},
      {"fog ending beyond it is pulled in, keeping its shape", thick, 100.0f, true, 25, 100, thick.colour},
      {"no fog and no cut: none", none, 1000.0f, false, 0, 1, none.colour},
      {"no fog but a cut: a band of sky", none, 400.0f, true, 300, 400, sky},
  };
  for (const Case& c : cases) {
    // The last argument is 1000 in every row. A draw distance equal to it means that nothing is
    // cut, so no band is added; 400 is below it and counts as a cut.
    const FogSettings fog = FogForDrawDistance(c.environment, sky, c.drawDistance, 1000.0f);
    EXPECT_EQ(fog.enabled, c.enabled) << c.what;
    EXPECT_NEAR(fog.start, c.start, 1e-3f) << c.what;
    EXPECT_NEAR(fog.end, c.end, 1e-3f) << c.what;
    EXPECT_TRUE(NearlyEqual(fog.colour, c.colour)) << c.what;
  }
}

class FramePlanTest : public ::testing::Test {
 protected:
  // Reads the registry, screen size and level as they are at the moment of the call. Without
  // physics, objects are drawn where their transforms put them.
  void Build(const PhysicsSystem* physics = nullptr, double alpha = 0.0) {
    plan.Build(scene.renderer().registry(), physics, alpha, scene.renderer().screenSize(), level);
  }
  // Names in the order the pass would draw them, so comparing the result checks both the culling
  // and the sorting.
  std::vector<std::string> OpaqueNames(int pass = 0) const {
    std::vector<std::string> names;
    for (const DrawItem& item : plan.pass(pass).opaque) names.push_back(item.renderer->object().name());
    return names;
  }

  RenderWorld scene;
  std::shared_ptr<Mesh> cube = MakeCube();
  std::shared_ptr<Material> white = MakeMaterial(Colour{1, 1, 1, 1});
  // Tests overwrite drawDistance or postProcessing here before calling Build.
  QualityLevel level{"Test", 1.0f, 0, 1.0f, true};
  // Declared after the scene and so destroyed before it, since its items point to the scene's
  // renderers and cameras.
  FramePlan plan;
};

TEST_F(FramePlanTest, CullsOutsideTheViewAndBeyondTheDrawDistanceExceptFoglessMaterials) {
  Camera* camera = scene.AddCamera("Eye", Vec3(0));
  camera->farClipPlane = 100.0f;
  // The level's draw distance is a fraction of the camera's far plane: 0.5 * 100 = 50.
  level.drawDistance = 0.5f;  // 50 units
  auto goal = MakeMaterial(Colour{1, 0.2f, 0, 1}, Material::Shader::Unlit);
  // Without fog a surface does not fade before the draw distance, so that limit is not applied to
  // it. The far plane still is, which is why the cube at 70 stays and the one at 120 goes.
  goal->fog = false;
  scene.AddDrawn("Near", cube, white, {0, 0, 10});
  scene.AddDrawn("InsideDistance", cube, white, {0, 0, 49});
  scene.AddDrawn("BeyondDistance", cube, white, {0, 0, 70});
  scene.AddDrawn("FoglessBeyond", cube, goal, {0, 0, 70});
  scene.AddDrawn("FoglessBeyondFar", cube, goal, {0, 0, 120});
  scene.AddDrawn("Behind", cube, white, {0, 0, -10});
  scene.AddDrawn("Left", cube, white, {-60, 0, 10});
  Build();
  ASSERT_EQ(plan.passCount(), 1);
  EXPECT_EQ(OpaqueNames(), (std::vector<std::string>{"Near", "InsideDistance", "FoglessBeyond"}));
  // Seven objects less the three drawn: BeyondDistance, FoglessBeyondFar, Behind and Left.
  EXPECT_EQ(plan.pass(0).culled, 4);
  EXPECT_FLOAT_EQ(plan.pass(0).drawDistance, 50.0f);
}

TEST_F(FramePlanTest, AHoldersStandInIsDrawnOnlyWhereAllOfTheMeshIsPastItsDistance) {
  // Each cube is 1 unit across: its nearest point is half a unit nearer than its centre.
  scene.AddCamera("Eye", Vec3(0));
  // The same shape as the normal mesh but a separate object, because the check below tells the two
  // apart by pointer.
  const std::shared_ptr<Mesh> standIn = MakeCube();
  const std::shared_ptr<Mesh> empty = std::make_shared<Mesh>();
  struct Case {
    const char* what;
    float z;
    std::shared_ptr<Mesh> distant;
    float from;
    bool standInDrawn;
  } cases[] = {
      {"nearer than the distance", 20.0f, standIn, 30.0f, false},
      {"its centre past, its near face not", 30.2f, standIn, 30.0f, false},
      {"wholly past the distance", 31.0f, standIn, 30.0f, true},
      {"a distance of 0 turns it off", 31.0f, standIn, 0.0f, false},
      {"an empty stand-in is never drawn", 31.0f, empty, 30.0f, false},
      {"no stand-in", 31.0f, nullptr, 30.0f, false},
  };
  for (const Case& c : cases) {
    SceneObject* drawn = scene.AddDrawn(c.what, cube, white, {0, 0, c.z});
    MeshHolder* holder = drawn->GetComponent<MeshHolder>();
    holder->distantMesh = c.distant;
    holder->distantFrom = c.from;
    Build();
    ASSERT_EQ(plan.pass(0).opaque.size(), 1u) << c.what;
    const DrawItem& item = plan.pass(0).opaque[0];
    EXPECT_EQ(item.mesh.get(), c.standInDrawn ? standIn.get() : cube.get()) << c.what;
    // Swapping the mesh must not change whose item it is: the renderer is still the object's own.
    EXPECT_EQ(item.renderer, drawn->GetComponent<MeshRenderer>()) << c.what;
    scene.world.Destroy(drawn);
    // Carries out the destruction requested above before the next case, which expects to find
    // exactly one opaque item.
    scene.world.ProcessDestroyed();
  }
}

TEST_F(FramePlanTest, DrawsOnlyEnabledRenderersWithMeshesOnActiveObjects) {
  scene.AddCamera("Eye", Vec3(0));
  scene.AddDrawn("Shown", cube, white, {0, 0, 10});
  scene.AddDrawn("RendererOff", cube, white, {0, 0, 11})->GetComponent<MeshRenderer>()->SetEnabled(false);
  scene.AddDrawn("Inactive", cube, white, {0, 0, 12})->SetActive(false);
  scene.AddDrawn("NoMesh", nullptr, white, {0, 0, 13});
  // Switched off and on again before the first Build, so it must be back among the drawn objects
  // and not just have avoided removal.
  SceneObject* reenabled = scene.AddDrawn("BackAgain", cube, white, {0, 0, 14});
  reenabled->SetActive(false);
  reenabled->SetActive(true);
  Build();
  EXPECT_EQ(OpaqueNames(), (std::vector<std::string>{"Shown", "BackAgain"}));
}

TEST_F(FramePlanTest, OrdersOpaqueFrontToBackAndTransparentBackToFront) {
  scene.AddCamera("Eye", Vec3(0));
  auto glass = MakeMaterial(Colour{1, 1, 1, 0.5f});
  // Sorting into the transparent list is asked for by this flag, set here in addition to the alpha
  // of 0.5.
  glass->transparent = true;
  // Added in neither sorted order, and the glass nearest first, so a plan that kept the order of
  // creation would fail both checks.
  scene.AddDrawn("Middle", cube, white, {0, 0, 20});
  scene.AddDrawn("Far", cube, white, {2, 0, 30});
  scene.AddDrawn("Close", cube, white, {-1, 0, 5});
  scene.AddDrawn("GlassNear", cube, glass, {0, 1, 8});
  scene.AddDrawn("GlassFar", cube, glass, {0, 1, 25});
  Build();
  EXPECT_EQ(OpaqueNames(), (std::vector<std::string>{"Close", "Middle", "Far"}));
  ASSERT_EQ(plan.pass(0).transparent.size(), 2u);
  EXPECT_EQ(plan.pass(0).transparent[0].renderer->object().name(), "GlassFar");
  EXPECT_EQ(plan.pass(0).transparent[1].renderer->object().name(), "GlassNear");
}

TEST_F(FramePlanTest, CamerasGoByDepthAndOnlyEnabledOnesOnActiveObjectsCount) {
  // Added first but given the higher depth, so the expected order can come from depth and not from
  // creation.
  Camera* overlay = scene.AddCamera("Overlay", Vec3(0));
  overlay->depth = 5;
  Camera* main = scene.AddCamera("Main", Vec3(0));
  main->depth = -1;
  scene.AddCamera("Off", Vec3(0))->SetEnabled(false);
  scene.AddCamera("Hidden", Vec3(0))->object().SetActive(false);
  Build();
  // Four cameras exist; the disabled one and the one on an inactive object get no pass.
  ASSERT_EQ(plan.passCount(), 2);
  EXPECT_EQ(plan.pass(0).camera, main);
  EXPECT_EQ(plan.pass(1).camera, overlay);
}

TEST_F(FramePlanTest, EachPassCarriesItsOwnCamerasWireframe) {
  Camera* solid = scene.AddCamera("Solid", Vec3(0));
  Camera* lines = scene.AddCamera("Lines", Vec3(0));
  lines->depth = 1;
  lines->wireframe = true;
  Build();
  ASSERT_EQ(plan.passCount(), 2);
  EXPECT_EQ(plan.pass(0).camera, solid);
  EXPECT_FALSE(plan.pass(0).wireframe);
  EXPECT_TRUE(plan.pass(1).wireframe);
  lines->wireframe = false;
  // Rebuilds the same plan, so a wireframe flag kept from the previous frame would be caught.
  Build();
  EXPECT_FALSE(plan.pass(1).wireframe) << "the pass follows the camera from frame to frame";
}

// Three switches must agree: the volume's, the camera's and the quality level's. Each is turned
// off while the other two are on, which shows that any single one is enough to leave the pass
// without post-processing.
TEST_F(FramePlanTest, PostProcessingRunsForAnEnabledVolumeOnTheCameraWhenTheLevelAllows) {
  Camera* camera = scene.AddCamera("Eye", Vec3(0));
  auto* volume = camera->object().AddComponent<PostProcessVolume>();
  Build();
  EXPECT_EQ(plan.pass(0).post, volume);

  volume->SetEnabled(false);
  Build();
  EXPECT_EQ(plan.pass(0).post, nullptr) << "volume switched off";

  volume->SetEnabled(true);
  camera->postProcessing = false;
  Build();
  EXPECT_EQ(plan.pass(0).post, nullptr) << "camera opts out";

  camera->postProcessing = true;
  level.postProcessing = false;
  Build();
  EXPECT_EQ(plan.pass(0).post, nullptr) << "quality level forbids it";
}

TEST_F(FramePlanTest, TheSunIsTheFirstEnabledDirectionalLightAndTheEnvironmentSetsTheAir) {
  scene.AddCamera("Eye", Vec3(0));
  Build();
  EXPECT_FALSE(plan.lighting().hasSun);
  EXPECT_FALSE(plan.lighting().fog.enabled) << "no environment: no fog";

  // Two lights that must be passed over come before the sun: one of the wrong type and one that is
  // disabled. SecondSun comes after it and must lose to the earlier light.
  SceneObject* lamp = scene.world.CreateObject("Lamp");
  auto* point = lamp->AddComponent<Light>();
  point->type = LightType::Point;
  SceneObject* off = scene.world.CreateObject("OffSun");
  off->AddComponent<Light>()->SetEnabled(false);
  SceneObject* sunObject = scene.world.CreateObject("Sun");
  sunObject->transform().SetRotation(Euler(90, 0, 0));  // pitched down: shining straight down
  // No type is set here or on OffSun and SecondSun: a new Light is directional unless told
  // otherwise.
  auto* sun = sunObject->AddComponent<Light>();
  sun->colour = Colour{1.0f, 0.5f, 0.25f, 1.0f};
  sun->intensity = 0.8f;
  scene.world.CreateObject("SecondSun")->AddComponent<Light>()->colour = Colour{0, 0, 1, 1};
  // Fog is not switched on here, so the check below also relies on a new Environment having it
  // enabled.
  auto* env = scene.world.CreateObject("Air")->AddComponent<Environment>();
  env->fogColour = Colour{0.3f, 0.3f, 0.3f, 1};
  Build();
  ASSERT_TRUE(plan.lighting().hasSun);
  EXPECT_TRUE(VecNear(plan.lighting().sunDirection, Vec3(0, -1, 0)));
  // The colour arrives already multiplied by the intensity: 0.8 * (1, 0.5, 0.25) = (0.8, 0.4,
  // 0.2).
  EXPECT_TRUE(VecNear(plan.lighting().sunColour, Vec3(0.8f, 0.4f, 0.2f)));
  EXPECT_TRUE(plan.lighting().fog.enabled);
  EXPECT_TRUE(NearlyEqual(plan.lighting().fog.colour, env->fogColour));
  // The lamp passed over as a sun is still counted as a point light.
  EXPECT_EQ(plan.pass(0).pointLightCount, 1);
}

TEST_F(FramePlanTest, ACameraCanClearToTheFogColour) {
  Camera* plain = scene.AddCamera("Plain", Vec3(0));
  Camera* fogged = scene.AddCamera("Fogged", Vec3(0));
  fogged->depth = 1;
  fogged->backgroundFromFog = true;
  // Both cameras get the same colour of their own, so a difference between the passes can come
  // only from backgroundFromFog.
  plain->backgroundColour = fogged->backgroundColour = Colour{0.1f, 0.2f, 0.3f, 1};
  Build();
  EXPECT_TRUE(NearlyEqual(plan.pass(1).background, fogged->backgroundColour)) << "no fog: its own colour";

  auto* env = scene.world.CreateObject("Air")->AddComponent<Environment>();
  env->fogColour = Colour{0.7f, 0.6f, 0.5f, 1};
  Build();
  EXPECT_TRUE(NearlyEqual(plan.pass(0).background, plain->backgroundColour));
  EXPECT_TRUE(NearlyEqual(plan.pass(1).background, env->fogColour));
  // The environment stays in the scene with its fog off, and the camera must fall back to its own
  // colour just as it did with no environment.
  env->fog = false;
  Build();
  EXPECT_TRUE(NearlyEqual(plan.pass(1).background, fogged->backgroundColour)) << "fog switched off";
}

// Past the fog's end a fogged surface is the fog's colour alone: on a camera that clears to that
// colour it is left out; on any other background, or not cleared, it is still drawn.
TEST_F(FramePlanTest, FoggedSurfacesPastTheFogsEndAreLeftOutOnlyWhereTheyMatchTheBackground) {
  auto* env = scene.world.CreateObject("Air")->AddComponent<Environment>();
  env->fogColour = Colour{0.7f, 0.6f, 0.5f, 1};
  env->fogStart = 10.0f;
  env->fogEnd = 40.0f;
  auto goal = MakeMaterial(Colour{1, 0.2f, 0, 1}, Material::Shader::Unlit);
  goal->fog = false;
  // The cube's near face is at 38.5, inside the fog's end at 40, so it is not yet pure fog colour.
  // The one at 60 is past the end altogether.
  scene.AddDrawn("InFog", cube, white, {0, 0, 39});
  scene.AddDrawn("PastFog", cube, white, {0, 0, 60});
  scene.AddDrawn("FoglessPastFog", cube, goal, {0, 0, 62});
  struct Case {
    const char* what;
    bool fromFog;
    Colour background;
    bool clear;
    std::vector<std::string> drawn;
  };
  // The second row reaches the fog's colour without backgroundFromFog, so the match is made on the
  // colour itself. In the last row nothing is cleared, so what lies behind is unknown and the cube
  // past the fog must be drawn to cover it.
  const Case cases[] = {
      {"clears to the fog", true, {0, 0, 0, 1}, true, {"InFog", "FoglessPastFog"}},
      {"its own colour, the fog's", false, {0.7f, 0.6f, 0.5f, 1}, true, {"InFog", "FoglessPastFog"}},
      {"another colour", false, {0.1f, 0.2f, 0.3f, 1}, true, {"InFog", "PastFog", "FoglessPastFog"}},
      {"draws over what is there", true, {0, 0, 0, 1}, false, {"InFog", "PastFog", "FoglessPastFog"}},
  };
  Camera* camera = scene.AddCamera("Eye", Vec3(0));
  camera->farClipPlane = 100.0f;
  for (const Case& c : cases) {
    // One camera serves all rows, so each row sets all three fields and inherits nothing from the
    // row before.
    camera->backgroundFromFog = c.fromFog;
    camera->backgroundColour = c.background;
    camera->clearBackground = c.clear;
    Build();
    EXPECT_EQ(OpaqueNames(), c.drawn) << c.what;
  }
}

TEST_F(FramePlanTest, KeepsTheFourNearestPointLights) {
  scene.AddCamera("Eye", Vec3(0));
  // The lamps lie along x from an eye at the origin, so position.x is also the distance. They come
  // unsorted with the farthest first: keeping the first four would give 50, 5, 30 and 1, while the
  // nearest are 1, 2, 5 and 30.
  for (float distance : {50.0f, 5.0f, 30.0f, 1.0f, 40.0f, 2.0f}) {
    SceneObject* o = scene.world.CreateObject("Lamp");
    o->transform().SetPosition({distance, 0, 0});
    o->AddComponent<Light>()->type = LightType::Point;
  }
  Build();
  ASSERT_EQ(plan.pass(0).pointLightCount, 4);
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(plan.pass(0).pointLights[static_cast<std::size_t>(i)].position.x);
  // Sorted because the test asks which lights are kept, not in what order the pass holds them.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<float>{1, 2, 5, 30}));
}

// Physics that draws one object somewhere else than its simulated pose.
class FakePhysics : public PhysicsSystem {
 public:
  // Empty, like the two below: a plan is built from poses alone, so this test has nothing to
  // simulate.
  void SyncFromTransforms(World&) override {}
  void Step(float) override {}
  void DispatchContacts(World&) override {}
  // Answers for one body and returns false for any other object, which leaves the plan to use that
  // object's own transform. The alpha is recorded to show that Build passes it on.
  bool RenderPose(const SceneObject& object, double alpha, Vec3& position, Quat& rotation) const override {
    if (&object != body) return false;
    seenAlpha = alpha;
    position = drawnPosition;
    rotation = drawnRotation;
    return true;
  }
  const SceneObject* body = nullptr;
  Vec3 drawnPosition{0.0f};
  Quat drawnRotation = IdentityRotation();
  // Mutable because RenderPose is const. It starts at -1, so a Build that did not ask for the
  // body's pose would fail the comparison with 0.25.
  mutable double seenAlpha = -1.0;
};

TEST_F(FramePlanTest, BodiesAreDrawnAtTheirRenderPoseAndTheirChildrenFollow) {
  // Set back to z = -20 so that both the simulated position and the drawn one lie ahead of the
  // camera.
  scene.AddCamera("Eye", Vec3(0, 0, -20));
  SceneObject* drone = scene.AddDrawn("Drone", cube, white, {0, 0, 0});
  drone->transform().SetLocalScale(Vec3(2.0f));
  SceneObject* rotor = scene.AddDrawn("Rotor", cube, white);
  // The rotor has no body of its own, so its drawn place must come from its parent's drawn pose.
  rotor->SetParent(drone, false);
  rotor->transform().SetLocalPosition({0, 1, 0});
  FakePhysics physics;
  physics.body = drone;
  // The drone's transform stays at the origin. The rotor is therefore expected at (3, 2, 0) when
  // drawn but at (0, 2, 0) through its transform, and the x value tells the two apart.
  physics.drawnPosition = Vec3(3, 0, 0);
  physics.drawnRotation = Euler(0, 90, 0);
  Build(&physics, 0.25);
  EXPECT_DOUBLE_EQ(physics.seenAlpha, 0.25);
  const Mat4* droneModel = nullptr;
  const Mat4* rotorModel = nullptr;
  for (const DrawItem& item : plan.pass(0).opaque) {
    // Looked up by name because the order of the items depends on distance. The pointers lead into
    // the plan's own list, so they must be used before another Build.
    if (item.renderer->object().name() == "Drone") droneModel = &item.model;
    if (item.renderer->object().name() == "Rotor") rotorModel = &item.model;
  }
  ASSERT_TRUE(droneModel && rotorModel);
  // The body's forward (local +z, scaled by 2) now points along world +x from (3, 0, 0).
  EXPECT_TRUE(VecNear(Vec3(*droneModel * Vec4(0, 0, 1, 1)), Vec3(5, 0, 0)));
  // The child one unit up (two, scaled) from the drawn body.
  EXPECT_TRUE(VecNear(Vec3(*rotorModel * Vec4(0, 0, 0, 1)), Vec3(3, 2, 0)));
  // Game logic still sees the simulated pose.
  EXPECT_TRUE(VecNear(rotor->transform().position(), Vec3(0, 2, 0)));
}

}  // namespace
}  // namespace engine::test
